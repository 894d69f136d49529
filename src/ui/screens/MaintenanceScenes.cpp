// Scenes of the repair workshop: a new card, an open card with its lines, accessories
// and state, a closed card, the customer list dropped open, and the two prints.
#include <QSqlQuery>
#include <QTableWidget>
#include <QTimer>

#include "core/TextFiles.h"
#include "core/Transaction.h"
#include "maintenance/CardDefaults.h"
#include "maintenance/CardStore.h"
#include "print/CardPrints.h"
#include "ui/core/WindowModes.h"
#include "ui/maintenance/DropList.h"
#include "ui/maintenance/TConserving_Form.h"
#include "ui/print/ReportPreview.h"
#include "ui/screens/Scenes.h"

namespace tavrix::ui::screens {

namespace {

// Keys of the two cards that the open-card and closed-card scenes and both prints load; both stay
// null until workshop has written them.
struct Workshop {
    Guid open, closed;
};

// Reads the first column of the first row as a key. The query is taken by value and advanced here,
// so every caller passes an INSERT with RETURNING guid that yields a row.
Guid key(QSqlQuery q) {
    q.next();
    return Guid::fromText(q.value(0).toString());
}

// Writes the workshop and two cards once per session.
Workshop& workshop(Session& s) {
    // The function-local static outlives each call. A non-null open key means the rows and both
    // cards were already written, so the stored keys are handed back without touching the
    // database.
    static Workshop shop;
    if (!shop.open.isNull()) return shop;
    Database& db = *s.db;
    Guid customer, depot, devices, device, brand, model, problem, parts, wages;
    QList<Guid> partKeys, technicians, works;
    // All lookup rows go in one write transaction. The text files and the cards are written only
    // after it returns, once every key they carry exists.
    writeTransaction(db, [&] {
        // Adds a category and a tree node at level 1 under parent, with num and id both 500 + n;
        // category(302, …) gives node 802. The returned key lets the next call nest under it, as
        // device nests under devices and brand under device.
        auto category = [&](int n, const char* name, const Guid& parent) {
            const Guid c = key(db.exec(QStringLiteral("INSERT INTO Category00(cnum, nnum, cname) VALUES(?, ?, ?) "
                                                      "RETURNING guid"),
                                       {QString::number(n), n, QString::fromUtf8(name)}));
            db.exec(QStringLiteral("INSERT INTO TreeView(CatGuidGuid, parentGuid, levl, num, id, ParentId, TypeNode) "
                                   "VALUES(?, ?, 1, ?, ?, -1, 0)"),
                    {c, parent, 500 + n, 500 + n});
            return c;
        };
        // Adds a material with the fixed first unit and CBVirt set to 1, files it under cat and
        // returns its key.
        auto material = [&](const char* number, const char* name, const Guid& cat, double price) {
            return key(db.exec(QStringLiteral("INSERT INTO mat00(matnum, matname, catguid, unit1, salp, CBVirt) "
                                              "VALUES(?, ?, ?, ?, ?, 1) RETURNING guid"),
                               {QString::fromUtf8(number), QString::fromUtf8(name), cat, QStringLiteral("قطعة"), price}));
        };
        // Only this customer gets a number and a mobile, and its key is the one kept for the
        // cards; the three below carry just a name.
        customer = key(db.exec(QStringLiteral("INSERT INTO Customer00(Customer, cname, num, nnum, mob) "
                                              "VALUES(1, ?, '12', 12, ?) RETURNING guid"),
                               {QStringLiteral("سامر الخطيب"), QStringLiteral("0933 456 789")}));
        // All four customer names share the two-letter prefix typed into the customer field in the
        // drop-list scene, so that list has several matches.
        for (const char* name : {"سامي حداد", "سامية النوري", "سالم عبد الله"})
            db.exec(QStringLiteral("INSERT INTO Customer00(Customer, cname) VALUES(1, ?)"), {QString::fromUtf8(name)});
        depot = key(db.exec(QStringLiteral("INSERT INTO Depot00(num, nnum, dname) VALUES('7', 7, ?) RETURNING guid"),
                            {QStringLiteral("مستودع الصيانة")}));
        // Three nested categories, the first a root under the zero key, with the model material
        // filed under the innermost one; the problem row points at the middle category.
        devices = category(301, "الاجهزة", Guid::zero());
        device = category(302, "موبايل", devices);
        brand = category(303, "سامسونج", device);
        model = material("8801", "جالاكسي A52", brand, 0);
        problem = key(db.exec(QStringLiteral("INSERT INTO Problem00(num, MatGuid, NotesS, NotesL) VALUES(1, ?, ?, ?) "
                                             "RETURNING guid"),
                              {device, QStringLiteral("شاشة مكسورة"), QStringLiteral("الشاشة مكسورة واللمس لا يستجيب")}));
        parts = category(310, "قطع الصيانة", Guid::zero());
        partKeys << material("9101", "شاشة A52 أصلية", parts, 45) << material("9102", "بطارية 4500", parts, 12.5)
                 << material("9103", "منفذ شحن", parts, 4);
        wages = material("9900", "اجور صيانة", Guid::zero(), 0);
        // technicians.size() + 1 is read before the new key is appended, so the two technicians
        // get numbers 1 and 2; the work loop below numbers its rows the same way.
        for (const char* name : {"احمد الفني", "خالد"})
            technicians << key(db.exec(QStringLiteral("INSERT INTO Fanie_Table00(fnum, fname) VALUES(?, ?) RETURNING guid"),
                                       {technicians.size() + 1, QString::fromUtf8(name)}));
        for (const char* name : {"تبديل شاشة", "فحص عام"})
            works << key(db.exec(QStringLiteral("INSERT INTO Work_Table00(wnum, wname) VALUES(?, ?) RETURNING guid"),
                                 {works.size() + 1, QString::fromUtf8(name)}));
        // Clearing the table first leaves exactly one address row, whatever an earlier run stored.
        db.exec(QStringLiteral("DELETE FROM address00"));
        db.exec(QStringLiteral("INSERT INTO address00(Address, Address2, botm, botm1) VALUES(?, ?, ?, ?)"),
                {QStringLiteral("مركز النور للصيانة"), QStringLiteral("دمشق - شارع الحمراء - هاتف 011 2345678"),
                 QStringLiteral("يرجى إحضار الوصل عند الاستلام"), QStringLiteral("الجهاز غير المستلم خلال 60 يوما لا نتحمل مسؤوليته")});
    });
    // Written outside the transaction into the session's home: the devices root key as text with
    // its name, then the billing defaults pairing each key with its label.
    writeTextLines(s.home.filePath(devicesCategoryFileName()), {devices.text(), QStringLiteral("الاجهزة")});
    writeBillingDefaults(s.home.filePath(billingDefaultsFileName()),
                         {depot, QStringLiteral("7 - مستودع الصيانة"), parts, QStringLiteral("قطع الصيانة"), wages,
                          QStringLiteral("اجور صيانة")});

    // One draft carries every key gathered above; it is saved twice, once as it stands and once
    // changed to closed.
    CardStore store(db);
    CardDraft d;
    d.customer = customer;
    d.device = device;
    d.brand = brand;
    d.model = model;
    d.problem = problem;
    d.depot = depot;
    d.partsCategory = parts;
    d.wagesAccount = wages;
    d.fromDate = QDate(2026, 12, 10);
    d.time = QTime(10, 35);
    d.toDate = QDate(2026, 12, 13);
    d.deliveryDate = QDate(2026, 12, 13);
    d.workStat = 1;
    d.profit = QStringLiteral("10");
    d.discount = QStringLiteral("2");
    d.serials = QStringLiteral("R58R41ABCDE");
    d.notes = QStringLiteral("الجهاز سقط في الماء");
    // Both accessory entries leave their first field empty and are numbered 1 and 2.
    d.accessories = {CardAccessory{{}, 1, QStringLiteral("شاحن أصلي")}, CardAccessory{{}, 2, QStringLiteral("غطاء جلد")}};
    auto part = [](const Guid& m, const char* amount, const char* price) {
        CardPartLine p;
        p.material = m;
        p.amount = QString::fromLatin1(amount);
        p.price = QString::fromLatin1(price);
        return p;
    };
    // The part lines come to 1×45 + 1×12.5 + 2×4 = 65.5 and the two wage lines to 15 + 5 = 20;
    // amounts, prices and wages are all passed as text.
    d.parts = {part(partKeys[0], "1", "45"), part(partKeys[1], "1", "12.5"), part(partKeys[2], "2", "4")};
    auto work = [](const Guid& t, const Guid& w, const char* wage, const QString& notes) {
        CardWorkLine l;
        l.technician = t;
        l.work = w;
        l.wage = QString::fromLatin1(wage);
        l.notes = notes;
        return l;
    };
    d.works = {work(technicians[0], works[0], "15", QStringLiteral("تم التبديل")),
               work(technicians[1], works[1], "5", QString())};
    const Guid user = s.userGuid();
    // The first save's key becomes the open card.
    shop.open = store.save(d, user).guid;
    // The same draft, now with the close flag, another state value and another serial, is saved
    // again and its key is kept as the closed card.
    d.close = true;
    d.workStat = 3;
    d.serials = QStringLiteral("R58R41XYZ");
    shop.closed = store.save(d, user).guid;
    return shop;
}

// Modes that show a single card: the filter holds only that key, the card is loaded on opening and
// navigation between cards is hidden.
WindowModes cardModes(const Guid& card) {
    WindowModes m;
    m.cards = CardFilter::oneCard(card);
    m.loadFirstCard = true;
    m.hideCardNavigation = true;
    return m;
}

// Clears any maximised or full-screen state so that the fixed 900 by 950 size takes effect.
std::unique_ptr<QWidget> preview(Session& s, const print::Report& report) {
    auto w = std::make_unique<ReportPreview>(s, report);
    w->setWindowState(Qt::WindowNoState);
    w->resize(900, 950);
    return w;
}

}  // namespace

// Each entry pairs a scene name with a factory that builds its widget from the session. Every
// factory calls workshop first, which writes the data only once.
void addMaintenanceScenes(SceneList& scenes) {
    // The new-card window opens empty, but workshop runs first so that its lookups find the
    // customers, categories and parts.
    scenes.push_back({QStringLiteral("TConserving_Form"), [](Session& s) {
                          workshop(s);
                          return std::make_unique<TConserving_Form>(s, WindowModes::forCommand(u"N66"));
                      }});
    scenes.push_back({QStringLiteral("TConserving_Form_Open"), [](Session& s) {
                          return std::make_unique<TConserving_Form>(s, cardModes(workshop(s).open));
                      }});
    scenes.push_back({QStringLiteral("TConserving_Form_Closed"), [](Session& s) {
                          return std::make_unique<TConserving_Form>(s, cardModes(workshop(s).closed));
                      }});
    scenes.push_back({QStringLiteral("TConserving_Form_DropList"), [](Session& s) {
                          workshop(s);
                          auto w = std::make_unique<TConserving_Form>(s, WindowModes::forCommand(u"N66"));
                          // Found by object name on the freshly built form.
                          auto* customer = w->findChild<DropList*>(QStringLiteral("TCName"));
                          // Once the window stands, the list drops under the field.
                          QTimer::singleShot(50, customer, [customer] {
                              // The prefix is set before the list opens and refills, so the refill
                              // runs with that text already in the field.
                              customer->setText(QStringLiteral("سا"));
                              customer->openList();
                              customer->refill();
                          });
                          return w;
                      }});
    scenes.push_back({QStringLiteral("ReportPreview_CardSticker"), [](Session& s) {
                          // Both prints read the open card; the sticker is also given a fixed
                          // date, so its output does not follow the clock.
                          return preview(s, *print::cardSticker(*s.db, workshop(s).open, QDate(2026, 12, 10)));
                      }});
    scenes.push_back({QStringLiteral("ReportPreview_CardReceipt"), [](Session& s) {
                          return preview(s, *print::cardReceipt(*s.db, workshop(s).open));
                      }});
}

}  // namespace tavrix::ui::screens
