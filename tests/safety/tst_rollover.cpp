/*
 * Tests BalanceRollover on RolloverWorld: a run on kDay must first write a backup, then keep every
 * account balance, the cash and the stock with gifts equal while clearing the documents behind
 * them, leaving only the order, one opening-stock header and the open repair card. Figures taken
 * by figures() before and after each run are compared as a whole. Any failure, in a write or in
 * the backup, must leave the rows and figures unchanged.
 */
#include "RolloverWorld.h"
#include "accounts/AccountBalance.h"
#include "accounts/BalanceRollover.h"
#include "accounts/CashBox.h"
#include "core/DbError.h"
#include "core/InputLimits.h"
#include "core/Numbers.h"
#include "core/Users.h"
#include "safety/BackupFile.h"
#include "trading/StockQuantity.h"

#include <QDir>
#include <QtTest>

using namespace tavrix;
using namespace tavrix::test;

class TestRollover : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TAVRIX_REQUIRE_ENGINE(); }

    void carriesBalancesCashAndStock() {
        RolloverWorld w;
        const Figures before = figures(w.db);
        // One credit sale of 10 at 15 makes 150 owed.
        QCOMPARE(before.balances.at(w.owing), 150.0);
        // 100 opening plus 102.6 on credit, less 50 and 20 paid: 132.6.
        QCOMPARE(before.balances.at(w.customer), 132.6);
        QList<int> steps;
        const RolloverResult r = w.rollover().run(kDay, w.admin, [&](int p) { steps << p; });
        for (int p : {10, 50, 75, 90, 100}) QVERIFY2(steps.contains(p), qPrintable(QString::number(p)));
        // The backup name joins a fixed prefix with the day-week-year of kDay.
        QCOMPARE(QFileInfo(r.backupFile).fileName(), QStringLiteral("تدوير ارصدة بتاريخ 3-9-2021"));
        // The backup holds all 8 lines: 5 from fillShop, plus the credit sale, the second sale and
        // the later sale.
        QCOMPARE(safety::inspectBackup(r.backupFile).manifest.tables.value(QStringLiteral("pu00")), 8);

        QCOMPARE(figures(w.db), before);
        // Balances become the opening amounts, so with the payments cleared the figures stay the
        // same.
        QCOMPARE(w.db.scalar(QStringLiteral("SELECT AmountTadoer FROM Customer00 WHERE guid = ?"), {w.owing}).toDouble(),
                 150.0);
        QCOMPARE(w.db.scalar(QStringLiteral("SELECT AmountTadoer FROM Customer00 WHERE guid = ?"), {w.customer}).toDouble(),
                 132.6);
        QCOMPARE(count(w.db, QStringLiteral("PayT00")), 0);
        // What stays: the order with its line, the opening stock that carries the stock,
        // the open repair card with its work and part.
        QCOMPARE(count(w.db, QStringLiteral("Au00")), 2);
        QVERIFY(w.db.scalar(QStringLiteral("SELECT 1 FROM Au00 WHERE guid = ?"), {w.order}).isValid());
        QCOMPARE(w.db.scalar(QStringLiteral("SELECT ordernum FROM Au00 WHERE guid = ?"), {r.openingStock}).toString(),
                 QStringLiteral("-1"));
        // One opening line for each material and depot pair with stock.
        QCOMPARE(r.openingLines, int(before.stock.size()));
        QCOMPARE(w.db.scalar(QStringLiteral("SELECT COUNT(*) FROM pu00 WHERE pguid = ?"), {w.order}).toInt(), 1);
        QCOMPARE(count(w.db, QStringLiteral("Conserving00")), 1);
        QCOMPARE(w.db.scalar(QStringLiteral("SELECT COUNT(*) FROM Charges00 WHERE pguid = ?"), {w.openCard}).toInt(), 1);
        QCOMPARE(count(w.db, QStringLiteral("ConvPart00")), 1);
        // The cash is carried in a single UpBox00 row.
        QCOMPARE(count(w.db, QStringLiteral("UpBox00")), 1);
        QCOMPARE(r.cash, before.cash);
        QString why;
        QVERIFY2(allOk(w.db, &why), qPrintable(why));

        // A second run the same day: the same figures and a second backup.
        const RolloverResult again = w.rollover().run(kDay, w.admin);
        QCOMPARE(QFileInfo(again.backupFile).fileName(), QStringLiteral("تدوير ارصدة بتاريخ 3-9-2021 (2)"));
        QCOMPARE(figures(w.db), before);
        QCOMPARE(QDir(w.shop.home().backupDir()).count(), 2u + 2u);  // with "." and ".."
    }

    // A shop whose material-depot pairs with stock outnumber the lines an invoice may
    // hold: the carried opening stock still holds every pair.
    void carriesMoreStockThanAnInvoiceHolds() {
        RolloverWorld w;
        // 5001 materials in two depots make 10002 pairs, more than one invoice may hold.
        constexpr int kMaterials = 5001;
        w.db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                 "INSERT INTO mat00(matnum, matname, unit1, fact2, fact3, price1) "
                                 "SELECT 'r' || CAST(i AS TEXT), 'مادة', 'قطعة', 1, 1, 2 FROM n")
                      .arg(kMaterials));
        QList<InvoiceLine> lines;
        for (QSqlQuery q = w.db.exec(QStringLiteral("SELECT guid, u1guid FROM mat00 WHERE matnum LIKE 'r%'")); q.next();) {
            InvoiceLine l;
            l.material = Guid::fromText(q.value(0).toString());
            l.unit = Guid::fromText(q.value(1).toString());
            l.amount = 3;
            l.price = 2;
            lines << l;
        }
        QCOMPARE(lines.size(), kMaterials);
        for (const Guid& depot : {w.d1, w.d2}) w.save(draft(DocumentKind::PurchaseInvoice, w.supplier, depot, lines));
        const Figures before = figures(w.db);
        QVERIFY(qsizetype(before.stock.size()) > limits::kMaxDocumentLines);

        const RolloverResult r = w.rollover().run(kDay, w.admin);
        QCOMPARE(r.openingLines, int(before.stock.size()));
        QCOMPARE(figures(w.db), before);
        QString why;
        QVERIFY2(allOk(w.db, &why), qPrintable(why));
    }

    // A failure trigger on each table the rollover writes must undo the whole run.
    void failureChangesNothing_data() {
        QTest::addColumn<QString>("table");
        QTest::newRow("opening balances") << "Customer00";
        QTest::newRow("cash row") << "UpBox00";
        QTest::newRow("opening stock") << "MaterialAmounts00";
    }
    void failureChangesNothing() {
        QFETCH(QString, table);
        RolloverWorld w;
        const QStringList before = shopRows(w.db);
        const Figures figuresBefore = figures(w.db);
        addFailureTrigger(w.db, table, QStringLiteral("1 = 1"));
        try {
            w.rollover().run(kDay, w.admin);
            QFAIL("the rollover went through");
        } catch (const UserError& e) {
            QVERIFY2(e.message().startsWith(rollover_messages::failed()), qPrintable(e.message()));
        }
        QCOMPARE(shopRows(w.db), before);
        QCOMPARE(figures(w.db), figuresBefore);
        // Both payments are still there, so nothing was cleared.
        QCOMPARE(count(w.db, QStringLiteral("PayT00")), 2);
    }

    void failedBackupStopsIt() {
        RolloverWorld w;
        const QStringList before = shopRows(w.db);
        // A file where the backup folder should be: no backup, no rollover.
        QFile blocker(w.shop.home().backupDir());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        try {
            w.rollover().run(kDay, w.admin);
            QFAIL("rolled over without a backup");
        } catch (const UserError& e) {
            QVERIFY2(e.message().startsWith(rollover_messages::backupFailed()), qPrintable(e.message()));
        }
        QCOMPARE(shopRows(w.db), before);
    }
};

QTEST_GUILESS_MAIN(TestRollover)
#include "tst_rollover.moc"
