/*
 * Tests the Database wrapper against a fresh TestShop database per case, so rows written in one
 * case never reach another. It covers units of work run through writeTransaction and Transaction,
 * values bound as parameters, an upsert, two connections on one database, numbering, kept
 * statements read with eachKept and keptScalar, and PostgreSQL's batch reader eachPgRow. Many
 * cases end by checking that transactionDepth is back at 0, which shows that a failed or abandoned
 * unit did not leave a transaction open. The connection must also still serve the next statement.
 */
#include "core/DbError.h"
#include "core/PgRows.h"
#include "core/Transaction.h"
#include "support/TestShop.h"

#include <QSqlQuery>

using namespace tavrix;
using test::TestShop;

namespace {
// Counts Depot00 rows through scalar; most cases judge what a unit kept or dropped by this count
// alone.
int depotCount(Database& db) { return db.scalar(QStringLiteral("SELECT COUNT(*) FROM Depot00")).toInt(); }
// Writes num as the text of n and nnum as the integer n, so later statements can filter and number
// on nnum; dname carries non-Latin text through the binding.
void addDepot(Database& db, int n) {
    db.exec(QStringLiteral("INSERT INTO Depot00(num, nnum, dname) VALUES(?, ?, ?)"),
            {QString::number(n), n, QStringLiteral("مستودع %1").arg(n)});
}
}  // namespace

