// Scenes of the report windows, on a small shop with purchases, sales, a transfer and
// lots about to expire, all dated around today.
#include "ui/core/WindowModes.h"
#include "ui/reports/MovementWindows.h"
#include "ui/reports/SalesWindows.h"
#include "ui/reports/StockWindows.h"
#include "ui/screens/Scenes.h"
#include "ui/widgets/LookupField.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTimer>

namespace tavrix::ui::screens {

namespace {

QString insert(Database& db, const QString& sql, const QVariantList& params) {
    QSqlQuery q = db.exec(sql + QStringLiteral(" RETURNING guid"), params);
    q.next();
    return q.value(0).toString();
}

// The shop of the report scenes, written once.
void seedTrade(Session& s) {
    Database& db = *s.db;
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM mat00 WHERE matnum LIKE 'R%'")).toInt() > 0) return;
    const QString category = insert(db, QStringLiteral("INSERT INTO Category00(cnum, nnum, cname) VALUES('700', 700, ?)"),
                                    {QStringLiteral("مواد غذائية")});
    const QString depots[] = {
        insert(db, QStringLiteral("INSERT INTO Depot00(num, nnum, dname) VALUES('71', 71, ?)"), {QStringLiteral("المستودع الرئيسي")}),
        insert(db, QStringLiteral("INSERT INTO Depot00(num, nnum, dname) VALUES('72', 72, ?)"), {QStringLiteral("مستودع الصالة")})};
    const QString suppliers[] = {
        insert(db, QStringLiteral("INSERT INTO Customer00(Customer, num, nnum, cname) VALUES(0, '71', 71, ?)"), {QStringLiteral("شركة النور للتجارة")}),
        insert(db, QStringLiteral("INSERT INTO Customer00(Customer, num, nnum, cname) VALUES(0, '72', 72, ?)"), {QStringLiteral("مؤسسة الشام")})};
    const QString customer = insert(db, QStringLiteral("INSERT INTO Customer00(Customer, num, nnum, cname) VALUES(1, '73', 73, ?)"),
                                    {QStringLiteral("محل أبو سامر")});
    const char* names[] = {"سكر ناعم", "رز مصري", "زيت دوار الشمس", "شاي أسود", "عدس أحمر", "معكرونة"};
    QList<QPair<QString, QString>> materials;  // key, first unit
    for (int i = 0; i < 6; ++i) {
        QSqlQuery q = db.exec(QStringLiteral("INSERT INTO mat00(matnum, matname, mn, catguid, maxm, minm, consump, price1, "
                                             "unit1, unit2, unit3, fact2, fact3) VALUES(?, ?, ?, ?, ?, ?, 2, ?, ?, ?, ?, 12, 48) "
                                             "RETURNING guid, u1guid, u2guid"),
                              {QStringLiteral("R%1").arg(i + 1), QString::fromUtf8(names[i]), 700 + i, category,
                               60 + 10 * i, 10, 1.25 + i, QStringLiteral("كيس"), QStringLiteral("كرتونة"),
                               QStringLiteral("طرد")});
        q.next();
        materials << qMakePair(q.value(0).toString(), q.value(1).toString());
    }
    const QDate today = QDate::currentDate();
    int number = 700;
    auto document = [&](int typef, const QString& cguid, int daysAgo, int num, const QList<std::tuple<int, double, int, QDate>>& lines) {
        const QString doc = insert(db, QStringLiteral("INSERT INTO Au00(typef, num, ordernum, cguid, ch, chdate, typepay) "
                                                      "VALUES(?, ?, ?, ?, 1, ?, 0)"),
                                   {typef, num, QString::number(num), cguid, today.addDays(-daysAgo)});
        int row = 0;
        for (const auto& [m, amount, depot, expiry] : lines)
            db.exec(QStringLiteral("INSERT INTO pu00(pguid, num, matguid, unitguid, nunit, amount, price, geft, depGuid, "
                                   "currval, vald) VALUES(?, ?, ?, ?, ?, ?, ?, 0, ?, 1, ?)"),
                    {doc, ++row, materials[m].first, materials[m].second, QStringLiteral("كيس"), amount, 2.5 + m,
                     depots[depot], expiry.isValid() ? expiry : QDate(1800, 1, 1)});
    };
    for (int m = 0; m < 6; ++m) {
        document(0, suppliers[m % 2], 20, ++number, {{m, 40.0 + 5 * m, 0, today.addDays(20 + 8 * m)}});
        db.exec(QStringLiteral("INSERT INTO MaterialAmounts00(matguid, depotguid, amount) VALUES(?, ?, 0) "
                               "ON CONFLICT (matguid, depotguid) DO NOTHING"), {materials[m].first, depots[0]});
    }
    for (int d = 0; d < 4; ++d)
        document(1, customer, 35 * d, ++number, {{d, 3.0 + d, 0, {}}, {d + 2, 1.5 * (d + 1), 1, {}}});
    document(1, suppliers[0], 0, -4, {{1, 5, 0, {}}});
    document(0, suppliers[0], 0, -4, {{1, 5, 1, {}}});
}

template <class W>
std::unique_ptr<W> make(Session& s) {
    seedTrade(s);
    return std::make_unique<W>(s, WindowModes{});
}

}  // namespace

void addReportScenes(SceneList& scenes) {
    scenes.push_back({QStringLiteral("TAmountsPrintForm"), [](Session& s) { return make<TAmountsPrintForm>(s); }});
    scenes.push_back({QStringLiteral("TMovMat_Form"), [](Session& s) { return make<TMovMat_Form>(s); }});
    scenes.push_back({QStringLiteral("TMaterMovone"), [](Session& s) { return make<TMaterMovone>(s); }});
    scenes.push_back({QStringLiteral("TMaterMoveingP"), [](Session& s) { return make<TMaterMoveingP>(s); }});
    scenes.push_back({QStringLiteral("TMaxMovement_Form"), [](Session& s) {
                          auto w = make<TMaxMovement_Form>(s);
                          w->findChild<QDateEdit*>(QStringLiteral("FromD"))->setDate(QDate::currentDate().addDays(-30));
                          w->showList();
                          return w;
                      }});
    scenes.push_back({QStringLiteral("TVald_Form"), [](Session& s) {
                          auto w = make<TVald_Form>(s);
                          w->computeList();
                          return w;
                      }});
    scenes.push_back({QStringLiteral("TPDay"), [](Session& s) {
                          auto w = make<TPDay>(s);
                          w->findChild<QDateEdit*>(QStringLiteral("FromDate"))->setDate(QDate::currentDate().addDays(-30));
                          w->showTable();
                          return w;
                      }});
    scenes.push_back({QStringLiteral("TInvetoryForm"), [](Session& s) { return make<TInvetoryForm>(s); }});
    scenes.push_back({QStringLiteral("TToOrderForm"), [](Session& s) {
                          auto w = make<TToOrderForm>(s);
                          w->showList();
                          return w;
                      }});
    scenes.push_back({QStringLiteral("TWininngs_Form"), [](Session& s) { return make<TWininngs_Form>(s); }});
    scenes.push_back({QStringLiteral("TYearRepForm"), [](Session& s) {
                          auto w = make<TYearRepForm>(s);
                          // Filled once shown: showing the window empties it.
                          TYearRepForm* form = w.get();
                          Database* db = s.db.get();
                          QTimer::singleShot(0, form, [form, db] {
                              form->findChild<QLineEdit*>(QStringLiteral("TRYear"))->setText(QString::number(QDate::currentDate().year()));
                              const Guid depot = Guid::fromText(
                                  db->scalar(QStringLiteral("SELECT guid FROM Depot00 WHERE num = '71'")).toString());
                              form->findChild<LookupField*>(QStringLiteral("TDepName"))
                                  ->setChoice(QStringLiteral("71 - المستودع الرئيسي"), depot);
                              form->showYear();
                          });
                          return w;
                      }});
}

}  // namespace tavrix::ui::screens
