/*
 * Computes document values and account balances in bulk, a few statements per batch of keys rather
 * than one per document. sumDocuments is the core. It finds the Au00 documents meeting a condition
 * and takes each one's kept sum from DocumentSums00, or else sums its pu00 lines. It then applies
 * the header discounts and passes the value to a callback under a grouping expression; SQLite gets
 * its own path that joins in memory. addBalances reads opening amounts and payments, then adds
 * credit-invoice values per counterparty, and finish derives total and balance once every batch is
 * in. Key lists are cut into batches of kChunk.
 */
#include "accounts/AccountBalance.h"

#include <QSqlQuery>

#include "core/Database.h"
#include "core/Numbers.h"
#include "core/SqliteRows.h"
#include "core/TextTable.h"
#include "trading/DocumentSums.h"
#include "trading/InvoiceTotals.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace tavrix {

namespace {

// Keys per statement: each appears up to twice, which keeps well under the parameter
// limits of both engines.
constexpr qsizetype kChunk = 250;

// Builds n comma-separated placeholders for an IN list: n = 3 gives "?,?,?", n = 0 an empty
// string; 2n characters are reserved, one "?" and one comma per key.
QString marks(qsizetype n) {
    QString s;
    s.reserve(n * 2);
    for (qsizetype i = 0; i < n; ++i) s += i ? QStringLiteral(",?") : QStringLiteral("?");
    return s;
}

// Overwrites total and balance from the summed parts, so it runs once, after every batch has
// filled opening, documents and paid: opening 100, documents 250, paid 80 gives total 350 and
// balance 270.
void finish(QHash<Guid, AccountBalance>& out) {
    for (AccountBalance& b : out) {
        b.total = b.opening + b.documents;
        b.balance = b.total - b.paid;
    }
}

// sumDocuments on SQLite. The documents meeting the condition are read first, then
// their kept sums and the lines of those without one, each joined to them in memory:
// SQLite looks a document's kept row up by its text key in two B-tree descents, and for
// a year's invoices (tens of thousands) that cost more than reading the whole small
// table of kept sums once.
void sumDocumentsSqlite(Database& db, const QString& group, const QString& condition, const QVariantList& params,
                        const std::function<void(const QString&, double)>& add) {
    // One matched document: its group text, the header discount percent (bdisc) and amount (pr),
    // and either its kept sum or the lines summed so far.
    struct Document {
        QString group;
        double percent = 0, amount = 0;
        std::optional<double> kept;
        LineSum lines;
    };
    TextTable keys;  // the documents' keys as the rows hold them
    std::vector<Document> documents;
    // Each matching document is read once; its key is stored in keys so later rows can be matched
    // back by text.
    eachSqliteRow(db,
                  QStringLiteral("SELECT a.guid, %1, COALESCE(a.bdisc, 0), COALESCE(a.pr, 0) FROM Au00 a WHERE %2")
                      .arg(group, condition),
                  params, [&](sqlite3_stmt* st) {
                      const SqliteRow row{st};
                      const QByteArrayView key = row.text(0);
                      bool added = false;
                      keys.insert(key.data(), key.size(), added);
                      // A repeated key is skipped, so only a newly added key pushes a Document,
                      // keeping documents in step with the keys table that documentOf indexes
                      // into.
                      if (!added) return;
                      const QByteArrayView g = row.text(1);
                      documents.push_back(
                          Document{QString::fromUtf8(g.data(), g.size()), row.toDouble(2), row.toDouble(3), {}, {}});
                  });
    // With no matching document no further statement runs and add is never called.
    if (documents.empty()) return;
    // Maps a row's first column back to its Document; a row whose key was not matched, as most
    // rows of a full DocumentSums00 scan are, gives nullptr and is ignored.
    auto documentOf = [&](const SqliteRow& row) -> Document* {
        const QByteArrayView key = row.text(0);
        const int at = keys.find(key.data(), key.size());
        return at < 0 ? nullptr : &documents[std::size_t(at)];
    };
    // The given keys' rows of `sql` (which ends in "IN (%1)"), a few hundred a statement.
    auto byKeys = [&](const QString& sql, const std::vector<int>& which, const std::function<void(sqlite3_stmt*)>& each) {
        // Runs sql in statements of at most kChunk keys: 600 keys run as 250, 250 and 100, each
        // with that many placeholders put in for %1; an empty list runs nothing.
        for (std::size_t from = 0; from < which.size(); from += std::size_t(kChunk)) {
            const std::size_t n = std::min(which.size() - from, std::size_t(kChunk));
            QVariantList chunk;
            for (std::size_t i = from; i < from + n; ++i) {
                const QByteArrayView key = keys.text(which[i]);
                chunk << QString::fromUtf8(key.data(), key.size());
            }
            eachSqliteRow(db, sql.arg(marks(qsizetype(n))), chunk, each);
        }
    };
    auto keep = [&](sqlite3_stmt* st) {
        const SqliteRow row{st};
        if (Document* d = documentOf(row)) d->kept = row.toDouble(1);
    };
    // Many documents: the whole table of kept sums in one pass; a few: their rows.
    const qint64 keptRows = db.scalar(QStringLiteral("SELECT MAX(rowid) FROM DocumentSums00")).toLongLong();
    // 200 documents against 1000 kept rows gives 1600 >= 1000, a full scan; 40 documents give 320,
    // so only their rows are fetched. With keptRows 0 the scan reads an empty table.
    if (qint64(documents.size()) * 8 >= keptRows) {
        eachSqliteRow(db, QStringLiteral("SELECT guid, lines FROM DocumentSums00"), {}, keep);
    } else {
        std::vector<int> all(documents.size());
        for (std::size_t i = 0; i < all.size(); ++i) all[i] = int(i);
        byKeys(QStringLiteral("SELECT guid, lines FROM DocumentSums00 WHERE guid IN (%1)"), all, keep);
    }
    // Only documents without a kept row need their lines read.
    std::vector<int> unkept;
    for (std::size_t i = 0; i < documents.size(); ++i)
        if (!documents[i].kept) unkept.push_back(int(i));
    byKeys(QStringLiteral("SELECT pguid, amount, price, bdisc, currval FROM pu00 WHERE pguid IN (%1)"), unkept,
           [&](sqlite3_stmt* st) {
               const SqliteRow row{st};
               // A line whose currval is NULL counts at rate 1; a document without lines keeps an
               // empty LineSum.
               if (Document* d = documentOf(row))
                   d->lines.add(row.toDouble(1), row.toDouble(2), row.toDouble(3),
                                row.isNull(4) ? 1.0 : row.toDouble(4));
           });
    // Every matched document is reported once, even without lines, with its kept sum taking
    // precedence over its lines.
    for (const Document& d : documents)
        add(d.group, documentValueOf(d.kept ? *d.kept : d.lines.value(), d.percent, d.amount));
}

}  // namespace

