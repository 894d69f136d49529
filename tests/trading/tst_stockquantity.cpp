#include "ReferenceStock.h"
#include "core/Transaction.h"
#include "support/TestShop.h"
#include "trading/StockQuantity.h"

#include <QRandomGenerator>
#include <QSqlQuery>

using namespace tavrix;
using test::TestShop;

namespace {

struct Material {
    Guid guid, u1, u2, u3;
};

Material addMaterial(Database& db, const QString& num, double fact2, double fact3) {
    QSqlQuery q = db.exec(QStringLiteral("INSERT INTO mat00(matnum, matname, unit1, unit2, unit3, "
                                         "fact2, fact3) VALUES(?, ?, ?, ?, ?, ?, ?) "
                                         "RETURNING guid, u1guid, u2guid, u3guid"),
                          {num, QString(QStringLiteral("مادة ") + num), QStringLiteral("قطعة"),
                           QStringLiteral("علبة"), QStringLiteral("كرتونة"), fact2, fact3});
    q.next();
    return {Guid::fromText(q.value(0).toString()), Guid::fromText(q.value(1).toString()),
            Guid::fromText(q.value(2).toString()), Guid::fromText(q.value(3).toString())};
}

Guid addDepot(Database& db, int n) {
    QSqlQuery q = db.exec(
        QStringLiteral("INSERT INTO Depot00(num, nnum, dname) VALUES(?, ?, ?) RETURNING guid"),
        {QString::number(n), n, QStringLiteral("مستودع %1").arg(n)});
    q.next();
    return Guid::fromText(q.value(0).toString());
}

Guid addDocument(Database& db, int typef, int ch) {
    QSqlQuery q = db.exec(QStringLiteral("INSERT INTO Au00(typef, num, ch, chdate) VALUES(?, ?, ?, ?) "
                                         "RETURNING guid"),
                          {typef, 1, ch, QDate(2026, 1, 1)});
    q.next();
    return Guid::fromText(q.value(0).toString());
}

void addLine(Database& db, const Guid& doc, const Guid& mat, const Guid& depot, const Guid& unit,
             const QString& unitName, double amount, int gift) {
    db.exec(QStringLiteral("INSERT INTO pu00(pguid, matguid, depGuid, unitguid, nunit, amount, geft) "
                           "VALUES(?, ?, ?, ?, ?, ?, ?)"),
            {doc, mat, depot, unit, unitName, amount, gift});
}

}  // namespace

class TestStockQuantity : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TAVRIX_REQUIRE_ENGINE(); }

    // The worked cases: boxes of 12 with a gift, pieces sold, an order, a line whose
    // unit name is empty, a unit of another material.
    void rulesOfTheLines() {
        TestShop shop;
        Database& db = shop.db();
        const Material m = addMaterial(db, QStringLiteral("1"), 12, 100);
        const Material other = addMaterial(db, QStringLiteral("2"), 6, 0);
        const Guid d1 = addDepot(db, 1), d2 = addDepot(db, 2);
        const Guid purchase = addDocument(db, 0, 1), sale = addDocument(db, 1, 1),
                   order = addDocument(db, 0, 0);
        addLine(db, purchase, m.guid, d1, m.u2, QStringLiteral("علبة"), 2, 1);  // +24 +1 gift
        addLine(db, sale, m.guid, d1, m.u1, QStringLiteral("قطعة"), 5, 0);      // -5
        addLine(db, order, m.guid, d1, m.u3, QStringLiteral("كرتونة"), 9, 9);   // an order: nothing
        addLine(db, purchase, m.guid, d2, m.u2, QString(), 3, 0);  // empty name: 3 base units
        addLine(db, sale, m.guid, d2, other.u2, QStringLiteral("علبة"), 1, 4);  // not its unit
        addLine(db, purchase, m.guid, d2, m.u3, QStringLiteral("كرتونة"), 0.5, 0);  // +50

        StockQuantities stock(db);
        QCOMPARE(stock.of(m.guid, d1, true), 20.0);
        QCOMPARE(stock.of(m.guid, d1, false), 19.0);
        QCOMPARE(stock.of(m.guid, d2, true), 53.0);
        QCOMPARE(stock.of(m.guid, std::nullopt, false), 72.0);
        QCOMPARE(stock.of(other.guid), 0.0);
        const auto all = stock.byMaterialAndDepot({});
        QCOMPARE(all.value({m.guid, d1}), 19.0);
        QCOMPARE(all.value({m.guid, d2}), 53.0);
        QVERIFY(!all.contains({other.guid, d1}));
    }

    // Random documents with every tricky case mixed in, compared pair by pair with the
    // per-line reference.
    void equalsTheLineByLineReference() {
        TestShop shop;
        Database& db = shop.db();
        auto* rng = QRandomGenerator::global();
        QList<Material> mats;
        QList<Guid> depots;
        writeTransaction(db, [&] {
            for (int i = 0; i < 12; ++i)
                mats << addMaterial(db, QString::number(i + 1), 1 + rng->bounded(24), rng->bounded(3) * 50);
            for (int i = 0; i < 3; ++i) depots << addDepot(db, i + 1);
            for (int d = 0; d < 40; ++d) {
                const Guid doc = addDocument(db, rng->bounded(2), rng->bounded(5) == 0 ? 0 : 1);
                for (int l = 0; l < 8; ++l) {
                    const Material& m = mats[rng->bounded(int(mats.size()))];
                    const int pick = rng->bounded(6);
                    const Guid unit = pick == 0 ? m.u1 : pick == 1 ? m.u2 : pick == 2 ? m.u3
                                      : pick == 3 ? mats[0].u2 : pick == 4 ? Guid::zero() : m.u2;
                    const QString name = pick == 5 ? QString() : QStringLiteral("وحدة");
                    addLine(db, doc, m.guid, depots[rng->bounded(3)], unit, name,
                            rng->bounded(1000) / 8.0, rng->bounded(4));
                }
            }
        });
        StockQuantities stock(db);
        for (bool gifts : {false, true}) {
            const auto all = stock.byMaterialAndDepot({std::nullopt, {}, gifts});
            const auto perMaterial = stock.byMaterial({std::nullopt, {}, gifts});
            for (const Material& m : mats) {
                QVERIFY(qFuzzyCompare(1 + perMaterial.value(m.guid),
                                      1 + test::referenceStock(db, m.guid, std::nullopt, gifts)));
                for (const Guid& d : depots)
                    QVERIFY(qFuzzyCompare(1 + all.value({m.guid, d}),
                                          1 + test::referenceStock(db, m.guid, d, gifts)));
            }
        }
        // A chosen set of materials in one depot.
        const StockFilter some{depots[1], {mats[2].guid, mats[5].guid}, true};
        const auto chosen = stock.byMaterialAndDepot(some);
        for (auto it = chosen.begin(); it != chosen.end(); ++it) {
            QCOMPARE(it.key().second, depots[1]);
            QVERIFY(it.key().first == mats[2].guid || it.key().first == mats[5].guid);
        }
    }
};

QTEST_GUILESS_MAIN(TestStockQuantity)
#include "tst_stockquantity.moc"
