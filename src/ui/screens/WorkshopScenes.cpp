// Scenes of the workshop's catalogue: the technician, work and fault windows on a
// stored entry, the settings, the fault defaults with a row ticked and the card search
// with a quick search filled.
#include <QCheckBox>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableWidget>

#include "core/TextFiles.h"
#include "core/Transaction.h"
#include "maintenance/CardDefaults.h"
#include "maintenance/CardStore.h"
#include "maintenance/FaultDefaults.h"
#include "maintenance/WorkshopCatalogue.h"
#include "maintenance/WorkshopSettings.h"
#include "ui/maintenance/TConSearch_Form.h"
#include "ui/maintenance/TOptionCon_Form.h"
#include "ui/maintenance/TProblem_Form.h"
#include "ui/maintenance/TVirt_Form.h"
#include "ui/maintenance/WorkshopCards.h"
#include "ui/screens/Scenes.h"

namespace tavrix::ui::screens {

namespace {

// Holds the only key the scenes need afterwards; its being non-null also marks the catalogue as
// written.
struct Catalogue {
    Guid fault;
};

Guid key(QSqlQuery q) {
    q.next();
    return Guid::fromText(q.value(0).toString());
}

// The workshop's catalogue and a few cards, written once per session.
Catalogue& catalogue(Session& s) {
    // A function-local static: the catalogue and cards are written on the first call only, and
    // later calls return the same fault key at once.
    static Catalogue shop;
    if (!shop.fault.isNull()) return shop;
    Database& db = *s.db;
    Guid devices, device, brand, model, parts, wages, depot;
    QList<Guid> customers, partKeys;
    writeTransaction(db, [&] {
        // Inserts a Category00 row and its level-1 TreeView node under parent, with num and id
        // both 700 + n. For n = 401 that is 1101.
        auto category = [&](int n, const char* name, const Guid& parent) {
            const Guid c = key(db.exec(QStringLiteral("INSERT INTO Category00(cnum, nnum, cname) VALUES(?, ?, ?) "
                                                      "RETURNING guid"),
                                       {QString::number(n), n, QString::fromUtf8(name)}));
            db.exec(QStringLiteral("INSERT INTO TreeView(CatGuidGuid, parentGuid, levl, num, id, ParentId, TypeNode) "
                                   "VALUES(?, ?, 1, ?, ?, -1, 0)"),
                    {c, parent, 700 + n, 700 + n});
            return c;
        };
        // Every material written here gets salp 10 and CBVirt 1, and no price1.
        auto material = [&](const char* number, const char* name, const Guid& cat) {
            return key(db.exec(QStringLiteral("INSERT INTO mat00(matnum, matname, catguid, unit1, salp, CBVirt) "
                                              "VALUES(?, ?, ?, ?, 10, 1) RETURNING guid"),
                               {QString::fromLatin1(number), QString::fromUtf8(name), cat, QStringLiteral("قطعة")}));
        };
        // Customers are numbered from the list's size before each append, so the first is 60 and
        // the second 61. Each number is stored as text in num and as a number in nnum.
        for (const auto& [name, mob] : {std::pair{"سامر الخطيب", "0933456789"}, std::pair{"سامي حداد", "0944111222"}})
            customers << key(db.exec(QStringLiteral("INSERT INTO Customer00(Customer, num, nnum, cname, mob) "
                                                    "VALUES(1, ?, ?, ?, ?) RETURNING guid"),
                                     {QString::number(60 + customers.size()), 60 + customers.size(),
                                      QString::fromUtf8(name), QString::fromLatin1(mob)}));
        depot = key(db.exec(QStringLiteral("INSERT INTO Depot00(num, nnum, dname) VALUES('8', 8, ?) RETURNING guid"),
                            {QStringLiteral("مستودع الورشة")}));
        devices = category(401, "اجهزة الورشة", Guid::zero());
        device = category(402, "لابتوب", devices);
        brand = category(403, "ديل", device);
        model = material("8851", "انسبايرون 15", brand);
        parts = category(410, "قطع الورشة", Guid::zero());
        partKeys << material("9151", "شاشة 15.6", parts) << material("9152", "لوحة مفاتيح", parts)
                 << material("9153", "بطارية لابتوب", parts);
        wages = material("9950", "اجور الورشة", Guid::zero());
    });
    // Written after the transaction, once the devices category exists. The file under the
    // session's home holds that category's guid text and its name.
    writeTextLines(s.home.filePath(devicesCategoryFileName()), {devices.text(), QStringLiteral("اجهزة الورشة")});
    workshop_settings::setDeliveryDays(db, QStringLiteral("3"));

    // Technicians, works and the fault go through WorkshopCatalogue rather than raw SQL. Each
    // takes its number from nextNumber for its entry kind just before being saved, and the result
    // of save gives the new guid.
    WorkshopCatalogue c(db);
    auto technician = [&](const char* name, const char* mob, const char* address) {
        Technician t;
        t.number = c.nextNumber(WorkshopEntry::Technician);
        t.name = QString::fromUtf8(name);
        t.mobile = QString::fromLatin1(mob);
        t.address = QString::fromUtf8(address);
        t.notes = QStringLiteral("متفرغ");
        return c.save(t).guid;
    };
    const Guid tech = technician("احمد الفني", "0955123456", "دمشق - المزة");
    // The second technician has an empty mobile, and its guid is not kept.
    technician("خالد", "", "حلب");
    auto work = [&](const char* name) {
        WorkshopWork w;
        w.number = c.nextNumber(WorkshopEntry::Work);
        w.name = QString::fromUtf8(name);
        w.notes = QStringLiteral("ساعة عمل");
        return c.save(w).guid;
    };
    const Guid screen = work("تبديل شاشة");
    const Guid check = work("فحص عام");
    // The fault is on the device category and is saved with the devices root as a second argument.
    // Its guid goes into shop before the cards that refer to it are saved.
    Fault f;
    f.number = c.nextNumber(WorkshopEntry::Fault);
    f.device = device;
    f.shortText = QStringLiteral("لا يقلع");
    f.longText = QStringLiteral("الجهاز لا يقلع والشاشة سوداء عند التشغيل");
    shop.fault = c.save(f, devices).guid;

    // One draft serves every card. It holds the first customer, the device tree above, the fault,
    // the depot, the parts category and the wages material, with two accessories numbered 1 and 2.
    CardDraft d;
    d.customer = customers[0];
    d.device = device;
    d.brand = brand;
    d.model = model;
    d.problem = shop.fault;
    d.depot = depot;
    d.partsCategory = parts;
    d.wagesAccount = wages;
    d.fromDate = QDate(2026, 12, 8);
    d.toDate = QDate(2026, 12, 11);
    d.deliveryDate = QDate(2026, 12, 11);
    d.accessories = {CardAccessory{{}, 1, QStringLiteral("شاحن")}, CardAccessory{{}, 2, QStringLiteral("حقيبة")}};
    // The part lines carry only materials, the first and third parts, with no amount or price.
    CardPartLine p1, p2;
    p1.material = partKeys[0];
    p2.material = partKeys[2];
    d.parts = {p1, p2};
    // Both work lines are by the first technician, with wages 20 and 5.
    CardWorkLine w1, w2;
    w1.technician = tech;
    w1.work = screen;
    w1.wage = QStringLiteral("20");
    w2.technician = tech;
    w2.work = check;
    w2.wage = QStringLiteral("5");
    d.works = {w1, w2};
    // The draft is given to FaultDefaults before any card is saved. The TVirt_Form scene opens on
    // this same fault.
    FaultDefaults(db).save(d);
    CardStore store(db);
    // save is called four times on the one draft. The first three calls are for the first customer
    // with workStat 1, 2 and 0; the last is for the second customer with workStat left at 0.
    for (int state : {1, 2, 0}) {
        d.workStat = state;
        store.save(d, s.userGuid());
    }
    d.customer = customers[1];
    store.save(d, s.userGuid());
    return shop;
}

// Writes the catalogue if needed, builds the card window and steps it to the first stored entry,
// so the picture shows a saved record.
template <class Card>
std::unique_ptr<QWidget> onFirst(Session& s) {
    catalogue(s);
    auto w = std::make_unique<Card>(s);
    w->step(catalogue::Step::First);
    return w;
}

}  // namespace

void addWorkshopScenes(SceneList& scenes) {
    scenes.push_back({QStringLiteral("TFane_Form"), [](Session& s) { return onFirst<TFane_Form>(s); }});
    scenes.push_back({QStringLiteral("TWork_Form"), [](Session& s) { return onFirst<TWork_Form>(s); }});
    scenes.push_back({QStringLiteral("TProblem_Form"), [](Session& s) {
                          catalogue(s);
                          // The fault window opens with a default FaultOpening and is stepped to
                          // its last entry.
                          auto w = std::make_unique<TProblem_Form>(s, FaultOpening{});
                          w->step(catalogue::Step::Last);
                          return w;
                      }});
    scenes.push_back({QStringLiteral("TOptionCon_Form"), [](Session& s) {
                          catalogue(s);
                          return std::make_unique<TOptionCon_Form>(s);
                      }});
    scenes.push_back({QStringLiteral("TVirt_Form"), [](Session& s) {
                          // The window opens on the stored fault, and the check box in the second
                          // row of the StrMat table is ticked.
                          auto w = std::make_unique<TVirt_Form>(s, catalogue(s).fault);
                          w->findChild<QTableWidget*>(QStringLiteral("StrMat"))->item(1, TVirt_Form::kCheck)
                              ->setCheckState(Qt::Checked);
                          return w;
                      }});
    scenes.push_back({QStringLiteral("TConSearch_Form"), [](Session& s) {
                          catalogue(s);
                          auto w = std::make_unique<TConSearch_Form>(s);
                          // CH3 is ticked, and FCName gets a two-letter text that both stored
                          // customers' names begin with.
                          w->findChild<QCheckBox*>(QStringLiteral("CH3"))->setChecked(true);
                          w->findChild<QLineEdit*>(QStringLiteral("FCName"))->setText(QStringLiteral("سا"));
                          return w;
                      }});
}

}  // namespace tavrix::ui::screens
