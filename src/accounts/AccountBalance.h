#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <functional>
#include <optional>

#include "core/Guid.h"

namespace tavrix {

class Database;

// The kind of a customer or supplier account: the value of Customer00.Customer, of
// PayT00.customer, and the document side (Au00.typef) whose credit invoices make up
// the account.
enum class AccountKind { Supplier = 0, Customer = 1 };

// Where an account stands. total = opening + documents; balance = total - paid.
// A positive balance is money the customer owes the shop, or the shop the supplier.
struct AccountBalance {
    double opening = 0;    // Customer00.AmountTadoer
    double documents = 0;  // the values of the account's credit invoices
    double total = 0;
    double paid = 0;  // every payment of the account, whatever its kind
    double balance = 0;

    // The balance as the statement, the credit-bills list and the rollover show it:
    // rounded to 3 decimals, halves to the even neighbour.
    double rounded() const;
};

// The value a document line adds: the program's one line value, lineNet
// (trading/InvoiceTotals.h): quantity x price taken into local money by the rate, less
// the line discount on that converted amount. An empty rate counts as 1.
double documentLineValue(double amount, double price, double discountPercent, double rate);
// The value of a document from the sum s of its line values: s - s x bdisc / 100 - pr,
// not rounded further.
double documentValueOf(double lineSum, double discountPercent, double discountAmount);

// Document values and account balances, computed for many documents or accounts at
// once with one statement, never a query per document.
//
// An account's documents are its credit invoices: ch 1, typepay 1, typef equal to the
// kind and the account as counterparty, so cash invoices, orders, returns and opening
// stock never enter a balance. Gifts carry no value.
//
// With a day, only the credit invoices dated (chdate) up to that day and the payments
// dated (pdate) up to it count; a row without a date counts as the earliest.
class AccountBalances {
public:
    explicit AccountBalances(Database& db) : m_db(db) {}

    // The value of each given document (a row of Au00); unknown keys are absent.
    QHash<Guid, double> documentValues(const QList<Guid>& documents);
    // The value of each document meeting `condition` (SQL over Au00 a, with its
    // parameters), in one statement: many documents without listing their keys first.
    QHash<Guid, double> documentValuesWhere(const QString& condition, const QVariantList& params);
    double documentValue(const Guid& document);

    // The balance of each given account as an account of the kind. Every key is
    // answered: an account without a row, documents or payments stands at 0.
    QHash<Guid, AccountBalance> balances(AccountKind kind, const QList<Guid>& accounts,
                                         std::optional<QDate> asOf = std::nullopt);
    AccountBalance balance(AccountKind kind, const Guid& account,
                           std::optional<QDate> asOf = std::nullopt);
    // Every account whose Customer00.Customer is the kind.
    QHash<Guid, AccountBalance> balancesOfKind(AccountKind kind,
                                               std::optional<QDate> asOf = std::nullopt);

    // The summed values of the cash invoices (ch 1, typepay 0) of each side (typef)
    // dated from..to (chdate), leaving out opening stock (the zero counterparty).
    // Orders never count; a side without such documents is absent.
    QHash<int, double> cashDocumentTotals(const QDate& from, const QDate& to);

private:
    // `accounts` is a condition on a key column ("IN (...)" or a sub-select) with
    // its parameters.
    void addBalances(AccountKind kind, const QString& accounts, const QVariantList& params,
                     const std::optional<QDate>& asOf, QHash<Guid, AccountBalance>& out);
    // Adds the value of each document of Au00 (alias a) meeting `condition` to the
    // group that the column expression `group` names (its text); `params` bind the condition.
    void sumDocuments(const QString& group, const QString& condition, const QVariantList& params,
                      const std::function<void(const QString& group, double value)>& add);

    Database& m_db;
};

}  // namespace tavrix