double AccountBalance::rounded() const {
    return roundHalfEven(balance, 3);
}

// LineFigures takes the rate before the discount, the reverse of this function's parameter order.
double documentLineValue(double amount, double price, double discountPercent, double rate) {
    return lineNet(LineFigures{amount, price, rate, discountPercent});
}

// lineSum 200, percent 10, amount 5 gives 200 - 20 - 5 = 175.
double documentValueOf(double lineSum, double discountPercent, double discountAmount) {
    return lineSum - lineSum * discountPercent / 100 - discountAmount;
}

// The condition text appears in both UNION branches, so params + params binds it for each in turn;
// the group expression takes no parameters. Column 4 flags a kept row (1) or a line row (0).
void AccountBalances::sumDocuments(const QString& group, const QString& condition,
                                   const QVariantList& params,
                                   const std::function<void(const QString&, double)>& add) {
    if (m_db.engine() == Engine::Sqlite) {
        sumDocumentsSqlite(m_db, group, condition, params, add);
        return;
    }
    // A document with a kept line sum is one row; one without is summed from its lines
    // (a document without lines gives one row of empty line columns).
    const QString sql = QStringLiteral(
        "SELECT a.guid, %1, COALESCE(a.bdisc, 0), COALESCE(a.pr, 0), 1, s.lines, NULL, NULL, NULL "
        "FROM Au00 a JOIN DocumentSums00 s ON s.guid = a.guid WHERE %2 "
        "UNION ALL "
        "SELECT a.guid, %1, COALESCE(a.bdisc, 0), COALESCE(a.pr, 0), 0, p.amount, p.price, p.bdisc, "
        "p.currval FROM Au00 a LEFT JOIN pu00 p ON p.pguid = a.guid WHERE %2 "
        "AND NOT EXISTS (SELECT 1 FROM DocumentSums00 s WHERE s.guid = a.guid)")
                            .arg(group, condition);
    struct Sum {
        QString group;
        double percent = 0, amount = 0, kept = 0;
        bool isKept = false;
        LineSum lines;
    };
    QHash<QString, Sum> documents;
    QSqlQuery q = m_db.stream(sql, params + params);
    while (q.next()) {
        // The first row of a key default-inserts its Sum; the null group marks that first row, so
        // the header values are taken once.
        Sum& s = documents[q.value(0).toString()];
        if (s.group.isNull()) {
            s.group = q.value(1).toString();
            s.percent = q.value(2).toDouble();
            s.amount = q.value(3).toDouble();
        }
        // A kept row gives the whole line sum, so its line columns are not read.
        if (q.value(4).toInt() == 1) {
            s.isKept = true;
            s.kept = q.value(5).toDouble();
            continue;
        }
        if (q.isNull(5)) continue;  // a document without lines
        const QVariant rate = q.value(8);
        s.lines.add(q.value(5).toDouble(), q.value(6).toDouble(), q.value(7).toDouble(),
                    rate.isNull() ? 1.0 : rate.toDouble());
    }
    // QHash order is unspecified, so callers must not rely on the order of add calls; the ones
    // shown store or add by key.
    for (const Sum& s : std::as_const(documents))
        add(s.group, documentValueOf(s.isKept ? s.kept : s.lines.value(), s.percent, s.amount));
}

