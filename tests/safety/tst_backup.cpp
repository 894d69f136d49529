/*
 * Tests the backup and restore functions against a small shop filled by fillShop: names of backups
 * by day, week and year, free file names, a backup, change and restore round trip, refusal of
 * damaged or mismatched files, a backup that fails its own check, and backups taken while separate
 * worker processes save invoices. A backup file, as these tests take it apart, is a header line, a
 * one-line JSON manifest and then the payload. The helpers read and write whole files, rewrite the
 * manifest line, and build RestoreOptions with a fixed day and the shop's backup folder. Tests
 * that need data build their own InvoiceWorld or TestShop, so no database state passes from one
 * test to the next.
 */
#include "SafetyWorld.h"
#include "core/ProgramHome.h"
#include "safety/Backup.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace tavrix;
using namespace tavrix::test;
using namespace tavrix::safety;

namespace {

// Reads a whole file so tests can compare exact contents, as when checking that a failed backup
// left the target alone.
QByteArray readAll(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Truncates, so an existing file is replaced completely; used to plant old backups and damaged
// copies.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The backup file with its manifest changed by `edit` and the digest left correct.
QByteArray withManifest(const QByteArray& file, const std::function<void(QJsonObject&)>& edit) {
    // The manifest lies between the first two newlines: with the header "TAVRIX-BACKUP 1" (15
    // characters), first is 15 and the JSON starts at byte 16.
    const qsizetype first = file.indexOf('\n');
    const qsizetype second = file.indexOf('\n', first + 1);
    QJsonObject o = QJsonDocument::fromJson(file.mid(first + 1, second - first - 1)).object();
    edit(o);
    // Compact JSON keeps the manifest on one line, and mid(second) keeps its closing newline and
    // the untouched payload.
    return file.left(first + 1) + QJsonDocument(o).toJson(QJsonDocument::Compact) + file.mid(second);
}

// A fixed today makes the names of safety backups predictable, such as "9-1-2022" in roundTrip.
RestoreOptions optionsFor(const TestShop& shop) {
    RestoreOptions o;
    o.bootScriptPath = bootScriptPath();
    o.safetyFolder = shop.home().backupDir();
    o.today = QDate(2022, 1, 9);
    return o;
}

// Worker programs are expected next to the test executable; applicationDirPath needs the
// application object that QTEST_GUILESS_MAIN creates.
QString program(const QString& name) { return QCoreApplication::applicationDirPath() + u'/' + name; }

}  // namespace

class TestBackup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TAVRIX_REQUIRE_ENGINE(); }

    // Names are day-week-year: 2022-01-01 is in ISO week 52 of the year before, yet the name keeps
    // 2022, giving "1-52-2022".
    void namesOfBackups_data() {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("name");
        QTest::newRow("week 1") << QDate(2022, 1, 9) << QStringLiteral("9-1-2022");
        QTest::newRow("week 9") << QDate(2021, 3, 3) << QStringLiteral("3-9-2021");
        QTest::newRow("last week of the year before") << QDate(2022, 1, 1) << QStringLiteral("1-52-2022");
    }
    void namesOfBackups() {
        QFETCH(QDate, day);
        QFETCH(QString, name);
        QCOMPARE(dayWeekYear(day), name);
    }

    // freeFileName returns the plain path while it is free, then " (2)", " (3)" as each earlier
    // name gets taken, so no existing file is overwritten.
    void takenNamesAreNeverReplaced() {
        QTemporaryDir dir;
        QCOMPARE(freeFileName(dir.path(), QStringLiteral("a")), dir.filePath(QStringLiteral("a")));
        writeAll(dir.filePath(QStringLiteral("a")), "x");
        QCOMPARE(freeFileName(dir.path(), QStringLiteral("a")), dir.filePath(QStringLiteral("a (2)")));
        writeAll(dir.filePath(QStringLiteral("a (2)")), "x");
        QCOMPARE(freeFileName(dir.path(), QStringLiteral("a")), dir.filePath(QStringLiteral("a (3)")));
    }

    // Backup, change, restore: the backed-up data comes back, also in a fresh home.
    void roundTrip() {
        // The steps run inside a try so errors from the library become a test failure with their
        // message; InvoiceSaveError is caught first so its detail is printed too.
        try {
            roundTripSteps();
        } catch (const InvoiceSaveError& e) {
            QFAIL(qPrintable(e.message() + u' ' + e.detail()));
        } catch (const UserError& e) {
            QFAIL(qPrintable(e.message()));
        }
    }

