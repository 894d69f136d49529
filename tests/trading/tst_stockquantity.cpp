/*
 * Tests StockQuantities, which gives stock on hand in base units per material, per depot, or per
 * material and depot pair, with or without gifts. One test checks hand-worked sums. Another fills
 * random documents, changes them in the ways its comments list, and compares every answer with
 * test::referenceStock before and after rebuild(). The last test checks that an object built
 * earlier follows later edits of headers and lines. Here typef 0 adds, typef 1 removes, ch 0 marks
 * an order that does not count, and an empty unit name counts the amount as base units.
 */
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

// Unlike the alerts helper, the factors must be given and no limits are set; u2 is fact2 base
// units and u3 is fact3.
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

// Inserts depot n with a matching number and name and returns its generated key.
Guid addDepot(Database& db, int n) {
    QSqlQuery q = db.exec(
        QStringLiteral("INSERT INTO Depot00(num, nnum, dname) VALUES(?, ?, ?) RETURNING guid"),
        {QString::number(n), n, QStringLiteral("مستودع %1").arg(n)});
    q.next();
    return Guid::fromText(q.value(0).toString());
}

// Same header writer as in the alerts test: typef picks the side and ch picks invoice (1) or order
// (0).
Guid addDocument(Database& db, int typef, int ch) {
    QSqlQuery q = db.exec(QStringLiteral("INSERT INTO Au00(typef, num, ch, chdate) VALUES(?, ?, ?, ?) "
                                         "RETURNING guid"),
                          {typef, 1, ch, QDate(2026, 1, 1)});
    q.next();
    return Guid::fromText(q.value(0).toString());
}

