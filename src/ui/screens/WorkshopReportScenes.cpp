// Scenes of the workshop's report windows, with their parameters filled as a user
// would before "طباعة", and the customer's works report in its preview.
#include "core/Transaction.h"
#include "maintenance/CardStore.h"
#include "maintenance/WorkshopReports.h"
#include "ui/core/WindowModes.h"
#include "ui/maintenance/WorkshopReportWindows.h"
#include "ui/print/ReportPreview.h"
#include "ui/screens/Scenes.h"
#include "ui/widgets/LookupField.h"

#include <QComboBox>
#include <QDateEdit>
#include <QSqlQuery>
#include <QTimer>

namespace tavrix::ui::screens {

namespace {

// The keys the scenes need after the data is written: the customer who has both cards, the first
// technician and the first part line's material.
struct ReportShop {
    Guid customer, technician, part;
};

// Reads the guid from an INSERT ... RETURNING guid by stepping to the first row and parsing column
// 0 from text.
Guid key(QSqlQuery q) {
    q.next();
    return Guid::fromText(q.value(0).toString());
}

// A customer with two cards, one delivered and billed, one under repair, written once.
ReportShop& reportShop(Session& s) {
    // A function-local static, so the rows are written on the first call only. A null customer
    // means nothing has been written yet; every later call returns the same keys without touching
    // the database.
    static ReportShop shop;
    if (!shop.customer.isNull()) return shop;
    Database& db = *s.db;
    CardDraft d;
    QList<Guid> techs, works, parts;
    // All catalogue rows are inserted inside one writeTransaction call. The two cards are saved
    // after it, through CardStore, using the keys it produced.
    writeTransaction(db, [&] {
        // Inserts a category with cnum as text and nnum as a number, then its TreeView node under
        // parent at level 1, with num and id both 700 + n. For n = 402 that is 1102. Returns the
        // category's guid.
        auto category = [&](int n, const char* name, const Guid& parent) {
            const Guid c = key(db.exec(QStringLiteral("INSERT INTO Category00(cnum, nnum, cname) VALUES(?, ?, ?) "
                                                      "RETURNING guid"),
                                       {QString::number(n), n, QString::fromUtf8(name)}));
            db.exec(QStringLiteral("INSERT INTO TreeView(CatGuidGuid, parentGuid, levl, num, id, ParentId, TypeNode) "
                                   "VALUES(?, ?, 1, ?, ?, -1, 0)"),
                    {c, parent, 700 + n, 700 + n});
            return c;
        };
        // Inserts a material in the given category with the unit and CBVirt 1. salp gets the price
        // and price1 half of it, so a price of 25 stores 12.5 and a price of 0 stores 0.
        auto material = [&](const char* number, const char* name, const Guid& cat, double price) {
            return key(db.exec(QStringLiteral("INSERT INTO mat00(matnum, matname, catguid, unit1, salp, price1, CBVirt) "
                                              "VALUES(?, ?, ?, ?, ?, ?, 1) RETURNING guid"),
                               {QString::fromUtf8(number), QString::fromUtf8(name), cat, QStringLiteral("قطعة"), price,
                                price / 2}));
        };
        d.customer = key(db.exec(QStringLiteral("INSERT INTO Customer00(Customer, cname, num, nnum, mob) "
                                                "VALUES(1, ?, '41', 41, ?) RETURNING guid"),
                                 {QStringLiteral("رامي السيد"), QStringLiteral("0944 112 233")}));
        d.depot = key(db.exec(QStringLiteral("INSERT INTO Depot00(num, nnum, dname) VALUES('41', 41, ?) RETURNING guid"),
                              {QStringLiteral("مستودع الورشة")}));
        // Builds a three-level device tree. The root category has the zero guid as its parent, the
        // device category sits under it and the brand under the device. The model is a material in
        // the brand.
        const Guid devices = category(401, "اجهزة الورشة", Guid::zero());
        d.device = category(402, "حاسب محمول", devices);
        d.brand = category(403, "لينوفو", d.device);
        d.model = material("8701", "ثينك باد T14", d.brand, 0);
        d.problem = key(db.exec(QStringLiteral("INSERT INTO Problem00(num, MatGuid, NotesS, NotesL) VALUES(41, ?, ?, ?) "
                                               "RETURNING guid"),
                                {d.device, QStringLiteral("لا يقلع"), QStringLiteral("الجهاز لا يقلع بعد انقطاع الكهرباء")}));
        d.partsCategory = category(410, "قطع الحواسب", Guid::zero());
        parts << material("9201", "شاحن 65 واط", d.partsCategory, 25) << material("9202", "ذاكرة 16 جيجا", d.partsCategory, 40);
        d.wagesAccount = material("9990", "اجور الورشة", Guid::zero(), 0);
        // Numbers grow with the list: the first technician gets 41 and the second 42, because
        // techs.size() is read before each append. The works loop numbers its rows the same way.
        for (const char* name : {"مازن الفني", "رامز"})
            techs << key(db.exec(QStringLiteral("INSERT INTO Fanie_Table00(fnum, fname) VALUES(?, ?) RETURNING guid"),
                                 {41 + techs.size(), QString::fromUtf8(name)}));
        for (const char* name : {"تبديل ذاكرة", "تنظيف وصيانة"})
            works << key(db.exec(QStringLiteral("INSERT INTO Work_Table00(wnum, wname) VALUES(?, ?) RETURNING guid"),
                                 {41 + works.size(), QString::fromUtf8(name)}));
    });
    auto part = [](const Guid& m, const char* amount, const char* price) {
        CardPartLine p;
        p.material = m;
        p.amount = QString::fromLatin1(amount);
        p.price = QString::fromLatin1(price);
        return p;
    };
    auto work = [](const Guid& t, const Guid& w, const char* wage, const QString& notes) {
        CardWorkLine l;
        l.technician = t;
        l.work = w;
        l.wage = QString::fromLatin1(wage);
        l.notes = notes;
        return l;
    };
    // Dates count back from the current day, so reports run on today's date reach these cards on
    // whatever day the scenes are rendered.
    const QDate today = QDate::currentDate();
    d.fromDate = today.addDays(-3);
    d.toDate = today;
    d.deliveryDate = today;
    d.profit = QStringLiteral("10");
    // First card: quantity 1 of the first part at 25 and quantity 2 of the second at 40, with
    // wages 15 and 10 from the two technicians. It is saved with workStat 3 and close set.
    d.parts = {part(parts[0], "1", "25"), part(parts[1], "2", "40")};
    d.works = {work(techs[0], works[0], "15", QStringLiteral("ذاكرتان")), work(techs[1], works[1], "10", QString())};
    d.workStat = 3;
    d.close = true;
    CardStore store(db);
    store.save(d, s.userGuid());
    // The same draft is changed and saved again as the second card. Close is cleared, workStat is
    // 1 and the start is one day back. It has a single part line and one work line by the second
    // technician with wage 12.5.
    d.close = false;
    d.workStat = 1;
    d.fromDate = today.addDays(-1);
    d.parts = {part(parts[0], "1", "25")};
    d.works = {work(techs[1], works[1], "12.5", QStringLiteral("بانتظار القطعة"))};
    store.save(d, s.userGuid());
    // The customer is set only after both saves, so the null check at the top skips the writes
    // from here on.
    shop = {d.customer, techs[0], parts[0]};
    return shop;
}

// Makes sure the shop data exists before the window is built, so its lookups can find it. The
// window gets default WindowModes.
template <class W>
std::unique_ptr<W> window(Session& s) {
    reportShop(s);
    return std::make_unique<W>(s, WindowModes{});
}

}  // namespace

void addWorkshopReportScenes(SceneList& scenes) {
    scenes.push_back({QStringLiteral("TStat_Con_Form"),
                      [](Session& s) -> std::unique_ptr<QWidget> { return window<TStat_Con_Form>(s); }});
    scenes.push_back({QStringLiteral("TRepFane_Form"), [](Session& s) -> std::unique_ptr<QWidget> {
                          auto w = window<TRepFane_Form>(s);
                          auto* tech = w->findChild<LookupField*>(QStringLiteral("TSupName"));
                          // The choice is set 50 ms after the window is built, once it is shown
                          // and before main grabs it after its 150 ms wait. Using tech as the
                          // timer's context drops the call if the field is destroyed first. Only
                          // the first technician's name is given, with a default Guid.
                          QTimer::singleShot(50, tech, [tech] { tech->setChoice(QStringLiteral("مازن الفني"), {}); });
                          return w;
                      }});
    scenes.push_back({QStringLiteral("TCostomer_Work_Prent"), [](Session& s) -> std::unique_ptr<QWidget> {
                          auto w = window<TCostomer_Work_Prent>(s);
                          auto* customer = w->findChild<LookupField*>(QStringLiteral("TSupName"));
                          const Guid g = reportShop(s).customer;
                          // The text joins the customer's stored number 41 and its name, and the
                          // stored guid is passed with it.
                          QTimer::singleShot(50, customer,
                                             [customer, g] { customer->setChoice(QStringLiteral("41 - رامي السيد"), g); });
                          return w;
                      }});
    scenes.push_back({QStringLiteral("TRep2_Partes_Form"), [](Session& s) -> std::unique_ptr<QWidget> {
                          auto w = window<TRep2_Partes_Form>(s);
                          auto* form = w.get();
                          const Guid g = reportShop(s).part;
                          // The parts report is filled through the form itself, with the first
                          // part's guid and that part's name.
                          QTimer::singleShot(50, form, [form, g] { form->setMaterial(g, QStringLiteral("شاحن 65 واط")); });
                          return w;
                      }});
    scenes.push_back({QStringLiteral("TWinn_S_Form"),
                      [](Session& s) -> std::unique_ptr<QWidget> { return window<TWinn_S_Form>(s); }});
    scenes.push_back({QStringLiteral("ReportPreview_CustomerWorks"), [](Session& s) -> std::unique_ptr<QWidget> {
                          const QDate today = QDate::currentDate();
                          // The report data comes straight from WorkshopReports for the shop's
                          // customer, from today to today, with no parameter window. It is handed
                          // to ReportPreview as a form.
                          const CustomerWorks data =
                              WorkshopReports(*s.db).customerWorks(reportShop(s).customer, today, today, 3);
                          auto w = std::make_unique<ReportPreview>(s, customerWorksForm(data));
                          // Clears any window state so the 900 x 950 size holds. main centers a
                          // window only when it is not maximized.
                          w->setWindowState(Qt::WindowNoState);
                          w->resize(900, 950);
                          return w;
                      }});
}

}  // namespace tavrix::ui::screens