private:
    void roundTripSteps() {
        InvoiceWorld w;
        fillShop(w);
        const QStringList before = shopRows(w.db);
        const QString file = proposedBackupPath(w.shop.home(), QDate(2022, 1, 9));
        QVERIFY(file.endsWith(QStringLiteral("/BackUp/9-1-2022")));
        QList<int> steps;
        // Progress is collected to check that it starts at 0 and ends at 100.
        const BackupManifest m = writeBackup(w.db, file, [&](int p) { steps << p; });
        QCOMPARE(steps.first(), 0);
        QCOMPARE(steps.last(), 100);
        // Manifest table names follow the engine: mixed case under SQLite, lowercase otherwise;
        // fillShop's purchase, sale and order make 3 headers.
        QCOMPARE(m.tables.value(w.db.engine() == Engine::Sqlite ? QStringLiteral("Au00") : QStringLiteral("au00")), 3);
        QVERIFY(readAll(file).startsWith("TAVRIX-BACKUP 1\n{\"created\""));
        // Hidden files are listed too, so a leftover temporary file beside the backup would fail
        // this.
        QCOMPARE(QDir(w.shop.home().backupDir()).entryList(QDir::Files | QDir::Hidden), QStringList{"9-1-2022"});

        // Changed after the backup: a further sale and a new material.
        w.save(draft(DocumentKind::SalesInvoice, w.customer, w.d1, {line(w.m, 1, 5, 9)}));
        addMaterial(w.db, QStringLiteral("300"));
        // Makes sure the later changes show in the rows, or the comparison after the restore would
        // prove nothing.
        QVERIFY(shopRows(w.db) != before);

        const RestoreResult r = restoreBackup(w.db, file, optionsFor(w.shop));
        QCOMPARE(shopRows(w.db), before);
        // 10 pieces plus 2 boxes of 6 bought, 3 sold: 19 in the first depot.
        QCOMPARE(balance(w.db, w.m.guid, w.d1), 10 + 2 * 6 - 3.0);
        QString why;
        QVERIFY2(allOk(w.db, &why), qPrintable(why));
        QCOMPARE(r.schemaReached, schema::latestVersion());
        // Before replacing live data, restore writes a safety backup named with a fixed prefix and
        // the options' today.
        QCOMPARE(QFileInfo(r.safetyBackup).fileName(), QStringLiteral("قبل الاسترجاع 9-1-2022"));
        // The data as it was before the restore can be had back from that file.
        QCOMPARE(inspectBackup(r.safetyBackup).manifest.tables.value(
                     w.db.engine() == Engine::Sqlite ? QStringLiteral("mat00") : QStringLiteral("mat00")),
                 3);

        // The same file in a home of its own.
        TestShop fresh;
        // A fresh home checks that the file holds everything and needs nothing from the shop it
        // came from.
        restoreBackup(fresh.db(), file, optionsFor(fresh));
        QCOMPARE(shopRows(fresh.db()), before);
        QVERIFY2(allOk(fresh.db(), &why), qPrintable(why));

        // A dry run checks the file and changes nothing.
        w.save(draft(DocumentKind::SalesInvoice, w.customer, w.d1, {line(w.m, 1, 1, 9)}));
        const QStringList changed = shopRows(w.db);
        RestoreOptions dry = optionsFor(w.shop);
        dry.dryRun = true;
        // An empty safetyBackup means the dry run wrote no safety copy either.
        QVERIFY(restoreBackup(w.db, file, dry).safetyBackup.isEmpty());
        QCOMPARE(shopRows(w.db), changed);
    }