// Depot and gift must be given here, since these tests spread lines over several depots.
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

        // Worked: d1 is 24 + gift 1 - 5 = 20 with gifts and 19 without, while the order adds
        // nothing. d2 is 3 + 0.5 × 100 = 53, with the line in other's unit dropping out together
        // with its gift of 4. All depots without gifts give 19 + 53 = 72.
        StockQuantities stock(db);
        QCOMPARE(stock.of(m.guid, d1, true), 20.0);
        QCOMPARE(stock.of(m.guid, d1, false), 19.0);
        QCOMPARE(stock.of(m.guid, d2, true), 53.0);
        QCOMPARE(stock.of(m.guid, std::nullopt, false), 72.0);
        // other's unit appears only on a line of m, so other holds nothing.
        QCOMPARE(stock.of(other.guid), 0.0);
        // An empty filter leaves gifts out (19, not 20), and a material without counted lines gets
        // no entry at all rather than a zero.
        const auto all = stock.byMaterialAndDepot({});
        QCOMPARE(all.value({m.guid, d1}), 19.0);
        QCOMPARE(all.value({m.guid, d2}), 53.0);
        QVERIFY(!all.contains({other.guid, d1}));
    }

    // Random documents with every tricky case mixed in, then changed in every way the
    // program changes lines, headers and materials; compared pair by pair with the
    // per-line reference.
    void equalsTheLineByLineReference() {
        TestShop shop;
        Database& db = shop.db();
        // With a fixed seed, a failing run draws the same data again.
        QRandomGenerator rng(20261213);
        QList<Material> mats;
        QList<Guid> depots, docs;
        // Writes one random line to doc with the same unit picks as the alerts test (own units,
        // the first material's u2, the zero key, or own u2 with an empty name), one of three
        // depots, an amount in eighths up to 124.875 and a gift from 0 to 3.
        auto randomLine = [&](const Guid& doc) {
            const Material& m = mats[rng.bounded(int(mats.size()))];
            const int pick = rng.bounded(6);
            const Guid unit = pick == 0 ? m.u1 : pick == 1 ? m.u2 : pick == 2 ? m.u3
                              : pick == 3 ? mats[0].u2 : pick == 4 ? Guid::zero() : m.u2;
            const QString name = pick == 5 ? QString() : QStringLiteral("وحدة");
            addLine(db, doc, m.guid, depots[rng.bounded(3)], unit, name, rng.bounded(1000) / 8.0,
                    rng.bounded(4));
        };
        writeTransaction(db, [&] {
            for (int i = 0; i < 12; ++i)
                mats << addMaterial(db, QString::number(i + 1), 1 + rng.bounded(24), rng.bounded(3) * 50);
            for (int i = 0; i < 3; ++i) depots << addDepot(db, i + 1);
            for (int d = 0; d < 40; ++d) {
                docs << addDocument(db, rng.bounded(2), rng.bounded(5) == 0 ? 0 : 1);
                for (int l = 0; l < 8; ++l) randomLine(docs.last());
            }
        });
        // Reads the keys of all lines present at the time of the call.
        auto lineKeys = [&] {
            QList<Guid> keys;
            for (QSqlQuery q = db.exec(QStringLiteral("SELECT guid FROM pu00")); q.next();)
                keys << Guid::fromText(q.value(0).toString());
            return keys;
        };
        writeTransaction(db, [&] {
            // The keys are read once before the deletes, so a later pick may name a line already
            // deleted, and that statement then changes no row.
            const QList<Guid> lines = lineKeys();
            for (int i = 0; i < 40; ++i) {  // amounts, units, depots and names change
                const Guid& line = lines[rng.bounded(int(lines.size()))];
                const Material& m = mats[rng.bounded(int(mats.size()))];
                // Each update may move a line to another material, unit, depot, name and gift at
                // once; the unit is u3 or u1 of the new material, and the name is empty in about
                // one case in four.
                db.exec(QStringLiteral("UPDATE pu00 SET amount = ?, unitguid = ?, nunit = ?, "
                                       "depGuid = ?, matguid = ?, geft = ? WHERE guid = ?"),
                        {rng.bounded(500) / 4.0, rng.bounded(2) ? m.u3 : m.u1,
                         rng.bounded(4) ? QStringLiteral("x") : QString(), depots[rng.bounded(3)],
                         m.guid, rng.bounded(5), line});
            }
            for (int i = 0; i < 15; ++i)  // lines deleted
                db.exec(QStringLiteral("DELETE FROM pu00 WHERE guid = ?"),
                        {lines[rng.bounded(int(lines.size()))]});
            // ch and typef flip on two headers chosen apart, so the same header can flip twice or
            // either flip can land anywhere.
            for (int i = 0; i < 6; ++i) {  // orders turned into invoices and back, sides swapped
                const Guid& doc = docs[rng.bounded(int(docs.size()))];
                db.exec(QStringLiteral("UPDATE Au00 SET ch = 1 - ch WHERE guid = ?"), {doc});
                db.exec(QStringLiteral("UPDATE Au00 SET typef = 1 - typef WHERE guid = ?"),
                        {docs[rng.bounded(int(docs.size()))]});
            }
            // The header is removed but its lines stay in pu00.
            db.exec(QStringLiteral("DELETE FROM Au00 WHERE guid = ?"), {docs.takeFirst()});
            // Lines written before their header, and lines of a material written before it.
            const Guid late = Guid::fromText(u"{7A7E0000-0000-4000-8000-00000000D0C5}");
            for (int l = 0; l < 4; ++l) randomLine(late);
            // The header of those four lines appears only now, as an adding invoice.
            db.exec(QStringLiteral("INSERT INTO Au00(guid, typef, num, ch) VALUES(?, 0, 99, 1)"), {late});
            const Guid newMat = Guid::fromText(u"{7A7E0000-0000-4000-8000-0000000000A7}");
            const Guid newUnit = Guid::fromText(u"{7A7E0000-0000-4000-8000-0000000000B7}");
            addLine(db, late, newMat, depots[0], newUnit, QStringLiteral("علبة"), 3, 1);
            addLine(db, late, newMat, depots[0], newUnit, QString(), 5, 0);
            // The card of newMat arrives after its lines, with newUnit as its u2 at factor 10; the
            // update at the end then raises every fact2, this one included, by 1.
            db.exec(QStringLiteral("INSERT INTO mat00(guid, matnum, u2guid, fact2) VALUES(?, '77', ?, 10)"),
                    {newMat, newUnit});
            // Listed with empty u1 and u3 keys so that compareAll covers this material as well.
            mats << Material{newMat, Guid(), newUnit, Guid()};
            // A material taken out of the catalogue while lines still name it.
            db.exec(QStringLiteral("DELETE FROM mat00 WHERE guid = ?"), {mats[5].guid});
            // Factors change on the card after the lines were written.
            db.exec(QStringLiteral("UPDATE mat00 SET fact2 = fact2 + 1, fact3 = 7"));
        });

        // Built only after all writes, from the final tables.
        StockQuantities stock(db);
        // For both gift settings, checks the per-material totals, every material and depot pair,
        // and one of() call on depots[1] against the reference, to within 1e-6.
        auto compareAll = [&] {
            for (bool gifts : {false, true}) {
                const auto all = stock.byMaterialAndDepot({std::nullopt, {}, gifts});
                const auto perMaterial = stock.byMaterial({std::nullopt, {}, gifts});
                for (const Material& m : mats) {
                    const double ref = test::referenceStock(db, m.guid, std::nullopt, gifts);
                    QVERIFY2(qAbs(perMaterial.value(m.guid) - ref) < 1e-6,
                             qPrintable(QStringLiteral("%1: %2 vs %3").arg(m.guid.text())
                                            .arg(perMaterial.value(m.guid)).arg(ref)));
                    for (const Guid& d : depots)
                        QVERIFY(qAbs(all.value({m.guid, d}) - test::referenceStock(db, m.guid, d, gifts)) < 1e-6);
                    QVERIFY(qAbs(stock.of(m.guid, depots[1], gifts) -
                                 test::referenceStock(db, m.guid, depots[1], gifts)) < 1e-6);
                }
            }
        };
        // Checked on the state built at construction and then again after rebuild(), so both paths
        // must match the reference.
        compareAll();
        stock.rebuild();
        compareAll();

        // A chosen set of materials in one depot.
        const StockFilter some{depots[1], {mats[2].guid, mats[6].guid}, true};
        const auto chosen = stock.byMaterialAndDepot(some);
        for (auto it = chosen.begin(); it != chosen.end(); ++it) {
            QCOMPARE(it.key().second, depots[1]);
            QVERIFY(it.key().first == mats[2].guid || it.key().first == mats[6].guid);
        }
    }

    // Two orders and an invoice of the same material: only the invoice counts, also
    // after an order is turned into an invoice and the invoice deleted.
    void ordersCountOnceTurnedIntoInvoices() {
        TestShop shop;
        Database& db = shop.db();
        const Material m = addMaterial(db, QStringLiteral("1"), 6, 0);
        const Guid d = addDepot(db, 1);
        const Guid order = addDocument(db, 0, 0), invoice = addDocument(db, 0, 1);
        addLine(db, order, m.guid, d, m.u2, QStringLiteral("علبة"), 2, 0);
        addLine(db, invoice, m.guid, d, m.u1, QStringLiteral("قطعة"), 5, 0);
        // Built before the edits below, which it must reflect without a call to rebuild().
        StockQuantities stock(db);
        // Only the invoice's 5 pieces count, while the order's 2 boxes do not.
        QCOMPARE(stock.of(m.guid), 5.0);
        db.exec(QStringLiteral("UPDATE Au00 SET ch = 1 WHERE guid = ?"), {order});
        // The order now counts: 2 × 6 + 5 = 17.
        QCOMPARE(stock.of(m.guid), 17.0);
        db.exec(QStringLiteral("DELETE FROM pu00 WHERE pguid = ?"), {invoice});
        db.exec(QStringLiteral("DELETE FROM Au00 WHERE guid = ?"), {invoice});
        // With the invoice's lines and header removed, 17 - 5 = 12.
        QCOMPARE(stock.of(m.guid), 12.0);
    }
};

QTEST_GUILESS_MAIN(TestStockQuantity)
#include "tst_stockquantity.moc"
