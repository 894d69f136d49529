/*
 * Fills the database with random materials, depots, document heads and their lines. Counts,
 * prices, dates and picks come from a generator seeded with `size.seed`, but every key comes from
 * `newKey`, so keys differ between runs. Materials and depots are written in one transaction
 * first, because the lines refer to their keys. Documents are then written in transactions of
 * 5000, each buffering heads and lines in a `BatchInsert` that sends 100 rows per statement.
 */
#include "SyntheticShop.h"

#include "core/Database.h"
#include "core/Guid.h"
#include "core/Transaction.h"

#include <QDate>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QUuid>

namespace tavrix::bench {

namespace {

// A random braced uppercase UUID. It is not drawn from the seeded generator.
QString newKey() { return QUuid::createUuid().toString(QUuid::WithBraces).toUpper(); }

// Inserts rows of `columns` values each, many rows per statement.
class BatchInsert {
public:
    // `head` is the statement up to and including its column list. `columns` must equal the number
    // of values in every row passed to `add`.
    BatchInsert(Database& db, QString head, int columns)
        : m_db(db), m_head(std::move(head)), m_columns(columns) {}
    // Values are appended flat, and every hundredth row sends one statement. Rows still buffered
    // are sent only by an explicit `flush`.
    void add(const QVariantList& row) {
        m_values += row;
        if (++m_rows == kRows) flush();
    }
    // Builds one placeholder group per buffered row. For example, 3 columns and 2 rows give
    // "(?,?,?),(?,?,?)". Nothing is sent when the buffer is empty.
    void flush() {
        if (m_rows == 0) return;
        const QString one = QStringLiteral("(") + QStringList(m_columns, QStringLiteral("?")).join(u',') + u')';
        m_db.exec(m_head + QStringLiteral(" VALUES ") + QStringList(m_rows, one).join(u','), m_values);
        m_values.clear();
        m_rows = 0;
    }

private:
    // At 14 columns, a full batch binds 1400 parameters.
    static constexpr int kRows = 100;
    Database& m_db;
    QString m_head;
    int m_columns;
    QVariantList m_values;
    int m_rows = 0;
};

}  // namespace

void fillSyntheticShop(Database& db, const ShopSize& size) {
    QRandomGenerator rng(size.seed);
    // Keeps each material's key and its three unit keys, so that lines can refer to them.
    struct Mat { QString guid, u1, u2, u3; };
    QList<Mat> mats;
    QStringList depots;
    writeTransaction(db, [&] {
        BatchInsert m(db, QStringLiteral("INSERT INTO mat00(guid, matnum, matname, mn, unit1, unit2, "
                                         "unit3, u1guid, u2guid, u3guid, fact2, fact3, price1, salp)"),
                      14);
        for (int i = 0; i < size.materials; ++i) {
            Mat x{newKey(), newKey(), newKey(), newKey()};
            // `fact2` falls in 6..12 and `fact3` in 60..149. Prices are quarters:
            // `bounded(1000)/4.0` gives 0 to 249.75.
            m.add({x.guid, QString::number(i + 1), QStringLiteral("مادة %1").arg(i + 1), i + 1,
                   QStringLiteral("قطعة"), QStringLiteral("علبة"), QStringLiteral("كرتونة"), x.u1,
                   x.u2, x.u3, double(6 + rng.bounded(7)), double(60 + rng.bounded(90)),
                   rng.bounded(1000) / 4.0, rng.bounded(1400) / 4.0});
            mats << x;
        }
        m.flush();
        for (int d = 0; d < size.depots; ++d) {
            depots << newKey();
            db.exec(QStringLiteral("INSERT INTO Depot00(guid, num, nnum, dname) VALUES(?, ?, ?, ?)"),
                    {depots.last(), QString::number(d + 1), d + 1, QStringLiteral("مستودع %1").arg(d + 1)});
        }
    });
    // Rounds up. For example, 25 lines at 10 per document give 3 documents, the last holding only
    // 5 lines.
    const int documents = (size.lines + size.linesPerDocument - 1) / size.linesPerDocument;
    int written = 0;
    for (int start = 0; start < documents; start += 5000) {
        writeTransaction(db, [&] {
            BatchInsert heads(db, QStringLiteral("INSERT INTO Au00(guid, typef, num, ordernum, ch, "
                                                 "chdate, typepay, depGuid)"),
                              8);
            BatchInsert lines(db, QStringLiteral("INSERT INTO pu00(pguid, num, matguid, unitguid, "
                                                 "nunit, amount, price, geft, depGuid, currval)"),
                              10);
            for (int d = start; d < std::min(documents, start + 5000); ++d) {
                const QString head = newKey();
                // About 45% of heads get `typef` 0, and about 5% get `ch` 0.
                const int typef = rng.bounded(100) < 45 ? 0 : 1;
                const int ch = rng.bounded(100) < 5 ? 0 : 1;
                const QString depot = depots[rng.bounded(int(depots.size()))];
                // Dates are spread over 365 days starting at 2026-01-01.
                heads.add({head, typef, d + 1, QString::number(d + 1), ch,
                           QDate(2026, 1, 1).addDays(rng.bounded(365)), rng.bounded(2), depot});
                // `written` stops at `size.lines`, so the last document can be short.
                for (int l = 0; l < size.linesPerDocument && written < size.lines; ++l, ++written) {
                    const Mat& mat = mats[rng.bounded(int(mats.size()))];
                    const int pick = rng.bounded(100);
                    // The unit split is about 70% first unit, 20% second and 10% third.
                    QString unit = pick < 70 ? mat.u1 : pick < 90 ? mat.u2 : mat.u3;
                    QString name = QStringLiteral("قطعة");
                    // `pick` 97 falls in the third-unit range, so that line gets the third unit
                    // with an empty name. `pick` 98 replaces the unit with the second unit of a
                    // random material, which may be the same material.
                    if (pick == 97) name.clear();                            // empty unit name
                    if (pick == 98) unit = mats[rng.bounded(int(mats.size()))].u2;  // foreign unit
                    // About one line in ten takes a random depot, which may match the head's
                    // depot.
                    lines.add({head, l + 1, mat.guid, unit, name, double(1 + rng.bounded(20)),
                               rng.bounded(1000) / 4.0, int(rng.bounded(3) == 0), 
                               rng.bounded(10) == 0 ? depots[rng.bounded(int(depots.size()))] : depot,
                               1.0});
                }
            }
            // Rows under the 100-row batch size remain buffered, so both are flushed before the
            // transaction ends, heads before their lines.
            heads.flush();
            lines.flush();
        });
    }
}

}  // namespace tavrix::bench
