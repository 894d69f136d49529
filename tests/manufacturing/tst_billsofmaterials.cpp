// Bills of materials: the save's checks and what it stores, loading by row order, the
// components a quantity takes, navigation and the refusal to delete a material a
// definition names.
#include "ManufacturingFixture.h"

#include "catalogue/Materials.h"

#include <QTest>

using namespace tavrix;
using namespace tavrix::manufacturing;
using namespace tavrix::test;

namespace {

struct World : InvoiceWorld {
    BillsOfMaterials boms{db};
    TestMaterial dish = addMaterial(db, QStringLiteral("300"));
    TestMaterial dish2 = addMaterial(db, QStringLiteral("400"));
    // m (A) and other (B) are the components.
    Guid define(const TestMaterial& product, QList<BomRow> rows) {
        return boms.save(BomDraft{product.guid, rows, {}});
    }
};

}  // namespace

class TestBillsOfMaterials : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TAVRIX_REQUIRE_ENGINE(); }

    // Every refusal writes nothing; the message says why.
    void refusals_data() {
        QTest::addColumn<int>("situation");
        QTest::addColumn<QString>("message");
        QTest::newRow("no material") << 0 << bom_messages::noMaterial();
        QTest::newRow("no component") << 1 << bom_messages::noComponent();
        QTest::newRow("quantity not a number") << 2 << bom_messages::badQuantity(2);
        QTest::newRow("quantity negative") << 3 << bom_messages::badQuantity(2);
        QTest::newRow("material manufactured already") << 4 << bom_messages::alreadyManufactured();
        QTest::newRow("loaded one moved onto a manufactured material") << 5 << bom_messages::alreadyManufactured();
    }
    void refusals() {
        QFETCH(int, situation);
        QFETCH(QString, message);
        World w;
        const Guid first = w.define(w.dish, {bomRow(1, w.m.guid, QStringLiteral("2"))});
        const Guid second = w.define(w.dish2, {bomRow(1, w.other.guid, QStringLiteral("1"))});
        BomDraft d{w.dish.guid, {bomRow(1, w.m.guid, QStringLiteral("1")), bomRow(2, w.other.guid, QStringLiteral("1"))},
                   {}};
        switch (situation) {
            case 0: d.material = Guid(); break;
            case 1: d.rows = {bomRow(1, Guid(), QStringLiteral("3"))}; break;
            case 2: d.rows[1].quantity = QStringLiteral("1.2.3"); d.loaded = first; break;
            case 3: d.rows[1].quantity = QStringLiteral("-1"); d.loaded = first; break;
            case 4: break;  // a new definition for dish, which has one
            case 5: d = asLoaded(*w.boms.load(second)); d.material = w.dish.guid; break;
        }
        const QStringList before = bomTables(w.db);
        try {
            w.boms.save(d);
            QFAIL("the save was not refused");
        } catch (const UserError& e) {
            QCOMPARE(e.message(), message);
        }
        QCOMPARE(bomTables(w.db), before);
        QCOMPARE(w.boms.componentsFor(w.dish.guid, 1).size(), 1);
    }

    // Rows 1 and 3 store nums 1 and 3 and load back as the first and second
    // component; an empty quantity is stored as 0.
    void rowsAndEmptyQuantity() {
        World w;
        const Guid def = w.define(w.dish, {bomRow(1, w.m.guid, QString()), bomRow(3, w.other.guid, QStringLiteral("2.5"))});
        const std::optional<BomDefinition> d = w.boms.load(def);
        QVERIFY(d);
        QCOMPARE(d->num, 1);
        QCOMPARE(d->material, w.dish.guid);
        QCOMPARE(d->components.size(), 2);
        QCOMPARE(d->components[0].num, 1);
        QCOMPARE(d->components[0].material, w.m.guid);
        QCOMPARE(d->components[0].amount, 0.0);
        QCOMPARE(d->components[1].num, 3);
        QCOMPARE(d->components[1].amount, 2.5);
        QCOMPARE(w.boms.loadByMaterial(w.dish.guid)->guid, def);
        // Saved again as loaded (rows 1 and 2 now), the stored components keep their num.
        w.boms.save(asLoaded(*d));
        const BomDefinition again = *w.boms.load(def);
        QCOMPARE(again.components[1].num, 3);
        QCOMPARE(again.components[1].guid, d->components[1].guid);
        QCOMPARE(count(w.db, QStringLiteral("SubBuildMat")), 2);
    }

    // 3 dishes of 2 A + 0.5 B take 6 A and 1.5 B, in the definition's order.
    void componentsForAQuantity() {
        World w;
        w.define(w.dish, {bomRow(2, w.other.guid, QStringLiteral("0.5")), bomRow(1, w.m.guid, QStringLiteral("2"))});
        const QList<ComponentNeed> needs = w.boms.componentsFor(w.dish.guid, 3);
        QCOMPARE(needs.size(), 2);
        QCOMPARE(needs[0].material, w.m.guid);
        QCOMPARE(needs[0].amount, 6.0);
        QCOMPARE(needs[1].material, w.other.guid);
        QCOMPARE(needs[1].amount, 1.5);
        QVERIFY(w.boms.isManufactured(w.dish.guid));
        QVERIFY(!w.boms.isManufactured(w.m.guid));
        QVERIFY(w.boms.componentsFor(w.m.guid, 3).isEmpty());
    }

    // The grid is the definition: a stored component whose row is emptied is deleted,
    // the one kept is updated in place.
    void emptiedComponentIsDeleted() {
        World w;
        const Guid def = w.define(w.dish, {bomRow(1, w.m.guid, QStringLiteral("1")), bomRow(2, w.other.guid, QStringLiteral("1"))});
        BomDraft d = asLoaded(*w.boms.load(def));
        const Guid kept = d.rows[1].stored;
        d.rows[0].material = Guid();  // the lookup found nothing: the row is emptied
        d.rows[1].quantity = QStringLiteral("4");
        QCOMPARE(w.boms.save(d), def);
        const BomDefinition after = *w.boms.load(def);
        QCOMPARE(after.components.size(), 1);
        QCOMPARE(after.components[0].guid, kept);
        QCOMPARE(after.components[0].amount, 4.0);
        QCOMPARE(count(w.db, QStringLiteral("SubBuildMat")), 1);
    }

    // The navigation buttons walk the definitions by num.
    void navigation() {
        World w;
        const Guid a = w.define(w.dish, {bomRow(1, w.m.guid, QStringLiteral("1"))});
        const Guid b = w.define(w.dish2, {bomRow(1, w.m.guid, QStringLiteral("1"))});
        const Guid c = w.define(w.other, {bomRow(1, w.m.guid, QStringLiteral("1"))});
        QCOMPARE(w.boms.list().size(), 3);
        QCOMPARE(w.boms.list()[1].guid, b);
        QCOMPARE(w.boms.list()[1].materialName, QStringLiteral("مادة 400"));
        QCOMPARE(*w.boms.step(catalogue::Step::First, std::nullopt), a);
        QCOMPARE(*w.boms.step(catalogue::Step::Last, std::nullopt), c);
        QCOMPARE(*w.boms.step(catalogue::Step::Next, w.boms.load(a)), b);
        QCOMPARE(*w.boms.step(catalogue::Step::Previous, w.boms.load(c)), b);
    }

    // A failure of any statement of the save leaves nothing behind and says so.
    void failureLeavesNothing_data() {
        QTest::addColumn<QString>("table");
        QTest::newRow("definition") << QStringLiteral("BuildMat");
        QTest::newRow("component") << QStringLiteral("SubBuildMat");
    }
    void failureLeavesNothing() {
        QFETCH(QString, table);
        World w;
        addFailureTrigger(w.db, table, QStringLiteral("1 = 1"));
        try {
            w.define(w.dish, {bomRow(1, w.m.guid, QStringLiteral("1")), bomRow(2, w.other.guid, QStringLiteral("1"))});
            QFAIL("the save did not fail");
        } catch (const UserError& e) {
            QCOMPARE(e.message(), bom_messages::saveFailed());
        }
        QCOMPARE(count(w.db, QStringLiteral("BuildMat")), 0);
        QCOMPARE(count(w.db, QStringLiteral("SubBuildMat")), 0);
    }

    // A material a definition names (made or used) cannot be deleted.
    void materialOfADefinitionStays() {
        World w;
        w.define(w.dish, {bomRow(1, w.m.guid, QStringLiteral("1"))});
        catalogue::MaterialStore materials(w.db);
        for (const Guid& g : {w.dish.guid, w.m.guid}) {
            QVERIFY_THROWS_EXCEPTION(UserError, materials.remove(g));
            QCOMPARE(w.db.scalar(QStringLiteral("SELECT COUNT(*) FROM mat00 WHERE guid = ?"), {g}).toInt(), 1);
        }
        materials.remove(w.dish2.guid);
    }
};

QTEST_GUILESS_MAIN(TestBillsOfMaterials)
#include "tst_billsofmaterials.moc"
