/*
 * Assembles the report for a party that has both a supplier and a customer account. compute checks
 * the supplier row and finds its linked customer through linkedCustomer. It then reads the
 * supplier's purchase invoices and the customer's sales invoices, prices them through
 * AccountBalances, adds both accounts' payments from PaymentStore, and ends with the two balances
 * and their difference. netText and netAmountText turn that difference into printed text.
 */
#include "accounts/SupplierCustomerReport.h"

#include <QCoreApplication>
#include <cmath>
#include <QSqlQuery>
#include <algorithm>

#include "accounts/AccountBalance.h"
#include "accounts/PaymentStore.h"
#include "core/Database.h"
#include "core/Numbers.h"
#include "core/Transaction.h"
#include "core/UserError.h"

namespace tavrix {

namespace supplier_customer_messages {
QString noLink() {
    return QCoreApplication::translate("SupplierCustomer", "لا يوجد حساب مشترك");
}
QString noDocuments() {
    return QCoreApplication::translate(
        "SupplierCustomer", "لا توجد للحسابين فواتير من النوع المختار: لم يطبع التقرير");
}
}  // namespace supplier_customer_messages

QString netAmountText(double net) {
    // Rounding half-even to 3 decimals comes before the sign test, so a residue such as 0.0004
    // becomes 0. Zero and negatives take the second branch, which prints the absolute value: -12.5
    // gives 12.5 with the second suffix.
    const double n = roundHalfEven(net, 3);
    if (n > 0) return formatNumber(n) + QCoreApplication::translate("SupplierCustomer", " مدين");
    return formatNumber(std::abs(n)) + QCoreApplication::translate("SupplierCustomer", " دائن");
}

QString SupplierCustomerData::netText() const {
    return netAmountText(net);
}

std::optional<LinkedCustomer> linkedCustomer(Database& db, const Guid& supplier) {
    // The join to Customer00 skips links whose customer row no longer exists, so the earliest link
    // that still has a customer wins.
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT t.CoustGuid, c.cname FROM Connect_Table t "
                       "JOIN Customer00 c ON c.guid = t.CoustGuid "
                       "WHERE t.SupGuid = ? ORDER BY t.num, t.guid LIMIT 1"),
        {supplier});
    if (!q.next()) return std::nullopt;
    return LinkedCustomer{Guid::fromText(q.value(0).toString()), q.value(1).toString().trimmed()};
}

SupplierCustomerData SupplierCustomerReport::compute(const Guid& supplier,
                                                     StatementInvoices invoices,
                                                     const QDate& from, const QDate& to) {
    if (supplier.isNone()) throw UserError(statement_messages::accountMissing());
    // Held until compute returns, so the supplier row, invoices, values, payments and balances
    // below are all read from the same state.
    ReadSnapshot snapshot(m_db);
    SupplierCustomerData d;
    d.supplier = supplier;
    d.from = from;
    d.to = to;
    d.invoices = invoices;
    {
        // Customer = 0 limits the row to suppliers. A customer's key or an unknown key finds
        // nothing and is refused with the same message as a missing link.
        QSqlQuery head = m_db.exec(
            QStringLiteral("SELECT num, cname FROM Customer00 WHERE guid = ? AND Customer = 0"),
            {supplier});
        if (!head.next()) throw UserError(supplier_customer_messages::noLink());
        d.supplierNumber = head.value(0).toString().trimmed();
        d.supplierName = head.value(1).toString().trimmed();
    }
    const std::optional<LinkedCustomer> customer = linkedCustomer(m_db, supplier);
    if (!customer) throw UserError(supplier_customer_messages::noLink());
    d.customer = *customer;

    // The supplier's purchases and the customer's sales, each on its own side, invoices
    // only, both restricted by the boxes.
    QString paid;
    if (invoices == StatementInvoices::Cash) paid = QStringLiteral(" AND typepay = 0");
    if (invoices == StatementInvoices::Credit) paid = QStringLiteral(" AND typepay = 1");
    // Only rows with ch = 1 are read. The placeholders take the supplier for the purchases (typef
    // 0), then the linked customer for the sales (typef 1).
    QSqlQuery q = m_db.exec(
        QStringLiteral("SELECT guid, num, typef, typepay, chdate, cguid FROM Au00 WHERE ch = 1 AND "
                       "((typef = 0 AND cguid = ?) OR (typef = 1 AND cguid = ?))") +
            paid,
        {supplier, d.customer.guid});
    QList<Guid> keys;
    while (q.next()) {
        SupplierCustomerEntry e;
        e.kind = SupplierCustomerEntry::Kind::Invoice;
        e.guid = Guid::fromText(q.value(0).toString());
        e.num = q.value(1).toInt();
        e.side = q.value(2).toInt();
        // Any nonzero typepay is stored as 1.
        e.typepay = q.value(3).toInt() != 0 ? 1 : 0;
        e.date = q.value(4).toDate();
        e.account = e.side == 0 ? SupplierCustomerEntry::Account::Supplier
                                : SupplierCustomerEntry::Account::Customer;
        keys << e.guid;
        d.documents << e;
    }
    // Refused before any value or balance is read, so no further query runs for an empty report.
    if (d.documents.isEmpty()) throw UserError(supplier_customer_messages::noDocuments());
    AccountBalances balances(m_db);
    // One batch for all invoice keys; a key absent from the result gets QHash's default of 0.
    const QHash<Guid, double> values = balances.documentValues(keys);
    for (SupplierCustomerEntry& e : d.documents) e.value = values.value(e.guid);
    // Date, then number, then key gives a total order, so invoices sharing a day and a number
    // still come out in the same order each time.
    std::sort(d.documents.begin(), d.documents.end(),
              [](const SupplierCustomerEntry& a, const SupplierCustomerEntry& b) {
                  if (a.date != b.date) return a.date < b.date;
                  if (a.num != b.num) return a.num < b.num;
                  return a.guid < b.guid;
              });

    PaymentStore payments(m_db);
    // The supplier's payments are appended before the customer's. The stable sort below keeps that
    // order among payments of one date, and keeps each account's listed order.
    for (const auto& [account, which] :
         {std::pair{supplier, SupplierCustomerEntry::Account::Supplier},
          std::pair{d.customer.guid, SupplierCustomerEntry::Account::Customer}}) {
        for (const Payment& p : payments.list(account)) {
            SupplierCustomerEntry e;
            e.kind = SupplierCustomerEntry::Kind::Payment;
            e.account = which;
            e.guid = p.guid;
            e.date = p.date;
            e.value = p.amount;
            d.payments << e;
        }
    }
    std::stable_sort(d.payments.begin(), d.payments.end(),
                     [](const SupplierCustomerEntry& a, const SupplierCustomerEntry& b) {
                         return a.date < b.date;
                     });

    // These are whole-account balances that neither the boxes nor the dates limit. Supplier 150
    // and customer 60 give a net of 90, printed with the positive suffix; 60 and 150 give -90,
    // printed as 90 with the other.
    d.supplierBalance = balances.balance(AccountKind::Supplier, supplier).rounded();
    d.customerBalance = balances.balance(AccountKind::Customer, d.customer.guid).rounded();
    d.net = roundHalfEven(d.supplierBalance - d.customerBalance, 3);
    return d;
}

}  // namespace tavrix
