/*
 * Tests WorkshopCatalogue's numbering, stepping, checks and fault storage, then the workshop
 * settings and FaultDefaults. TestShop gives empty tables, while CardWorld gives a shop that
 * already holds a devices category, a device, a brand, two technicians and fault 1. The refusal
 * helper runs a call and turns a UserError into its message, or an empty string on success. Tests
 * compare that message and then compare table contents to show that a refused or failed save wrote
 * nothing.
 */
#include "CardWorld.h"

#include "core/TextFiles.h"
#include "maintenance/CardDefaults.h"
#include "maintenance/FaultDefaults.h"
#include "maintenance/WorkshopCatalogue.h"
#include "maintenance/WorkshopSettings.h"
#include "trading/FailureTrigger.h"

#include <QSqlQuery>

using namespace tavrix;
using test::CardWorld;

namespace {

// Only UserError is caught; any other exception leaves the test. An empty result means the call
// completed.
template <class Save>
QString refusal(Save save) {
    try {
        save();
    } catch (const UserError& e) {
        return e.message();
    }
    return {};
}

// The table name is pasted into the SQL text, not bound as a parameter.
int count(Database& db, const QString& table) {
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt();
}

// The mobile number defaults to empty, and the other Technician fields keep their default values.
Technician technician(int number, const QString& name, const QString& mobile = {}) {
    Technician t;
    t.number = number;
    t.name = name;
    t.mobile = mobile;
    return t;
}

}  // namespace

