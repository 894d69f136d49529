// Every report computed the grouped way equals the literal per-row reference on random
// shops holding every kind of document.
#include "RandomShop.h"
#include "ReferenceReports.h"
#include "support/TestShop.h"

#include <QTest>

using namespace tavrix;
using namespace tavrix::reports;

namespace {

// Absolute tolerance of 1e-6 for report figures. For example, 0.1 + 0.2 against 0.3 differs by
// about 5.5e-17 and passes, while a difference of one thousandth fails.
bool same(double a, double b) { return std::abs(a - b) < 1e-6; }

// On a mismatch the message prints both values with 17 significant digits, which tells apart any
// two distinct doubles, so the failure shows the exact pair. Each argument is evaluated twice,
// once in the check and once for the message, so pass expressions without side effects.
#define COMPARE_NUMBER(a, b) QVERIFY2(same((a), (b)), qPrintable(QStringLiteral("%1 != %2").arg(a, 0, 'g', 17).arg(b, 0, 'g', 17)))

}  // namespace

// Each slot runs a report's compute and the matching test::ref function on the same database, then
// compares the results field by field in the same order. A difference in row order or grouping
// therefore fails just like a wrong number.
class ReportReferences : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestShop> m_shop;
    // The slots index its depots, materials, categories and suppliers lists by position. Those
    // lists must reach at least depots[2], materials[5], categories[1] and suppliers[1], or the
    // indexing runs past the end.
    test::RandomShop m_world;
    // Points into the database owned by m_shop. It is valid only between initTestCase and
    // cleanupTestCase, which resets the owner.
    Database* m_db = nullptr;

