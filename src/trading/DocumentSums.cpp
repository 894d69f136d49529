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

const QString kUpsert = QStringLiteral(
    "INSERT INTO DocumentSums00(guid, lines) VALUES(?, ?) "
    "ON CONFLICT(guid) DO UPDATE SET lines = excluded.lines");

// Reads rows of (document, amount, price, bdisc, currval), a document without lines
// as one row of empty line columns, and writes each document's sum.
void keepFrom(Database& db, QSqlQuery rows) {
    QHash<QString, LineSum> sums;
    QList<QString> order;
    while (rows.next()) {
        const QString doc = rows.value(0).toString();
        auto it = sums.find(doc);
        if (it == sums.end()) {
            it = sums.insert(doc, {});
            order << doc;
        }
        if (rows.isNull(1)) continue;
        const QVariant rate = rows.value(4);
        it->add(rows.value(1).toDouble(), rows.value(2).toDouble(), rows.value(3).toDouble(),
                rate.isNull() ? 1.0 : rate.toDouble());
    }
    rows.finish();
    QSqlQuery& upsert = db.kept(kUpsert);
    for (const QString& doc : std::as_const(order)) {
        db.run(upsert, {doc, sums.value(doc).value()});
    }
}

}  // namespace

void LineSum::add(double amount, double price, double discountPercent, double rate) {
    m_sum += lineNet(LineFigures{amount, price, rate, discountPercent});
}

double LineSum::value() const {
    return roundHalfEven(m_sum, 3);
}

void keepDocumentLineSums(Database& db, const QList<Guid>& documents) {
    for (qsizetype from = 0; from < documents.size(); from += kChunk) {
        const QList<Guid> part = documents.mid(from, kChunk);
        QString marks;
        QVariantList params;
        for (const Guid& g : part) {
            marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(",?");
            params << g;
        }
        keepFrom(db, db.exec(QStringLiteral("SELECT a.guid, p.amount, p.price, p.bdisc, p.currval "
                                            "FROM Au00 a LEFT JOIN pu00 p ON p.pguid = a.guid "
                                            "WHERE a.guid IN (%1)")
                                 .arg(marks),
                             params));
    }
}

int fillDocumentLineSums(Database& db) {
    const int before = db.scalar(QStringLiteral("SELECT COUNT(*) FROM DocumentSums00")).toInt();
    keepFrom(db, db.stream(QStringLiteral(
                     "SELECT a.guid, p.amount, p.price, p.bdisc, p.currval "
                     "FROM Au00 a LEFT JOIN pu00 p ON p.pguid = a.guid "
                     "WHERE NOT EXISTS (SELECT 1 FROM DocumentSums00 s WHERE s.guid = a.guid)")));
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM DocumentSums00")).toInt() - before;
}

}  // namespace tavrix