class TestDatabase : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TAVRIX_REQUIRE_ENGINE(); }

    // The failing insert throws DbError out of writeTransaction, which must undo the depot written
    // before it in the same unit.
    void unitOfWorkRollsBackOnFailure() {
        TestShop shop;
        Database& db = shop.db();
        try {
            writeTransaction(db, [&] {
                addDepot(db, 1);
                db.exec(QStringLiteral("INSERT INTO no_such_table VALUES(1)"));
            });
            QFAIL("the statement must fail");
        } catch (const DbError&) {
        }
        // Depot 1 went with the rolled-back unit, although its own insert had succeeded.
        QCOMPARE(depotCount(db), 0);
        QCOMPARE(db.transactionDepth(), 0);
        // A fresh unit right after the failed one commits normally, so no half-finished
        // transaction was left on the connection.
        writeTransaction(db, [&] { addDepot(db, 2); });
        QCOMPARE(depotCount(db), 1);
    }

    // A Transaction made inside a running unit nests as a savepoint, so only its own work is
    // undone.
    void innerUnitIsASavepoint() {
        TestShop shop;
        Database& db = shop.db();
        writeTransaction(db, [&] {
            addDepot(db, 1);
            try {
                // Destroyed during unwinding without commit(), this nested unit undoes depot 2
                // only; the outer unit goes on.
                Transaction inner(db);
                addDepot(db, 2);
                throw std::runtime_error("inner work fails");
            } catch (const std::runtime_error&) {
            }
            // Committing the nested unit keeps depot 3, but it still depends on the outer unit's
            // final commit.
            Transaction kept(db);
            addDepot(db, 3);
            kept.commit();
        });
        // Depots 1 and 3 remain, hence 2 rows, and nnum 2 is absent.
        QCOMPARE(depotCount(db), 2);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Depot00 WHERE nnum = 2")).toInt(), 0);
    }

    // In a shared unit the nested units take no savepoints: their work commits with the
    // outer unit, and one that fails makes the whole unit roll back even when its
    // failure was caught; the next unit starts clean.
    void sharedUnitKeepsOrDropsEverything() {
        TestShop shop;
        Database& db = shop.db();
        // Three nested units each add one depot; in Shared mode they all commit with the outer
        // one: 3 rows.
        writeTransaction(db, [&] {
            for (int n = 1; n <= 3; ++n) writeTransaction(db, [&] { addDepot(db, n); });
        }, Transaction::Nesting::Shared);
        QCOMPARE(depotCount(db), 3);

        try {
            // Depots 4 and 6 come from nested units that succeed, and depot 5 from one destroyed
            // uncommitted; the catch below expects the whole shared unit to end in DbError.
            writeTransaction(db, [&] {
                writeTransaction(db, [&] { addDepot(db, 4); });
                try {
                    Transaction inner(db);
                    addDepot(db, 5);
                    throw std::runtime_error("inner work fails");
                } catch (const std::runtime_error&) {
                }
                writeTransaction(db, [&] { addDepot(db, 6); });
            }, Transaction::Nesting::Shared);
            QFAIL("a unit whose nested unit failed must not commit");
        } catch (const DbError&) {
        }
        // None of depots 4, 5 or 6 stayed, so the count is still the 3 from the first shared unit.
        QCOMPARE(depotCount(db), 3);
        // The failed shared unit left no open transaction.
        QCOMPARE(db.transactionDepth(), 0);

        // An ordinary unit afterwards nests with savepoints again.
        writeTransaction(db, [&] {
            // With default nesting, the failed inner unit drops depot 7 alone, and depot 8
            // commits: 3 + 1 = 4.
            try {
                Transaction inner(db);
                addDepot(db, 7);
                throw std::runtime_error("inner work fails");
            } catch (const std::runtime_error&) {
            }
            addDepot(db, 8);
        });
        QCOMPARE(depotCount(db), 4);
    }

    void valuesRoundTrip() {
        TestShop shop;
        Database& db = shop.db();
        // 0.1 + 0.2 is not exactly 0.3 as a double; reading back this exact value shows bdisc
        // keeps every bit rather than a rounded figure.
        const double awkward = 0.1 + 0.2;
        db.exec(QStringLiteral("INSERT INTO Au00(typef, num, ordernum, chdate, bdisc, notes) "
                               "VALUES(?, ?, ?, ?, ?, ?)"),
                {1, 7, QStringLiteral("7"), QDate(2024, 2, 29), awkward,
                 QStringLiteral("ملاحظة 'مقتبسة'; DROP TABLE Au00")});
        // Bounds of 1 and 29 February check that dates compare as dates and that BETWEEN includes
        // its upper bound, the leap day itself.
        QSqlQuery q = db.exec(
            QStringLiteral("SELECT chdate, bdisc, notes FROM Au00 WHERE chdate BETWEEN ? AND ?"),
            {QDate(2024, 2, 1), QDate(2024, 2, 29)});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toDate(), QDate(2024, 2, 29));
        QCOMPARE(q.value(1).toDouble(), awkward);
        // Quotes and a semicolon travel as a bound value, so they come back unchanged and no
        // second statement runs.
        QCOMPARE(q.value(2).toString(), QStringLiteral("ملاحظة 'مقتبسة'; DROP TABLE Au00"));
    }

    // The ON CONFLICT clause adds the new amount to the stored one for the same material and
    // depot: 13.0 + (-6.5) = 6.5 in a single row.
    void stockBalanceUpsertAddsInPlace() {
        TestShop shop;
        Database& db = shop.db();
        const QString upsert = QStringLiteral(
            "INSERT INTO MaterialAmounts00(matguid, depotguid, amount) VALUES(?, ?, ?) "
            "ON CONFLICT(matguid, depotguid) DO UPDATE SET amount = MaterialAmounts00.amount + "
            "excluded.amount");
        // Fixed keys make both upserts and the plain insert below hit the same (matguid,
        // depotguid) pair.
        const Guid mat = Guid::fromText(u"{11111111-1111-1111-1111-111111111111}");
        const Guid dep = Guid::fromText(u"{22222222-2222-2222-2222-222222222222}");
        db.exec(upsert, {mat, dep, 13.0});
        db.exec(upsert, {mat, dep, -6.5});
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM MaterialAmounts00")).toInt(), 1);
        QCOMPARE(db.scalar(QStringLiteral("SELECT amount FROM MaterialAmounts00")).toDouble(), 6.5);
        // A second row for the same material and depot is refused.
        QVERIFY_THROWS_EXCEPTION(DbError,
            db.exec(QStringLiteral("INSERT INTO MaterialAmounts00(matguid, depotguid, amount) "
                                   "VALUES(?, ?, 1)"), {mat, dep}));
    }

    // shop.open() gives a second connection to the same database beside shop.db().
    void secondWriterWaitsForTheFirst() {
        TestShop shop;
        Database& first = shop.db();
        auto second = shop.open();
        Transaction tx(first);
        addDepot(first, 1);
        // While the first unit holds the write lock, a second connection's unit does not
        // see its row; after the commit the second writes on top of it.
        QCOMPARE(depotCount(*second), 0);
        // After this commit the second connection's unit can write, and the first connection then
        // sees both rows.
        tx.commit();
        writeTransaction(*second, [&] { addDepot(*second, 2); });
        QCOMPARE(depotCount(first), 2);
    }

    // nextNumber gives one more than the highest value in the column, or 1 when no row matches.
    void nextNumberCountsFromZero() {
        TestShop shop;
        Database& db = shop.db();
        QCOMPARE(db.nextNumber(QStringLiteral("Depot00"), QStringLiteral("nnum")), 1);
        // With one row whose nnum is 41 the result is 42, so it follows the largest value and not
        // the row count, which is 1.
        addDepot(db, 41);
        QCOMPARE(db.nextNumber(QStringLiteral("Depot00"), QStringLiteral("nnum")), 42);
        // The extra condition and its bound value limit the rows looked at; no nnum is below 10,
        // so the answer falls back to 1.
        QCOMPARE(db.nextNumber(QStringLiteral("Depot00"), QStringLiteral("nnum"),
                               QStringLiteral("nnum < ?"), {10}),
                 1);
    }

    // Five depots, nnum 1 to 5, are read through kept statements.
    void keptReads() {
        TestShop shop;
        Database& db = shop.db();
        for (int n = 1; n <= 5; ++n) addDepot(db, n);
        // An IN list is padded to a fixed length by repeating its last key, which finds
        // nothing more.
        const std::pair<int, int> lengths[] = {{1, 1}, {3, 4}, {5, 8}};
        // keptInList changes the list it is given: 3 keys become 4 and 5 keys become 8 by
        // repeating the last key, and the returned text holds one mark per key.
        for (const auto& [count, padded] : lengths) {
            QVariantList keys;
            for (int n = 1; n <= count; ++n) keys << n;
            const QString marks = keptInList(keys);
            QCOMPARE(keys.size(), padded);
            QCOMPARE(marks.count(u'?'), padded);
            QList<int> found;
            // eachKept binds the padded keys and calls the lambda once per row; the repeated keys
            // match no new rows, so found holds exactly count rows, ending with count.
            db.eachKept(QStringLiteral("SELECT nnum FROM Depot00 WHERE nnum IN (%1) ORDER BY nnum").arg(marks),
                        keys, [&](const QSqlQuery& q) { found << q.value(0).toInt(); });
            QCOMPARE(found.size(), count);
            QCOMPARE(found.last(), count);
        }
        // The same statement read again while its rows are being read.
        const QString sql = QStringLiteral("SELECT nnum FROM Depot00 WHERE nnum <= ? ORDER BY nnum");
        QList<int> pairs;
        // The outer read yields nnum 1 and 2, and the inner read of the same text yields 1, 2 and
        // 3 for each of them, giving 11, 12, 13, 21, 22, 23 in order. The inner use must not
        // disturb the outer one's position.
        db.eachKept(sql, {2}, [&](const QSqlQuery& outer) {
            const int o = outer.value(0).toInt();
            db.eachKept(sql, {3}, [&](const QSqlQuery& inner) { pairs << o * 10 + inner.value(0).toInt(); });
        });
        QCOMPARE(pairs, (QList<int>{11, 12, 13, 21, 22, 23}));
        // A kept statement that failed inside a unit that rolled back serves the next one.
        const QString insert = QStringLiteral("INSERT INTO Depot00(num, nnum, dname) VALUES(?, ?, ?) RETURNING nnum");
        // The RETURNING insert goes through keptScalar and yields 6, then the unit fails and rolls
        // back, taking depot 6 with it.
        try {
            writeTransaction(db, [&] {
                QCOMPARE(db.keptScalar(insert, {QStringLiteral("6"), 6, QStringLiteral("a")}).toInt(), 6);
                db.exec(QStringLiteral("INSERT INTO no_such_table VALUES(1)"));
            });
            QFAIL("the statement must fail");
        } catch (const DbError&) {
        }
        // The same kept statement, after failing in a rolled-back unit, serves a new unit and
        // returns 7.
        writeTransaction(db, [&] { QCOMPARE(db.keptScalar(insert, {QStringLiteral("7"), 7, QStringLiteral("b")}).toInt(), 7); });
        // nnum above 3 is now 4, 5 and 7, because 6 was rolled back: 3 rows.
        QCOMPARE(db.keptScalar(QStringLiteral("SELECT COUNT(*) FROM Depot00 WHERE nnum > ?"), {3}).toInt(), 3);
        // A keptScalar that finds no row gives an invalid QVariant, not 0.
        QVERIFY(!db.keptScalar(QStringLiteral("SELECT nnum FROM Depot00 WHERE nnum > ?"), {99}).isValid());
    }

    // PostgreSQL's rows read through its client library, in batches through a cursor.
    void pgRowsComeInBatches() {
        // Skipped on any engine other than PostgreSQL, since eachPgRow reads through that client
        // library.
        TestShop shop;
        Database& db = shop.db();
        if (db.engine() != Engine::Postgresql) QSKIP("PostgreSQL's own reader");
        // Per row n: n, half of n, NULL for even n and text for odd n, a date n days after the
        // leap day, and two bound values. The three bound values are the first text, the date and
        // the row count; the question marks inside quoted literals are data and not placeholders.
        const QString series = QStringLiteral(
            "SELECT n, n * 0.5, CASE WHEN n % 2 = 0 THEN NULL ELSE 'ص?' || n END, DATE '2024-02-29' + n, "
            "? || '?', CAST(? AS DATE) FROM generate_series(1, ?) AS n ORDER BY n");
        // Around the batch of 10 000: one short batch, an exact multiple, a short last one.
        for (const int count : {3, 20000, 25001}) {
            qint64 sum = 0;
            int nulls = 0, seen = 0;
            // Rows arrive in order, so seen equals n for the row being read; text() hands back raw
            // bytes, read here as UTF-8.
            eachPgRow(db, series, {QStringLiteral("ع"), QDate(2024, 3, 1), count}, [&](const PgRow& row) {
                ++seen;
                sum += row.toLongLong(0);
                QCOMPARE(row.toDouble(1), double(seen) / 2);
                // Even rows carry NULL, which reports isNull and gives empty text rather than
                // failing.
                if (row.isNull(2)) {
                    ++nulls;
                    QVERIFY(row.text(2).isEmpty());
                } else {
                    QCOMPARE(QString::fromUtf8(row.text(2)), QStringLiteral("ص?%1").arg(seen));
                }
                QCOMPARE(row.toDate(3), QDate(2024, 2, 29).addDays(seen));
                // The quoted question mark survives beside the bound text, so the literal was not
                // read as a parameter mark.
                QCOMPARE(QString::fromUtf8(row.text(4)), QStringLiteral("ع?"));
                QCOMPARE(row.toDate(5), QDate(2024, 3, 1));
            });
            // For count 3: sum 1 + 2 + 3 = 6 and one NULL (n = 2), matching 3 * 4 / 2 and 3 / 2.
            QCOMPARE(seen, count);
            QCOMPARE(sum, qint64(count) * (count + 1) / 2);
            QCOMPARE(nulls, count / 2);
            // After reading to the end outside a unit, no transaction is left open.
            QCOMPARE(db.transactionDepth(), 0);
        }
        // Leaving early, with the next batch on its way, inside a unit of work and outside
        // one: the connection serves the next statement and the unit goes on.
        struct Stop {};
        const QString many = QStringLiteral("SELECT n FROM generate_series(1, 50000) AS n");
        // The throw at row 15000 leaves the reader in its second batch of 10 000; the unit then
        // writes depot 2, and both depots commit.
        writeTransaction(db, [&] {
            addDepot(db, 1);
            try {
                eachPgRow(db, many, {}, [&](const PgRow& row) {
                    if (row.toInt(0) == 15000) throw Stop{};
                });
                QFAIL("the reader must stop");
            } catch (const Stop&) {
            }
            addDepot(db, 2);
        });
        QCOMPARE(depotCount(db), 2);
        try {
            // Outside a unit, a throw on the very first row still leaves transactionDepth at 0.
            eachPgRow(db, many, {}, [&](const PgRow&) { throw Stop{}; });
            QFAIL("the reader must stop");
        } catch (const Stop&) {
        }
        QCOMPARE(db.transactionDepth(), 0);
        // A refused statement says so and leaves the connection usable.
        QVERIFY_THROWS_EXCEPTION(DbError, eachPgRow(db, QStringLiteral("SELECT no_such_column FROM Depot00"), {},
                                                    [](const PgRow&) {}));
        // After the refused statement the connection still answers, with the two depots from
        // above.
        QCOMPARE(depotCount(db), 2);
    }
};

QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