// Group a.guid makes the callback receive each document's key text, parsed back to a Guid. Keys
// with no Au00 row produce no row and stay absent; an empty list runs no statement.
QHash<Guid, double> AccountBalances::documentValues(const QList<Guid>& documents) {
    QHash<Guid, double> out;
    for (qsizetype from = 0; from < documents.size(); from += kChunk) {
        const QList<Guid> part = documents.mid(from, kChunk);
        QVariantList params;
        for (const Guid& g : part) params << g;
        sumDocuments(QStringLiteral("a.guid"), QStringLiteral("a.guid IN (%1)").arg(marks(part.size())),
                     params, [&out](const QString& doc, double value) {
                         out.insert(Guid::fromText(doc), value);
                     });
    }
    return out;
}

QHash<Guid, double> AccountBalances::documentValuesWhere(const QString& condition, const QVariantList& params) {
    QHash<Guid, double> out;
    // The parentheses keep an OR in the caller's condition from binding with the AND NOT EXISTS
    // that the second UNION branch appends.
    sumDocuments(QStringLiteral("a.guid"), QStringLiteral("(%1)").arg(condition), params,
                 [&out](const QString& doc, double value) { out.insert(Guid::fromText(doc), value); });
    return out;
}

// An unknown document gives 0.
double AccountBalances::documentValue(const Guid& document) {
    return documentValues({document}).value(document, 0.0);
}

