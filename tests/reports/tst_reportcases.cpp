// The reports' own cases, each on a small shop written for it.
#include "ReportShop.h"
#include "core/Numbers.h"
#include "reports/ReportForms.h"
#include "support/TestShop.h"

#include <QTest>

using namespace tavrix;
using namespace tavrix::reports;
using test::ShopLine;

// Each case builds its own small shop. The TestShop and its database are made once, and init()
// clears every table before each case, so the rows of one case never reach another. day is the
// date most documents carry.
class ReportCases : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestShop> m_shop;
    Database* m_db = nullptr;
    const QDate day{2026, 2, 10};

    // Builds a new ReportShop on each call; it holds only the database reference.
    test::ReportShop shop() { return test::ReportShop{*m_db}; }

private Q_SLOTS:
    void initTestCase() {
        TAVRIX_REQUIRE_ENGINE();
        m_shop = std::make_unique<test::TestShop>();
        m_db = &m_shop->db();
    }
    void init() { shop().clear(); }
    void cleanupTestCase() { m_shop.reset(); }

    // 2 boxes of 12 with a gift of 1 in, 5 pieces out: 2 x 12 + 1 - 5 = 20; a line in a
    // unit the material lacks counts nothing (its gift neither); an order never counts.
    void stockQuantityCountsUnitsAndGifts() {
        auto s = shop();
        const Guid d1 = s.depot(1), d2 = s.depot(2), supplier = s.party(0, 1), customer = s.party(1, 2);
        const auto m = s.material(1, {}, 2.0005);
        const auto idle = s.material(2);
        // The goods in are 2 boxes with a gift of 1, plus a line in unit 0 of 7 with a gift of 3
        // that the report must ignore.
        s.document(0, supplier, day, 1, {ShopLine{m, 2, 2, 10, 1, d1}, ShopLine{m, 0, 7, 10, 3, d1}});
        s.document(1, customer, day, 1, {ShopLine{m, 1, 5, 3, 0, d1}});
        // ch 0 makes this sale of 100 an order. If it counted, the quantity would be 20 - 100 =
        // -80.
        s.document(1, customer, day, 2, {ShopLine{m, 1, 100, 3, 0, d1}}, 0);
        const StockQuantityData all = StockQuantityReport(*m_db).compute({});
        QCOMPARE(all.depots.size(), 2);
        QCOMPARE(all.depots[0].rows.size(), 2);  // every material in every depot, also at 0
        QCOMPARE(all.depots[0].rows[0].material, m.guid);
        QCOMPARE(all.depots[0].rows[0].quantity, 20.0);
        QCOMPARE(all.depots[0].rows[0].value, 40.0);  // 20 x round3(2.0005) = 20 x 2
        QCOMPARE(all.depots[0].rows[1].material, idle.guid);
        // The second depot, d2, has no lines at all and still lists the material at 0.
        QCOMPARE(all.depots[1].rows[0].quantity, 0.0);
        QCOMPARE(all.total, 40.0);
        // A second computation starts its total again.
        QCOMPARE(StockQuantityReport(*m_db).compute({}).total, 40.0);
        // Filtering on depot 2 and the idle material leaves one depot with one row.
        const StockQuantityData one = StockQuantityReport(*m_db).compute({d2, idle.guid, {}});
        QCOMPARE(one.depots.size(), 1);
        QCOMPARE(one.depots[0].rows.size(), 1);
        // An unknown depot gives no depots at all, not an empty one.
        QVERIFY(StockQuantityReport(*m_db).compute({Guid::reserved(55), {}, {}}).depots.isEmpty());
    }

    // A sale of 2 boxes shows 24 and counts 2; transfer legs show "." and their kinds.
    void depotMovementKinds() {
        auto s = shop();
        const Guid d1 = s.depot(1), d2 = s.depot(2), customer = s.party(1, 1), transfer = Guid::reserved(88);
        const auto m = s.material(1);
        // A purchase from the zero party is the opening stock: 50 pieces the day before.
        s.document(0, Guid::zero(), day.addDays(-1), 1, {ShopLine{m, 1, 50, 1, 0, d1}});
        s.document(1, customer, day, 7, {ShopLine{m, 2, 2, 10, 1, d1}});
        // The two legs of a transfer share a party and kTransferLegNumber: a sale-typed leg goes
        // out of d1 and a purchase-typed leg goes into d2.
        s.document(1, transfer, day, kTransferLegNumber, {ShopLine{m, 1, 4, 0, 0, d1}});
        s.document(0, transfer, day, kTransferLegNumber, {ShopLine{m, 1, 4, 0, 0, d2}});
        const auto groups = DepotMovementReport(*m_db).compute({day.addDays(-5), day, {}, {}});
        QCOMPARE(groups.size(), 2);
        const auto& first = groups[0].lines;
        QCOMPARE(first.size(), 3);
        QCOMPARE(movementKindText(first[0].kind), QStringLiteral("اول مدة"));
        QCOMPARE(documentNumberText(first[1].docnum), QStringLiteral("."));
        QCOMPARE(movementKindText(first[1].kind), QStringLiteral("مناقلة من"));
        // The sale of 2 boxes shows as 2 x 12 = 24 base units, with its gift kept apart.
        QCOMPARE(first[2].quantity, 24.0);
        QCOMPARE(first[2].gift, 1.0);
        QCOMPARE(movementKindText(first[2].kind), QStringLiteral("مبيع"));
        QCOMPARE(groups[0].sold, 6.0);  // 2 boxes + 4 pieces, as entered
        // The opening purchase counts as bought, while the incoming leg falls in depot 2's group.
        QCOMPARE(groups[0].bought, 50.0);
        QCOMPARE(movementKindText(groups[1].lines[0].kind), QStringLiteral("مناقلة إلى"));
        // A depot without lines is listed with totals of 0.
        const auto later = DepotMovementReport(*m_db).compute({day.addDays(1), day.addDays(2), {}, {}});
        QCOMPARE(later.size(), 2);
        QVERIFY(later[0].lines.isEmpty());
        QCOMPARE(later[0].sold, 0.0);
    }

    // The card starts from the opening stock before the period, which it does not list;
    // lines of one day all show the balance after all of them; a renamed unit keeps its history.
    void stockCardStartsFromOpeningStock() {
        auto s = shop();
        const Guid d1 = s.depot(1), d2 = s.depot(2), customer = s.party(1, 1), supplier = s.party(0, 2);
        const auto m = s.material(1);
        // The opening stock is 30 days back: 1 box = 12, with a gift of 5 that the balance leaves
        // out.
        s.document(0, Guid::zero(), day.addDays(-30), 1, {ShopLine{m, 2, 1, 1, 5, d1}});
        s.document(1, customer, day, 1, {ShopLine{m, 1, 3, 1, 0, d1}});
        // Depot 2 feeds the same card, so the card runs over all depots.
        s.document(0, supplier, day, 2, {ShopLine{m, 1, 1, 1, 0, d2}});
        s.document(1, customer, day.addDays(2), 2, {ShopLine{m, 1, 1, 1, 0, d2}});
        // Renaming unit 2 after the documents must not change the 12 counted for the opening box.
        m_db->exec(QStringLiteral("UPDATE mat00 SET unit2 = ? WHERE guid = ?"), {QStringLiteral("صندوق"), m.guid});
        const auto lines = StockCardReport(*m_db).compute(day.addDays(-1), day.addDays(5), m.guid);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0].stock, 10.0);  // 12 - 3 + 1, gifts aside
        // Counted line by line, the day's lines would read 12 - 3 = 9 or 12 + 1 = 13; both show 10
        // instead.
        QCOMPARE(lines[1].stock, 10.0);
        QCOMPARE(movementTypeText(lines[0].sold), QStringLiteral("Sold"));
        // 10 - 1 for the sale in depot 2 two days later.
        QCOMPARE(lines[2].stock, 9.0);
        // After the last document only the opening balance remains, and the card never lists that.
        QVERIFY(StockCardReport(*m_db).compute(day.addDays(10), day.addDays(11), m.guid).isEmpty());
        // The last balance is the computed quantity over all depots without gifts.
        QCOMPARE(StockAtDate(*m_db, day).at(m.guid, day.addDays(100)), 9.0);
    }

    // Lots: 10 of a lot of 12 sold leaves 2; the next lot counts in full; lots beyond
    // 60 days and lots without an expiry never show.
    void expiringLots() {
        auto s = shop();
        const Guid d1 = s.depot(1), customer = s.party(1, 1), supplier = s.party(0, 2);
        const auto m = s.material(1);
        // Expiries are set relative to the real current date, which compute() also receives, so
        // the 60-day window holds whatever day the test runs.
        const QDate today = QDate::currentDate();
        // The lots are 1 box = 12 at +30 days, 5 at +50, 9 at +70 beyond the window, and 9 with no
        // expiry.
        s.document(0, supplier, day, 1, {ShopLine{m, 2, 1, 1, 0, d1, today.addDays(30)},
                                         ShopLine{m, 1, 5, 1, 0, d1, today.addDays(50)},
                                         ShopLine{m, 1, 9, 1, 0, d1, today.addDays(70)},
                                         ShopLine{m, 1, 9, 1, 0, d1}});
        // The 9 sold plus a gift of 1 take 10 out of the earliest lot, leaving 12 - 10 = 2; the 5
        // at +50 stay whole.
        s.document(1, customer, day, 1, {ShopLine{m, 1, 9, 1, 1, d1}});
        const auto lots = ExpiringLotsReport(*m_db).compute(today);
        QCOMPARE(lots.size(), 2);
        QCOMPARE(lots[0].quantity, 2.0);
        QCOMPARE(lots[0].expiry, today.addDays(30));
        QCOMPARE(lots[1].quantity, 5.0);
        QCOMPARE(lots[1].depotName, QStringLiteral("مستودع 1"));
    }

    // Only materials sold in the period, largest first or smallest first.
    void mostSoldListsOnlySold() {
        auto s = shop();
        const Guid d1 = s.depot(1), customer = s.party(1, 1);
        const auto a = s.material(1), b = s.material(2), unsold = s.material(3);
        // a sells 3 pieces and b sells one box = 12, so b leads the descending list.
        s.document(1, customer, day, 1, {ShopLine{a, 1, 3, 1, 0, d1}, ShopLine{b, 2, 1, 1, 0, d1}});
        // A transfer-leg document of the third material is a sale by typef, yet it must not be
        // listed.
        s.document(1, Guid::reserved(90), day, kTransferLegNumber, {ShopLine{unsold, 1, 3, 1, 0, d1}});
        const auto down = MostSoldReport(*m_db).compute(day, day);
        QCOMPARE(down.size(), 2);
        QCOMPARE(down[0].material, b.guid);
        QCOMPARE(down[0].quantity, 12.0);
        // With true as the third argument the order turns around, so a with 3 comes first.
        const auto up = MostSoldReport(*m_db).compute(day, day, true);
        QCOMPARE(up[0].material, a.guid);
    }

    // Two suppliers and their total, an empty category row, duty only, an idle column.
    void crossTable() {
        auto s = shop();
        const Guid c1 = s.category(1), c2 = s.category(2), d1 = s.depot(1);
        const Guid s1 = s.party(0, 1), s2 = s.party(0, 2), idle = s.party(0, 3);
        // duty sits in c1 with lbp 0 and bonded in c2 with lbp 1. Under Status::Duty only c1 and
        // duty give rows; under Status::All both categories and both materials give 4.
        const auto duty = s.material(1, c1), bonded = s.material(2, c2, 10, 1);
        s.document(0, s1, day, 1, {ShopLine{duty, 2, 1, 1, 0, d1}, ShopLine{bonded, 1, 4, 1, 0, d1}});
        // s2 buys 3 pieces with a gift of 2, and the table counts only the 3.
        s.document(0, s2, day, 2, {ShopLine{duty, 1, 3, 1, 2, d1}});
        const TradeCrossData data = TradeCrossTable(*m_db).compute(TradeMode::Purchases, day, day, Status::Duty);
        QCOMPARE(data.parties.size(), 3);
        QCOMPARE(data.parties[2].guid, idle);
        QCOMPARE(data.rows.size(), 2);
        QVERIFY(data.rows[0].category);
        QVERIFY(data.rows[0].quantities.isEmpty());
        // Per supplier: s1 bought 1 box = 12, s2 bought 3 and idle bought 0, for a total of 12 + 3
        // = 15.
        QCOMPARE(data.rows[1].quantities, (QList<double>{12, 3, 0}));
        QCOMPARE(data.rows[1].total, 15.0);
        const print::GridRows grid = tradeCrossGrid(data);
        QCOMPARE(grid[2].last(), QStringLiteral("الاجمالي"));
        // The category row has empty cells for the three suppliers and the total.
        QCOMPARE(grid[3].mid(3), (QStringList{{}, {}, {}, {}}));
        QCOMPARE(grid[4].mid(1), (QStringList{QStringLiteral("1"), QStringLiteral("مادة 1"), QStringLiteral("12"),
                                              QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("15")}));
        QCOMPARE(TradeCrossTable(*m_db).compute(TradeMode::Purchases, day, day, Status::All).rows.size(), 4);
    }

    // A material with no maximum: listed at zero stock, not with stock.
    void reorderWithoutMaximum_data() {
        QTest::addColumn<double>("stock");
        QTest::addColumn<int>("maxm");
        QTest::addColumn<bool>("listed");
        // With maxm 0, stock 4 is left out, while stock 0 is listed with reorderQuantity 0 - 0 =
        // 0.
        QTest::newRow("no maximum, stock") << 4.0 << 0 << false;
        QTest::newRow("no maximum, no stock") << 0.0 << 0 << true;
        QTest::newRow("below the maximum") << 4.0 << 10 << true;
        QTest::newRow("at the maximum") << 10.0 << 10 << true;
        // A row is listed while stock is at most maxm, so 10 of 10 is included with 0 to order; 11
        // is above the maximum.
        QTest::newRow("above the maximum") << 11.0 << 10 << false;
    }
    void reorderWithoutMaximum() {
        QFETCH(double, stock);
        QFETCH(int, maxm);
        QFETCH(bool, listed);
        auto s = shop();
        const Guid d1 = s.depot(1), supplier = s.party(0, 1);
        // minm 3 becomes the reorder figure, and maxm comes from the data row.
        const auto m = s.material(1, {}, 10, 0, maxm, 3);
        // A zero-stock row writes no document, so the material has no lines at all.
        if (stock != 0) s.document(0, supplier, day, 1, {ShopLine{m, 1, stock, 1, 0, d1}});
        const auto rows = ReorderList(*m_db).compute(Status::Duty);
        QCOMPARE(rows.size(), listed ? 1 : 0);
        if (listed) {
            QCOMPARE(rows[0].reorderQuantity, maxm - stock);
            QCOMPARE(rows[0].reorder, 3);
            QCOMPARE(rows[0].stock, stock);
        }
    }

    // A material bought many times is listed once; without consumption the period is blank.
    void supplierStockOnce() {
        auto s = shop();
        const Guid d1 = s.depot(1), supplier = s.party(0, 1);
        // m has maxm 20, minm 2 and consump 4; n keeps consump 0 and so gets no period.
        const auto m = s.material(1, {}, 10, 0, 20, 2, 4), n = s.material(2);
        s.document(0, supplier, day, 1, {ShopLine{m, 1, 3, 1, 0, d1}, ShopLine{n, 1, 1, 1, 0, d1}});
        // After this second purchase the group still lists m once, with a stock of 3 + 3 = 6.
        s.document(0, supplier, day, 2, {ShopLine{m, 1, 3, 1, 0, d1}});
        const auto groups = SupplierStockReport(*m_db).compute();
        QCOMPARE(groups.size(), 1);
        QCOMPARE(groups[0].rows.size(), 2);
        QCOMPARE(groups[0].rows[0].stock, 6.0);
        // 14 = maxm 20 - stock 6, and the period below is 6 / 4 = 1.5.
        QCOMPARE(groups[0].rows[0].reorder, 14.0);
        QCOMPARE(*groups[0].rows[0].period, 1.5);
        QVERIFY(!groups[0].rows[1].period);
    }

    // Never bought: Price1 per base unit; returns only: negatives; expenses come off.
    void profit_data() {
        QTest::addColumn<bool>("bought");
        QTest::addColumn<bool>("returnsOnly");
        QTest::addColumn<double>("netSales");
        QTest::addColumn<double>("netCost");
        QTest::addColumn<double>("profit");
        // a sale of 2 boxes at 30; a purchase of 10 pieces at 4 with 10 % off: cost 3.6
        QTest::newRow("bought") << true << false << 60.0 << 86.4 << -31.4;
        QTest::newRow("never bought") << false << false << 60.0 << 168.0 << -113.0;  // price1 7 x 24
        // The same figures turned negative: -60 - (-86.4) - 5 = 21.4.
        QTest::newRow("returns only") << true << true << -60.0 << -86.4 << 21.4;
    }
    void profit() {
        QFETCH(bool, bought);
        QFETCH(bool, returnsOnly);
        QFETCH(double, netSales);
        QFETCH(double, netCost);
        QFETCH(double, profit);
        auto s = shop();
        const Guid d1 = s.depot(1), supplier = s.party(0, 1), customer = s.party(1, 2);
        const auto m = s.material(1, {}, 7);
        if (bought) {
            const Guid p = s.document(0, supplier, day.addYears(-1), 1, {ShopLine{m, 1, 10, 4, 0, d1}});
            // document() always writes bdisc 0, so the 10 % discount is set on the written line
            // afterwards.
            m_db->exec(QStringLiteral("UPDATE pu00 SET bdisc = 10 WHERE pguid = ?"), {p});
        }
        // A purchase-typed document whose party is reserved::salesReturn() is a sales return;
        // otherwise the document is a sale to the customer.
        s.document(returnsOnly ? 0 : 1, returnsOnly ? reserved::salesReturn() : customer, day, 2,
                   {ShopLine{m, 2, 2, 30, 1, d1}});
        // An expense of 5 on the same day comes off the profit in every row.
        m_db->exec(QStringLiteral("INSERT INTO Sundres_Pay00(snum, amount, sdate) VALUES(1, 5, ?)"), {day});
        const ProfitFigures f = ProfitReport(*m_db).compute(day, day);
        QCOMPARE(f.netSales(), netSales);
        QCOMPARE(f.netCost(), netCost);
        QCOMPARE(f.expenses, 5.0);
        QCOMPARE(f.profit, profit);
    }

    // A year without sales gives every material with zeros; a box of 12 counts 12.
    void yearlySales() {
        auto s = shop();
        const Guid d1 = s.depot(1), d2 = s.depot(2), customer = s.party(1, 1);
        const auto m = s.material(1), n = s.material(2);
        // In depot 1 there is 1 box = 12 in the first March sale and 3 pieces in the second, 15 in
        // all; the 2 pieces in depot 2 do not count.
        s.document(1, customer, QDate(2026, 3, 5), 1, {ShopLine{m, 2, 1, 1, 0, d1}, ShopLine{m, 1, 2, 1, 0, d2}});
        s.document(1, customer, QDate(2026, 3, 25), 2, {ShopLine{m, 1, 3, 1, 0, d1}});
        const auto empty = YearlySalesReport(*m_db).compute(2019, d1);
        QCOMPARE(empty.size(), 2);
        for (const auto& r : empty) QCOMPARE(r.total, 0.0);
        const auto rows = YearlySalesReport(*m_db).compute(2026, d1);
        QCOMPARE(rows[0].material, m.guid);
        // months is indexed from 0, so index 2 is March; the average is 15 / 12 = 1.25.
        QCOMPARE(rows[0].months[2], 15.0);
        QCOMPARE(rows[0].total, 15.0);
        QCOMPARE(rows[0].average, 1.25);
        QCOMPARE(rows[1].material, n.guid);
        const print::GridRows grid = yearlySalesGrid(rows);
        QCOMPARE(grid[0].size(), 16);
        QCOMPARE(grid[1][4], QStringLiteral("15"));
        // The only sold month and the year's total are both 15, so both cells read 15.
        QCOMPARE(grid[1][15], QStringLiteral("15"));
    }
};

QTEST_GUILESS_MAIN(ReportCases)
#include "tst_reportcases.moc"
