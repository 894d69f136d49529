/*
 * Tests the settings layer: reversible password and script scrambling, the OptionsFile that stores
 * settings on disk, the connection defaults used when no file exists, how ProgramHome picks its
 * folder, and reading and writing plain text line files. Each case works in its own QTemporaryDir,
 * which is removed when the case ends.
 */
#include "core/Options.h"
#include "core/ProgramHome.h"
#include "core/Scramble.h"
#include "core/TextFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tavrix;

class TestSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void passwordScrambling_data() {
        QTest::addColumn<QString>("plain");
        QTest::newRow("empty") << "";
        QTest::newRow("short") << "tulop";
        QTest::newRow("wraps past 255") << QString(120, u'~');
        QTest::newRow("symbols") << "p@ss w0rd;=[]\\\"";
        QTest::newRow("arabic") << "كلمة سر";
    }
    // The scrambled text has one character per UTF-8 byte of the plain text, differs from it
    // unless empty, and unscrambles back exactly.
    void passwordScrambling() {
        QFETCH(QString, plain);
        const QString scrambled = scramblePassword(plain);
        QCOMPARE(scrambled.size(), plain.toUtf8().size());
        if (!plain.isEmpty()) QVERIFY(scrambled != plain);
        QCOMPARE(unscramblePassword(scrambled), plain);

        // The scrambled text survives the settings file as well.
        QTemporaryDir dir;
        OptionsFile options(dir.filePath(QStringLiteral("Options.ini")));
        // write takes key and value pairs and reports success, and text reads a stored value back
        // as written.
        QVERIFY(options.write({{QStringLiteral("SqlServer/PassWord"), scrambled}}));
        QCOMPARE(unscramblePassword(options.text(QStringLiteral("SqlServer/PassWord"))), plain);
    }

    // Scrambling a script twice restores the original bytes, so one function both writes and reads
    // boot scripts.
    void scriptScramblingIsItsOwnInverse() {
        const QByteArray text = "CREATE TABLE IF NOT EXISTS mat00 (guid TEXT); -- عربي";
        QVERIFY(scrambleScript(text) != text);
        QCOMPARE(scrambleScript(scrambleScript(text)), text);
    }

    // A second write that stores only the Windows key must keep the earlier login and password.
    // The file is readable and writable by its owner alone.
    void optionsFileIsOwnerOnlyAndKeepsOtherKeys() {
        QTemporaryDir dir;
        OptionsFile options(dir.filePath(QStringLiteral("Options.ini")));
        QVERIFY(options.write({{QStringLiteral("SqlServer/LoginName"), QStringLiteral("old")},
                               {QStringLiteral("SqlServer/PassWord"), scramblePassword("secret")}}));
        QVERIFY(options.write({{QStringLiteral("SqlServer/Windows"), 1}}));
        QCOMPARE(QFile::permissions(options.path()),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                     QFileDevice::WriteUser);
        // Windows sign-in stored: the older login and password stay in the file.
        QCOMPARE(options.text(QStringLiteral("SqlServer/LoginName")), QStringLiteral("old"));
        // connectionSettings unscrambles the stored password, while the raw file holds only the
        // scrambled form.
        const ConnectionSettings s = options.connectionSettings(ProgramHome(dir.path()));
        QVERIFY(s.windowsSignIn);
        QCOMPARE(s.password, QStringLiteral("secret"));
        QFile raw(options.path());
        QVERIFY(raw.open(QIODevice::ReadOnly));
        QVERIFY(!raw.readAll().contains("secret"));
    }

    // Without an options file every setting falls back to a default; the file is not created by
    // reading it.
    void defaultsWithoutOptionsFile() {
        QTemporaryDir dir;
        const ProgramHome home(dir.path());
        OptionsFile options(home.optionsPath());
        QVERIFY(!options.exists());
        const ConnectionSettings s = options.connectionSettings(home);
        QCOMPARE(s.engine, Engine::Sqlite);
        // The embedded database file sits in the home's data folder.
        QCOMPARE(s.sqliteFile, home.dataDir() + QStringLiteral("/Kestrum.db"));
        QCOMPARE(s.catalog, QStringLiteral("Kestrum"));
        // A server engine without a name tries "SERVER NAME" with Windows sign-in.
        QVERIFY(s.windowsSignIn);
        QCOMPARE(s.serverName, QStringLiteral("SERVER NAME"));
        QCOMPARE(s.loginName, QStringLiteral("sa"));
        // The default first-user password and the barcode designer name come from fixed defaults,
        // and the Maintenance module is off.
        QCOMPARE(options.firstUserPassword(), QStringLiteral("tulop"));
        QCOMPARE(options.barcodeDesigner(), QStringLiteral("BarCode"));
        QVERIFY(!options.moduleEnabled(Module::Maintenance));
    }

    // An explicit folder wins; otherwise TAVRIX_HOME names the home, which resolve creates if
    // missing.
    void homeResolution() {
        QTemporaryDir dir;
        QCOMPARE(ProgramHome::resolve(dir.path()).dir(), dir.path());
        qputenv("TAVRIX_HOME", dir.filePath(QStringLiteral("fromenv")).toUtf8());
        QCOMPARE(ProgramHome::resolve().dir(), dir.filePath(QStringLiteral("fromenv")));
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("fromenv"))).isDir());
        // Unset again so later cases do not inherit this home.
        qunsetenv("TAVRIX_HOME");
        // No Options.ini beside the test executable: the application data folder, not
        // the build folder.
        QVERIFY(ProgramHome::resolve().dir() != QCoreApplication::applicationDirPath());
    }

    void textFiles() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Printer.txt"));
        // A missing file reads as no lines, without failing.
        QVERIFY(readTextLines(path).isEmpty());
        QVERIFY(writeTextLines(path, {QStringLiteral("2"), QStringLiteral("2")}));
        QCOMPARE(readTextLines(path), (QStringList{QStringLiteral("2"), QStringLiteral("2")}));
        QFile crlf(path);
        QVERIFY(crlf.open(QIODevice::WriteOnly));
        // Lines written by hand with CR LF endings come back without the carriage returns.
        crlf.write("0\r\n1\r\n");
        crlf.close();
        QCOMPARE(readTextLines(path), (QStringList{QStringLiteral("0"), QStringLiteral("1")}));
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
