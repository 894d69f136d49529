// Scenes of the manufacturing windows, on a small bakery: a cake made of flour, sugar
// and eggs, and a few conversions.
#include "core/Session.h"
#include "manufacturing/BillsOfMaterials.h"
#include "manufacturing/ConversionReport.h"
#include "manufacturing/Conversions.h"
#include "ui/core/WindowModes.h"
#include "ui/manufacturing/TBuild_Mat_Form.h"
#include "ui/manufacturing/TFact_Form.h"
#include "ui/manufacturing/TRep_Fact_Form.h"
#include "ui/manufacturing/TSettingFact_form.h"
#include "ui/print/ReportPreview.h"
#include "ui/screens/Scenes.h"
#include "ui/trading/ButtonPanel.h"
#include "ui/trading/TRecForm.h"
#include "ui/widgets/LookupField.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

namespace tavrix::ui::screens {

namespace {

using namespace tavrix::manufacturing;

// Keys of the five materials and the workshop depot that the scenes below fill into fields or
// load.
struct Bakery {
    Guid flour, sugar, eggs, cake, bread, depot;
};

// Returns the key of the material with this number and inserts one only when none exists, so
// repeated calls leave one row per number. A new row gets a second unit with factor 25, a first
// price of 0.8 × salp and a second sale price of 24 × salp; flour at 1.25 gets 1.0 and 30.
Guid material(Database& db, const QString& number, const QString& name, const QString& unit1, double salp) {
    const QVariant found = db.scalar(QStringLiteral("SELECT guid FROM mat00 WHERE matnum = ?"), {number});
    // A missing row gives an invalid or null value, and either one falls through to the insert.
    if (found.isValid() && !found.isNull()) return Guid::fromText(found.toString());
    QSqlQuery q = db.exec(QStringLiteral("INSERT INTO mat00(matnum, matname, unit1, unit2, fact2, price1, salp, salp2) "
                                         "VALUES(?, ?, ?, ?, 25, ?, ?, ?) RETURNING guid"),
                          {number, name, unit1, QStringLiteral("كيس"), salp * 0.8, salp, salp * 24});
    q.next();
    return Guid::fromText(q.value(0).toString());
}

// Materials are looked up or added on every call; the depot's name then decides whether the bills
// and conversions still need writing.
Bakery bakery(Session& s) {
    Database& db = *s.db;
    Bakery b;
    b.flour = material(db, QStringLiteral("M1"), QStringLiteral("طحين أبيض"), QStringLiteral("كغ"), 1.25);
    b.sugar = material(db, QStringLiteral("M2"), QStringLiteral("سكر ناعم"), QStringLiteral("كغ"), 1.5);
    b.eggs = material(db, QStringLiteral("M3"), QStringLiteral("بيض طازج"), QStringLiteral("حبة"), 0.2);
    b.cake = material(db, QStringLiteral("M4"), QStringLiteral("كعكة الشوكولا"), QStringLiteral("قطعة"), 12);
    b.bread = material(db, QStringLiteral("M5"), QStringLiteral("خبز عربي"), QStringLiteral("ربطة"), 1);
    const QVariant depot = db.scalar(QStringLiteral("SELECT guid FROM Depot00 WHERE dname = ?"), {QStringLiteral("مستودع المعمل")});
    // An existing depot is taken to mean that an earlier call already stored the bills and
    // conversions, so returning here keeps them from being written twice.
    if (depot.isValid() && !depot.isNull()) {
        b.depot = Guid::fromText(depot.toString());
        return b;
    }
    QSqlQuery q = db.exec(QStringLiteral("INSERT INTO Depot00(num, nnum, dname) VALUES('70', 70, ?) RETURNING guid"),
                          {QStringLiteral("مستودع المعمل")});
    q.next();
    b.depot = Guid::fromText(q.value(0).toString());
    // Finishes the insert query before the bill and conversion objects run their own statements on
    // the same database.
    q.finish();
    BillsOfMaterials boms(db);
    // The cake's bill lists three numbered components with quantities given as text; bread's bill
    // has flour alone.
    boms.save({b.cake,
               {{1, b.flour, QStringLiteral("0.5"), {}}, {2, b.sugar, QStringLiteral("0.25"), {}},
                {3, b.eggs, QStringLiteral("4"), {}}},
               {}});
    boms.save({b.bread, {{1, b.flour, QStringLiteral("1.2"), {}}}, {}});
    Conversions conversions(db);
    // The conversions are dated two days ago, yesterday and today, relative to the current date,
    // so all three fall inside the seven-day windows the report scenes open on.
    const QDate day = QDate::currentDate();
    conversions.convert(b.flour, QStringLiteral("25"), b.bread, QStringLiteral("20"), day.addDays(-2), b.depot, s.userGuid());
    conversions.convert(b.flour, QStringLiteral("2.5"), b.cake, QStringLiteral("5"), day.addDays(-1), b.depot, s.userGuid());
    conversions.convert(b.sugar, QStringLiteral("1.25"), b.cake, QStringLiteral("5"), day, b.depot, s.userGuid());
    return b;
}

// Builds W with default modes, makes it non-modal and shows it, then processes events for 20 ms so
// the window is laid out before a scene sets its fields. W must accept (Session&, WindowModes) and
// offer setModal.
template <class W>
std::unique_ptr<W> shown(Session& s) {
    auto w = std::make_unique<W>(s, WindowModes{});
    w->setModal(false);
    w->show();  // shown anew: what the scene does to it comes after
    QTest::qWait(20);
    return w;
}

}  // namespace

void addManufacturingScenes(SceneList& scenes) {
    scenes.push_back({QStringLiteral("TBuild_Mat_Form"), [](Session& s) -> std::unique_ptr<QWidget> {
                          const Bakery b = bakery(s);
                          auto w = shown<TBuild_Mat_Form>(s);
                          // The lookup result is dereferenced directly, so this relies on bakery
                          // having stored a bill for the cake.
                          w->load(BillsOfMaterials(*s.db).loadByMaterial(b.cake)->guid);
                          return w;
                      }});
    scenes.push_back({QStringLiteral("TFact_Form"), [](Session& s) -> std::unique_ptr<QWidget> {
                          const Bakery b = bakery(s);
                          // The depot setting is written into the home before the window is built.
                          writeManufacturingDepot(s.home, ManufacturingDepot{b.depot, QStringLiteral("مستودع المعمل")});
                          auto w = shown<TFact_Form>(s);
                          // Sets flour as the source and bread as the target by name and key, with
                          // 12.5 and 10 typed in as the amounts.
                          w->findChild<LookupField*>(QStringLiteral("MatName"))->setChoice(QStringLiteral("طحين أبيض"), b.flour);
                          w->findChild<QLineEdit*>(QStringLiteral("TAmountfrom"))->setText(QStringLiteral("12.5"));
                          w->findChild<LookupField*>(QStringLiteral("MatName1"))->setChoice(QStringLiteral("خبز عربي"), b.bread);
                          w->findChild<QLineEdit*>(QStringLiteral("Tamountto"))->setText(QStringLiteral("10"));
                          return w;
                      }});
    scenes.push_back({QStringLiteral("TSettingFact_form"), [](Session& s) -> std::unique_ptr<QWidget> {
                          const Bakery b = bakery(s);
                          writeManufacturingDepot(s.home, ManufacturingDepot{b.depot, QStringLiteral("مستودع المعمل")});
                          return shown<TSettingFact_form>(s);
                      }});
    scenes.push_back({QStringLiteral("TRep_Fact_Form"), [](Session& s) -> std::unique_ptr<QWidget> {
                          const Bakery b = bakery(s);
                          auto w = shown<TRep_Fact_Form>(s);
                          w->findChild<LookupField*>(QStringLiteral("MatName"))->setChoice(QStringLiteral("كعكة الشوكولا"), b.cake);
                          // Starts the report seven days back, which takes in all three
                          // conversions that bakery dates.
                          w->findChild<QDateEdit*>(QStringLiteral("FromD"))->setDate(QDate::currentDate().addDays(-7));
                          return w;
                      }});
    scenes.push_back({QStringLiteral("ReportPreview_Conversions"), [](Session& s) -> std::unique_ptr<QWidget> {
                          bakery(s);
                          const QDate today = QDate::currentDate();
                          auto w = std::make_unique<ReportPreview>(
                              s, conversionPrint(conversionReport(*s.db, today.addDays(-7), today)));
                          w->setWindowState(Qt::WindowNoState);
                          w->resize(1200, 950);
                          return w;
                      }});
    // A sales invoice with the manufactured-materials panel open and a cake's
    // components put on the lines by its button.
    scenes.push_back({QStringLiteral("TRecForm_Manufactured"), [](Session& s) -> std::unique_ptr<QWidget> {
                          bakery(s);
                          WindowModes modes;
                          modes.side = DocumentSide::Sale;
                          // Inside a plain frame, which closes without the invoice window's
                          // question.
                          auto frame = std::make_unique<QWidget>();
                          frame->setLayoutDirection(Qt::RightToLeft);
                          // Created without a parent, then reparented into the frame with
                          // Qt::Widget, so it becomes a child rather than a window and is deleted
                          // with the frame. The frame takes its title and size first.
                          auto* w = new TRecForm(s, modes);
                          frame->setWindowTitle(w->windowTitle());
                          frame->resize(w->size());
                          w->setParent(frame.get(), Qt::Widget);
                          w->move(0, 0);
                          frame->show();
                          // Lets the frame appear before the panel's button is clicked.
                          QTest::qWait(20);
                          w->findChild<QToolButton*>(QStringLiteral("tefxSpeedButton10"))->click();
                          auto* panel = w->findChild<ButtonPanel*>(QStringLiteral("FBuild"));
                          // Clicks every panel button whose text is the cake's name.
                          for (QPushButton* b : panel->findChildren<QPushButton*>())
                              if (b->text() == QStringLiteral("كعكة الشوكولا")) b->click();
                          return frame;
                      }});
}

}  // namespace tavrix::ui::screens
