/*
 * Tests StockAlerts, which lists a text and a material key for each material whose stock passes a
 * nonzero upper or lower limit. Each test builds a fresh TestShop database and writes materials,
 * document headers and lines with the helpers below. It then compares StockAlerts(db).list() with
 * hand-worked texts or with referenceAlerts, which recomputes each material's stock through
 * test::referenceStock. In these tests typef 0 adds stock, typef 1 removes it, and a header with
 * ch 0 is an order whose lines do not count.
 */
#include "ReferenceStock.h"
#include "core/Transaction.h"
#include "support/TestShop.h"
#include "trading/StockAlerts.h"

#include <QRandomGenerator>
#include <QSqlQuery>

using namespace tavrix;
using test::TestShop;

namespace {

struct Material {
    Guid guid, u1, u2, u3;
};

// Inserts a material card with three units and returns the keys the database generates for the
// card and its units. As the expectations below show, u2 counts fact2 base units and u3 counts
// fact3, so with the default fact2 of 12 two u2 boxes are 24 pieces. The name is padded with a
// space on each side, and referenceAlerts trims it.
Material addMaterial(Database& db, const QString& num, int maxm, int minm, double fact2 = 12,
                     double fact3 = 100) {
    QSqlQuery q = db.exec(QStringLiteral("INSERT INTO mat00(matnum, mn, matname, maxm, minm, unit1, "
                                         "unit2, unit3, fact2, fact3) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                                         "RETURNING guid, u1guid, u2guid, u3guid"),
                          {num, num.toInt(), QStringLiteral(" مادة %1 ").arg(num), maxm, minm,
                           QStringLiteral("قطعة"), QStringLiteral("علبة"), QStringLiteral("كرتونة"),
                           fact2, fact3});
    // Moves onto the single returned row, so the value() calls read the generated keys.
    q.next();
    return {Guid::fromText(q.value(0).toString()), Guid::fromText(q.value(1).toString()),
            Guid::fromText(q.value(2).toString()), Guid::fromText(q.value(3).toString())};
}

// Writes a document header and returns its generated key; typef picks the side and ch picks
// invoice (1) or order (0), while num and chdate are the same for every header.
Guid addDocument(Database& db, int typef, int ch) {
    QSqlQuery q = db.exec(QStringLiteral("INSERT INTO Au00(typef, num, ch, chdate) VALUES(?, 1, ?, ?) "
                                         "RETURNING guid"),
                          {typef, ch, QDate(2026, 1, 1)});
    q.next();
    return Guid::fromText(q.value(0).toString());
}

// Writes one line whose amount is in the unit given by unit and unitName; gift goes to geft, and
// depot defaults to the zero key, so in limits() every line falls in one depot.
void addLine(Database& db, const Guid& doc, const Guid& mat, const Guid& unit,
             const QString& unitName, double amount, int gift = 0, const Guid& depot = Guid::zero()) {
    db.exec(QStringLiteral("INSERT INTO pu00(pguid, matguid, depGuid, unitguid, nunit, amount, geft) "
                           "VALUES(?, ?, ?, ?, ?, ?, ?)"),
            {doc, mat, depot, unit, unitName, amount, gift});
}

// The alert box as the old program filled it: every material, its stock on hand by
// the per-line reference, then the two limit checks.
QStringList referenceAlerts(Database& db) {
    QStringList lines;
    QSqlQuery q = db.exec(QStringLiteral("select matname,matnum,maxm,minm,valDate,guid from mat00 "));
    while (q.next()) {
        // Trimming drops the spaces addMaterial puts round the name, so a text is the bare name,
        // two spaces, then the limit suffix, as the expected texts in limits_data are written.
        const QString name = q.value(0).toString().trimmed();
        const int maxm = q.value(2).toInt(), minm = q.value(3).toInt();
        // Stock over all depots (nullopt) with gifts left out (false).
        const double stock =
            test::referenceStock(db, Guid::fromText(q.value(5).toString()), std::nullopt, false);
        // A limit of 0 turns its check off, and both checks are strict and independent, so a
        // material whose minm is above maxm can get both texts, upper first.
        if (maxm != 0 && stock > maxm) lines << name + QStringLiteral("  اكبر من الحد الاعلى");
        if (minm != 0 && stock < minm) lines << name + QStringLiteral("  اقل من الحد الادنى");
    }
    return lines;
}

// Keeps only the texts in list order, so the QCOMPARE calls that use it are order-sensitive.
QStringList texts(const QList<StockAlert>& alerts) {
    QStringList t;
    for (const StockAlert& a : alerts) t << a.text;
    return t;
}

}  // namespace

class TestStockAlerts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TAVRIX_REQUIRE_ENGINE(); }

    // One material with the given limits, bought in the given lines and sold in one.
    void limits_data() {
        QTest::addColumn<int>("maxm");
        QTest::addColumn<int>("minm");
        QTest::addColumn<QList<double>>("bought");
        QTest::addColumn<double>("sold");
        QTest::addColumn<QStringList>("expected");
        const QString above = QStringLiteral("مادة 1  اكبر من الحد الاعلى");
        const QString below = QStringLiteral("مادة 1  اقل من الحد الادنى");
        using L = QList<double>;
        // Worked rows: bought 12 is over 10; bought 5 and sold 2 leave 3, under 5; with no lines
        // the stock is 0, under 5 but not over 10; bought 2 and sold 5 leave -3, under 1; 6 is
        // over 4 and under 9 at once. A stock equal to a limit raises nothing.
        QTest::newRow("12 over an upper limit of 10") << 10 << 0 << L{12} << 0.0 << QStringList{above};
        QTest::newRow("3 under a lower limit of 5") << 0 << 5 << L{5} << 2.0 << QStringList{below};
        // The stock is 500 - 600 = -100, yet with both limits 0 neither check runs.
        QTest::newRow("both limits 0") << 0 << 0 << L{500} << 600.0 << QStringList{};
        QTest::newRow("exactly the upper limit") << 10 << 0 << L{10} << 0.0 << QStringList{};
        QTest::newRow("exactly the lower limit") << 0 << 5 << L{5} << 0.0 << QStringList{};
        QTest::newRow("within both") << 10 << 5 << L{7} << 0.0 << QStringList{};
        QTest::newRow("no lines at all") << 10 << 5 << L{} << 0.0 << QStringList{below};
        QTest::newRow("sold below zero") << 0 << 1 << L{2} << 5.0 << QStringList{below};
        QTest::newRow("lower limit above upper: two lines") << 4 << 9 << L{6} << 0.0
                                                             << QStringList{above, below};
        // Ten times 0.1 sums to 0.9999999999999999 in doubles: still the limit.
        QTest::newRow("tenths that make the limit") << 0 << 1 << L(10, 0.1) << 0.0 << QStringList{};
    }
    void limits() {
        QFETCH(int, maxm);
        QFETCH(int, minm);
        QFETCH(QList<double>, bought);
        QFETCH(double, sold);
        QFETCH(QStringList, expected);
        TestShop shop;
        Database& db = shop.db();
        const Material m = addMaterial(db, QStringLiteral("1"), maxm, minm);
        // Both headers are invoices (ch 1): the purchase adds, the sale removes.
        const Guid purchase = addDocument(db, 0, 1), sale = addDocument(db, 1, 1);
        for (double amount : bought) addLine(db, purchase, m.guid, m.u1, QStringLiteral("قطعة"), amount);
        // A sold value of 0 writes no sale line at all.
        if (sold > 0) addLine(db, sale, m.guid, m.u1, QStringLiteral("قطعة"), sold);
        const QList<StockAlert> alerts = StockAlerts(db).list();
        QCOMPARE(texts(alerts), expected);
        // Every alert must carry the key of the material it names.
        for (const StockAlert& a : alerts) QCOMPARE(a.material, m.guid);
    }

    // Lines that must not count: an order, gifts, a unit the material does not have;
    // and lines that count in another unit.
    void onlyInvoiceLinesInBaseUnitsCount() {
        TestShop shop;
        Database& db = shop.db();
        const Material order = addMaterial(db, QStringLiteral("1"), 10, 0);
        const Material gift = addMaterial(db, QStringLiteral("2"), 10, 0);
        const Material foreign = addMaterial(db, QStringLiteral("3"), 0, 5);
        const Material boxes = addMaterial(db, QStringLiteral("4"), 20, 0);
        const Material emptyName = addMaterial(db, QStringLiteral("5"), 0, 3);
        const Guid purchase = addDocument(db, 0, 1), purchaseOrder = addDocument(db, 0, 0);
        // Had the order counted, material 1 would hold 104 and go over its limit of 10; only the
        // invoice's 4 must count.
        addLine(db, purchaseOrder, order.guid, order.u1, QStringLiteral("قطعة"), 100);  // an order
        addLine(db, purchase, order.guid, order.u1, QStringLiteral("قطعة"), 4);
        // With the gift of 50 added the stock would be 60, over 10; without it, 10 is exactly the
        // limit and raises nothing.
        addLine(db, purchase, gift.guid, gift.u1, QStringLiteral("قطعة"), 10, 50);  // gift left out
        addLine(db, purchase, foreign.guid, foreign.u1, QStringLiteral("قطعة"), 5);
        addLine(db, purchase, foreign.guid, boxes.u2, QStringLiteral("علبة"), 9);  // not its unit
        // 24 is over material 4's limit of 20, which gives the one upper alert.
        addLine(db, purchase, boxes.guid, boxes.u2, QStringLiteral("علبة"), 2);  // 24 pieces
        // An empty unit name counts the amount as base units, whatever the unit key.
        addLine(db, purchase, emptyName.guid, emptyName.u3, QString(), 2);

        // Material 5 holds 2, under its limit of 3; had the u3 factor of 100 been applied it would
        // hold 200 and raise nothing.
        const QStringList expected{QStringLiteral("مادة 4  اكبر من الحد الاعلى"),
                                   QStringLiteral("مادة 5  اقل من الحد الادنى")};
        QCOMPARE(texts(StockAlerts(db).list()), expected);
        // The per-line reference must give the same texts in the same order.
        QCOMPARE(texts(StockAlerts(db).list()), referenceAlerts(db));
    }

    // Random limits and lines with every tricky case, against the per-line reference.
    void equalsTheLineByLineReference() {
        TestShop shop;
        Database& db = shop.db();
        // The global generator is not seeded by the test, so each run draws different data.
        auto* rng = QRandomGenerator::global();
        QList<Material> mats;
        // All inserts run inside one writeTransaction call.
        writeTransaction(db, [&] {
            // Upper limits come from 0, 10, 20 and 30, lower limits from 0, 5, 10 and 15, fact2
            // from 1 to 12 and fact3 is 0 or 24.
            for (int i = 0; i < 30; ++i)
                mats << addMaterial(db, QString::number(i + 1), rng->bounded(4) * 10,
                                    rng->bounded(4) * 5, 1 + rng->bounded(12), rng->bounded(2) * 24);
            const Guid depots[] = {Guid::zero(), Guid::reserved(1)};
            for (int d = 0; d < 30; ++d) {
                // The side is random and about one header in five is an order (ch 0).
                const Guid doc = addDocument(db, rng->bounded(2), rng->bounded(5) == 0 ? 0 : 1);
                for (int l = 0; l < 8; ++l) {
                    const Material& m = mats[rng->bounded(int(mats.size()))];
                    // Unit picks: 0 to 2 are the material's own units, 3 is the first material's
                    // u2, which is foreign to every other material, 4 is the zero key, and 5 is
                    // the own u2 with an empty unit name.
                    const int pick = rng->bounded(6);
                    const Guid unit = pick == 0 ? m.u1 : pick == 1 ? m.u2 : pick == 2 ? m.u3
                                      : pick == 3 ? mats[0].u2 : pick == 4 ? Guid::zero() : m.u2;
                    addLine(db, doc, m.guid, unit, pick == 5 ? QString() : QStringLiteral("وحدة"),
                            rng->bounded(200) / 8.0, rng->bounded(4), depots[rng->bounded(2)]);
                }
            }
        });
        QStringList fast = texts(StockAlerts(db).list());
        QStringList reference = referenceAlerts(db);
        // Guards against a pass in which neither side produced any alert.
        QVERIFY(!reference.isEmpty());
        // Both lists are sorted, so only the texts and their counts must match, not their order.
        fast.sort();
        reference.sort();
        QCOMPARE(fast, reference);
    }
};

QTEST_GUILESS_MAIN(TestStockAlerts)
#include "tst_stockalerts.moc"