void AccountBalances::addBalances(AccountKind kind, const QString& accounts,
                                  const QVariantList& params, const std::optional<QDate>& asOf,
                                  QHash<Guid, AccountBalance>& out) {
    // The opening balances and the payments in one statement.
    const QString paidUpTo =
        asOf ? QStringLiteral(" AND (t.pdate IS NULL OR t.pdate <= ?)") : QString();
    // Binding order follows the statement: the account parameters for the opening branch, again
    // for the payment branch, then the day for pdate.
    QVariantList all = params;
    all += params;
    if (asOf) all << *asOf;
    QSqlQuery q = m_db.exec(
        QStringLiteral(
            "SELECT 0, c.guid, COALESCE(c.AmountTadoer, 0) FROM Customer00 c WHERE c.guid %1 "
            "UNION ALL "
            "SELECT 1, t.pguid, COALESCE(SUM(t.amount), 0) FROM PayT00 t WHERE t.pguid %1%2 "
            "GROUP BY t.pguid")
            .arg(accounts, paidUpTo),
        all);
    while (q.next()) {
        // Flag 0 is an opening row, 1 a payment sum. GROUP BY gives at most one payment row per
        // account, so both are assigned. Indexing creates the entry, which is how balancesOfKind
        // lists accounts.
        AccountBalance& b = out[Guid::fromText(q.value(1).toString())];
        (q.value(0).toInt() == 0 ? b.opening : b.paid) = q.value(2).toDouble();
    }

    // The credit invoices with their lines.
    QVariantList docParams{int(kind)};
    // Order matches the condition: the kind for typef, the account parameters, then the day for
    // chdate.
    docParams += params;
    if (asOf) docParams << *asOf;
    sumDocuments(
        QStringLiteral("a.cguid"),
        QStringLiteral("a.ch = 1 AND a.typepay = 1 AND a.typef = ? AND a.cguid %1%2")
            .arg(accounts,
                 asOf ? QStringLiteral(" AND (a.chdate IS NULL OR a.chdate <= ?)") : QString()),
        docParams, [&out](const QString& account, double value) {
            // Added, because each credit invoice of an account arrives as its own value.
            out[Guid::fromText(account)].documents += value;
        });
}

QHash<int, double> AccountBalances::cashDocumentTotals(const QDate& from, const QDate& to) {
    QHash<int, double> out;
    // Group a.typef gives each side as text, parsed back with toInt. The zero Guid parameter
    // leaves out the zero counterparty, and BETWEEN includes both ends.
    sumDocuments(QStringLiteral("a.typef"),
                 QStringLiteral("a.ch = 1 AND a.typepay = 0 AND a.typef IN (0, 1) AND a.cguid <> ? "
                                "AND a.chdate BETWEEN ? AND ?"),
                 {Guid::zero(), from, to},
                 [&out](const QString& side, double value) { out[side.toInt()] += value; });
    return out;
}

QHash<Guid, AccountBalance> AccountBalances::balances(AccountKind kind, const QList<Guid>& accounts,
                                                      std::optional<QDate> asOf) {
    QHash<Guid, AccountBalance> out;
    // Every asked key is inserted first, so an account with no rows still answers 0.
    for (const Guid& g : accounts) out.insert(g, {});
    for (qsizetype from = 0; from < accounts.size(); from += kChunk) {
        const QList<Guid> part = accounts.mid(from, kChunk);
        QVariantList params;
        for (const Guid& g : part) params << g;
        addBalances(kind, QStringLiteral("IN (%1)").arg(marks(part.size())), params, asOf, out);
    }
    // Once, after all batches, since a batch only adds parts.
    finish(out);
    return out;
}

AccountBalance AccountBalances::balance(AccountKind kind, const Guid& account,
                                        std::optional<QDate> asOf) {
    // The key is always present, because balances inserts every asked key.
    return balances(kind, {account}, asOf).value(account);
}

QHash<Guid, AccountBalance> AccountBalances::balancesOfKind(AccountKind kind,
                                                            std::optional<QDate> asOf) {
    // The opening part lists every account of the kind, so each is answered even
    // without documents or payments.
    QHash<Guid, AccountBalance> out;
    // The one parameter is the kind for the sub-select; addBalances binds it for both branches.
    addBalances(kind, QStringLiteral("IN (SELECT guid FROM Customer00 WHERE Customer = ?)"),
                {int(kind)}, asOf, out);
    finish(out);
    return out;
}

}  // namespace tavrix
