// The demo shop's food bills: numbered after the stored ones, the newest open on the
// first tables (one each), the rest posted, every line a dish of the shop; the bills
// read back through the bill store as the windows read them.
#include "demo/DemoRestaurant.h"
#include "restaurant/FoodBills.h"
#include "support/TestShop.h"

#include <QSqlQuery>
#include <QTest>

using namespace tavrix;

class TestDemoRestaurant : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { TAVRIX_REQUIRE_ENGINE(); }

    void foodBills() {
        test::TestShop shop;
        Database& db = shop.db();
        const Guid admin = Guid::fromText(db.scalar(QStringLiteral("SELECT guid FROM users")).toString());
        demo::DemoSize size;
        size.materials = 30;
        size.documents = 5;
        demo::buildDemoShop(db, admin, size);
        demo::FoodBillsSize food;
        food.bills = 130;
        food.linesPerBill = 3;
        food.openTables = 6;
        QCOMPARE(demo::addFoodBills(db, food).lines, 390);
        food.bills = 10;
        food.posted = false;
        const demo::FoodBillsSummary more = demo::addFoodBills(db, food);
        QCOMPARE(more.open, 6);  // tables 7 to 12: the first six are taken

        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM FoodAu00")).toInt(), 140);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(DISTINCT Num) FROM FoodAu00")).toInt(), 140);
        QCOMPARE(db.scalar(QStringLiteral("SELECT MAX(Num) FROM FoodAu00")).toInt(), 140);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM FoodBu00 l LEFT JOIN mat00 m ON m.guid = l.matguid "
                                          "WHERE m.guid IS NULL")).toInt(),
                 0);
        restaurant::FoodBills bills(db);
        const QList<restaurant::OpenTable> open = bills.openTables();
        QCOMPARE(open.size(), 12);
        for (int i = 0; i < open.size(); ++i) QCOMPARE(open[i].table, i + 1);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM FoodAu00 WHERE IsTravel = 0 AND IsOpen <> 1")).toInt(), 4);
        const std::optional<restaurant::LoadedFoodBill> b = bills.openBillOf(3);
        QVERIFY(b);
        QCOMPARE(b->lines.size(), 3);
        QVERIFY(b->net() > 0);
        QVERIFY(!b->customerName.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestDemoRestaurant)
#include "tst_demorestaurant.moc"
