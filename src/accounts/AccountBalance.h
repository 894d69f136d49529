#pragma once

#include "core/Guid.h"

#include <QHash>
#include <QList>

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
    double paid = 0;       // every payment of the account, whatever its kind
    double balance = 0;

    // The balance as the statement, the credit-bills list and the rollover show it:
    // rounded to 3 decimals, halves to the even neighbour.
    double rounded() const;
};

// Document values and account balances, computed for many documents or accounts at
// once with one statement, never a query per document.
//
// The value of a document is s - s x bdisc / 100 - pr, where s sums its lines'
// amount x price x currval - bdisc x (amount x price) / 100 (the line discount is
// taken on the amount before the currency rate). Nothing is rounded; gifts carry no
// value. An account's documents are its credit invoices: ch 1, typepay 1, typef equal
// to the kind and the account as counterparty, so cash invoices, orders, returns and
// opening stock never enter a balance.
class AccountBalances {
public:
    explicit AccountBalances(Database& db) : m_db(db) {}

    // The value of each given document (a row of Au00); unknown keys are absent.
    QHash<Guid, double> documentValues(const QList<Guid>& documents);
    double documentValue(const Guid& document);

    // The balance of each given account as an account of the kind. Every key is
    // answered: an account without a row, documents or payments stands at 0.
    QHash<Guid, AccountBalance> balances(AccountKind kind, const QList<Guid>& accounts);
    AccountBalance balance(AccountKind kind, const Guid& account);
    // Every account whose Customer00.Customer is the kind.
    QHash<Guid, AccountBalance> balancesOfKind(AccountKind kind);

private:
    // `accounts` is a condition on a key column ("IN (...)" or a sub-select) with
    // its parameters.
    void addBalances(AccountKind kind, const QString& accounts, const QVariantList& params,
                     QHash<Guid, AccountBalance>& out);

    Database& m_db;
};

}  // namespace tavrix
