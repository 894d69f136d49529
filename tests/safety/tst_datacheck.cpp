/*
 * Tests checkData and the repair functions on shops filled by fillShop: a clean shop passes every
 * finding, kept stock sums agree with a recomputation even for odd lines written straight into the
 * tables, damage to the SQLite file is caught at both integrity depths, tampered balances and sums
 * are named and repaired, orphan lines are found, a failing repair changes nothing, document
 * numbers are rewritten, and schema repair can run twice. findingOf picks out one finding by its
 * invariant name so a test can assert on just that check.
 */
#include "SafetyWorld.h"
#include "core/DbError.h"
#include "core/ProgramHome.h"

#include <QFile>
#include <QFileInfo>

#include <QtTest>

using namespace tavrix;
using namespace tavrix::test;
using namespace tavrix::safety;

namespace {

// A default-constructed finding comes back when no finding has that name.
CheckFinding findingOf(Database& db, const QString& invariant) {
    for (const CheckFinding& f : checkData(db))
        if (f.invariant == invariant) return f;
    return {};
}

}  // namespace

class TestDataCheck : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TAVRIX_REQUIRE_ENGINE(); }

    void cleanShopPasses() {
        InvoiceWorld w;
        fillShop(w);
        // A maintenance invoice leaves the balance alone and still counts in the sums.
        const Guid bill = insertReturningGuid(
            w.db,
            QStringLiteral("INSERT INTO Au00(typef, num, ordernum, cguid, depGuid, ch, notes) VALUES(1, 9, '9', ?, ?, 1, ?)"),
            QVariantList{w.customer, w.d1, QString(maintenanceNotePrefix() + QStringLiteral("5"))});
        w.db.exec(QStringLiteral("INSERT INTO pu00(pguid, num, matguid, unitguid, nunit, amount, depGuid) "
                                 "VALUES(?, 1, ?, ?, 'قطعة', 2, ?)"),
                  {bill, w.m.guid, w.m.u1, w.d1});
        // Gifts may carry decimals, and a base quantity more than three: 0.333 of a unit
        // of 2.5 is 0.8325, rounded line by line as the balance rounds it.
        w.db.exec(QStringLiteral("UPDATE mat00 SET fact2 = 2.5 WHERE guid = ?"), {w.other.guid});
        InvoiceLine half = line(w.other, 2, 1, 60);
        half.gift = 0.5;
        w.save(draft(DocumentKind::PurchaseInvoice, w.supplier, w.d2, {half, line(w.other, 2, 0.333, 9)}));
        // The findings are taken before repairStock, so they describe the shop as saved.
        const QList<CheckFinding> all = checkData(w.db);
        // On a consistent shop the stock repair has no balance to change.
        QVERIFY(repairStock(w.db).isEmpty());
        QStringList names;
        for (const CheckFinding& f : all) {
            names << f.invariant;
            QVERIFY2(f.ok, qPrintable(f.invariant + u' ' + f.example));
            QCOMPARE(f.count, 0);
        }
        // Exactly these five findings, in this order.
        QCOMPARE(names, (QStringList{"integrity", "schema", "stock-sums", "stock-balances", "orphan-lines"}));
    }

    // Lines written straight into the tables, in every odd shape the kept stock sums
    // know: the sums recomputed by the check agree with what the triggers kept.
    void oddLinesAgreeWithTheKeptSums() {
        InvoiceWorld w;
        fillShop(w);
        const Guid noKind = insertReturningGuid(
            w.db, QStringLiteral("INSERT INTO Au00(typef, num, ordernum, cguid, depGuid, ch) VALUES(NULL, 7, '7', ?, ?, 1)"),
            {w.customer, w.d1});
        // The purchase from fillShop is the only header with typef 0.
        const Guid bought = Guid::fromText(w.db.scalar(QStringLiteral("SELECT guid FROM Au00 WHERE typef = 0")).toString());
        const QString insert = QStringLiteral("INSERT INTO pu00(pguid, num, matguid, depGuid, unitguid, nunit, amount, geft) "
                                              "VALUES(?, 9, ?, ?, ?, ?, ?, ?)");
        const QVariant null;
        const QList<QVariantList> lines = {
            {bought, w.m.guid, w.d1, w.other.u2, QStringLiteral("  "), 2.5, 0.5},  // blank name: the first unit
            {bought, w.m.guid, w.d1, null, QStringLiteral("علبة"), 4, 1},          // no unit key: not counted
            {bought, w.m.guid, w.d2, w.other.u1, QStringLiteral("قطعة"), 4, 1},    // another material's unit
            {bought, null, null, null, null, 3, 0},                                // no material, depot or unit
            {bought, w.other.guid, w.d2, w.other.u3, QStringLiteral("كرتونة"), 1.125, 0.25},
            {noKind, w.m.guid, w.d1, w.m.u2, QStringLiteral("علبة"), 2, 1},        // a header without typef
        };
        for (const QVariantList& l : lines) w.db.exec(insert, l);
        // The stock-sums finding recomputes the sums from the lines; passing means it treats each
        // odd line as the triggers did.
        const CheckFinding f = findingOf(w.db, QStringLiteral("stock-sums"));
        QVERIFY2(f.ok, qPrintable(f.example));
        // And a kept sum put wrong is found.
        w.db.exec(QStringLiteral("UPDATE StockSums00 SET q3 = q3 + 0.001 WHERE matguid = ? AND depguid = ?"),
                  {w.other.guid, w.d2});
        QCOMPARE(findingOf(w.db, QStringLiteral("stock-sums")).count, 1);
    }

    // A damaged database file is found by the quick check as by the full one: a page
    // that is no page of a table, and an index that lost entries while every page of
    // it is sound (only the count against its table shows it without the full check).
    void damagedFileIsFound_data() {
        QTest::addColumn<QString>("damage");
        QTest::newRow("damaged page") << "page";
        QTest::newRow("index short of entries") << "index";
    }
    void damagedFileIsFound() {
        QFETCH(QString, damage);
        InvoiceWorld w;
        // The damage is done to the SQLite file's bytes and catalog, which other engines do not
        // have.
        if (w.db.engine() != Engine::Sqlite) QSKIP("the damage is done to SQLite's own file");
        fillShop(w);
        // Two indexes on one column, one partial, so their root pages can be swapped below without
        // breaking either b-tree.
        w.db.exec(QStringLiteral("CREATE INDEX damage_full ON pu00(amount)"));
        w.db.exec(QStringLiteral("CREATE INDEX damage_partial ON pu00(amount) WHERE amount > 5"));
        // Both depths must pass before the damage, or a failure afterwards would prove nothing.
        for (const CheckFinding& f : {checkIntegrity(w.db, IntegrityDepth::Quick), checkIntegrity(w.db, IntegrityDepth::Full)})
            QVERIFY2(f.ok, qPrintable(f.example));
        // Moves the write-ahead log into the main file, so the copy holds all rows.
        w.db.execDirect(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        const QString copy = QFileInfo(w.db.settings().sqliteFile).absolutePath() + QStringLiteral("/damaged.db");
        // Only the copy is damaged; the live database stays as it was.
        QVERIFY(QFile::copy(w.db.settings().sqliteFile, copy));
        ConnectionSettings settings = w.db.settings();
        settings.sqliteFile = copy;
        if (damage == u"page") {
            const int root = w.db.scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'pu00'")).toInt();
            const int pageSize = w.db.scalar(QStringLiteral("PRAGMA page_size")).toInt();
            QFile file(copy);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // Pages count from 1, so page root starts at (root - 1) * pageSize: root 5 with
            // 4096-byte pages is byte 16384.
            QVERIFY(file.seek(qint64(root - 1) * pageSize));
            QVERIFY(file.write(QByteArray(16, '\xff')) == 16);
        } else {
            // The full index is pointed at the partial one's pages, and the partial one
            // at the full one's: both b-trees stay sound.
            auto db = Database::open(settings);
            // writable_schema lets sqlite_master be updated directly.
            db->execDirect(QStringLiteral("PRAGMA writable_schema = ON"));
            // After the swap the full index reads the partial one's entries, only amounts above 5,
            // so it holds fewer entries than pu00 has rows.
            db->exec(QStringLiteral(
                "UPDATE sqlite_master SET rootpage = (SELECT CASE s.name WHEN 'damage_full' THEN p.rootpage ELSE f.rootpage END "
                "FROM sqlite_master s, sqlite_master f, sqlite_master p WHERE s.name = sqlite_master.name "
                "AND f.name = 'damage_full' AND p.name = 'damage_partial') "
                "WHERE name IN ('damage_full', 'damage_partial')"));
        }
        // A new connection reads the altered catalog.
        auto damaged = Database::open(settings);
        for (const IntegrityDepth depth : {IntegrityDepth::Quick, IntegrityDepth::Full}) {
            const CheckFinding f = checkIntegrity(*damaged, depth);
            QVERIFY(!f.ok);
            QVERIFY(f.count > 0);
            QVERIFY(!f.example.isEmpty());
        }
    }

    // balanceChanges is how many balance rows repairStock must report: one when MaterialAmounts00
    // is changed or deleted, none when only a kept sum is changed.
    void tamperedDataIsNamedAndRepaired_data() {
        QTest::addColumn<QString>("tamper");
        QTest::addColumn<QString>("invariant");
        QTest::addColumn<int>("balanceChanges");
        QTest::newRow("balance") << "UPDATE MaterialAmounts00 SET amount = amount + 5 WHERE matguid = ?"
                                 << "stock-balances" << 1;
        QTest::newRow("balance rows gone") << "DELETE FROM MaterialAmounts00 WHERE matguid = ?" << "stock-balances" << 1;
        QTest::newRow("sum") << "UPDATE StockSums00 SET q2 = q2 - 1 WHERE matguid = ?" << "stock-sums" << 0;
    }
    void tamperedDataIsNamedAndRepaired() {
        QFETCH(QString, tamper);
        QFETCH(QString, invariant);
        QFETCH(int, balanceChanges);
        InvoiceWorld w;
        fillShop(w);
        // The correct balance, 19 for the first material in the first depot, taken before
        // tampering.
        const double kept = balance(w.db, w.m.guid, w.d1);
        w.db.exec(tamper, {w.m.guid});
        const CheckFinding f = findingOf(w.db, invariant);
        QVERIFY(!f.ok);
        QCOMPARE(f.count, 1);
        // The example names the affected material, so a user can find the bad row.
        QVERIFY2(f.example.contains(w.m.guid.text()), qPrintable(f.example));
        const QList<BalanceChange> changes = repairStock(w.db);
        QCOMPARE(changes.size(), balanceChanges);
        if (balanceChanges) {
            QCOMPARE(changes[0].material, w.m.guid);
            QCOMPARE(changes[0].depot, w.d1);
            QCOMPARE(changes[0].newAmount, kept);
        }
        QCOMPARE(balance(w.db, w.m.guid, w.d1), kept);
        QString why;
        QVERIFY2(allOk(w.db, &why), qPrintable(why));
        // A second repair finds nothing more, so the first one fixed everything it reported.
        QVERIFY(repairStock(w.db).isEmpty());
    }

    void orphanLinesAreNamed() {
        InvoiceWorld w;
        fillShop(w);
        // The line's pguid matches no header in Au00.
        w.db.exec(QStringLiteral("INSERT INTO pu00(pguid, num, matguid, amount) VALUES(?, 1, ?, 1)"),
                  {Guid::reserved(77), w.m.guid});
        const CheckFinding f = findingOf(w.db, QStringLiteral("orphan-lines"));
        QVERIFY(!f.ok);
        QCOMPARE(f.count, 1);
    }

    // A repair that fails half-way changes nothing.
    void failedRepairChangesNothing() {
        InvoiceWorld w;
        fillShop(w);
        // With every balance row gone, the repair has balances to write before it reaches the kept
        // sums.
        w.db.exec(QStringLiteral("DELETE FROM MaterialAmounts00"));
        const QStringList before = shopRows(w.db);
        // The balances are written, then the kept sums fail to be rebuilt.
        addFailureTrigger(w.db, QStringLiteral("StockSums00"), QStringLiteral("1 = 1"));
        QVERIFY_THROWS_EXCEPTION(DbError, repairStock(w.db));
        // shopRows includes MaterialAmounts00, so balances written before the failure would show
        // here.
        QCOMPARE(shopRows(w.db), before);
    }

    void numbersBecomeTheSequence() {
        InvoiceWorld w;
        fillShop(w);
        const Guid sale = w.save(draft(DocumentKind::SalesInvoice, w.customer, w.d1, {line(w.m, 1, 1, 9)})).guid;
        // An ordernum that no longer matches num.
        w.db.exec(QStringLiteral("UPDATE Au00 SET ordernum = '77' WHERE guid = ?"), {sale});
        // A header with a negative num and a different ordernum.
        const Guid leg = insertReturningGuid(
            w.db, QStringLiteral("INSERT INTO Au00(typef, num, ordernum, depGuid, ch) VALUES(0, -4, '3', ?, 1)"), {w.d2});
        const int num = w.db.scalar(QStringLiteral("SELECT num FROM Au00 WHERE guid = ?"), {sale}).toInt();
        // Two changes: the sale's ordernum goes back to its num, and the other header's ordernum
        // becomes "-4".
        const QList<NumberChange> changes = repairNumbers(w.db);
        QCOMPARE(changes.size(), 2);
        for (const NumberChange& c : changes) {
            if (c.guid == sale) {
                QCOMPARE(c.oldNumber, QStringLiteral("77"));
                QCOMPARE(c.newNumber, QString::number(num));
                QCOMPARE(c.typef, 1);
            } else {
                QCOMPARE(c.guid, leg);
                QCOMPARE(c.newNumber, QStringLiteral("-4"));
            }
        }
        // Compared trimmed, so padding stored with the value does not matter.
        QCOMPARE(w.db.scalar(QStringLiteral("SELECT ordernum FROM Au00 WHERE guid = ?"), {leg}).toString().trimmed(),
                 QStringLiteral("-4"));
        // Once rewritten, the numbers need no further change.
        QVERIFY(repairNumbers(w.db).isEmpty());
    }

    // On a database already at the latest schema each run reports from and to the latest version
    // and leaves the rows alone.
    void schemaRepairIsHarmlessTwice() {
        InvoiceWorld w;
        fillShop(w);
        const QStringList before = shopRows(w.db);
        for (int i = 0; i < 2; ++i) {
            const SchemaRepair r = repairSchema(w.db, bootScriptPath());
            QCOMPARE(r.fromVersion, schema::latestVersion());
            QCOMPARE(r.toVersion, schema::latestVersion());
        }
        QCOMPARE(shopRows(w.db), before);
    }
};

QTEST_GUILESS_MAIN(TestDataCheck)
#include "tst_datacheck.moc"
