/*
 * Tests card search over a fixed world of three cards. It covers the refusals CardSearch::filter
 * raises when a box is ticked with nothing in it, and the cards each box finds alone and together.
 * It also checks that walking the card list built from the same filter visits the same cards in
 * the same order. The quick searches by name and by mobile prefix are checked against a customer
 * name holding a quote and LIKE wildcards.
 */
#include "CardWorld.h"

#include "maintenance/CardSearch.h"

#include <QSqlQuery>

using namespace tavrix;
using test::CardWorld;

namespace {

QList<int> numbers(const QList<FoundCard>& cards) {
    QList<int> n;
    for (const FoundCard& c : cards) n << c.num;
    return n;
}

// Returns the UserError message that filter raises, or an empty string when the boxes are
// accepted.
QString refusal(const CardSearchBoxes& boxes) {
    try {
        CardSearch::filter(boxes);
    } catch (const UserError& e) {
        return e.message();
    }
    return {};
}

// Three cards: received on the 1st, 2nd, 3rd, delivered (fdate) on the 20th, 10th, 15th.
struct SearchWorld : CardWorld {
    // A second customer whose name holds a quote, % and _, to show these are matched as plain
    // text.
    Guid other = test::addCounterparty(db, 1, 14, QStringLiteral("O'Neil %_"));
    QList<SavedCard> cards;
    SearchWorld() {
        db.exec(QStringLiteral("UPDATE Customer00 SET mob = ? WHERE guid = ?"), {QStringLiteral("0944111"), customer});
        db.exec(QStringLiteral("UPDATE Customer00 SET mob = ? WHERE guid = ?"), {QStringLiteral("0933222"), other});
        // Each pair is the receipt day and the delivery day. workStat is 0, 1 and 2 in turn, and
        // only the third card belongs to the other customer.
        const int days[][2] = {{1, 20}, {2, 10}, {3, 15}};
        for (int i = 0; i < 3; ++i) {
            CardDraft d = draft();
            d.fromDate = QDate(2026, 12, days[i][0]);
            d.deliveryDate = QDate(2026, 12, days[i][1]);
            d.workStat = i;
            if (i == 2) d.customer = other;
            cards << save(d);
        }
    }
};

}  // namespace

class TestCardSearch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TAVRIX_REQUIRE_ENGINE(); }

    void checks_data() {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("message");
        QTest::newRow("customer box without customer") << 1 << "ادخل اسم الزبون";
        QTest::newRow("model box without model") << 4 << "ادخل نوع القطعة";
        QTest::newRow("number box empty") << 5 << "ادخل رقم البطاقة";
    }
    void checks() {
        QFETCH(int, box);
        QFETCH(QString, message);
        CardSearchBoxes b;
        b.byCustomer = box == 1;
        b.byModel = box == 4;
        b.byNumber = box == 5;
        // A blank number counts as empty, so the number box is refused as well.
        b.number = QStringLiteral(" ");
        QCOMPARE(refusal(b), message);
    }

    void filters_data() {
        QTest::addColumn<int>("box");
        QTest::addColumn<QList<int>>("found");
        QTest::newRow("no box: every card by number") << 0 << QList<int>{1, 2, 3};
        // Delivery days 20, 10 and 15 against 5 to 15 December keep cards 2 and 3, so the end day
        // is included.
        QTest::newRow("delivery date, not receipt date") << 3 << QList<int>{2, 3};
        QTest::newRow("customer") << 1 << QList<int>{1, 2};
        QTest::newRow("state") << 2 << QList<int>{2};
        QTest::newRow("model") << 4 << QList<int>{1, 2, 3};
        QTest::newRow("number") << 5 << QList<int>{3};
        // Customer keeps cards 1 and 2, state 1 keeps card 2, the dates keep cards 2 and 3, and
        // the model keeps all three. Their intersection is card 2, and the number box stays off
        // here.
        QTest::newRow("every box: joined by and") << 6 << QList<int>{2};
    }
    // The filter's cards, and the card list the card window walks through them in the
    // same order.
    void filters() {
        QFETCH(int, box);
        QFETCH(QList<int>, found);
        SearchWorld w;
        CardSearchBoxes b;
        b.customer = w.customer;
        b.state = 1;
        // The receipt dates (1st to 3rd) all lie outside this period.
        b.from = QDate(2026, 12, 5);
        b.to = QDate(2026, 12, 15);
        b.model = w.model.guid;
        b.number = QStringLiteral("3");
        b.byCustomer = box == 1 || box == 6;
        b.byState = box == 2 || box == 6;
        b.byDates = box == 3 || box == 6;
        b.byModel = box == 4 || box == 6;
        b.byNumber = box == 5;
        const CardFilter f = CardSearch::filter(b);
        QCOMPARE(numbers(CardSearch(w.db).find(f)), found);

        const CardList list = CardSearch::listOf(f);
        QList<int> walked;
        // The walk stops when step returns the card it was given, which it does at the end of the
        // list.
        std::optional<Guid> at = w.store.first(list);
        while (at) {
            walked << w.load(*at).num;
            const std::optional<Guid> next = w.store.step(list, catalogue::Step::Next, at);
            if (next == at) break;
            at = next;
        }
        QCOMPARE(walked, found);
    }

    // A quote in a name is matched as typed (the text is bound); the mobile by its
    // prefix; device, fault and every state's text, "مسلم" too.
    void quick() {
        SearchWorld w;
        CardDraft delivered = w.draft();
        delivered.customer = w.other;
        delivered.workStat = 3;
        const SavedCard d = w.save(delivered);
        CardSearch s(w.db);
        // The query carries a % and still finds only the two cards of O'Neil %_, in card-number
        // order: card 3, waiting, and the new delivered card 4.
        const QList<QuickHit> byQuote = s.byName(QStringLiteral("O'Neil %"));
        QCOMPARE(byQuote.size(), 2);
        QCOMPARE(byQuote[0].card, w.cards[2].guid);
        QCOMPARE(byQuote[0].customerName, QStringLiteral("O'Neil %_"));
        QCOMPARE(byQuote[0].mobile, QStringLiteral("0933222"));
        QCOMPARE(byQuote[0].device, QStringLiteral("موبايل"));
        QCOMPARE(byQuote[0].fault, QStringLiteral("شاشة"));
        QCOMPARE(byQuote[0].state, QStringLiteral("انتظار"));
        QCOMPARE(byQuote[1].card, d.guid);
        QCOMPARE(byQuote[1].state, QStringLiteral("مسلم"));

        // 0944 is a prefix of the first customer's mobile, so it finds cards 1 and 2. Card 2's
        // state 1 has its own text.
        const QList<QuickHit> byMobile = s.byMobile(QStringLiteral("0944"));
        QCOMPARE(byMobile.size(), 2);
        QCOMPARE(byMobile[0].card, w.cards[0].guid);
        QCOMPARE(byMobile[1].state, QStringLiteral("قيد الصيانة"));
        // A name differing by one letter finds nothing, and so does an unknown mobile prefix.
        QVERIFY(s.byName(QStringLiteral("O'Neal")).isEmpty());
        QVERIFY(s.byMobile(QStringLiteral("0955")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCardSearch)
#include "tst_cardsearch.moc"
