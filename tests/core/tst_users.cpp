/*
 * Tests UserStore against a fresh TestShop database that starts with one user holding every
 * permission. signIn checks how typed names and passwords are matched. The save tests add a user,
 * check that only an argon2id hash is stored, and then edit that user. refusedInput checks the
 * UserError message for missing input and that a refused save changes nothing. Each test builds
 * its own TestShop, so no state carries over between rows.
 */
#include "core/UserError.h"
#include "core/Users.h"
#include "support/TestShop.h"

using namespace tavrix;
using test::TestShop;

namespace {

// Builds a Permissions set with exactly the listed flag numbers turned on; an empty list gives a
// default-constructed set.
Permissions flags(std::initializer_list<int> on) {
    Permissions p;
    for (int n : on) p.setFlag(n, true);
    return p;
}

}  // namespace

class TestUsers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QTest calls initTestCase once before any test function of this class.
    void initTestCase() { TAVRIX_REQUIRE_ENGINE(); }

    // The first user "admin" / "tulop" against names and passwords as typed.
    void signIn_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("as stored") << "admin" << "tulop" << true;
        // Taken together, the rows show that the name matches regardless of case and surrounding
        // blanks, while the password is compared case-sensitively; a trailing blank after the
        // password is still accepted.
        QTest::newRow("name in capitals") << "ADMIN" << "tulop" << true;
        QTest::newRow("blanks around the name") << "  admin   " << "tulop" << true;
        QTest::newRow("blank after the password") << "admin" << "tulop " << true;
        QTest::newRow("wrong password") << "admin" << "tulop1" << false;
        QTest::newRow("password in capitals") << "admin" << "TULOP" << false;
        QTest::newRow("empty password") << "admin" << "" << false;
        QTest::newRow("unknown user") << "admn" << "tulop" << false;
    }
    void signIn() {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(bool, accepted);
        TestShop shop;
        const auto user = UserStore(shop.db()).signIn(name, password);
        QCOMPARE(user.has_value(), accepted);
        if (accepted) {
            // However the name was typed, the returned user carries the stored name and the full
            // permission set.
            QCOMPARE(user->username, QStringLiteral("admin"));
            QCOMPARE(user->permissions, Permissions::all());
        }
    }

    void newUserIsStoredWithAHashAndItsFlags() {
        TestShop shop;
        UserStore users(shop.db());
        // A null Guid makes save create a new user and return its new guid; the name is passed
        // with blanks around it, and the sign-in check below shows it is stored trimmed.
        const Guid guid = users.save({Guid(), QStringLiteral(" كريم "), QStringLiteral("s3cret"),
                                      flags({2, 17, 44})});
        QVERIFY(!guid.isNone());
        const QString stored =
            shop.db().scalar(QStringLiteral("SELECT password FROM users WHERE guid = ?"), {guid}).toString();
        // The password column holds an argon2id hash string, and the plain password appears
        // nowhere in it.
        QVERIFY(stored.startsWith(QStringLiteral("$argon2id$")));
        QVERIFY(!stored.contains(QStringLiteral("s3cret")));

        const auto user = users.signIn(QStringLiteral("كريم"), QStringLiteral("s3cret"));
        QVERIFY(user);
        QCOMPARE(user->guid, guid);
        QCOMPARE(user->username, QStringLiteral("كريم"));
        QCOMPARE(user->permissions, flags({2, 17, 44}));
        // Listed after the first user, in the order they were made.
        const QList<User> list = users.list();
        // Two users: the shop's first user plus the one just made.
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[0].username, QStringLiteral("admin"));
        QCOMPARE(list[1].guid, guid);
    }

    // An empty password keeps the stored one; a typed one replaces it.
    void savingAnExistingUser() {
        TestShop shop;
        UserStore users(shop.db());
        const Guid guid = users.save({Guid(), QStringLiteral("sara"), QStringLiteral("one"), flags({1})});
        // The name changes only in case, and signing in with the lower-case name still works
        // because names match regardless of case.
        users.save({guid, QStringLiteral("Sara"), QString(), flags({3, 4})});
        auto user = users.signIn(QStringLiteral("sara"), QStringLiteral("one"));
        QVERIFY(user);
        QCOMPARE(user->username, QStringLiteral("Sara"));
        QCOMPARE(user->permissions, flags({3, 4}));

        users.save({guid, QStringLiteral("Sara"), QStringLiteral("two"), flags({3, 4})});
        QVERIFY(!users.signIn(QStringLiteral("sara"), QStringLiteral("one")));
        QVERIFY(users.signIn(QStringLiteral("sara"), QStringLiteral("two")));
        // Updates add no rows: still the first user plus this one.
        QCOMPARE(users.list().size(), 2);
    }

    void refusedInput_data() {
        QTest::addColumn<bool>("existing");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("no name") << false << "   " << "x" << "ادخل اسم الحساب";
        // A password of one blank counts as no password for a new user.
        QTest::newRow("new user without password") << false << "ali" << " " << "ادخل كلمة المرور";
        // An existing user may leave the password empty, but an empty name is refused all the
        // same.
        QTest::newRow("existing user without name") << true << "" << "" << "ادخل اسم الحساب";
    }
    void refusedInput() {
        QFETCH(bool, existing);
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, message);
        TestShop shop;
        UserStore users(shop.db());
        // The existing case edits the first user, the only one in a fresh shop.
        const Guid guid = existing ? users.list().first().guid : Guid();
        try {
            users.save({guid, name, password, Permissions()});
            // Reached only if save did not throw; QFAIL ends the test here.
            QFAIL("the input was accepted");
        } catch (const UserError& e) {
            QCOMPARE(e.message(), message);
        }
        // After a refusal the store is unchanged: still one user, still with every permission,
        // although the row tried to save empty Permissions onto the first user.
        QCOMPARE(users.list().size(), 1);
        QCOMPARE(users.list().first().permissions, Permissions::all());
    }
};

QTEST_GUILESS_MAIN(TestUsers)
#include "tst_users.moc"
