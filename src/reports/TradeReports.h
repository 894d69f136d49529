#pragma once

// The cross table of traded quantities per material and party over a period.
#include "core/Guid.h"
#include "reports/StockReports.h"

#include <QDate>
#include <QList>
#include <QString>

namespace tavrix {
class Database;
}

namespace tavrix::reports {

// Purchases from suppliers or sales to customers.
enum class TradeMode { Purchases, Sales };

struct TradeParty {
    Guid guid;
    QString name;
};

struct TradeRow {
    bool category = false;  // a category row: a heading with no figures
    Guid guid;
    QString number, name;
    QList<double> quantities;  // one per party (empty for a category row)
    double total = 0;
};

struct TradeCrossData {
    QList<TradeParty> parties;  // every party of the mode, by number, also idle ones
    QList<TradeRow> rows;       // each category that traded, then its materials by mn
};

class TradeCrossTable {
public:
    explicit TradeCrossTable(Database& db) : m_db(db) {}
    // Base quantities (gifts aside) per material and party, invoices of the mode's
    // side in the period, transfer legs and opening stock aside.
    TradeCrossData compute(TradeMode mode, const QDate& from, const QDate& to, Status status);

private:
    Database& m_db;
};

}  // namespace tavrix::reports
