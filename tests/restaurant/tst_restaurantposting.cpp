// Posting the food bills to the accounts: the invoice's lines and money, which bills are
// taken, the refusals, a failure at each statement, and the value of the invoice against
// a small reference model over random bills.
#include "../trading/FailureTrigger.h"
#include "RestaurantFixture.h"
#include "accounts/AccountBalance.h"
#include "core/Numbers.h"
#include "manufacturing/BillsOfMaterials.h"
#include "restaurant/RestaurantPosting.h"
#include "trading/InvoiceStore.h"

#include <QRandomGenerator>
#include <QTest>

#include <map>

using namespace tavrix;
using namespace tavrix::restaurant;
using namespace tavrix::test;

namespace {

// The restaurant with what the posting needs: a depot numbered 1, a profit material,
// two components and a grill plate made of 2 A and 0.5 B.
struct PostingWorld : Restaurant {
    Guid depot = addDepot(db, 1);
    Guid profit = addDish(db, QStringLiteral("90"), QStringLiteral("ارباح التصنيع"), 0);
    Guid partA = component(QStringLiteral("91"), QStringLiteral("لحم"), 4);
    Guid partB = component(QStringLiteral("92"), QStringLiteral("خبز"), 10);
    Guid grill = addDish(db, QStringLiteral("93"), QStringLiteral("صحن مشاوي"), 20);
    Guid user = Guid::fromText(db.scalar(QStringLiteral("SELECT guid FROM users")).toString());

    PostingWorld() {
        db.exec(QStringLiteral("UPDATE Option_Table SET winingsAcountGuid = ?"), {profit});
        manufacturing::BomDraft d;
        d.material = grill;
        d.rows = {{1, partA, QStringLiteral("2"), {}}, {2, partB, QStringLiteral("0.5"), {}}};
        manufacturing::BillsOfMaterials(db).save(d);
    }
    Guid component(const QString& number, const QString& name, double price1) {
        MaterialSpec s;
        s.number = number;
        s.name = name;
        s.price1 = price1;
        return addMaterial(db, s).guid;
    }
    // A bill saved and, for a table, closed.
    Guid closedBill(int table, QList<FoodBillLine> lines, double discount = 0) {
        const Guid g = bills.save(draft(table, std::move(lines), discount)).guid;
        if (table > 0) bills.closeTable(table);
        return g;
    }
    int travel(const Guid& bill) {
        return db.scalar(QStringLiteral("SELECT IsTravel FROM FoodAu00 WHERE guid = ?"), {bill}).toInt();
    }
    PostingResult post() { return RestaurantPosting(db).post(user); }
    QStringList everything() {
        return tableRows(db, {QStringLiteral("SELECT guid, ordernum, num, typef FROM Au00"),
                              QStringLiteral("SELECT guid, pguid, matguid, amount, price FROM pu00"),
                              QStringLiteral("SELECT guid, lines FROM DocumentSums00"),
                              QStringLiteral("SELECT matguid, depguid, q1 FROM StockSums00"),
                              QStringLiteral("SELECT matguid, depotguid, amount FROM MaterialAmounts00"),
                              QStringLiteral("SELECT guid, IsTravel, IsOpen FROM FoodAu00")});
    }
};

struct PostedLine {
    Guid material;
    double amount;
    double price;
};

QList<PostedLine> invoiceLines(Database& db, const Guid& invoice) {
    QList<PostedLine> lines;
    const std::optional<LoadedInvoice> loaded = InvoiceStore(db).load(invoice);
    for (const LoadedLine& l : loaded->lines)
        lines << PostedLine{l.line.material, l.line.amount, l.line.price};
    return lines;
}

}  // namespace

