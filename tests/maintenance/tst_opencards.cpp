/*
 * Checks that OpenCards lists the cards whose state is not 3, filtered by an optional state and an
 * optional from-date, and ordered by date and then by card number. It also checks that each row
 * carries the customer name and the state text. Both tests read the same eight cards, which
 * addCards writes straight into the tables in mixed order inside one write transaction. The data
 * rows of filters use -1 and an invalid date to mean that no filter is set.
 */
#include "core/Transaction.h"
#include "maintenance/OpenCards.h"
#include "support/TestShop.h"

#include <QSqlQuery>

using namespace tavrix;
using test::TestShop;

namespace {

// Reads back the key the database generates through RETURNING. q.next() must run first, or
// value(0) has no row to read. Both customers are given Customer = 1.
Guid addCustomer(Database& db, const QString& name) {
    QSqlQuery q = db.exec(QStringLiteral("INSERT INTO Customer00(Customer, cname) VALUES(1, ?) "
                                         "RETURNING guid"),
                          {name});
    q.next();
    return Guid::fromText(q.value(0).toString());
}

// Writes the card row directly, without the card-saving code, so the test alone decides each
// card's number, date and state. Every card gets the same guidBill key.
void addCard(Database& db, int num, const Guid& customer, const QDate& from, int state) {
    db.exec(QStringLiteral("INSERT INTO Conserving00(Num, GuidCoustomer, FromDate, WorkStat, guidBill) "
                           "VALUES(?, ?, ?, ?, ?)"),
            {num, customer, from, state, Guid::reserved(11)});
}

const QDate kMarch1(2026, 3, 1), kMarch2(2026, 3, 2);

// Cards 1..8, entered out of order: states and dates mixed, one of a customer
// that does not exist, two delivered.
void addCards(Database& db) {
    writeTransaction(db, [&] {
        const Guid ali = addCustomer(db, QStringLiteral(" علي حسن  "));
        const Guid huda = addCustomer(db, QStringLiteral("هدى"));
        addCard(db, 5, ali, kMarch2, 1);
        addCard(db, 2, huda, kMarch2, 0);
        addCard(db, 7, ali, kMarch1, 2);
        addCard(db, 1, huda, kMarch1, 1);
        // Card 3 points at a key that no Customer00 row holds. It must still be listed, with an
        // empty customer name.
        addCard(db, 3, Guid::reserved(99), kMarch1, 0);
        // Cards 4 and 6 have state 3, and no filter may ever return them.
        addCard(db, 4, ali, kMarch1, 3);
        addCard(db, 6, huda, kMarch2, 3);
        addCard(db, 8, huda, kMarch2, 2);
    });
}

}  // namespace

class TestOpenCards : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TAVRIX_REQUIRE_ENGINE(); }

    void filters_data() {
        QTest::addColumn<int>("state");  // -1: every open state
        QTest::addColumn<QDate>("date");  // invalid: every date
        QTest::addColumn<QList<int>>("nums");
        // The expected order is by date, then by number. Cards 1, 3 and 7 are from the 1st, and
        // cards 2, 5 and 8 are from the 2nd; cards 4 and 6 drop out because they are state 3.
        QTest::newRow("all open cards") << -1 << QDate() << QList<int>{1, 3, 7, 2, 5, 8};
        QTest::newRow("finished") << 0 << QDate() << QList<int>{3, 2};
        QTest::newRow("under repair") << 1 << QDate() << QList<int>{1, 5};
        QTest::newRow("waiting") << 2 << QDate() << QList<int>{7, 8};
        QTest::newRow("all open on the 2nd") << -1 << kMarch2 << QList<int>{2, 5, 8};
        QTest::newRow("waiting on the 1st") << 2 << kMarch1 << QList<int>{7};
        QTest::newRow("a day without cards") << -1 << QDate(2026, 3, 3) << QList<int>{};
    }
    void filters() {
        QFETCH(int, state);
        QFETCH(QDate, date);
        QFETCH(QList<int>, nums);
        TestShop shop;
        addCards(shop.db());
        OpenCardFilter filter;
        // The fields stay unset for -1 or an invalid date, which leaves that filter off.
        if (state >= 0) filter.state = CardState(state);
        if (date.isValid()) filter.fromDate = date;
        QList<int> got;
        for (const OpenCard& c : OpenCards(shop.db()).list(filter)) {
            // Checks each row apart from the expected list, so a state-3 card fails here even if
            // the numbers happened to match.
            QVERIFY(c.workStat != 3);
            got << c.num;
        }
        QCOMPARE(got, nums);
    }

    void cardRows() {
        TestShop shop;
        addCards(shop.db());
        // An empty filter returns all six open cards.
        const QList<OpenCard> cards = OpenCards(shop.db()).list({});
        QCOMPARE(cards.size(), 6);
        QCOMPARE(cards[0].num, 1);
        QCOMPARE(cards[0].customerName, QStringLiteral("هدى"));
        QCOMPARE(cards[0].fromDate, kMarch1);
        QCOMPARE(cards[0].stateText, QStringLiteral("قيد الصيانة"));
        QCOMPARE(cards[1].num, 3);
        QCOMPARE(cards[1].customerName, QString());  // its customer does not exist
        QCOMPARE(cards[1].stateText, QStringLiteral("منتهي"));
        // Card 7's customer was stored with spaces around the name, and the name comes back
        // trimmed.
        QCOMPARE(cards[2].customerName, QStringLiteral("علي حسن"));
        QCOMPARE(cards[2].stateText, QStringLiteral("انتظار"));
        // The row's guid must be the key actually stored for card 7, not one that was made up.
        QCOMPARE(shop.db().scalar(QStringLiteral("SELECT guid FROM Conserving00 WHERE Num = 7")).toString(),
                 cards[2].guid.text());
    }
};

QTEST_GUILESS_MAIN(TestOpenCards)
#include "tst_opencards.moc"
