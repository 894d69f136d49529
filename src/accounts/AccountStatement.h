#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

#include "accounts/AccountBalance.h"
#include "core/Guid.h"

namespace tavrix {

class Database;

// Which invoices a statement lists (its check boxes "نقدي" and "آجل").
enum class StatementInvoices { Both, Cash, Credit };

// One line of a statement in running order: an invoice or a payment, with the running
// balance after it.
struct StatementEntry {
    enum class Kind { Invoice, Payment };
    Kind kind = Kind::Invoice;
    Guid guid;
    QDate date;
    int num = 0;         // the invoice's internal number
    int side = 0;        // the invoice's typef
    int typepay = 0;     // 0 cash, 1 credit
    double value = 0;    // the invoice's value, or the payment's amount
    double balance = 0;  // the running balance after this line
    bool listed = true;  // false: a credit invoice the boxes hide, counted all the same
};

// An account's statement, computed once in one read snapshot.
struct AccountStatementData {
    Guid account;
    QString number;
    QString name;
    AccountKind kind = AccountKind::Supplier;
    QDate from, to;  // printed only: they do not limit the lists
    StatementInvoices invoices = StatementInvoices::Both;
    double opening = 0;
    // Invoices and payments merged by date, invoices first on a day (invoices by num,
    // payments by key), each with the balance after it: a credit invoice adds its
    // value, a payment takes its amount off, a cash invoice leaves it.
    QList<StatementEntry> entries;
    double balance = 0;  // where the account stands after every entry (AccountBalances)

    // The invoices the boxes choose, by date then num; the payments by date.
    QList<StatementEntry> listedInvoices() const;
    QList<StatementEntry> payments() const;
};

namespace statement_messages {
// "ادخل اسم العميل"
QString accountMissing();
// Said when the account has no invoice of the chosen kinds: nothing is printed.
QString noInvoices();
}  // namespace statement_messages

class AccountStatement {
public:
    explicit AccountStatement(Database& db) : m_db(db) {}

    // The statement of the account as an account of the kind. Refused (UserError) for no
    // account, an unknown one, and when it has no invoice of the chosen kinds.
    AccountStatementData compute(AccountKind kind, const Guid& account, StatementInvoices invoices,
                                 const QDate& from, const QDate& to);

private:
    Database& m_db;
};

// One row of the credit-bills lists.
struct CreditBill {
    AccountKind kind = AccountKind::Supplier;
    QString number;
    QString name;
    double balance = 0;  // rounded to 3 decimals, never 0
    Guid guid;
};

// The accounts of a kind whose balance, rounded to 3 decimals, is not 0, by number.
QList<CreditBill> creditBills(Database& db, AccountKind kind);

}  // namespace tavrix
