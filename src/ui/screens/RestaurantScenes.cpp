// Scenes of the restaurant's windows: a dining room of twelve tables, three of them
// with open bills, a menu of dishes and a category of quick-menu buttons.
#include "restaurant/FoodBills.h"
#include "restaurant/QuickMenuButtons.h"
#include "ui/core/WindowModes.h"
#include "ui/restaurant/TBillFood_Form.h"
#include "ui/restaurant/TFood_Options_form.h"
#include "ui/restaurant/TRep_Bill_Food.h"
#include "ui/restaurant/TRep_Food_Amounts.h"
#include "ui/restaurant/TSettingBut_Form.h"
#include "ui/restaurant/TSpeed_Form.h"
#include "ui/restaurant/TTable_Form.h"
#include "ui/screens/Scenes.h"

#include <QSqlQuery>
#include <QTimer>

namespace tavrix::ui::screens {

namespace {

struct Dining {
    QList<Guid> dishes;
    Guid customer;
};

Dining seedRestaurant(Session& s) {
    Database& db = *s.db;
    Dining d;
    const struct {
        const char* name;
        double price;
    } menu[] = {{"شاورما دجاج", 4.5}, {"كباب حلبي", 7},      {"فتوش", 3},         {"حمص بطحينة", 2.5},
                {"متبل باذنجان", 2.5}, {"عصير ليمون بالنعناع", 2}, {"شاي", 1},   {"كنافة نابلسية", 3.75}};
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM mat00 WHERE matnum LIKE 'R%'")).toInt() == 0) {
        int n = 1;
        for (const auto& m : menu)
            db.exec(QStringLiteral("INSERT INTO mat00(matnum, matname, unit1, salp, price1) VALUES(?, ?, ?, ?, ?)"),
                    {QStringLiteral("R%1").arg(n++), QString::fromUtf8(m.name), QStringLiteral("صحن"), m.price,
                     m.price / 2});
        db.exec(QStringLiteral("INSERT INTO Customer00(Customer, num, nnum, cname) VALUES(1, '90', 90, ?)"),
                {QStringLiteral("زبائن الصالة")});
        db.exec(QStringLiteral("UPDATE Option_Table SET NumTables = 12"));
    }
    QSqlQuery q = db.exec(QStringLiteral("SELECT guid FROM mat00 WHERE matnum LIKE 'R%' ORDER BY matnum"));
    while (q.next()) d.dishes << Guid::fromText(q.value(0).toString());
    q.finish();
    d.customer = Guid::fromText(db.scalar(QStringLiteral("SELECT guid FROM Customer00 WHERE nnum = 90")).toString());

    restaurant::FoodBills bills(db);
    if (bills.openTables().isEmpty()) {
        auto line = [&](int dish, double amount, const QString& notes = {}) {
            restaurant::FoodBillLine l;
            l.material = d.dishes[dish];
            l.amount = amount;
            l.price = bills.dish(l.material)->salePrice;
            l.notes = notes;
            return l;
        };
        auto bill = [&](int table, QList<restaurant::FoodBillLine> lines, double discount) {
            restaurant::FoodBillDraft draft;
            draft.table = table;
            draft.customer = d.customer;
            draft.discount = discount;
            draft.lines = std::move(lines);
            bills.save(draft);
        };
        bill(3, {line(0, 2, QStringLiteral("بدون ثوم")), line(2, 1), line(5, 3, QStringLiteral("سكر قليل")),
                 line(7, 2)},
             1.5);
        bill(6, {line(1, 1, QStringLiteral("مستوى الاستواء جيد")), line(3, 2)}, 0);
        bill(10, {line(6, 4)}, 0);
        restaurant::QuickMenuButtons buttons(db);
        for (int i : {0, 1, 2, 3, 4, 7}) buttons.add(5, d.dishes[i]);
    }
    return d;
}

}  // namespace

void addRestaurantScenes(SceneList& scenes) {
    scenes.push_back({QStringLiteral("TTable_Form"), [](Session& s) {
                          seedRestaurant(s);
                          auto w = std::make_unique<TTable_Form>(s, WindowModes{});
                          w->resize(1180, 520);
                          return w;
                      }});
    scenes.push_back({QStringLiteral("TBillFood_Form"), [](Session& s) {
                          seedRestaurant(s);
                          WindowModes modes;
                          modes.billMode = 3;
                          modes.tableNumber = 3;
                          return std::make_unique<TBillFood_Form>(s, modes);
                      }});
    scenes.push_back({QStringLiteral("TBillFood_Form_TakeAway"), [](Session& s) {
                          const Dining d = seedRestaurant(s);
                          auto w = std::make_unique<TBillFood_Form>(s, WindowModes::forCommand(u"N73"));
                          TBillFood_Form* bill = w.get();
                          const QList<Guid> dishes = d.dishes;
                          QTimer::singleShot(0, bill, [bill, dishes] {
                              bill->addQuickDish(dishes[0], true);
                              bill->addQuickDish(dishes[0], true);
                              bill->addQuickDish(dishes[5], true);
                          });
                          return w;
                      }});
    scenes.push_back({QStringLiteral("TSpeed_Form"), [](Session& s) {
                          seedRestaurant(s);
                          WindowModes modes;
                          modes.quickMenuGroup = 5;
                          return std::make_unique<TSpeed_Form>(s, modes);
                      }});
    scenes.push_back({QStringLiteral("TSettingBut_Form"), [](Session& s) {
                          seedRestaurant(s);
                          return std::make_unique<TSettingBut_Form>(s, 5);
                      }});
    scenes.push_back({QStringLiteral("TFood_Options_form"), [](Session& s) {
                          const Dining d = seedRestaurant(s);
                          s.db->exec(QStringLiteral("UPDATE Option_Table SET winingsAcountGuid = ?"), {d.dishes[7]});
                          return std::make_unique<TFood_Options_form>(s, WindowModes{});
                      }});
    scenes.push_back({QStringLiteral("TRep_Food_Amounts"), [](Session& s) {
                          seedRestaurant(s);
                          return std::make_unique<TRep_Food_Amounts>(s, WindowModes{});
                      }});
    scenes.push_back({QStringLiteral("TRep_Bill_Food"), [](Session& s) {
                          seedRestaurant(s);
                          return std::make_unique<TRep_Bill_Food>(s, WindowModes{});
                      }});
}

}  // namespace tavrix::ui::screens