private Q_SLOTS:
    // Files without the header are not a backup; a header with a bad payload or manifest is
    // damaged; a sound manifest naming another engine or a newer schema is refused by its own
    // message.
    void badFilesAreRefused_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "empty" << backup_messages::notABackup();
        QTest::newRow("text") << "text" << backup_messages::notABackup();
        QTest::newRow("plain database") << "plain" << backup_messages::notABackup();
        QTest::newRow("cut") << "cut" << backup_messages::damaged();
        QTest::newRow("flipped payload byte") << "flipped" << backup_messages::damaged();
        QTest::newRow("broken manifest") << "manifest" << backup_messages::damaged();
        QTest::newRow("other engine") << "engine" << backup_messages::otherEngine();
        QTest::newRow("newer schema") << "newer" << backup_messages::newerSchema();
    }
    void badFilesAreRefused() {
        QFETCH(QString, damage);
        QFETCH(QString, message);
        InvoiceWorld w;
        fillShop(w);
        const QString good = w.shop.home().filePath(QStringLiteral("good"));
        writeBackup(w.db, good);
        const QByteArray bytes = readAll(good);
        // Offset of the payload: the byte after the second newline. For a 16-byte header line and
        // a 200-byte manifest plus its newline, payload is 217.
        const qsizetype payload = bytes.indexOf('\n', bytes.indexOf('\n') + 1) + 1;
        QByteArray bad;
        if (damage == u"text") bad = "نسخة\nاحتياطية\n";
        if (damage == u"plain") bad = bytes.mid(payload);
        if (damage == u"cut") bad = bytes.left(bytes.size() - 100);
        if (damage == u"flipped") {
            bad = bytes;
            // Flips one bit of the middle payload byte, leaving the size unchanged so only the
            // digest can catch it.
            bad[payload + (bytes.size() - payload) / 2] = char(bad[payload + (bytes.size() - payload) / 2] ^ 0x10);
        }
        // Drops the manifest's newline and its last 9 characters, leaving JSON that does not parse
        // glued to the payload.
        if (damage == u"manifest") bad = bytes.left(payload - 10) + bytes.mid(payload);
        const bool sqlite = w.db.engine() == Engine::Sqlite;
        if (damage == u"engine")
            bad = withManifest(bytes, [&](QJsonObject& o) { o[QStringLiteral("engine")] = sqlite ? "postgresql" : "sqlite"; });
        if (damage == u"newer")
            bad = withManifest(bytes, [](QJsonObject& o) { o[QStringLiteral("schema")] = schema::latestVersion() + 1; });
        const QString file = w.shop.home().filePath(QStringLiteral("bad"));
        writeAll(file, bad);

        // Live data changes after the good backup, so any restore of the bad file would show up in
        // the rows compared below.
        w.save(draft(DocumentKind::SalesInvoice, w.customer, w.d1, {line(w.m, 1, 1, 9)}));
        const QStringList live = shopRows(w.db);
        try {
            restoreBackup(w.db, file, optionsFor(w.shop));
            QFAIL("the bad file was restored");
        } catch (const UserError& e) {
            QCOMPARE(e.message(), message);
        }
        QCOMPARE(shopRows(w.db), live);
        // A refused file must not even get as far as writing a safety backup: the folder is absent
        // or empty.
        QVERIFY(!QDir(w.shop.home().backupDir()).exists() || QDir(w.shop.home().backupDir()).isEmpty());
    }

    // A failed backup leaves the target as it was and no temporary file behind.
    void failedBackupLeavesTargetAlone() {
        // The check that fails here compares stock sums, which only the SQLite path does.
        if (testEngine() != Engine::Sqlite) QSKIP("a server's archive is checked by its row counts, not its sums");
        InvoiceWorld w;
        fillShop(w);
        const QString target = w.shop.home().filePath(QStringLiteral("kept"));
        writeAll(target, "the older backup");
        // Sums that no longer match the lines make the copy fail its check.
        w.db.exec(QStringLiteral("UPDATE StockSums00 SET q1 = q1 + 1"));
        try {
            writeBackup(w.db, target);
            QFAIL("a copy with wrong sums was accepted");
        } catch (const UserError& e) {
            // The message may carry detail after the backupFailed text, so only its start is
            // compared.
            QVERIFY2(e.message().startsWith(backup_messages::backupFailed()), qPrintable(e.message()));
        }
        QCOMPARE(readAll(target), QByteArray("the older backup"));
        // A leftover temporary would be a hidden file starting ".kept", next to the target.
        QCOMPARE(QDir(w.shop.home().dir()).entryList(QStringList{QStringLiteral(".kept*")}, QDir::Files | QDir::Hidden),
                 QStringList());
    }

    // Backups taken while workstations save invoices restore and pass the check.
    void backupsWhileOthersSave() {
        InvoiceWorld w;
        fillShop(w);
        // The guid of one sale is handed to both workers on their command line after the home
        // folder and two numbers.
        const QStringList shared{
            w.save(draft(DocumentKind::SalesInvoice, w.customer, w.d1, {line(w.m, 1, 1, 5), line(w.other, 2, 1, 5)}))
                .guid.text()};
        std::vector<std::unique_ptr<QProcess>> workers;
        for (int i = 0; i < 2; ++i) {
            auto p = std::make_unique<QProcess>();
            // Worker error output goes straight to the test log, which helps when a worker exits
            // with a nonzero code.
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p->start(program(QStringLiteral("tavrix-invoice-worker")),
                     QStringList{w.shop.home().dir(), QString::number(77 + i), QStringLiteral("25")} + shared);
            workers.push_back(std::move(p));
        }
        QStringList files;
        // Three backups are taken while the workers run, with no synchronisation, so each may
        // catch saves half done.
        for (int i = 0; i < 3; ++i) {
            files << w.shop.home().filePath(QStringLiteral("during-%1").arg(i));
            writeBackup(w.db, files.last());
        }
        for (auto& p : workers) {
            // Waits up to five minutes for each worker.
            QVERIFY(p->waitForFinished(300000));
            QCOMPARE(p->exitCode(), 0);
        }
        for (const QString& file : files) {
            TestShop fresh;
            const RestoreResult r = restoreBackup(fresh.db(), file, optionsFor(fresh));
            QString why;
            QVERIFY2(allOk(fresh.db(), &why), qPrintable(file + u' ' + why));
            // Each restored backup must be a consistent snapshot: its pu00 row count equals the
            // count its manifest recorded.
            QCOMPARE(count(fresh.db(), QStringLiteral("pu00")),
                     int(r.manifest.tables.value(QStringLiteral("pu00"))));
        }
    }
};

QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