class TestWorkshopCatalogue : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TAVRIX_REQUIRE_ENGINE(); }

    // New entries take the highest number plus one (an empty table gives 1); a shown
    // number another workstation took meanwhile moves past it, and the save returns
    // the key and number of the row it wrote.
    void numbers() {
        test::TestShop shop;
        Database& db = shop.db();
        WorkshopCatalogue c(db);
        QCOMPARE(c.nextNumber(WorkshopEntry::Technician), 1);
        QCOMPARE(c.nextNumber(WorkshopEntry::Work), 1);
        QCOMPARE(c.nextNumber(WorkshopEntry::Fault), 1);
        // The number is taken once, as a form would show it, and then used for two saves.
        const int shown = c.nextNumber(WorkshopEntry::Technician);
        const SavedEntry first = c.save(technician(shown, QStringLiteral("احمد")));
        QCOMPARE(first.number, 1);
        // A second workstation showed the same number before the first one saved.
        const SavedEntry second = c.save(technician(shown, QStringLiteral(" خالد ")));
        QCOMPARE(second.number, 2);
        QVERIFY(second.guid != first.guid);
        // The name saved with surrounding spaces is stored trimmed.
        QCOMPARE(c.technician(second.guid)->name, QStringLiteral("خالد"));
        QCOMPARE(c.technician(second.guid)->number, 2);
        // Raising the first technician's number to 7 shows that the next number is the highest
        // plus one (7 + 1 = 8), not the count of rows plus one.
        db.exec(QStringLiteral("UPDATE Fanie_Table00 SET fnum = 7 WHERE guid = ?"), {first.guid});
        QCOMPARE(c.nextNumber(WorkshopEntry::Technician), 8);

        WorkshopWork w;
        w.number = 1;
        w.name = QStringLiteral("فحص");
        const SavedEntry work = c.save(w);
        QCOMPARE(work.number, 1);
        // A work saved without a material stores the zero key.
        QCOMPARE(c.work(work.guid)->material, Guid::zero());
        // Changing a work keeps its number and its stored material.
        db.exec(QStringLiteral("UPDATE Work_Table00 SET matguid = ? WHERE guid = ?"), {first.guid, work.guid});
        WorkshopWork loaded = *c.work(work.guid);
        loaded.name = QStringLiteral("فحص عام");
        // Saving the loaded work updates the same row. Its number stays 1, its material stays, and
        // the table still holds one work.
        QCOMPARE(c.save(loaded).number, 1);
        QCOMPARE(c.work(work.guid)->material, first.guid);
        QCOMPARE(c.works().size(), 1);
        QCOMPARE(c.works()[0].name, QStringLiteral("فحص عام"));
    }

    // Stepping walks in number order and stays at either end.
    void stepping() {
        test::TestShop shop;
        WorkshopCatalogue c(shop.db());
        // An empty table gives no key, even for First.
        QVERIFY(!c.step(WorkshopEntry::Technician, catalogue::Step::First, std::nullopt));
        const Guid a = c.save(technician(1, QStringLiteral("أ"))).guid;
        const Guid b = c.save(technician(2, QStringLiteral("ب"))).guid;
        using S = catalogue::Step;
        QCOMPARE(*c.step(WorkshopEntry::Technician, S::First, std::nullopt), a);
        QCOMPARE(*c.step(WorkshopEntry::Technician, S::Next, a), b);
        // Next from the last entry returns that entry, and Previous from the first returns the
        // first.
        QCOMPARE(*c.step(WorkshopEntry::Technician, S::Next, b), b);
        QCOMPARE(*c.step(WorkshopEntry::Technician, S::Previous, a), a);
        QCOMPARE(*c.step(WorkshopEntry::Technician, S::Last, a), b);
    }

    void mobile_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");  // empty and refused: see `refused`
        QTest::addColumn<bool>("refused");
        // The mobile is kept as a number, so a leading zero is lost, and both an empty entry and
        // zero show as empty. A fraction or an overlong number is refused.
        QTest::newRow("leading zero dropped") << "0944123456" << "944123456" << false;
        QTest::newRow("empty is 0, shown empty") << "" << "" << false;
        QTest::newRow("zero shown empty") << "0" << "" << false;
        QTest::newRow("not whole") << "1.5" << "" << true;
        QTest::newRow("too large") << "99999999999" << "" << true;
    }
    void mobile() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(bool, refused);
        test::TestShop shop;
        Database& db = shop.db();
        WorkshopCatalogue c(db);
        SavedEntry saved;
        // saved is assigned only if save returns, so after a refusal it keeps its default value.
        const QString message = refusal([&] { saved = c.save(technician(1, QStringLiteral("احمد"), typed)); });
        if (refused) {
            QCOMPARE(message, QStringLiteral("تأكد من رقم الموبايل"));
            // A refused mobile leaves the technician table empty.
            QCOMPARE(count(db, QStringLiteral("Fanie_Table00")), 0);
            return;
        }
        QCOMPARE(message, QString());
        QCOMPARE(c.technician(saved.guid)->mobile, shown);
        QCOMPARE(c.technicians().size(), 1);
    }

    void checks_data() {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("message");
        QTest::newRow("technician without name") << 0 << "ادخل اسم الفني";
        QTest::newRow("technician without number") << 1 << "تأكد من رقم الفني";
        QTest::newRow("work without name") << 2 << "ادخل اسم العمل";
        QTest::newRow("fault without device") << 3 << "ادخل الجهاز";
        QTest::newRow("fault without short text") << 4 << "ادخل الوصف المختصر";
        QTest::newRow("fault of a brand, not a device") << 5 << "الجهاز المختار ليس من اجهزة صنف الاجهزة الاساسي";
        QTest::newRow("fault without devices category") << 6 << "ثبت صنف الاجهزة الاساسي";
    }
    // Each refusal writes nothing.
    void checks() {
        QFETCH(int, entry);
        QFETCH(QString, message);
        CardWorld w;
        WorkshopCatalogue c(w.db);
        // Snapshots the keys of the three catalogue tables, to be compared after the refusal.
        const QStringList before = test::tableRows(
            w.db, {QStringLiteral("SELECT guid FROM Fanie_Table00"), QStringLiteral("SELECT guid FROM Work_Table00"),
                   QStringLiteral("SELECT guid FROM Problem00")});
        // The fault starts out valid, so that each case breaks exactly one thing.
        Fault f;
        f.number = 9;
        f.device = w.device;
        f.shortText = QStringLiteral("لا يشحن");
        Guid devices = w.devices;
        const QString got = refusal([&] {
            switch (entry) {
                // A name made only of spaces counts as no name.
                case 0: c.save(technician(5, QStringLiteral("  "))); break;
                case 1: c.save(technician(0, QStringLiteral("احمد"))); break;
                // A work whose name is one space, set through aggregate initialisation.
                case 2: c.save(WorkshopWork{{}, 5, QStringLiteral(" "), {}, {}}); break;
                case 3: f.device = {}; c.save(f, devices); break;
                case 4: f.shortText = QStringLiteral(" "); c.save(f, devices); break;
                // The brand exists in the world, but it is not a device of the devices category.
                case 5: f.device = w.brand; c.save(f, devices); break;
                // A null devices-category key is refused.
                case 6: c.save(f, Guid()); break;
            }
        });
        QCOMPARE(got, message);
        QCOMPARE(test::tableRows(w.db, {QStringLiteral("SELECT guid FROM Fanie_Table00"),
                                        QStringLiteral("SELECT guid FROM Work_Table00"),
                                        QStringLiteral("SELECT guid FROM Problem00")}),
                 before);
    }

    // A fault is saved on a direct child of the devices category; a second save with
    // the same shown number gets the next number and its own key (the card takes the
    // key the save returns, never a row read back by number).
    void faults() {
        CardWorld w;
        WorkshopCatalogue c(w.db);
        const int shown = c.nextNumber(WorkshopEntry::Fault);
        // CardWorld already holds fault 1, so the next number is 2.
        QCOMPARE(shown, 2);  // the world holds fault 1
        Fault f;
        f.number = shown;
        f.device = w.device;
        f.shortText = QStringLiteral(" لا يشحن ");
        f.longText = QStringLiteral("لا يشحن ابدا");
        const SavedEntry a = c.save(f, w.devices);
        f.shortText = QStringLiteral("لا يعمل");
        // The same Fault is saved again with the shown number 2. Because 2 is taken, this save
        // gets 3 and its own key.
        const SavedEntry b = c.save(f, w.devices);
        QCOMPARE(a.number, 2);
        QCOMPARE(b.number, 3);
        QCOMPARE(c.fault(a.guid)->shortText, QStringLiteral("لا يشحن"));
        QCOMPARE(c.fault(b.guid)->shortText, QStringLiteral("لا يعمل"));
        QCOMPARE(c.fault(b.guid)->deviceName, QStringLiteral("موبايل"));
        // The world's fault 1 plus the two new faults gives 3 for the device, and the brand has
        // none.
        QCOMPARE(c.faults(w.device).size(), 3);
        QCOMPARE(c.faults(w.brand).size(), 0);
        QVERIFY(c.isDevice(w.device, w.devices));
        QVERIFY(!c.isDevice(w.brand, w.devices));
    }

    // Delivery days live in Option_Table.EndTimeValue (the restaurant's table count is
    // apart); the devices category in Default2.txt, emptied when unticked.
    void settings() {
        CardWorld w;
        // NumTables is read before and after, to show that setting delivery days changes only
        // EndTimeValue.
        const int tables = w.db.scalar(QStringLiteral("SELECT NumTables FROM Option_Table")).toInt();
        workshop_settings::setDeliveryDays(w.db, QStringLiteral("7"));
        QCOMPARE(workshop_settings::deliveryDays(w.db), 7);
        // The store reads the new value at once.
        QCOMPARE(w.store.deliveryDays(), 7);
        // Empty text stores 0 days.
        workshop_settings::setDeliveryDays(w.db, QString());
        QCOMPARE(workshop_settings::deliveryDays(w.db), 0);
        // A fractional count is refused, and the stored value stays 0.
        QCOMPARE(refusal([&] { workshop_settings::setDeliveryDays(w.db, QStringLiteral("2.5")); }),
                 QStringLiteral("تأكد من عدد الايام"));
        QCOMPARE(workshop_settings::deliveryDays(w.db), 0);
        QCOMPARE(w.db.scalar(QStringLiteral("SELECT NumTables FROM Option_Table")).toInt(), tables);

        const QString path = w.shop.home().filePath(devicesCategoryFileName());
        // The file gets two lines: the category key as text and the trimmed name.
        QVERIFY(workshop_settings::writeDevicesCategory(path, {w.devices, QStringLiteral(" اجهزة ")}));
        QCOMPARE(readTextLines(path), (QStringList{w.devices.text(), QStringLiteral("اجهزة")}));
        QCOMPARE(readDevicesCategory(w.db, path).guid, w.devices);
        // Writing an empty category empties the file, so reading it back gives a none key.
        QVERIFY(workshop_settings::writeDevicesCategory(path, {}));
        QVERIFY(readDevicesCategory(w.db, path).guid.isNone());
    }

    // The defaults are replaced whole; without a fault the accessories still are.
    void defaults() {
        CardWorld w;
        FaultDefaults defaults(w.db);
        CardDraft d = w.example();
        // The second part row is renumbered to 5 to show that stored row numbers are the grid's
        // own. The row with num 5 and part2's material comes back as set.parts[2].
        d.parts[1].num = 5;  // row numbers as the grid has them
        d.accessories << CardAccessory{{}, 2, QStringLiteral("غطاء")} << CardAccessory{{}, 3, QStringLiteral(" ")};
        const SavedDefaults first = defaults.save(d);
        QVERIFY(first.fault && first.accessories);
        FaultDefaultSet set = defaults.read(w.problem, w.device);
        QCOMPARE(set.parts.size(), 3);
        QCOMPARE(set.parts[0].name, QStringLiteral("بطارية"));
        QCOMPARE(set.parts[2].num, 5);
        QCOMPARE(set.parts[2].material, w.part2.guid);
        QCOMPARE(set.works.size(), 2);
        QCOMPARE(set.works[1].name, QStringLiteral("فحص"));
        QCOMPARE(set.accessories.size(), 2);
        QCOMPARE(set.accessories[1].name, QStringLiteral("غطاء"));

        // Saved again with fewer lines: what is left is exactly the new lines.
        d.parts = {CardWorld::part(w.part3, "1", "5")};
        // A work row with an empty work key is not stored as a default, so the works count drops
        // to 0.
        d.works = {CardWorld::work(w.tech1, {}, "10")};  // a row without a work is no default
        d.accessories = {CardAccessory{{}, 1, QStringLiteral("شاحن")}};
        // This save replaces the earlier lines whole, so only the new part and accessory remain.
        defaults.save(d);
        set = defaults.read(w.problem, w.device);
        QCOMPARE(set.parts.size(), 1);
        QCOMPARE(set.parts[0].material, w.part3.guid);
        QCOMPARE(set.works.size(), 0);
        QCOMPARE(set.accessories.size(), 1);

        // No fault: the fault's defaults stay, the device's accessories are replaced.
        d.problem = {};
        d.parts = {};
        d.accessories = {CardAccessory{{}, 1, QStringLiteral("علبة")}};
        const SavedDefaults second = defaults.save(d);
        QVERIFY(!second.fault && second.accessories);
        set = defaults.read(w.problem, w.device);
        QCOMPARE(set.parts.size(), 1);
        QCOMPARE(set.accessories.size(), 1);
        QCOMPARE(set.accessories[0].name, QStringLiteral("علبة"));
        // The store sees the replaced accessory list.
        QCOMPARE(w.store.accessoryDefaults(w.device), QStringList{QStringLiteral("علبة")});
    }

    // A failure half-way through leaves the stored defaults as they were.
    void defaultsWhole() {
        CardWorld w;
        FaultDefaults defaults(w.db);
        const CardDraft d = w.example();
        defaults.save(d);
        const auto rows = [&] {
            return test::tableRows(w.db, {QStringLiteral("SELECT ProblemGuid, matguid, num FROM ConstConsPart00"),
                                          QStringLiteral("SELECT ProblemGuid, workGuid, num FROM ConstConsWork00"),
                                          QStringLiteral("SELECT MatGuid, NameAdditional, num FROM ConstConsAdditional00")});
        };
        const QStringList before = rows();
        // The trigger makes the insert of the accessory row numbered 2 fail, part-way through this
        // save. The rows the save wrote before that point must be undone.
        test::addFailureTrigger(w.db, QStringLiteral("ConstConsAdditional00"), QStringLiteral("NEW.num = 2"));
        CardDraft changed = d;
        changed.parts = {CardWorld::part(w.part1, "1", "1")};
        changed.accessories = {CardAccessory{{}, 1, QStringLiteral("أ")}, CardAccessory{{}, 2, QStringLiteral("ب")}};
        // The failure comes out as a UserError carrying the save-failed message.
        QCOMPARE(refusal([&] { defaults.save(changed); }), card_messages::saveFailed());
        QCOMPARE(rows(), before);
    }
};

QTEST_GUILESS_MAIN(TestWorkshopCatalogue)
#include "tst_workshopcatalogue.moc"
