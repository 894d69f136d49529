/*
 * Tests opening the shop database: every table and column that statements name, the values new
 * rows get, case-insensitive text, seeding that runs once, the first user, failures of the boot
 * script and of the connection, and, per engine, PostgreSQL catalog creation, PostgreSQL peer
 * sign-in, and the SQLite file's place and settings. Most cases build their own TestShop; the many
 * column rows share m_shared, made once in initTestCase after the engine check and dropped in
 * cleanupTestCase.
 */
#include "core/DbError.h"
#include "core/PasswordHash.h"
#include "core/Schema.h"
#include "core/Scramble.h"
#include "core/Startup.h"
#include "core/Users.h"
#include "support/TestShop.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

#include <pwd.h>
#include <unistd.h>

using namespace tavrix;
using test::TestShop;

namespace {

// The table name is joined onto the statement as given; callers pass fixed names only.
int count(Database& db, const QString& table) {
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
}

// A key as stored: braces around 8-4-4-4-12 upper-case hex digits.
const QRegularExpression kGuidPattern(
    QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));

// Boot scripts are read in scrambled form, so test scripts are written through scrambleScript.
void writeBootScript(const QString& path, const QByteArray& sql) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(scrambleScript(sql));
}

}  // namespace

class TestStartup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        TAVRIX_REQUIRE_ENGINE();
        m_shared = std::make_unique<TestShop>();
    }
    void cleanupTestCase() { m_shared.reset(); }

    // Every table and column the program's statements name, as the design lists them.
    void everyTableAndColumn_data() {
        QTest::addColumn<QString>("columns");
#include "schema_rows.inc"
    }
    // The data tag is the table name and the data a space-separated list of columns; LIMIT 0
    // fetches only the column set.
    void everyTableAndColumn() {
        QFETCH(QString, columns);
        const QString table = QString::fromLatin1(QTest::currentDataTag());
        QSqlQuery q = m_shared->db().exec(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(table));
        const QSqlRecord record = q.record();
        QStringList present;
        // Names are compared in lower case so that an engine's case folding does not count as a
        // missing column.
        for (int i = 0; i < record.count(); ++i) present << record.fieldName(i).toLower();
        for (const QString& column : columns.split(u' '))
            QVERIFY2(present.contains(column.toLower()),
                     qPrintable(QStringLiteral("%1.%2 missing").arg(table, column)));
    }

    // An insert that names no keys gets four generated keys, each in braced form and all four
    // different.
    void insertedRowsGetBracedKeys() {
        TestShop shop;
        Database& db = shop.db();
        QSqlQuery q = db.exec(QStringLiteral("INSERT INTO mat00(matnum, matname) VALUES(?, ?) "
                                             "RETURNING guid, u1guid, u2guid, u3guid"),
                              {QStringLiteral("1"), QStringLiteral("سكر")});
        QVERIFY(q.next());
        QSet<QString> keys;
        for (int i = 0; i < 4; ++i) {
            const QString key = q.value(i).toString();
            QVERIFY2(kGuidPattern.match(key).hasMatch(), qPrintable(key));
            keys.insert(key);
        }
        QCOMPARE(keys.size(), 4);
        // finish releases the read before the next statement runs on the connection.
        q.finish();
        // Reference columns not given read back as the zero key; text as empty; a line's
        // currency rate as 1.
        QSqlQuery row = db.exec(QStringLiteral("SELECT catguid, unit2 FROM mat00"));
        QVERIFY(row.next());
        QCOMPARE(row.value(0).toString(), Guid::zero().text());
        QCOMPARE(row.value(1).toString(), QString());
        row.finish();
        // The pu00 row gives only amount, so currval must come from its default, 1.
        db.execDirect(QStringLiteral("INSERT INTO pu00(amount) VALUES(2)"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT currval FROM pu00")).toDouble(), 1.0);
    }

    // Equality, LIKE and the seeded admin's name all match regardless of letter case.
    void textComparesWithoutCase() {
        TestShop shop;
        Database& db = shop.db();
        db.exec(QStringLiteral("INSERT INTO mat00(matnum, matname) VALUES(?, ?)"),
                {QStringLiteral("AB-1"), QStringLiteral("Cable Red")});
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM mat00 WHERE matnum = ?"),
                           {QStringLiteral("ab-1")})
                     .toInt(),
                 1);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM mat00 WHERE matname LIKE ?"),
                           {QStringLiteral("cable%")})
                     .toInt(),
                 1);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM users WHERE username = ?"),
                           {QStringLiteral("ADMIN")})
                     .toInt(),
                 1);
    }

    // The first open seeds the database; the second must find the seed and add nothing, leaving
    // one row in each seeded table and the schema at its latest version.
    void seedsOnceAndStartsAgainUnchanged() {
        TestShop shop;
        { auto first = shop.open(); }
        auto db = shop.open();  // second start on the same database
        QCOMPARE(count(*db, QStringLiteral("Option_Table")), 1);
        QCOMPARE(count(*db, QStringLiteral("Category00")), 1);
        QCOMPARE(count(*db, QStringLiteral("TreeView")), 1);
        QCOMPARE(count(*db, QStringLiteral("users")), 1);
        QCOMPARE(schema::currentVersion(*db), schema::latestVersion());
        QVERIFY(schema::latestVersion() >= 1);

        QSqlQuery root = db->exec(QStringLiteral("SELECT guid, cname, cnum, nnum FROM Category00"));
        QVERIFY(root.next());
        const QString rootGuid = root.value(0).toString();
        QCOMPARE(root.value(1).toString().trimmed(), QStringLiteral("Root"));
        QCOMPARE(root.value(2).toString().trimmed(), QStringLiteral("1"));
        QCOMPARE(root.value(3).toInt(), 1);
        // The single tree node hangs under the zero key at level 0, points at the root category's
        // key, and has ParentId -1.
        QSqlQuery node = db->exec(QStringLiteral(
            "SELECT parentGuid, id, num, levl, TypeNode, CatGuidGuid, ParentId FROM TreeView"));
        QVERIFY(node.next());
        QCOMPARE(node.value(0).toString(), Guid::zero().text());
        QCOMPARE(node.value(1).toInt(), 0);
        QCOMPARE(node.value(2).toInt(), 1);
        QCOMPARE(node.value(3).toInt(), 0);
        QCOMPARE(node.value(5).toString(), rootGuid);
        QCOMPARE(node.value(6).toInt(), -1);

        QSqlQuery options = db->exec(QStringLiteral(
            "SELECT EndTimeBasic, EndTimeValue, winingsAcountGuid FROM Option_Table"));
        QVERIFY(options.next());
        QCOMPARE(options.value(0).toInt(), 1);
        QCOMPARE(options.value(1).toInt(), 1);
        QCOMPARE(options.value(2).toString(), Guid::zero().text());
    }

    // The stored password is an Argon2id hash string that verifies against the default password;
    // signing in gives a user holding every permission.
    void firstUserHasEveryPermissionAndAHashedPassword() {
        TestShop shop;
        Database& db = shop.db();
        const QString stored =
            db.scalar(QStringLiteral("SELECT password FROM users WHERE username = 'admin'")).toString();
        QVERIFY(stored.startsWith(QStringLiteral("$argon2id$")));
        QVERIFY(verifyPassword(stored, QStringLiteral("tulop")));
        const auto admin = UserStore(db).signIn(QStringLiteral("admin"), QStringLiteral("tulop"));
        QVERIFY(admin.has_value());
        QCOMPARE(admin->permissions, Permissions::all());
    }

    void firstUserPasswordIsASetting() {
        TestShop shop;
        // The setting is written before shop.db() is first called; the admin then signs in only
        // with the new password.
        QVERIFY(shop.options().write({{QStringLiteral("Security/AdminPassword"),
                                       QStringLiteral("another")}}));
        UserStore users(shop.db());
        QVERIFY(!users.signIn(QStringLiteral("admin"), QStringLiteral("tulop")));
        QVERIFY(users.signIn(QStringLiteral("admin"), QStringLiteral("another")));
    }

    // After the seeded rows are removed and a category of its own is added, reopening seeds
    // nothing: one category and no tree node.
    void categoriesAlreadyThereAreLeftAlone() {
        TestShop shop;
        {
            auto db = shop.open();
            db->execDirect(QStringLiteral("DELETE FROM TreeView"));
            db->execDirect(QStringLiteral("DELETE FROM Category00"));
            db->exec(QStringLiteral("INSERT INTO Category00(cname, cnum, nnum) VALUES(?, ?, ?)"),
                     {QStringLiteral("أدوات"), QStringLiteral("5"), 5});
        }
        auto db = shop.open();
        QCOMPARE(count(*db, QStringLiteral("Category00")), 1);
        QCOMPARE(count(*db, QStringLiteral("TreeView")), 0);
    }

    void failingScriptLeavesNothingBehind() {
        TestShop shop;
        QTemporaryDir dir;
        const QString boot = dir.filePath(QStringLiteral("Boot.sys"));
        // The first statement is good and the second is broken, so the start-up must fail at the
        // schema stage and keep nothing from the script.
        writeBootScript(boot, "CREATE TABLE IF NOT EXISTS first_table (guid ${GUID_KEY});\n"
                              "CREATE TABLE broken (;\n");
        StartupOptions options;
        options.connection = shop.settings();
        options.bootScriptPath = boot;
        try {
            openShopDatabase(options);
            QFAIL("a broken script must fail the start-up");
        } catch (const StartupError& e) {
            QCOMPARE(e.stage(), StartupStage::Schema);
            QVERIFY(e.message().contains(QStringLiteral("Boot.sys")));
        }
        // The database itself exists now; nothing of the script is in it.
        auto db = Database::open(shop.settings());
        // A plain QSqlQuery on the handle reports the missing table as a false exec instead of a
        // DbError.
        QSqlQuery q(db->handle());
        QVERIFY(!q.exec(QStringLiteral("SELECT * FROM first_table")));
    }

    // A missing boot script fails at its own stage, and the message names the file.
    void missingScriptIsReported() {
        TestShop shop;
        StartupOptions options;
        options.connection = shop.settings();
        options.bootScriptPath = QStringLiteral("/nonexistent/Boot.sys");
        try {
            openShopDatabase(options);
            QFAIL("a missing script must fail the start-up");
        } catch (const StartupError& e) {
            QCOMPARE(e.stage(), StartupStage::BootScript);
            QVERIFY(e.message().contains(QStringLiteral("Boot.sys")));
        }
    }

    // Each engine gets a connection that cannot work: a PostgreSQL port with nothing listening, or
    // an SQLite path whose data folder is blocked by a plain file of that name. The failure must
    // be reported as Connect and arrive within 10 seconds.
    void refusedServerFailsQuicklyAsAConnectionProblem() {
        StartupOptions options;
        options.bootScriptPath = bootScriptPath();
        QTemporaryDir dir;
        if (test::testEngine() == Engine::Postgresql) {
            options.connection.engine = Engine::Postgresql;
            options.connection.serverName = QStringLiteral("127.0.0.1");
            options.connection.port = 1;  // nothing listens there
            options.connection.windowsSignIn = false;
            options.connection.loginName = QStringLiteral("nobody");
        } else {
            // A database file whose folder cannot be created.
            QFile blocker(dir.filePath(QStringLiteral("data")));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            options.connection.sqliteFile = dir.filePath(QStringLiteral("data/Kestrum.db"));
        }
        QElapsedTimer timer;
        timer.start();
        try {
            openShopDatabase(options);
            QFAIL("the start-up must fail");
        } catch (const StartupError& e) {
            QCOMPARE(e.stage(), StartupStage::Connect);
            QVERIFY(!e.message().isEmpty());
        }
        QVERIFY(timer.elapsed() < 10000);
    }

    // On PostgreSQL, opening creates the shop's catalog and seeds it.
    void serverCatalogIsCreatedWhenMissing() {
        if (test::testEngine() != Engine::Postgresql) QSKIP("server catalogs only");
        TestShop shop;  // its catalog does not exist before the first start
        auto db = shop.open();
        QCOMPARE(db->catalog(), shop.settings().catalog);
        QCOMPARE(count(*db, QStringLiteral("users")), 1);
    }

    // "Windows" sign-in on a server: no login name or password, the connection goes
    // over the server's local socket and the server names the operating-system account
    // (peer sign-in). The test server accepts only peer sign-in on its socket.
    void osAccountSignsInOverTheLocalSocket() {
        if (test::testEngine() != Engine::Postgresql) QSKIP("server sign-in only");
        const QString socketFolder = qEnvironmentVariable("TAVRIX_TEST_PG_SOCKET");
        if (socketFolder.isEmpty()) {
            if (qEnvironmentVariableIsSet("TAVRIX_TEST_REQUIRE_PG"))
                QFAIL("TAVRIX_TEST_PG_SOCKET is not set");
            QSKIP("no socket folder of the test server");
        }
        // The effective user's account name is the role that peer sign-in expects.
        const passwd* account = getpwuid(geteuid());
        QVERIFY(account);
        const QString osUser = QString::fromLocal8Bit(account->pw_name);
        // The name is put into CREATE ROLE inside quotes, so only a plain identifier is accepted.
        QVERIFY2(isValidCatalogName(osUser), "the account name is not a plain identifier");
        TestShop shop;
        {
            // The account needs a role of its own name that may create the shop database.
            auto admin = Database::open(shop.settings(), QStringLiteral("postgres"));
            // The role is created only when missing, so repeated runs do not fail on an existing
            // role.
            if (!admin->scalar(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = ?"), {osUser})
                     .isValid())
                admin->execDirect(QStringLiteral("CREATE ROLE \"%1\" LOGIN CREATEDB").arg(osUser));
        }
        // The server name becomes the socket folder, with Windows sign-in on and no login name.
        QVERIFY(shop.options().write({{QStringLiteral("SqlServer/Name"), socketFolder},
                                      {QStringLiteral("SqlServer/Windows"), 1},
                                      {QStringLiteral("SqlServer/LoginName"), QString()}}));
        QVERIFY(shop.settings().windowsSignIn);
        auto db = shop.open();
        QCOMPARE(db->scalar(QStringLiteral("SELECT current_user")).toString(), osUser);
        // Over a local socket inet_server_addr() returns NULL, which shows that the connection did
        // not use TCP.
        QVERIFY(db->scalar(QStringLiteral("SELECT inet_server_addr()")).isNull());  // the socket
        QCOMPARE(count(*db, QStringLiteral("users")), 1);
        // The peer connection is closed before the refused attempt below.
        db.reset();

        // SQL sign-in naming another account over the same socket is refused: the
        // success above came from the account, not from an open door.
        if (osUser != u"postgres") {
            ConnectionSettings asOther = shop.settings();
            asOther.windowsSignIn = false;
            asOther.loginName = QStringLiteral("postgres");
            QVERIFY_THROWS_EXCEPTION(DbError, Database::open(asOther));
        }
    }

    // On SQLite the file sits in the home's data folder and runs in WAL journal mode with
    // synchronous set to 2 (FULL).
    void embeddedFileLivesInTheHomeDataFolder() {
        if (test::testEngine() != Engine::Sqlite) QSKIP("embedded only");
        TestShop shop;
        shop.open();
        QVERIFY(QFile::exists(shop.home().dataDir() + QStringLiteral("/Kestrum.db")));
        auto db = shop.open();
        QCOMPARE(db->scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
        QCOMPARE(db->scalar(QStringLiteral("PRAGMA synchronous")).toInt(), 2);
    }

private:
    // The shop shared by the everyTableAndColumn rows; it lives from initTestCase to
    // cleanupTestCase.
    std::unique_ptr<TestShop> m_shared;
};

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
