/*
 * Builds an account's statement within one read snapshot. It reads the account's header, every
 * invoice on its side with values from AccountBalances, and its payments from PaymentStore. It
 * then merges the two date-ordered lists into entries carrying a running balance. The closing
 * balance comes from AccountBalances rather than the running total. creditBills lists the accounts
 * of a kind whose rounded balance is not zero.
 */
#include "accounts/AccountStatement.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <algorithm>

#include "accounts/PaymentStore.h"
#include "core/Database.h"
#include "core/Transaction.h"
#include "core/UserError.h"

namespace tavrix {

namespace statement_messages {
QString accountMissing() {
    return payment_messages::accountMissing();
}
QString noInvoices() {
    return QCoreApplication::translate(
        "Statement", "لا توجد لهذا الحساب فواتير من النوع المختار: لم يطبع الكشف");
}
}  // namespace statement_messages

// Keeps the merge order of entries, which for invoices is date, then num.
QList<StatementEntry> AccountStatementData::listedInvoices() const {
    QList<StatementEntry> out;
    for (const StatementEntry& e : entries)
        if (e.kind == StatementEntry::Kind::Invoice && e.listed) out << e;
    return out;
}

QList<StatementEntry> AccountStatementData::payments() const {
    QList<StatementEntry> out;
    for (const StatementEntry& e : entries)
        if (e.kind == StatementEntry::Kind::Payment) out << e;
    return out;
}

AccountStatementData AccountStatement::compute(AccountKind kind, const Guid& account,
                                               StatementInvoices invoices, const QDate& from,
                                               const QDate& to) {
    if (account.isNone()) throw UserError(statement_messages::accountMissing());
    // Header, invoices, values, payments and balance are all read from the same state.
    ReadSnapshot snapshot(m_db);

    AccountStatementData s;
    s.account = account;
    s.kind = kind;
    s.from = from;
    s.to = to;
    s.invoices = invoices;
    QSqlQuery head = m_db.exec(
        QStringLiteral(
            "SELECT num, cname, COALESCE(AmountTadoer, 0) FROM Customer00 WHERE guid = ?"),
        {account});
    if (!head.next()) throw UserError(payment_messages::unknownAccount());
    s.number = head.value(0).toString().trimmed();
    s.name = head.value(1).toString().trimmed();
    s.opening = head.value(2).toDouble();

    // Every invoice of the account on its side: the cash ones count for nothing but
    // may be listed, the credit ones count whether listed or not.
    QList<StatementEntry> docs;
    QSqlQuery q =
        m_db.exec(QStringLiteral("SELECT guid, num, typef, typepay, chdate FROM Au00 "
                                 "WHERE typef = ? AND ch = 1 AND cguid = ? AND cguid <> ?"),
                  {int(kind), account, Guid::zero()});
    QList<Guid> keys;
    bool anyListed = false;
    while (q.next()) {
        StatementEntry e;
        e.kind = StatementEntry::Kind::Invoice;
        e.guid = Guid::fromText(q.value(0).toString());
        e.num = q.value(1).toInt();
        e.side = q.value(2).toInt();
        e.typepay = q.value(3).toInt() != 0 ? 1 : 0;
        e.date = q.value(4).toDate();
        // Both lists all; Cash lists typepay 0 and Credit typepay 1. Under Credit a cash invoice
        // gives false == true, so it is hidden.
        e.listed = invoices == StatementInvoices::Both ||
                   (invoices == StatementInvoices::Cash) == (e.typepay == 0);
        anyListed = anyListed || e.listed;
        keys << e.guid;
        docs << e;
    }
    // Refused even when the account has payments.
    if (!anyListed) throw UserError(statement_messages::noInvoices());
    const QHash<Guid, double> values = AccountBalances(m_db).documentValues(keys);
    for (StatementEntry& e : docs) e.value = values.value(e.guid);
    // Date, then num, then key, so equal days and numbers still sort the same way each time.
    std::sort(docs.begin(), docs.end(), [](const StatementEntry& a, const StatementEntry& b) {
        if (a.date != b.date) return a.date < b.date;
        if (a.num != b.num) return a.num < b.num;
        return a.guid < b.guid;
    });

    QList<StatementEntry> paid;
    for (const Payment& p : PaymentStore(m_db).list(account)) {
        StatementEntry e;
        e.kind = StatementEntry::Kind::Payment;
        e.guid = p.guid;
        e.date = p.date;
        e.value = p.amount;
        paid << e;
    }
    // Stable, so payments of one day keep PaymentStore's order.
    std::stable_sort(
        paid.begin(), paid.end(),
        [](const StatementEntry& a, const StatementEntry& b) { return a.date < b.date; });

    // Merged by date, the invoices of a day before its payments.
    double running = s.opening;
    qsizetype i = 0, j = 0;
    while (i < docs.size() || j < paid.size()) {
        const bool invoice =
            j >= paid.size() || (i < docs.size() && !(paid[j].date < docs[i].date));
        StatementEntry e = invoice ? docs[i++] : paid[j++];
        if (e.kind == StatementEntry::Kind::Payment)
            running -= e.value;
        else if (e.typepay == 1)
            running += e.value;
        e.balance = running;
        // Hidden cash invoices are dropped. A hidden credit invoice stays with listed false, since
        // it moved the running balance.
        if (e.kind == StatementEntry::Kind::Payment || e.listed || e.typepay == 1) s.entries << e;
    }
    // The balance is taken with no day, over every invoice and payment.
    s.balance = AccountBalances(m_db).balance(kind, account).balance;
    return s;
}

QList<CreditBill> creditBills(Database& db, AccountKind kind) {
    ReadSnapshot snapshot(db);
    const QHash<Guid, AccountBalance> balances = AccountBalances(db).balancesOfKind(kind);
    QList<CreditBill> out;
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT guid, num, cname FROM Customer00 WHERE Customer = ? "
                               "ORDER BY nnum, num, guid"),
                {int(kind)});
    while (q.next()) {
        const Guid g = Guid::fromText(q.value(0).toString());
        // An account with no balance entry gives a default AccountBalance, which rounds to 0.
        const double rounded = balances.value(g).rounded();
        // The test is on the rounded figure: 0.0004 rounds to 0 and is left out.
        if (rounded == 0) continue;
        out << CreditBill{kind, q.value(1).toString().trimmed(), q.value(2).toString().trimmed(),
                          rounded, g};
    }
    return out;
}

}  // namespace tavrix