private Q_SLOTS:
    void initTestCase() {
        TAVRIX_REQUIRE_ENGINE();
        m_shop = std::make_unique<test::TestShop>();
        m_db = &m_shop->db();
        // The shop is built once here and shared by every slot below.
        m_world.build(*m_db, 20261214);
    }
    // Resetting the shop destroys the database m_db points into; QtTest runs this after every
    // other slot, so nothing reads through m_db afterwards.
    void cleanupTestCase() { m_shop.reset(); }

    // Each row gives indices into the world's lists, with -1 leaving that filter unset. For
    // example, "one material" sets only f.material, to m_world.materials[3].
    void stockQuantities_data() {
        QTest::addColumn<int>("depot");
        QTest::addColumn<int>("material");
        QTest::addColumn<int>("category");
        QTest::newRow("everything") << -1 << -1 << -1;
        QTest::newRow("one depot") << 1 << -1 << -1;
        QTest::newRow("one material") << -1 << 3 << -1;
        QTest::newRow("a category") << -1 << -1 << 0;
        QTest::newRow("depot, material, category") << 2 << 5 << 1;
    }
    void stockQuantities() {
        QFETCH(int, depot);
        QFETCH(int, material);
        QFETCH(int, category);
        StockQuantityFilter f;
        if (depot >= 0) f.depot = m_world.depots[depot];
        if (material >= 0) f.material = m_world.materials[material];
        if (category >= 0) f.category = m_world.categories[category];
        const StockQuantityData got = StockQuantityReport(*m_db).compute(f);
        const StockQuantityData want = test::ref::stockQuantities(*m_db, f);
        // Depot groups must agree in count first, because the loops below match groups and then
        // rows by position.
        QCOMPARE(got.depots.size(), want.depots.size());
        for (qsizetype d = 0; d < got.depots.size(); ++d) {
            QCOMPARE(got.depots[d].depot, want.depots[d].depot);
            QCOMPARE(got.depots[d].name, want.depots[d].name);
            QCOMPARE(got.depots[d].rows.size(), want.depots[d].rows.size());
            for (qsizetype r = 0; r < got.depots[d].rows.size(); ++r) {
                const auto &g = got.depots[d].rows[r], &w = want.depots[d].rows[r];
                QCOMPARE(g.material, w.material);
                QCOMPARE(g.number, w.number);
                COMPARE_NUMBER(g.quantity, w.quantity);
                COMPARE_NUMBER(g.value, w.value);
            }
        }
        COMPARE_NUMBER(got.total, want.total);
        // A zero total is allowed only when a material is filtered. Every other row must show
        // nonzero stock, so that two equally empty reports cannot pass.
        QVERIFY(got.total != 0 || material >= 0);
    }

    void stockAtDate() {
        // Built once from the first date and queried for many dates, while the reference
        // recomputes each point from scratch.
        const StockAtDate stock(*m_db, m_world.first);
        int nonZero = 0;
        for (const Guid& m : m_world.materials)
            for (int day = 0; day <= m_world.first.daysTo(m_world.last) + 1; day += 9) {
                const QDate d = m_world.first.addDays(day);
                const double want = test::ref::stockAt(*m_db, m, d);
                COMPARE_NUMBER(stock.at(m, d), want);
                nonZero += want != 0;
            }
        // More than ten nonzero reference values are required, so a shop whose stock is zero
        // everywhere cannot pass. The loop above steps nine days from the first date up to one day
        // past the last; with 30 days between them it visits days 0, 9, 18 and 27.
        QVERIFY(nonZero > 10);
    }

    // These date ranges are shared by the depot movement, stock card, most sold and profit slots
    // through their own _data functions.
    void period_data() {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::newRow("a month") << QDate(2026, 2, 1) << QDate(2026, 2, 28);
        QTest::newRow("all") << QDate(2025, 1, 1) << QDate(2026, 12, 31);
        // Most documents, not all: the profit takes the kept sales less those outside.
        QTest::newRow("all but the first days") << QDate(2026, 1, 10) << QDate(2026, 3, 31);
        QTest::newRow("one day") << QDate(2026, 1, 15) << QDate(2026, 1, 15);
    }

    // QtTest finds a slot's data by the slot's name plus _data, so each slot that uses the periods
    // needs its own forwarding function.
    void depotMovement_data() { period_data(); }
    void depotMovement() {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        // Three passes per period: variant 0 sets no depot or material, variant 1 sets depots[1],
        // and variant 2 sets depots[2] and materials[2].
        for (int variant = 0; variant < 3; ++variant) {
            DepotMovementFilter f{from, to, {}, {}};
            if (variant >= 1) f.depot = m_world.depots[variant];
            if (variant == 2) f.material = m_world.materials[2];
            const auto got = DepotMovementReport(*m_db).compute(f);
            const auto want = test::ref::depotMovement(*m_db, f);
            QCOMPARE(got.size(), want.size());
            for (qsizetype d = 0; d < got.size(); ++d) {
                QCOMPARE(got[d].depot, want[d].depot);
                COMPARE_NUMBER(got[d].sold, want[d].sold);
                COMPARE_NUMBER(got[d].bought, want[d].bought);
                QCOMPARE(got[d].lines.size(), want[d].lines.size());
                for (qsizetype i = 0; i < got[d].lines.size(); ++i) {
                    const auto &g = got[d].lines[i], &w = want[d].lines[i];
                    QCOMPARE(g.date, w.date);
                    QCOMPARE(g.docnum, w.docnum);
                    QCOMPARE(g.material, w.material);
                    QCOMPARE(g.name, w.name);
                    COMPARE_NUMBER(g.quantity, w.quantity);
                    COMPARE_NUMBER(g.gift, w.gift);
                    // The kind is cast to int so QCOMPARE compares and prints it as a plain
                    // number.
                    QCOMPARE(int(g.kind), int(w.kind));
                }
            }
        }
    }

    void stockCard_data() { period_data(); }
    void stockCard() {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        // Runs once for materials[1] and once with an empty optional, which passes no material to
        // both computations.
        for (const std::optional<Guid>& material : {std::optional<Guid>(m_world.materials[1]), std::optional<Guid>()}) {
            const auto got = StockCardReport(*m_db).compute(from, to, material);
            const auto want = test::ref::stockCard(*m_db, from, to, material);
            QCOMPARE(got.size(), want.size());
            for (qsizetype i = 0; i < got.size(); ++i) {
                QCOMPARE(got[i].date, want[i].date);
                QCOMPARE(got[i].docnum, want[i].docnum);
                QCOMPARE(got[i].material, want[i].material);
                QCOMPARE(got[i].sold, want[i].sold);
                COMPARE_NUMBER(got[i].stock, want[i].stock);
            }
        }
    }

    void mostSold_data() { period_data(); }
    void mostSold() {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        // Both sort directions are checked. Since rows are matched by position, both
        // implementations must order materials with equal quantities the same way.
        for (bool ascending : {false, true}) {
            const auto got = MostSoldReport(*m_db).compute(from, to, ascending);
            const auto want = test::ref::mostSold(*m_db, from, to, ascending);
            QCOMPARE(got.size(), want.size());
            for (qsizetype i = 0; i < got.size(); ++i) {
                QCOMPARE(got[i].material, want[i].material);
                COMPARE_NUMBER(got[i].quantity, want[i].quantity);
            }
        }
    }

    void expiring() {
        // Today is moved 30 days back, left as the current date, and moved 45 days forward, so the
        // results depend on the clock when the test runs.
        for (int shift : {-30, 0, 45}) {
            const QDate today = QDate::currentDate().addDays(shift);
            const auto got = ExpiringLotsReport(*m_db).compute(today);
            const auto want = test::ref::expiring(*m_db, today);
            QCOMPARE(got.size(), want.size());
            for (qsizetype i = 0; i < got.size(); ++i) {
                QCOMPARE(got[i].material, want[i].material);
                QCOMPARE(got[i].depot, want[i].depot);
                QCOMPARE(got[i].expiry, want[i].expiry);
                QCOMPARE(got[i].docnum, want[i].docnum);
                COMPARE_NUMBER(got[i].quantity, want[i].quantity);
            }
            // The non-empty check applies only to the unshifted date. For the other two dates, an
            // empty result passes as long as both sides agree.
            if (shift == 0) QVERIFY(!got.isEmpty());
        }
    }

    void tradeCross_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("status");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        // Six rows: modes 0 and 1 crossed with statuses 0, 1 and 2, all over the same period. The
        // slot casts them to TradeMode and Status.
        for (int mode : {0, 1})
            for (int status : {0, 1, 2})
                QTest::addRow("mode %d status %d", mode, status)
                    << mode << status << QDate(2026, 1, 10) << QDate(2026, 3, 10);
    }
    void tradeCross() {
        QFETCH(int, mode);
        QFETCH(int, status);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        const auto got = TradeCrossTable(*m_db).compute(TradeMode(mode), from, to, Status(status));
        const auto want = test::ref::tradeCross(*m_db, TradeMode(mode), from, to, Status(status));
        QCOMPARE(got.parties.size(), want.parties.size());
        // Besides matching the reference, the table must have exactly four party columns for every
        // mode and status.
        QCOMPARE(got.parties.size(), 4);
        QCOMPARE(got.rows.size(), want.rows.size());
        // Non-empty rows are required so the loop below cannot pass vacuously.
        QVERIFY(!got.rows.isEmpty());
        for (qsizetype i = 0; i < got.rows.size(); ++i) {
            QCOMPARE(got.rows[i].category, want.rows[i].category);
            QCOMPARE(got.rows[i].guid, want.rows[i].guid);
            QCOMPARE(got.rows[i].quantities.size(), want.rows[i].quantities.size());
            for (qsizetype k = 0; k < got.rows[i].quantities.size(); ++k)
                COMPARE_NUMBER(got.rows[i].quantities[k], want.rows[i].quantities[k]);
            COMPARE_NUMBER(got.rows[i].total, want.rows[i].total);
        }
    }

    void supplierStock() {
        // Once with an empty optional, which names no supplier, and once for suppliers[1].
        for (const std::optional<Guid>& s : {std::optional<Guid>(), std::optional<Guid>(m_world.suppliers[1])}) {
            const auto got = SupplierStockReport(*m_db).compute(s);
            const auto want = test::ref::supplierStock(*m_db, s);
            QCOMPARE(got.size(), want.size());
            for (qsizetype g = 0; g < got.size(); ++g) {
                QCOMPARE(got[g].supplier, want[g].supplier);
                QCOMPARE(got[g].rows.size(), want[g].rows.size());
                for (qsizetype i = 0; i < got[g].rows.size(); ++i) {
                    QCOMPARE(got[g].rows[i].material, want[g].rows[i].material);
                    COMPARE_NUMBER(got[g].rows[i].stock, want[g].rows[i].stock);
                    COMPARE_NUMBER(got[g].rows[i].reorder, want[g].rows[i].reorder);
                    // Presence must match first. The value is then compared only when present,
                    // since dereferencing an empty optional is undefined.
                    QCOMPARE(got[g].rows[i].period.has_value(), want[g].rows[i].period.has_value());
                    if (got[g].rows[i].period) COMPARE_NUMBER(*got[g].rows[i].period, *want[g].rows[i].period);
                }
            }
        }
    }

    void reorder() {
        // Covers the Duty and Bonded statuses and All.
        for (Status s : {Status::Duty, Status::Bonded, Status::All}) {
            const auto got = ReorderList(*m_db).compute(s);
            const auto want = test::ref::reorder(*m_db, s);
            QCOMPARE(got.size(), want.size());
            for (qsizetype i = 0; i < got.size(); ++i) {
                QCOMPARE(got[i].material, want[i].material);
                COMPARE_NUMBER(got[i].reorderQuantity, want[i].reorderQuantity);
                QCOMPARE(got[i].reorder, want[i].reorder);
                COMPARE_NUMBER(got[i].stock, want[i].stock);
            }
        }
    }

    void profit_data() { period_data(); }
    void profit() {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        const ProfitFigures got = ProfitReport(*m_db).compute(from, to);
        const ProfitFigures want = test::ref::profit(*m_db, from, to);
        COMPARE_NUMBER(got.sales, want.sales);
        COMPARE_NUMBER(got.returns, want.returns);
        COMPARE_NUMBER(got.cost, want.cost);
        COMPARE_NUMBER(got.returnsCost, want.returnsCost);
        COMPARE_NUMBER(got.expenses, want.expenses);
        // profit is checked on its own, beside its parts, so a grouped result whose parts agree
        // but whose combination differs still fails.
        COMPARE_NUMBER(got.profit, want.profit);
    }

    void yearly() {
        for (int depot : {0, 2}) {
            // The year 2026 is computed for depots[0] and depots[2], once per depot.
            const auto got = YearlySalesReport(*m_db).compute(2026, m_world.depots[depot]);
            const auto want = test::ref::yearly(*m_db, 2026, m_world.depots[depot]);
            QCOMPARE(got.size(), want.size());
            double all = 0;
            for (qsizetype i = 0; i < got.size(); ++i) {
                QCOMPARE(got[i].material, want[i].material);
                // Indices 0 to 11, so months must hold at least twelve entries on both sides.
                for (int m = 0; m < 12; ++m) COMPARE_NUMBER(got[i].months[m], want[i].months[m]);
                COMPARE_NUMBER(got[i].total, want[i].total);
                COMPARE_NUMBER(got[i].average, want[i].average);
                all += got[i].total;
            }
            // The totals summed over all materials must be nonzero, so the depot's year is not
            // empty.
            QVERIFY(all != 0);
        }
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(ReportReferences)
#include "tst_reportreferences.moc"
