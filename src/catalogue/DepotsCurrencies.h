#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "catalogue/NumberedCards.h"
#include "core/Guid.h"

namespace tavrix {

class Database;

namespace catalogue {

// A depot as its card shows it (Depot00: num, dname, notes).
using DepotDraft = NumberedCardDraft;

// The depot card's table and messages.
const NumberedCardKind& depotCards();

class DepotStore : public NumberedCardStore {
public:
    explicit DepotStore(Database& db) : NumberedCardStore(db, depotCards()) {}
};

namespace depotMessages {
QString numberMissing();  // "ادخل رقم المستودع"
QString nameMissing();    // "ادخل اسم المستودع"
QString numberExists();   // "This Number Is Existing"
QString numberNotWhole();
QString deletedMeanwhile();
}  // namespace depotMessages

// One row of the currency grid: row n (1 to 99) is stored as num n; row 1 holds the
// reference currency.
struct CurrencyRow {
    int row = 0;
    QString name;  // curname
    QString rate;  // BalLEB, as typed
    Guid guid;     // null for a row not saved yet
};

class CurrencyStore {
public:
    explicit CurrencyStore(Database& db) : m_db(db) {}

    // Every currency in the order of its row.
    QList<CurrencyRow> list();
    // Updates the rows that have a key and inserts the named rows that have none, in
    // one unit of work. A rate that is not a number is refused (UserError) before
    // anything is written; an empty rate counts as 1.
    void save(const QList<CurrencyRow>& rows);
    // The rate of the reference currency (row 1); nothing when there is none.
    std::optional<double> referenceRate();

private:
    Database& m_db;
};

}  // namespace catalogue
}  // namespace tavrix
