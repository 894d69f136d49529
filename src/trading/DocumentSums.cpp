/*
 * Works out document sums from the stored lines and writes them to DocumentSums00. Both entry
 * points read Au00 left-joined to pu00, so a document without lines still yields one row, with
 * null line columns. SumsOfRows folds those rows into one LineSum per document, remembers the
 * order in which documents first appear, and then upserts one row per document.
 * keepDocumentLineSums does this for given keys in chunks; fillDocumentLineSums does it for every
 * document that has no row yet.
 */
#include "trading/DocumentSums.h"

#include <QHash>
#include <QSqlQuery>

#include "core/Database.h"
#include "core/Numbers.h"
#include "trading/InvoiceTotals.h"

namespace tavrix {

namespace {

// Keys per statement, well under the parameter limits of both engines.
constexpr qsizetype kChunk = 500;

// When the key is already present, the row's lines value is replaced, so keeping a document twice
// leaves the later sum.
const QString kUpsert = QStringLiteral(
    "INSERT INTO DocumentSums00(guid, lines) VALUES(?, ?) "
    "ON CONFLICT(guid) DO UPDATE SET lines = excluded.lines");

// Collects rows of (document, amount, price, bdisc, currval), a document without lines
// as one row of empty line columns, and writes each document's sum.
class SumsOfRows {
public:
    void add(const QSqlQuery& rows) {
        const QString doc = rows.value(0).toString();
        auto it = m_sums.find(doc);
        if (it == m_sums.end()) {
            it = m_sums.insert(doc, {});
            m_order << doc;
        }
        // A null amount is the left join's row for a document without lines. It was already
        // entered above, so its sum is written as 0.
        if (rows.isNull(1)) return;
        const QVariant rate = rows.value(4);
        it->add(rows.value(1).toDouble(), rows.value(2).toDouble(), rows.value(3).toDouble(),
                rate.isNull() ? 1.0 : rate.toDouble());
    }
    void write(Database& db) const {
        QSqlQuery& upsert = db.kept(kUpsert);
        for (const QString& doc : m_order) db.run(upsert, {doc, m_sums.value(doc).value()});
    }

private:
    QHash<QString, LineSum> m_sums;
    QList<QString> m_order;
};

}  // namespace

void LineSum::add(double amount, double price, double discountPercent, double rate) {
    m_sum += lineNet(LineFigures{amount, price, rate, discountPercent});
}

double LineSum::value() const {
    return roundHalfEven(m_sum, 3);
}

void keepDocumentLineSums(Database& db, const QList<Guid>& documents) {
    for (qsizetype from = 0; from < documents.size(); from += kChunk) {
        // At 500 keys a chunk, 1200 documents go as 500, 500 and 200. Each chunk is read, summed
        // and written before the next one starts.
        const QList<Guid> part = documents.mid(from, kChunk);
        QVariantList params(part.begin(), part.end());
        const QString marks = keptInList(params);
        SumsOfRows sums;
        db.eachKept(QStringLiteral("SELECT a.guid, p.amount, p.price, p.bdisc, p.currval "
                                   "FROM Au00 a LEFT JOIN pu00 p ON p.pguid = a.guid "
                                   "WHERE a.guid IN (%1)")
                        .arg(marks),
                    params, [&](const QSqlQuery& q) { sums.add(q); });
        sums.write(db);
    }
}

int fillDocumentLineSums(Database& db) {
    // Counting before and after gives the number of rows added. Only documents without a row are
    // read, so each upsert here inserts.
    const int before = db.scalar(QStringLiteral("SELECT COUNT(*) FROM DocumentSums00")).toInt();
    SumsOfRows sums;
    {
        QSqlQuery rows = db.stream(QStringLiteral(
            "SELECT a.guid, p.amount, p.price, p.bdisc, p.currval "
            "FROM Au00 a LEFT JOIN pu00 p ON p.pguid = a.guid "
            "WHERE NOT EXISTS (SELECT 1 FROM DocumentSums00 s WHERE s.guid = a.guid)"));
        while (rows.next()) sums.add(rows);
    }
    // The streamed read ended with the block above, before any upsert writes to the table its NOT
    // EXISTS reads.
    sums.write(db);
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM DocumentSums00")).toInt() - before;
}

}  // namespace tavrix
