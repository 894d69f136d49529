/*
 * Checks the tavrix-cli process at its outer edge: setting up a database home, the info summary,
 * and how failures show up as exit codes and messages. Each test starts the binary beside the test
 * executable through cli, which passes the arguments as given and returns the untrimmed output.
 * initTwiceThenInfo runs init twice on one TestShop home, then reads info line by line.
 * errorsExitNonZero uses a bare temporary folder: an unknown command gives exit code 2, and a
 * server that refuses the connection gives 1.
 */
#include "core/Schema.h"
#include "support/TestShop.h"

#include <QProcess>

using namespace tavrix;

namespace {

struct Run {
    int code = -1;
    QString out, err;
};

Run cli(const QStringList& args) {
    QProcess p;
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tavrix-cli"), args);
    p.waitForFinished(120000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

}  // namespace

class TestCliCore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TAVRIX_REQUIRE_ENGINE(); }

    // init creates the database and seeds it; a second init changes nothing; info
    // tells where everything is and how many rows each table holds.
    void initTwiceThenInfo() {
        test::TestShop shop;
        const QString home = shop.home().dir();
        const Run first = cli({QStringLiteral("--home"), home, QStringLiteral("init")});
        QCOMPARE(first.code, 0);
        QVERIFY2(first.out.contains(QStringLiteral("schema version %1").arg(schema::latestVersion())),
                 qPrintable(first.out + first.err));
        // --home is also accepted after the command, and a second init on a seeded database still
        // exits 0.
        QCOMPARE(cli({QStringLiteral("init"), QStringLiteral("--home"), home}).code, 0);

        const Run info = cli({QStringLiteral("--home"), home, QStringLiteral("info")});
        QCOMPARE(info.code, 0);
        const QStringList lines = info.out.split(u'\n');
        QVERIFY(lines.contains(QStringLiteral("home: ") + home));
        QVERIFY(lines.contains(QStringLiteral("engine: ") + engineName(test::testEngine())));
        QVERIFY(lines.contains(QStringLiteral("schema version: %1").arg(schema::latestVersion())));
        // After two inits each seeded table still holds one row, so the second init added nothing.
        QVERIFY(lines.contains(QStringLiteral("users: 1")));
        QVERIFY(lines.contains(QStringLiteral("Category00: 1")));
        QVERIFY(lines.contains(QStringLiteral("Option_Table: 1")));
        QVERIFY(lines.contains(QStringLiteral("mat00: 0")));
    }

    void errorsExitNonZero() {
        QTemporaryDir dir;
        const Run unknown = cli({QStringLiteral("--home"), dir.path(), QStringLiteral("no-such-command")});
        QCOMPARE(unknown.code, 2);
        QVERIFY(unknown.err.contains(QStringLiteral("unknown command")));
        // A configured server that refuses: a clear message, no hang.
        QFile ini(dir.filePath(QStringLiteral("Options.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Database]\nEngine=postgresql\nPort=1\n[SqlServer]\nName=127.0.0.1\nWindows=0\n");
        ini.close();
        const Run refused = cli({QStringLiteral("--home"), dir.path(), QStringLiteral("init")});
        QCOMPARE(refused.code, 1);
        QVERIFY(refused.err.contains(QStringLiteral("تعذر الاتصال")));
    }
};

QTEST_GUILESS_MAIN(TestCliCore)
#include "tst_cli_core.moc"