class TestRestaurantPosting : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { TAVRIX_REQUIRE_ENGINE(); }

    // Three grill plates post their components (6 A at 4, 1.5 B at 10: C = 39) and the
    // profit line takes the rest of what they sold for.
    void manufacturedDish() {
        PostingWorld w;
        w.closedBill(1, {foodLine(w.grill, 3, 20)});
        const PostingResult r = w.post();
        const QList<PostedLine> lines = invoiceLines(w.db, r.invoice);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0].material, w.partA);
        QCOMPARE(lines[0].amount, 6.0);
        QCOMPARE(lines[0].price, 4.0);
        QCOMPARE(lines[1].material, w.partB);
        QCOMPARE(lines[1].amount, 1.5);
        QCOMPARE(lines[1].price, 10.0);
        QCOMPARE(lines[2].material, w.profit);
        QCOMPARE(lines[2].amount, 1.0);
        QCOMPARE(lines[2].price, 60.0 - 39.0);
        QCOMPARE(AccountBalances(w.db).documentValue(r.invoice), 60.0);
    }

    // Two closed table bills and a take-away bill make one invoice and are all marked;
    // the open bill stays as it was. The invoice is a sales document of today on depot 1,
    // listed with the sales invoices, and no stock balance moves.
    void takesClosedAndTakeAway() {
        PostingWorld w;
        const Guid t1 = w.closedBill(1, {foodLine(w.kebab, 2, 3.5), foodLine(w.tea, 1, 1.25)}, 1);
        const Guid t2 = w.closedBill(2, {foodLine(w.hummus, 1, 4)});
        const Guid away = w.closedBill(-1, {foodLine(w.kebab, 1, 3.5)}, 0.5);
        const Guid open = w.bills.save(w.draft(3, {foodLine(w.tea, 5, 1.25)})).guid;
        const QStringList balances =
            tableRows(w.db, {QStringLiteral("SELECT matguid, depotguid, amount FROM MaterialAmounts00")});

        const PostingResult r = w.post();
        QCOMPARE(r.bills, 3);
        for (const Guid& b : {t1, t2, away}) QCOMPARE(w.travel(b), 1);
        QCOMPARE(w.travel(open), 0);

        QSqlQuery h = w.db.exec(QStringLiteral("SELECT typef, ch, typepay, cguid, depGuid, tdate, valdate, chdate, "
                                               "po, bdisc, pr, notes, userguid, ordernum FROM Au00 WHERE guid = ?"),
                                {r.invoice});
        QVERIFY(h.next());
        QCOMPARE(h.value(0).toInt(), 1);
        QCOMPARE(h.value(1).toInt(), 1);
        QCOMPARE(h.value(2).toInt(), 0);
        QCOMPARE(Guid::fromText(h.value(3).toString()), reserved::restaurantPosting());
        QCOMPARE(Guid::fromText(h.value(4).toString()), w.depot);
        for (int i : {5, 6, 7}) QCOMPARE(h.value(i).toString().left(10), formatDate(QDate::currentDate()));
        QCOMPARE(h.value(8).toDouble(), 0.0);
        QCOMPARE(h.value(9).toDouble(), 0.0);
        QCOMPARE(h.value(10).toDouble(), 1.5);
        QCOMPARE(h.value(11).toString(), restaurantNote());
        QCOMPARE(Guid::fromText(h.value(12).toString()), w.user);
        QCOMPARE(h.value(13).toString(), r.number);
        // Dish lines by name, no profit line without a manufactured dish.
        const QList<PostedLine> lines = invoiceLines(w.db, r.invoice);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0].material, w.hummus);
        QCOMPARE(lines[1].material, w.tea);
        QCOMPARE(lines[2].material, w.kebab);
        QCOMPARE(lines[2].amount, 3.0);
        QCOMPARE(lines[2].price, 3.5);
        QCOMPARE(AccountBalances(w.db).documentValue(r.invoice), 7 + 1.25 - 1 + 4 + 3.5 - 0.5);

        InvoiceStore store(w.db);
        QCOMPARE(store.navigate(DocumentKind::SalesInvoice, NavigationMove::Last)->guid, r.invoice);
        QCOMPARE(tableRows(w.db, {QStringLiteral("SELECT matguid, depotguid, amount FROM MaterialAmounts00")}),
                 balances);
        QCOMPARE(w.db.scalar(QStringLiteral("SELECT COUNT(*) FROM pu00 WHERE pguid = ? AND depGuid = ?"),
                             {r.invoice, w.depot}).toInt(),
                 3);
        // A second posting finds nothing.
        QVERIFY_THROWS_EXCEPTION(UserError, w.post());
        try {
            w.post();
        } catch (const UserError& e) {
            QCOMPARE(e.message(), posting_text::nothingToPost());
        }
    }

    // One dish on several lines at several prices: one line of the whole quantity at the
    // price that keeps its value.
    void oneDishSeveralPrices() {
        PostingWorld w;
        w.closedBill(1, {foodLine(w.kebab, 2, 3), foodLine(w.kebab, 1, 6)});
        w.closedBill(-1, {foodLine(w.kebab, 1, 2)});
        const PostingResult r = w.post();
        const QList<PostedLine> lines = invoiceLines(w.db, r.invoice);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0].amount, 4.0);
        QCOMPARE(lines[0].price, 14.0 / 4);
        QCOMPARE(AccountBalances(w.db).documentValue(r.invoice), 14.0);
    }

    void refusals_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        QTest::newRow("profit material unset") << "UPDATE Option_Table SET winingsAcountGuid = NULL"
                                               << posting_text::noProfitMaterial();
        QTest::newRow("profit material gone") << "DELETE FROM mat00 WHERE matnum = '90'"
                                              << posting_text::noProfitMaterial();
        QTest::newRow("nothing to post") << "UPDATE FoodAu00 SET IsTravel = 1" << posting_text::nothingToPost();
        QTest::newRow("no depot 1") << "UPDATE Depot00 SET nnum = 2" << posting_text::noDepotOne();
        QTest::newRow("dish gone") << "DELETE FROM mat00 WHERE matnum = '2'" << posting_text::missingMaterial(2);
        QTest::newRow("component gone") << "DELETE FROM mat00 WHERE matnum = '92'" << posting_text::missingMaterial(3);
    }
    void refusals() {
        QFETCH(QString, change);
        QFETCH(QString, message);
        PostingWorld w;
        w.closedBill(1, {foodLine(w.kebab, 1, 3.5)});
        w.closedBill(2, {foodLine(w.hummus, 1, 4)});
        w.closedBill(-1, {foodLine(w.grill, 1, 20), foodLine(w.hummus, 1, 4)});
        w.db.exec(change);
        const QStringList before = w.everything();
        try {
            w.post();
            QFAIL("the posting was not refused");
        } catch (const PostingError& e) {
            QFAIL(qPrintable(e.detail()));
        } catch (const UserError& e) {
            QCOMPARE(e.message(), message);
        }
        QCOMPARE(w.everything(), before);
    }

    // A failure at any statement of the posting leaves nothing and says so.
    void failureAtEachStatement_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("condition");
        QTest::newRow("invoice header") << "Au00" << "NEW.typef = 1";
        QTest::newRow("second line") << "pu00" << "NEW.num = 2";
        QTest::newRow("profit line") << "pu00" << "NEW.num = 4";
        QTest::newRow("document sum") << "DocumentSums00" << "1 = 1";
        QTest::newRow("marking a bill") << "FoodAu00" << "NEW.IsTravel = 1 AND NEW.Num = 2";
    }
    void failureAtEachStatement() {
        QFETCH(QString, table);
        QFETCH(QString, condition);
        PostingWorld w;
        w.closedBill(1, {foodLine(w.kebab, 1, 3.5)});
        w.closedBill(-1, {foodLine(w.grill, 1, 20)});
        addFailureTrigger(w.db, table, condition);
        const QStringList before = w.everything();
        try {
            w.post();
            QFAIL("the posting did not fail");
        } catch (const PostingError& e) {
            QCOMPARE(e.message(), posting_text::failed());
            QVERIFY2(e.detail().contains(QStringLiteral("injected failure")), qPrintable(e.detail()));
        }
        QCOMPARE(w.everything(), before);
    }

    // Over random bills the invoice is worth the sum of the nets of the bills taken and
    // posts, per dish, the quantities of the marked bills; open bills stay out.
    void valueMatchesReference() {
        for (quint32 seed : {1u, 2u, 3u}) {
            PostingWorld w;
            QRandomGenerator rnd(seed);
            const QList<Guid> dishes{w.kebab, w.hummus, w.tea, w.grill};
            double expected = 0;
            std::map<QString, double> sold;  // by dish key
            for (int b = 0; b < 12; ++b) {
                const int kind = rnd.bounded(3);  // 0 take-away, 1 closed, 2 left open
                const int table = kind == 0 ? -1 : b + 1;
                QList<FoodBillLine> lines;
                double net = 0;
                for (int i = rnd.bounded(1, 6); i > 0; --i) {
                    const Guid dish = dishes[rnd.bounded(int(dishes.size()))];
                    const double amount = rnd.bounded(1, 40) / 10.0;
                    const double price = rnd.bounded(0, 2000) / 100.0;
                    lines << foodLine(dish, amount, price);
                    net += amount * price;
                    if (kind != 2) sold[dish.text()] += amount;
                }
                const double discount = rnd.bounded(0, 300) / 100.0;
                w.bills.save(w.draft(table, lines, discount));
                if (kind == 1) w.bills.closeTable(table);
                if (kind != 2) expected += net - discount;
            }
            if (sold.empty()) continue;
            const PostingResult r = w.post();
            QVERIFY(qAbs(AccountBalances(w.db).documentValue(r.invoice) - expected) < 1e-6);
            // Quantities per dish (the grill's posted as its components: 2 A per plate).
            std::map<QString, double> posted;
            for (const PostedLine& l : invoiceLines(w.db, r.invoice)) posted[l.material.text()] += l.amount;
            for (const Guid& d : {w.kebab, w.hummus, w.tea})
                QVERIFY(qAbs(posted[d.text()] - sold[d.text()]) < 1e-9);
            QVERIFY(qAbs(posted[w.partA.text()] - roundHalfEven(2 * sold[w.grill.text()], 3)) < 1e-9);
            QCOMPARE(w.db.scalar(QStringLiteral("SELECT COUNT(*) FROM FoodAu00 WHERE IsTravel = 0 AND IsOpen <> 1"))
                         .toInt(),
                     0);
        }
    }

    // The lines' arithmetic alone: plain dishes at V / A (0 for no quantity), components,
    // and the profit line only with a manufactured dish.
    void linesArithmetic() {
        const Guid a = Guid::reserved(50), b = Guid::reserved(51), p = Guid::reserved(52);
        QList<PostingLine> lines = postingLines({DishTotal{a, {}, 3, 14, 1}, DishTotal{b, {}, 0, 0, 1}}, {}, p);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0].price, 14.0 / 3);
        QCOMPARE(lines[1].price, 0.0);
        lines = postingLines({}, {ManufacturedDish{DishTotal{a, {}, 1, 5, 1}, {ComponentLine{b, 1.5, 4}}}}, p);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[1].material, p);
        QCOMPARE(lines[1].price, -1.0);  // sold below the components' cost
    }
};

QTEST_GUILESS_MAIN(TestRestaurantPosting)
#include "tst_restaurantposting.moc"
