/*
 * Generates demo food bills straight into FoodAu00 (headers) and FoodBu00 (lines) from the stored
 * materials and customers. A first unit of work under the food bills' lock raises the table count,
 * takes the next bill number and notes the tables that already hold open bills. The bills then
 * follow in units of up to kBillsPerUnit, gathered by two BatchInsert buffers into multi-row
 * inserts. Bill i gets number nextNum + i, so numbers run on across units.
 */
#include "demo/DemoRestaurant.h"

#include "core/Database.h"
#include "core/Transaction.h"
#include "core/UserError.h"
#include "restaurant/FoodBills.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlQuery>
#include <QUuid>

namespace tavrix::demo {

namespace {

struct DemoDish {
    QString guid;
    double price = 0;
};

// Rows per multi-row INSERT, well inside every engine's limit of bound values.
constexpr int kBillsPerInsert = 100;
constexpr int kLinesPerInsert = 200;
// Bills per unit of work.
constexpr int kBillsPerUnit = 2000;

// Row placeholders, e.g. valuesList(2, 3) gives "(?, ?, ?), (?, ?, ?)".
QString valuesList(int rows, int columns) {
    QStringList one(columns, QStringLiteral("?"));
    const QString row = u'(' + one.join(QStringLiteral(", ")) + u')';
    QStringList all(rows, row);
    return all.join(QStringLiteral(", "));
}

// A multi-row insert prepared once per row count and run for every full batch.
class BatchInsert {
public:
    BatchInsert(Database& db, QString head, int columns, int rows)
        : m_db(db), m_head(std::move(head)), m_columns(columns), m_rows(rows) {}
    // Each row must carry exactly `columns` values, since the row count is the pending values
    // divided by columns; with six columns and 200 rows the batch goes out at the 1200th value.
    void add(const QVariantList& row) {
        m_pending << row;
        if (m_pending.size() / m_columns == m_rows) flush();
    }
    void flush() {
        const int rows = int(m_pending.size()) / m_columns;
        if (rows == 0) return;
        // A full batch reuses the statement prepared on this buffer's first full batch; only the
        // shorter last batch builds its own text.
        if (rows == m_rows) {
            if (!m_full) m_full = m_db.prepare(m_head + valuesList(m_rows, m_columns));
            m_db.run(*m_full, m_pending);
        } else {
            m_db.exec(m_head + valuesList(rows, m_columns), m_pending);
        }
        m_pending.clear();
    }

private:
    Database& m_db;
    QString m_head;
    int m_columns;
    int m_rows;
    QVariantList m_pending;
    std::optional<QSqlQuery> m_full;
};

}  // namespace

FoodBillsSummary addFoodBills(Database& db, const FoodBillsSize& size, const Progress& progress) {
    FoodBillsSummary summary;
    if (size.bills <= 0) return summary;
    QList<DemoDish> dishes;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT guid, salp FROM mat00 ORDER BY matnum, guid"));
        while (q.next() && (size.menu <= 0 || dishes.size() < size.menu))
            dishes << DemoDish{q.value(0).toString(), q.value(1).toDouble()};
    }
    QStringList customers;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT guid FROM Customer00 WHERE Customer = 1 ORDER BY guid"));
        while (q.next()) customers << q.value(0).toString();
    }
    // Refused before anything is written.
    if (dishes.isEmpty() || customers.isEmpty())
        throw UserError(QCoreApplication::translate("DemoRestaurant", "لا توجد مواد او زبائن لفواتير المطعم"));

    QRandomGenerator rnd(size.seed);
    const QDate last = size.last.isValid() ? size.last : QDate::currentDate();
    const QDate first = size.first.isValid() ? size.first : last.addDays(-364);
    // An inclusive count, at least one: the default year gives 365 days, and a first date after
    // the last still gives 1.
    const qint64 days = std::max<qint64>(1, first.daysTo(last) + 1);
    const int linesPerBill = std::clamp(size.linesPerBill, 1, 99);

    int tables = 0;
    int nextNum = 0;
    QSet<int> busy;  // tables with an open bill already
    writeTransaction(db, [&] {
        restaurant::lockFoodBills(db);
        restaurant::FoodBills bills(db);
        // At least 20 tables and at least openTables, never fewer than already configured.
        tables = std::max(bills.tableCount(), std::max(20, size.openTables));
        db.exec(QStringLiteral("UPDATE Option_Table SET NumTables = ?"), {tables});
        nextNum = db.nextNumber(QStringLiteral("FoodAu00"), QStringLiteral("Num"));
        for (const restaurant::OpenTable& t : bills.openTables()) busy.insert(t.table);
    });
    // The newest bills open on the first free tables.
    QList<int> openOn;
    // At most min(openTables, bills) open bills, e.g. 20 wanted but 5 bills give 5; busy tables
    // are skipped, so there may be fewer.
    for (int t = 1; t <= tables && openOn.size() < std::min(size.openTables, size.bills); ++t)
        if (!busy.contains(t)) openOn << t;
    // Indices below closedBills are closed or take-away; the rest, the newest, are open, one per
    // entry of openOn.
    const int closedBills = size.bills - int(openOn.size());

    int done = 0;
    while (done < size.bills) {
        const int unit = std::min(kBillsPerUnit, size.bills - done);
        writeTransaction(db, [&] {
            restaurant::lockFoodBills(db);
            BatchInsert headers(db,
                                QStringLiteral("INSERT INTO FoodAu00(guid, Num, CGuid, BDate, NumTable, IsOpen, "
                                               "IsTravel, DisAmount) VALUES "),
                                8, kBillsPerInsert);
            BatchInsert lines(db,
                              QStringLiteral("INSERT INTO FoodBu00(ParentGuid, matguid, amount, price, notes, num) "
                                             "VALUES "),
                              6, kLinesPerInsert);
            for (int i = done; i < done + unit; ++i) {
                const QString guid = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
                const bool open = i >= closedBills;
                // Take-away bills, about one in three of the closed ones, keep table and open flag
                // at -1.
                int table = -1, isOpen = -1;
                if (open) {
                    table = openOn[i - closedBills];
                    isOpen = 1;
                } else if (rnd.bounded(3) != 0) {
                    table = 1 + int(rnd.bounded(tables));
                    isOpen = 0;
                }
                // Closed bills spread evenly: with 365 days and 1000 closed bills, bill 500 falls
                // on first + 182; open bills all fall on the last day.
                const QDate date = open ? last : first.addDays(qint64(i) * days / std::max(1, closedBills));
                const double discount = rnd.bounded(10) == 0 ? 1 + rnd.bounded(5) : 0;
                // The seventh value, bound to IsTravel, is 1 only for a closed bill when
                // size.posted is set.
                headers.add({guid, nextNum + i, customers[int(rnd.bounded(int(customers.size())))], date, table,
                             isOpen, open || !size.posted ? 0 : 1, discount});
                for (int l = 1; l <= linesPerBill; ++l) {
                    const DemoDish& d = dishes[int(rnd.bounded(int(dishes.size())))];
                    const double amount = rnd.bounded(8) == 0 ? 0.5 : 1 + rnd.bounded(3);
                    const double price = d.price > 0 ? d.price : 1 + rnd.bounded(20);
                    lines.add({guid, d.guid, amount, price, QString(QLatin1String("")), l});
                }
            }
            // The last, partial batches must go out inside the lambda so that they commit with
            // this unit.
            headers.flush();
            lines.flush();
        });
        done += unit;
        summary.bills += unit;
        summary.lines += qint64(unit) * linesPerBill;
        if (progress) progress(QStringLiteral("food bills"), done, size.bills);
    }
    summary.open = int(openOn.size());
    return summary;
}

}  // namespace tavrix::demo
