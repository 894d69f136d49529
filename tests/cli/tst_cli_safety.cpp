// tavrix-cli backup, restore, check and repair: what they print, their exit codes and
// refusals that change nothing.
#include "../safety/RolloverWorld.h"
#include "safety/Backup.h"
#include "safety/BackupFile.h"

#include <QDate>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

using namespace tavrix;
using namespace tavrix::test;

namespace {

struct Run {
    int exitCode = -1;
    QString out, err;
};

// Runs the command-line program on the shop's home and waits up to five minutes; both outputs are
// trimmed.
Run cli(const TestShop& shop, const QStringList& args) {
    QProcess p;
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tavrix-cli"),
            QStringList{QStringLiteral("--home"), shop.home().dir()} + args);
    p.waitForFinished(300000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()).trimmed(),
            QString::fromUtf8(p.readAllStandardError()).trimmed()};
}

}  // namespace

class TestCliSafety : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TAVRIX_REQUIRE_ENGINE(); }

    void backupCheckRepairRestore() {
        InvoiceWorld w;
        fillShop(w);
        const Run backup = cli(w.shop, {QStringLiteral("backup")});
        QCOMPARE(backup.exitCode, 0);
        // backup prints the folder it wrote: the backup directory plus a name built from today's
        // date.
        QCOMPARE(backup.out, w.shop.home().backupDir() + u'/' + safety::dayWeekYear(QDate::currentDate()));
        // Progress is written to standard error and ends at 100.
        QVERIFY(backup.err.endsWith(QStringLiteral("progress 100")));

        Run check = cli(w.shop, {QStringLiteral("check")});
        QCOMPARE(check.exitCode, 0);
        // check prints CSV under this header, one row per invariant.
        QCOMPARE(check.out.split(u'\n').first(), QStringLiteral("invariant,status,count,example"));
        // On the untouched shop, five rows report ok with a count of 0.
        QCOMPARE(check.out.count(QStringLiteral(",ok,0,")), 5);

        // Setting the stored balance of the material in d1 to 2 makes it disagree with the
        // movements.
        w.db.exec(QStringLiteral("UPDATE MaterialAmounts00 SET amount = 2 WHERE matguid = ? AND depotguid = ?"),
                  {w.m.guid, w.d1});
        for (const QStringList& args : {QStringList{"check"}, QStringList{"check", "--full"}}) {
            check = cli(w.shop, args);
            // The quick check and the --full check each exit with 1 on a failing invariant. The
            // failing row's example starts with the material's guid, while integrity still passes.
            QCOMPARE(check.exitCode, 1);
            QVERIFY2(check.out.contains(QStringLiteral("stock-balances,fail,1,\"") + w.m.guid.text()), qPrintable(check.out));
            QVERIFY2(check.out.contains(QStringLiteral("integrity,ok,0,")), qPrintable(check.out));
        }

        const Run stock = cli(w.shop, {QStringLiteral("repair"), QStringLiteral("stock")});
        QCOMPARE(stock.exitCode, 0);
        // repair stock prints each balance it rewrote, here from the tampered 2 back to 19.
        QCOMPARE(stock.out, QStringLiteral("matguid,depguid,old,new\n%1,%2,2,19").arg(w.m.guid.text(), w.d1.text()));
        QCOMPARE(cli(w.shop, {QStringLiteral("check")}).exitCode, 0);
        // repair numbers prints only its header, since no number needed changing.
        QCOMPARE(cli(w.shop, {QStringLiteral("repair"), QStringLiteral("numbers")}).out,
                 QStringLiteral("guid,typef,old,new"));
        const Run schemaRun = cli(w.shop, {QStringLiteral("repair"), QStringLiteral("schema")});
        // The schema is already at the latest version, so from and to are equal.
        QCOMPARE(schemaRun.out, QStringLiteral("from,to\n%1,%1").arg(schema::latestVersion()));

        // A file that is no backup: refused, nothing written.
        const QStringList rows = shopRows(w.db);
        const Run refused = cli(w.shop, {QStringLiteral("restore"), w.shop.home().optionsPath()});
        QVERIFY(refused.exitCode != 0);
        // The options file is not a backup. The last stderr line says so, and the shop's rows stay
        // as they were.
        QCOMPARE(refused.err.split(u'\n').last(), QStringLiteral("الملف ليس نسخة احتياطية من هذا البرنامج"));
        QCOMPARE(shopRows(w.db), rows);

        const Run dry = cli(w.shop, {QStringLiteral("restore"), backup.out, QStringLiteral("--dry-run")});
        QCOMPARE(dry.exitCode, 0);
        // --dry-run checks the backup and reports on it without restoring.
        QVERIFY(dry.out.startsWith(QStringLiteral("checked,")));

        if (w.db.engine() == Engine::Postgresql) {
            // This test's own connection is another workstation.
            const Run busy = cli(w.shop, {QStringLiteral("restore"), backup.out});
            // A plain restore is refused while other connections exist; --disconnect-others lets
            // the restore below go ahead.
            QVERIFY(busy.exitCode != 0);
            QVERIFY2(busy.err.contains(QStringLiteral("محطات متصلة")), qPrintable(busy.err));
            QCOMPARE(shopRows(w.db), rows);
        }
        const Run restored =
            cli(w.shop, {QStringLiteral("restore"), backup.out, QStringLiteral("--disconnect-others")});
        QCOMPARE(restored.exitCode, 0);
        QVERIFY2(restored.out.contains(QStringLiteral("before-restore,")), qPrintable(restored.out));
        // Reopens the shop on the restored database before checking it.
        auto again = w.shop.open();
        // The backup was taken before the balance was tampered with: every invariant holds.
        QString why;
        QVERIFY2(allOk(*again, &why), qPrintable(why));
        // 19 is the balance the backup held before the tampering.
        QCOMPARE(balance(*again, w.m.guid, w.d1), 19.0);
    }

    void rolloverPrintsWhatItCarried() {
        InvoiceWorld w;
        fillShop(w);
        // A rollover at 2022-01-01 prints four CSV lines: the backup folder first, then what it
        // carried.
        const Run r = cli(w.shop, {QStringLiteral("rollover"), QStringLiteral("--date"), QStringLiteral("2022-01-01")});
        QCOMPARE(r.exitCode, 0);
        const QStringList lines = r.out.split(u'\n');
        QCOMPARE(lines.size(), 4);
        // The folder name ends in day-week-year of the rollover date: 2022-01-01 is day 1 of ISO
        // week 52, giving 1-52-2022.
        QCOMPARE(lines[0], QStringLiteral("backup,") + w.shop.home().backupDir() + QStringLiteral("/تدوير ارصدة بتاريخ 1-52-2022"));
        QVERIFY(lines[2].startsWith(QStringLiteral("cash,")));
        QVERIFY(lines[3].startsWith(QStringLiteral("opening-stock,{")));
        QVERIFY(lines[3].endsWith(QStringLiteral(",2")));  // two materials in the first depot
        QVERIFY(r.err.contains(QStringLiteral("progress 75")));
        // A date not given in ISO form is refused.
        const Run bad = cli(w.shop, {QStringLiteral("rollover"), QStringLiteral("--date"), QStringLiteral("1-1-2022")});
        QVERIFY(bad.exitCode != 0);
    }

    // A rollover process killed at any point leaves the data as it was, or, killed
    // after it committed, wholly rolled over. The command stops itself right after a
    // given progress line (TAVRIX_CLI_STOP_AT_PROGRESS) and is killed there.
    void killedRolloverIsAllOrNothing_data() {
        // stopAt is the progress line to stop after. backupWritten says whether the backup folder
        // should exist afterwards, and rolledOver whether the data should be rolled over.
        QTest::addColumn<int>("stopAt");
        QTest::addColumn<bool>("backupWritten");
        QTest::addColumn<bool>("rolledOver");
        QTest::newRow("during the backup") << 4 << false << false;
        QTest::newRow("after the backup") << 10 << true << false;
        QTest::newRow("balances read") << 50 << true << false;
        QTest::newRow("movements deleted") << 90 << true << false;
        QTest::newRow("committed") << 100 << true << true;
    }
    void killedRolloverIsAllOrNothing() {
        QFETCH(int, stopAt);
        QFETCH(bool, backupWritten);
        QFETCH(bool, rolledOver);
        RolloverWorld w;
        const QStringList rows = shopRows(w.db);
        const Figures before = figures(w.db);
        const qint64 lines = count(w.db, QStringLiteral("pu00"));

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TAVRIX_CLI_STOP_AT_PROGRESS"), QString::number(stopAt));
        p.setProcessEnvironment(env);
        p.setReadChannel(QProcess::StandardError);
        p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tavrix-cli"),
                {QStringLiteral("--home"), w.shop.home().dir(), QStringLiteral("rollover"), QStringLiteral("--date"),
                 kDay.toString(Qt::ISODate)});
        // The mark ends with a newline, so a stop at 10 does not match "progress 100" and a stop
        // at 4 does not match "progress 40".
        const QByteArray mark = "progress " + QByteArray::number(stopAt) + '\n';
        QByteArray err;
        // Reads standard error until the mark arrives; two minutes without output fail the test
        // and show what was read so far.
        while (!err.contains(mark)) {
            QVERIFY2(p.waitForReadyRead(120000), err.constData());
            err += p.readAllStandardError();
        }
        // Kills the stopped process, which must then report a crash exit.
        p.kill();
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitStatus(), QProcess::CrashExit);
        // The server ends the killed connection's transaction when it sees it gone.
        QVERIFY(QTest::qWaitFor([&] { return safety::otherConnections(w.db) == 0; }, 60000));

        const QString backup = w.shop.home().backupDir() + QStringLiteral("/تدوير ارصدة بتاريخ 3-9-2021");
        // A stop at 4 comes before the backup is written; each later stop finds the backup folder.
        QCOMPARE(QFileInfo::exists(backup), backupWritten);
        // The backup's manifest records as many pu00 rows as the shop had before.
        if (backupWritten) QCOMPARE(safety::inspectBackup(backup).manifest.tables.value(QStringLiteral("pu00")), lines);
        if (rolledOver) {
            // Rolled over: PayT00 is emptied and Au00 keeps two documents.
            QCOMPARE(count(w.db, QStringLiteral("PayT00")), 0);
            QCOMPARE(count(w.db, QStringLiteral("Au00")), 2);  // the order and the opening stock
        } else {
            // Not committed: every row is as it was.
            QCOMPARE(shopRows(w.db), rows);
            QCOMPARE(count(w.db, QStringLiteral("PayT00")), 2);
        }
        // Whether or not the rollover committed, the shop's figures match those from before and
        // every invariant holds.
        QCOMPARE(figures(w.db), before);
        QString why;
        QVERIFY2(allOk(w.db, &why), qPrintable(why));
    }
};

QTEST_GUILESS_MAIN(TestCliSafety)
#include "tst_cli_safety.moc"
