// Payments on both engines: recording, listing, correcting all or nothing, deleting, and
// every refusal writing nothing.
#include "AccountFixture.h"
#include "accounts/PaymentStore.h"
#include "catalogue/Materials.h"
#include "core/UserError.h"
#include "support/TestShop.h"

using namespace tavrix;
using namespace tavrix::test;

namespace {

// Runs work and returns the UserError message it throws, or an empty string when nothing is
// thrown; any other exception propagates and fails the test.
QString refusal(const std::function<void()>& work) {
    try {
        work();
    } catch (const UserError& e) {
        return e.message();
    }
    return {};
}

// Row count of the payments table, used after each refusal to show that nothing was written.
int paymentCount(Database& db) {
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM PayT00")).toInt();
}

}  // namespace

class TestPayments : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TAVRIX_REQUIRE_ENGINE(); }

    // A payment takes the account's own kind, the trimmed notes and the user; the list
    // runs by date, then key.
    void addAndList() {
        TestShop shop;
        Database& db = shop.db();
        const Guid supplier = addAccount(db, 0, 0);
        PaymentStore store(db);
        // Added first but dated later, so it must come second in the list; the padded amount "
        // 12.5 " is still read as 12.5.
        const Guid late = store.add(supplier, QStringLiteral(" 12.5 "), QDate(2026, 3, 2),
                                    QStringLiteral("  شيك "), cashier());
        const Guid early =
            store.add(supplier, QStringLiteral("7"), QDate(2026, 3, 1), QString(), cashier());
        const QList<Payment> list = store.list(supplier);
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[0].guid, early);
        QCOMPARE(list[1].guid, late);
        QCOMPARE(list[1].amount, 12.5);
        // Account kind 0 was passed to addAccount, so the payment carries customer 0.
        QCOMPARE(list[1].customer, 0);
        QCOMPARE(list[1].notes, QStringLiteral("شيك"));
        QCOMPARE(list[1].date, QDate(2026, 3, 2));
        QCOMPARE(list[1].user, cashier().guid);
        QCOMPARE(list[1].account, supplier);
        // A fresh account with no payments yields an empty list, not the other account's rows.
        QVERIFY(store.list(addAccount(db, 1, 0)).isEmpty());
    }

    // Each refusal names what is wrong and writes nothing.
    void refusals_data() {
        QTest::addColumn<bool>("account");
        QTest::addColumn<QString>("amount");
        // Only a length is stored; the test builds a notes string of that many 'x' characters.
        QTest::addColumn<int>("notes");  // length
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QString>("message");
        QTest::newRow("no account")
            << false << "5" << 0 << true << payment_messages::accountMissing();
        QTest::newRow("empty amount")
            << true << "  " << 0 << true << payment_messages::amountMissing();
        QTest::newRow("not a number")
            << true << "12a" << 0 << true
            << catalogue::materialMessages::notNumber(QStringLiteral("المبلغ المدفوع"));
        QTest::newRow("notes too long")
            << true << "5" << kPaymentNotesLimit + 1 << true << payment_messages::notesTooLong();
        QTest::newRow("no payments flag")
            << true << "5" << 0 << false << payment_messages::notAllowed();
    }
    void refusals() {
        QFETCH(bool, account);
        QFETCH(QString, amount);
        QFETCH(int, notes);
        QFETCH(bool, allowed);
        QFETCH(QString, message);
        TestShop shop;
        Database& db = shop.db();
        // With no account the add receives a null Guid.
        const Guid g = account ? addAccount(db, 1, 0) : Guid();
        QCOMPARE(refusal([&] {
                     PaymentStore(db).add(g, amount, QDate(2026, 1, 1), QString(notes, u'x'),
                                          cashier(allowed));
                 }),
                 message);
        QCOMPARE(paymentCount(db), 0);
    }

    void unknownAccount() {
        TestShop shop;
        Database& db = shop.db();
        QCOMPARE(refusal([&] {
                     // A well-formed key that matches no stored account.
                     PaymentStore(db).add(Guid::fromText(u"{12345678-1234-1234-1234-123456789012}"),
                                          QStringLiteral("5"), QDate(2026, 1, 1), {}, cashier());
                 }),
                 payment_messages::unknownAccount());
        QCOMPARE(paymentCount(db), 0);
        // A real account with notes exactly at kPaymentNotesLimit is accepted and returns a
        // non-null key.
        QCOMPARE(PaymentStore(db)
                     .add(addAccount(db, 1, 0), QStringLiteral("200"), QDate(2026, 1, 1),
                          QString(kPaymentNotesLimit, u'x'), cashier())
                     .isNull(),
                 false);
    }

    // Corrections: an emptied cell saves 0, only changed rows are written, and a bad
    // cell, a payment changed elsewhere or one deleted elsewhere refuses the whole
    // correction.
    void correct() {
        TestShop shop;
        Database& db = shop.db();
        const Guid c = addAccount(db, 1, 0);
        // Three payments of 50, 20 and 9 on a kind 1 account.
        const Guid a = addPayment(db, c, 50, 1), b = addPayment(db, c, 20, 1),
                   d = addPayment(db, c, 9, 1);
        PaymentStore store(db);
        auto amountOf = [&](const Guid& g) {
            return db.scalar(QStringLiteral("SELECT amount FROM PayT00 WHERE guid = ?"), {g})
                .toDouble();
        };
        auto userOf = [&](const Guid& g) {
            return Guid::fromText(
                db.scalar(QStringLiteral("SELECT userguid FROM PayT00 WHERE guid = ?"), {g})
                    .toString());
        };

        // A bad cell in the last row: nothing saved, the row named.
        QCOMPARE(refusal([&] {
                     // Each row is {key, amount as loaded, cell text}; the third cell "9x" is bad,
                     // so the refusal names row 3 and the valid changes before it are dropped too.
                     store.correct({{a, 50.0, QStringLiteral("")},
                                    {b, 20.0, QStringLiteral("25")},
                                    {d, 9.0, QStringLiteral("9x")}},
                                   cashier());
                 }),
                 payment_messages::notNumberInRow(3));
        QCOMPARE(amountOf(a), 50.0);
        QCOMPARE(amountOf(b), 20.0);

        // Returns 2: a's emptied cell saves 0 and d becomes 9.5, while b's "20" equals its loaded
        // 20 and is skipped.
        QCOMPARE(store.correct({{a, 50.0, QStringLiteral("")},
                                {b, 20.0, QStringLiteral("20")},
                                {d, 9.0, QStringLiteral("9.5")}},
                               cashier()),
                 2);
        QCOMPARE(amountOf(a), 0.0);
        QCOMPARE(amountOf(d), 9.5);
        QCOMPARE(userOf(a), cashier().guid);
        QCOMPARE(userOf(b), Guid::zero());  // unchanged, not rewritten

        // Another workstation changed b since it was loaded at 20; a is fine: neither saved.
        db.exec(QStringLiteral("UPDATE PayT00 SET amount = 21 WHERE guid = ?"), {b});
        QCOMPARE(refusal([&] {
                     // Row a's loaded 0 still matches, but b was loaded at 20 and now holds 21, so
                     // row 2 is named and a's change to 1 is rolled back as well.
                     store.correct({{a, 0.0, QStringLiteral("1")}, {b, 20.0, QStringLiteral("30")}},
                                   cashier());
                 }),
                 payment_messages::changedElsewhere(2));
        QCOMPARE(amountOf(a), 0.0);
        QCOMPARE(amountOf(b), 21.0);

        // Deleted elsewhere: refused too.
        db.exec(QStringLiteral("DELETE FROM PayT00 WHERE guid = ?"), {d});
        QCOMPARE(refusal([&] {
                     store.correct({{d, 9.5, QStringLiteral("3")}}, cashier());
                 }),
                 payment_messages::changedElsewhere(1));
        QCOMPARE(refusal([&] {
                     // A user without the flag is refused even for a valid change.
                     store.correct({{a, 0.0, QStringLiteral("3")}}, cashier(false));
                 }),
                 payment_messages::notAllowed());
    }

    void remove() {
        TestShop shop;
        Database& db = shop.db();
        const Guid c = addAccount(db, 1, 0);
        const Guid a = addPayment(db, c, 50, 1), b = addPayment(db, c, 20, 1);
        PaymentStore store(db);
        // The refusal for a user without the flag comes before any delete, so both payments are
        // still there.
        QCOMPARE(refusal([&] { store.remove(a, cashier(false)); }), payment_messages::notAllowed());
        store.remove(a, cashier());
        QCOMPARE(store.list(c).size(), 1);
        QCOMPARE(store.list(c)[0].guid, b);
        // Deleting a key that no longer exists is refused as gone.
        QCOMPARE(refusal([&] { store.remove(a, cashier()); }), payment_messages::gone());
    }

    // The window's three figures: a customer's rounded to 2 decimals, a supplier's not.
    void figures_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("remaining");
        QTest::newRow("customer") << 1 << 10.12 << 7.01;
        // Paid is 3.11, so remaining is 10.1235 - 3.11 = 7.0135; for a customer both figures round
        // to 10.12 and 7.01.
        QTest::newRow("supplier") << 0 << 10.1235 << 7.0135;
    }
    void figures() {
        QFETCH(int, kind);
        QFETCH(double, total);
        QFETCH(double, remaining);
        TestShop shop;
        Database& db = shop.db();
        // The third argument, 10.1235, feeds the total figure.
        const Guid g = addAccount(db, kind, 10.1235);
        addPayment(db, g, 3.11, kind);
        const PaymentFigures f = paymentFigures(db, AccountKind(kind), g);
        // Compared with near() because the figures are computed doubles and may not match the
        // literals exactly.
        QVERIFY(near(f.total, total));
        QVERIFY(near(f.paid, 3.11));
        QVERIFY(near(f.remaining, remaining));
    }
};

QTEST_GUILESS_MAIN(TestPayments)
#include "tst_payments.moc"
