#pragma once

#include <QString>
#include <optional>

#include "catalogue/Lookups.h"
#include "catalogue/Navigation.h"
#include "core/Guid.h"

namespace tavrix {

class Database;

namespace catalogue {

// A customer or supplier as its card shows it (Customer00).
struct CounterpartyDraft {
    Guid guid;  // null for a new entry
    CounterpartyKind kind = CounterpartyKind::Supplier;
    QString loadedNumber;  // mnum
    QString number;        // num
    QString name;          // cname
    QString address;
    QString mobile;  // mob
    QString phone;
    QString email;
    QString notes;
    QString openingBalance;  // AmountTadoer, as typed
};

// Customers and suppliers: one table, one number sequence per kind.
class CounterpartyStore {
public:
    explicit CounterpartyStore(Database& db) : m_db(db) {}

    // The next number of a kind: the largest of that kind plus one.
    int nextNumber(CounterpartyKind kind);
    CounterpartyDraft newDraft(CounterpartyKind kind);
    std::optional<CounterpartyDraft> load(const Guid& guid);
    std::optional<CounterpartyDraft> loadByNumber(CounterpartyKind kind, const QString& number);
    std::optional<Guid> step(CounterpartyKind kind, Step step, const CounterpartyDraft* current);

    // Checks and writes; throws UserError with the card's message. Returns the key.
    Guid save(const CounterpartyDraft& draft);

    // Records that a supplier and a customer are one person (Connect_Table).
    // Throws UserError when either is missing.
    void link(const Guid& supplier, const Guid& customer);

private:
    Database& m_db;
};

namespace counterpartyMessages {
QString numberMissing();    // "ادخل رقم العميل"
QString nameMissing();      // "ادخل اسم العميل"
QString numberExists();     // "هذا الرقم موجود"
QString newNumberExists();  // "This Number Is Existing"
QString supplierMissing();  // "حدد اسم المورد"
QString customerMissing();  // "حدد اسم الزبون"
}  // namespace counterpartyMessages

// The shop's own name, address and footer lines (address00, one row).
struct StoreAddress {
    QString name;     // Address
    QString address;  // Address2
    QString footer1;  // botm
    QString footer2;  // botm1
};

class StoreAddressStore {
public:
    explicit StoreAddressStore(Database& db) : m_db(db) {}
    StoreAddress read();
    // Updates the row, or inserts it when there is none.
    void save(const StoreAddress& address);

private:
    Database& m_db;
};

}  // namespace catalogue
}  // namespace tavrix
