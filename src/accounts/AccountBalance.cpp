#include "accounts/AccountBalance.h"

#include "core/Database.h"
#include "core/Numbers.h"

#include <QSqlQuery>

namespace tavrix {

namespace {

// Keys per statement: each appears up to three times, which keeps well under the
// parameter limits of both engines.
constexpr qsizetype kChunk = 250;

// The sum s of a document's lines (the document aliased "a").
const QString kLineSum = QStringLiteral(
    "COALESCE((SELECT SUM(COALESCE(p.amount, 0) * COALESCE(p.price, 0) * COALESCE(p.currval, 0)"
    " - COALESCE(p.bdisc, 0) * (COALESCE(p.amount, 0) * COALESCE(p.price, 0)) / 100)"
    " FROM pu00 p WHERE p.pguid = a.guid), 0)");

double valueOf(double lineSum, double percent, double amount) {
    return lineSum - lineSum * percent / 100 - amount;
}

QString marks(qsizetype n) {
    QString s;
    s.reserve(n * 2);
    for (qsizetype i = 0; i < n; ++i) s += i ? QStringLiteral(",?") : QStringLiteral("?");
    return s;
}

}  // namespace

double AccountBalance::rounded() const { return roundHalfEven(balance, 3); }

QHash<Guid, double> AccountBalances::documentValues(const QList<Guid>& documents) {
    QHash<Guid, double> out;
    for (qsizetype from = 0; from < documents.size(); from += kChunk) {
        const QList<Guid> part = documents.mid(from, kChunk);
        QVariantList params;
        for (const Guid& g : part) params << g;
        QSqlQuery q = m_db.exec(
            QStringLiteral("SELECT a.guid, COALESCE(a.bdisc, 0), COALESCE(a.pr, 0), %1 "
                           "FROM Au00 a WHERE a.guid IN (%2)")
                .arg(kLineSum, marks(part.size())),
            params);
        while (q.next())
            out.insert(Guid::fromText(q.value(0).toString()),
                       valueOf(q.value(3).toDouble(), q.value(1).toDouble(), q.value(2).toDouble()));
    }
    return out;
}

double AccountBalances::documentValue(const Guid& document) {
    return documentValues({document}).value(document, 0.0);
}

void AccountBalances::addBalances(AccountKind kind, const QString& accounts,
                                  const QVariantList& params, QHash<Guid, AccountBalance>& out) {
    // One statement in three parts: 0 the opening balances, 1 the payments, 2 one row
    // per credit invoice with its discounts and line sum.
    const QString sql = QStringLiteral(
        "SELECT 0, c.guid, COALESCE(c.AmountTadoer, 0), 0, 0 FROM Customer00 c WHERE c.guid %1 "
        "UNION ALL "
        "SELECT 1, t.pguid, COALESCE(SUM(t.amount), 0), 0, 0 FROM PayT00 t WHERE t.pguid %1 "
        "GROUP BY t.pguid "
        "UNION ALL "
        "SELECT 2, a.cguid, COALESCE(a.bdisc, 0), COALESCE(a.pr, 0), %2 FROM Au00 a "
        "WHERE a.ch = 1 AND a.typepay = 1 AND a.typef = ? AND a.cguid %1")
                            .arg(accounts, kLineSum);
    QVariantList all = params;
    all += params;
    all << int(kind);
    all += params;
    QSqlQuery q = m_db.exec(sql, all);
    while (q.next()) {
        AccountBalance& b = out[Guid::fromText(q.value(1).toString())];
        switch (q.value(0).toInt()) {
            case 0: b.opening = q.value(2).toDouble(); break;
            case 1: b.paid = q.value(2).toDouble(); break;
            default:
                b.documents += valueOf(q.value(4).toDouble(), q.value(2).toDouble(), q.value(3).toDouble());
                break;
        }
    }
}

QHash<Guid, AccountBalance> AccountBalances::balances(AccountKind kind, const QList<Guid>& accounts) {
    QHash<Guid, AccountBalance> out;
    for (const Guid& g : accounts) out.insert(g, {});
    for (qsizetype from = 0; from < accounts.size(); from += kChunk) {
        const QList<Guid> part = accounts.mid(from, kChunk);
        QVariantList params;
        for (const Guid& g : part) params << g;
        addBalances(kind, QStringLiteral("IN (%1)").arg(marks(part.size())), params, out);
    }
    for (AccountBalance& b : out) {
        b.total = b.opening + b.documents;
        b.balance = b.total - b.paid;
    }
    return out;
}

AccountBalance AccountBalances::balance(AccountKind kind, const Guid& account) {
    return balances(kind, {account}).value(account);
}

QHash<Guid, AccountBalance> AccountBalances::balancesOfKind(AccountKind kind) {
    // The first part of the statement lists every account of the kind, so each is
    // answered even without documents or payments.
    QHash<Guid, AccountBalance> out;
    addBalances(kind, QStringLiteral("IN (SELECT guid FROM Customer00 WHERE Customer = ?)"),
                {int(kind)}, out);
    for (AccountBalance& b : out) {
        b.total = b.opening + b.documents;
        b.balance = b.total - b.paid;
    }
    return out;
}

}  // namespace tavrix
