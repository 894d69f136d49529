#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

#include "accounts/AccountStatement.h"
#include "core/Guid.h"

namespace tavrix {

class Database;

// The customer account a supplier is linked to (Connect_Table).
struct LinkedCustomer {
    Guid guid;
    QString name;
};

// The first link made for the supplier (the lowest Connect_Table.num), or nothing.
std::optional<LinkedCustomer> linkedCustomer(Database& db, const Guid& supplier);

// One document or payment of the report.
struct SupplierCustomerEntry {
    enum class Kind { Invoice, Payment };
    enum class Account { Supplier, Customer };
    Kind kind = Kind::Invoice;
    Account account = Account::Supplier;
    Guid guid;
    QDate date;
    int num = 0;      // an invoice's internal number
    int side = 0;     // an invoice's typef: 0 a purchase (the supplier's), 1 a sale
    int typepay = 0;  // 0 cash, 1 credit
    double value = 0; // the invoice's value or the payment's amount
};

// The supplier-customer report of a party with both accounts, read in one snapshot.
struct SupplierCustomerData {
    Guid supplier;
    QString supplierNumber, supplierName;
    LinkedCustomer customer;
    QDate from, to;  // printed only: they do not limit the lists
    StatementInvoices invoices = StatementInvoices::Both;
    // The supplier's purchase invoices and the customer's sales invoices the boxes
    // choose, by date then number.
    QList<SupplierCustomerEntry> documents;
    // The payments of both accounts by date.
    QList<SupplierCustomerEntry> payments;
    double supplierBalance = 0;  // each rounded to 3 decimals
    double customerBalance = 0;
    // The supplier's balance less the customer's: what the shop owes the party when
    // positive.
    double net = 0;

    // "90 مدين" when the net is positive, else its absolute value and " دائن".
    QString netText() const;
};

namespace supplier_customer_messages {
QString noLink();        // "لا يوجد حساب مشترك"
QString noDocuments();
}  // namespace supplier_customer_messages

// "90 مدين" / "0 دائن" for a net amount.
QString netAmountText(double net);

class SupplierCustomerReport {
public:
    explicit SupplierCustomerReport(Database& db) : m_db(db) {}

    // Refused (UserError) without a supplier ("ادخل اسم العميل"), for a supplier without
    // a link ("لا يوجد حساب مشترك"), and when neither account has a document of the
    // chosen kinds (nothing to print).
    SupplierCustomerData compute(const Guid& supplier, StatementInvoices invoices,
                                 const QDate& from, const QDate& to);

private:
    Database& m_db;
};

}  // namespace tavrix
