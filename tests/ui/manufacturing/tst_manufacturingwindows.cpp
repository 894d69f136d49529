// The manufacturing windows offscreen: the bill of materials window's grid keys,
// lookups, save messages and navigation; two conversions in one opening of the
// conversion window; the settings file; the invoice window's manufactured-materials
// panel and its unit rule.
#include "../trading/InvoiceWindowDriver.h"
#include "../../trading/InvoiceFixture.h"
#include "core/Session.h"
#include "manufacturing/BillsOfMaterials.h"
#include "manufacturing/Conversions.h"
#include "support/TestShop.h"
#include "ui/core/WindowModes.h"
#include "ui/manufacturing/TBuild_Mat_Form.h"
#include "ui/manufacturing/TFact_Form.h"
#include "ui/manufacturing/TSettingFact_form.h"
#include "ui/trading/ButtonPanel.h"
#include "ui/widgets/LookupField.h"
#include "ui/widgets/PickList.h"

#include <QCheckBox>
#include <QToolButton>

using namespace tavrix;
using namespace tavrix::manufacturing;
using namespace tavrix::test;
using namespace tavrix::ui;

namespace {

using Col = TBuild_Mat_Form::Column;

// Each test builds its own Shop, so every test starts from a fresh shop that holds four materials
// and one depot. The members are initialised in declaration order: shop, then session, then db,
// then d1. Moving shop below the references would leave them bound to an unbuilt object.
struct Shop {
    TestShop shop;
    Session& session = shop.session();
    Database& db = *session.db;
    TestMaterial flour, sugar, sugarFine, cake;
    // addDepot runs in the member initialiser, before the constructor body, so d1 exists before
    // any material is added.
    Guid d1 = addDepot(db, 1);

    Shop() {
        MaterialSpec s;
        s.number = QStringLiteral("100");
        s.name = QStringLiteral("طحين");
        s.defaultUnit = 2;  // sold by the bag, counted in the recipe by the piece
        flour = addMaterial(db, s);
        // The spec is reset after flour so that only flour carries defaultUnit 2. The specs for
        // sugar, sugarFine and cake then differ from one another only in number and name.
        s = MaterialSpec();
        s.number = QStringLiteral("200");
        s.name = QStringLiteral("سكر");
        sugar = addMaterial(db, s);
        s.number = QStringLiteral("210");
        s.name = QStringLiteral("سكر ناعم");
        sugarFine = addMaterial(db, s);
        s.number = QStringLiteral("300");
        s.name = QStringLiteral("كعكة");
        cake = addMaterial(db, s);
    }

    // Opens any window type that has a (Session&, WindowModes) constructor with default modes.
    template <class W>
    std::unique_ptr<W> open() {
        auto w = std::make_unique<W>(session, WindowModes{});
        // Non-modal, so show() returns at once and the test can go on driving the window.
        w->setModal(false);
        w->show();
        // Key clicks go to the active window's focus widget, so the new window is made active
        // before anything is typed.
        QApplication::setActiveWindow(w.get());
        settle();
        return w;
    }
};

// The grid is found by object name, so renaming STRMat breaks every BOM helper.
EditGrid* bomGrid(QWidget* w) { return w->findChild<EditGrid*>(QStringLiteral("STRMat")); }
// Rows are 1-based here and 0-based in the model: bomCell(w, 1, c) reads model row 0.
QString bomCell(QWidget* w, int row, int column) { return bomGrid(w)->gridModel()->text(row - 1, column); }

// Types text into a cell and commits it with Return, the same way a user would. The lookup or move
// that Return sets off has run by the time this returns.
void typeBomCell(QWidget* w, int row, int column, const QString& text) {
    EditGrid* grid = bomGrid(w);
    QApplication::setActiveWindow(w);
    grid->setFocus();
    // goTo takes a 0-based row, so row - 1 turns the test's 1-based row into the model's row.
    grid->goTo(row - 1, column);
    typeText(grid, text);
    // Return is sent to whichever widget holds focus after typing, not to the grid itself.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
}

// Clears the field first so the typed text replaces what was there. Return then runs the field's
// own handling, such as a lookup.
void typeInto(QWidget* w, const QString& name, const QString& text) {
    auto* field = w->findChild<QLineEdit*>(name);
    QApplication::setActiveWindow(w);
    field->setFocus();
    field->clear();
    typeText(field, text);
    QTest::keyClick(field, Qt::Key_Return);
    settle();
}

void click(QWidget* w, const char* name) {
    w->findChild<QAbstractButton*>(QString::fromLatin1(name))->click();
    settle();
}

// Clicks a button that shows a message, and returns the message's text.
QString messageOf(QWidget* w, const char* button) {
    // answerNext is set up before the click, because the click shows the message and only returns
    // after it has been answered. The text lands in shown.
    QString shown;
    answerNext(&shown);
    click(w, button);
    return shown;
}

}  // namespace

// Each slot below is one Qt Test case. The helpers in the anonymous namespace drive the windows
// through keys and clicks.
class TestManufacturingWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        TAVRIX_REQUIRE_ENGINE();
        // Every window these tests open is laid out right to left.
        QApplication::setLayoutDirection(Qt::RightToLeft);
    }

    // Column 1 looks a material up by code or name (the pick list for several, the row
    // emptied for none) and moves to column 2; column 2 takes digits and "." and moves
    // to column 1 of the next row.
    void bomGridKeysAndLookups() {
        Shop s;
        auto w = s.open<TBuild_Mat_Form>();
        QCOMPARE(w->windowTitle(), QStringLiteral("تصنيع مواد"));
        EditGrid* grid = bomGrid(w.get());
        // The grid always offers 49 rows, even when it is empty.
        QCOMPARE(grid->model()->rowCount(), 49);
        QVERIFY(grid->isColumnHidden(Col::Material));
        QVERIFY(grid->isColumnHidden(Col::ComponentGuid));
        QCOMPARE(grid->model()->headerData(Col::Amount, Qt::Horizontal).toString(), QStringLiteral("الكمية"));

        // Typing the code 100 in the name column finds flour. Its name fills the visible cell, and
        // its guid fills the hidden Material column.
        typeBomCell(w.get(), 1, Col::MaterialName, QStringLiteral("100"));
        QCOMPARE(bomCell(w.get(), 1, Col::MaterialName), QStringLiteral("طحين"));
        QCOMPARE(bomCell(w.get(), 1, Col::Material), s.flour.guid.text());
        QCOMPARE(grid->currentColumnIndex(), int(Col::Amount));
        // The filter keeps only digits and "." from the typed text: "x2.5-" becomes "2.5".
        typeBomCell(w.get(), 1, Col::Amount, QStringLiteral("x2.5-"));
        QCOMPARE(bomCell(w.get(), 1, Col::Amount), QStringLiteral("2.5"));
        // Row index 1 is the second row, 0-based, so Return moved to the next row's name column.
        QCOMPARE(grid->currentRowIndex(), 1);
        QCOMPARE(grid->currentColumnIndex(), int(Col::MaterialName));

        // The handler is queued before typing, because "سكر" matches both sugar and sugarFine.
        // With two matches, a pick list opens as a modal dialog.
        onNextModal([](QWidget* modal) {
            auto* list = qobject_cast<TSearchForm*>(modal);
            QVERIFY(list);
            // Choosing the list's second row, 0-based row 1, picks sugarFine rather than sugar.
            list->grid()->goTo(1, 0);
            list->findChild<QPushButton*>(QStringLiteral("OkButton"))->click();
        });
        typeBomCell(w.get(), 2, Col::MaterialName, QStringLiteral("سكر"));
        QCOMPARE(bomCell(w.get(), 2, Col::Material), s.sugarFine.guid.text());
        // A name that matches nothing empties both the name cell and the hidden guid.
        typeBomCell(w.get(), 2, Col::MaterialName, QStringLiteral("لا يوجد"));
        QCOMPARE(bomCell(w.get(), 2, Col::MaterialName), QString());
        QCOMPARE(bomCell(w.get(), 2, Col::Material), QString());
    }

    // The save's messages, a save, navigation onto it, and a stored component emptied
    // in the grid deleted by the next save.
    void bomSaveAndNavigation() {
        Shop s;
        auto w = s.open<TBuild_Mat_Form>();
        // With no material chosen, save stops at the first check and stores nothing.
        QCOMPARE(messageOf(w.get(), "TeButton2"), bom_messages::noMaterial());
        typeInto(w.get(), QStringLiteral("MatName"), QStringLiteral("300"));
        QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("MatGuid"))->text(), s.cake.guid.text());
        // With a material but no component, the second check fires.
        QCOMPARE(messageOf(w.get(), "TeButton2"), bom_messages::noComponent());
        typeBomCell(w.get(), 1, Col::MaterialName, QStringLiteral("100"));
        typeBomCell(w.get(), 1, Col::Amount, QStringLiteral("2"));
        // Row 2 is left empty and row 3 gets sugar with no amount. Both flour and sugar are
        // stored, so the count below is 2.
        typeBomCell(w.get(), 3, Col::MaterialName, QStringLiteral("200"));
        click(w.get(), "TeButton2");
        // QTRY_COMPARE keeps polling, because the row count may be written after the click
        // returns.
        QTRY_COMPARE(count(s.db, QStringLiteral("SubBuildMat")), 2);
        QCOMPARE(bomCell(w.get(), 1, Col::Material), QString());  // cleared after the save

        // After navigation, the stored rows come back packed together. The amount left empty was
        // stored as 0.
        click(w.get(), "tefxSpeedButton3");  // the first definition
        QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("MatName"))->text(), QStringLiteral("كعكة"));
        QVERIFY(!w->findChild<QLineEdit*>(QStringLiteral("MGuid"))->text().isEmpty());
        QCOMPARE(bomCell(w.get(), 1, Col::Amount), QStringLiteral("2"));
        QCOMPARE(bomCell(w.get(), 2, Col::MaterialName), QStringLiteral("سكر"));  // stored in row 3
        QCOMPARE(bomCell(w.get(), 2, Col::Amount), QStringLiteral("0"));
        // Emptying row 1 drops flour from the grid. The next save then deletes flour's stored row,
        // leaving only sugar.
        typeBomCell(w.get(), 1, Col::MaterialName, QStringLiteral("لا يوجد"));
        click(w.get(), "TeButton2");
        QTRY_COMPARE(count(s.db, QStringLiteral("SubBuildMat")), 1);
        // componentsFor is called with 1, and its first entry must now be sugar.
        QCOMPARE(BillsOfMaterials(s.db).componentsFor(s.cake.guid, 1).first().material, s.sugar.guid);

        // A new definition of the same material is refused.
        typeInto(w.get(), QStringLiteral("MatName"), QStringLiteral("300"));
        // A new definition for cake, which already has one, is refused. The BuildMat count stays
        // at 1.
        typeBomCell(w.get(), 1, Col::MaterialName, QStringLiteral("100"));
        QCOMPARE(messageOf(w.get(), "TeButton2"), bom_messages::alreadyManufactured());
        QCOMPARE(count(s.db, QStringLiteral("BuildMat")), 1);
    }

    // The settings write and empty Default3.txt; the conversion window reads it at
    // every conversion, so two in one opening both land, and one after the depot is
    // cleared is refused.
    void settingsAndTwoConversions() {
        Shop s;
        {
            // Each settings window lives in its own block, so it is destroyed before the next one
            // opens.
            auto settings = s.open<TSettingFact_form>();
            auto* ch1 = settings->findChild<QCheckBox*>(QStringLiteral("CH1"));
            QVERIFY(!ch1->isChecked());
            // Typing the depot's name runs a lookup that picks the one depot, d1. Reopening later
            // shows its stored full name.
            typeInto(settings.get(), QStringLiteral("TDepName"), QStringLiteral("مستودع"));
            // Ticking CH1 saves the depot at once and locks the name field. readManufacturingDepot
            // then returns d1's guid.
            ch1->click();
            settle();
            QVERIFY(!settings->findChild<QLineEdit*>(QStringLiteral("TDepName"))->isEnabled());
            QCOMPARE(readManufacturingDepot(s.session.home)->guid, s.d1);
        }
        {
            // A fresh window reads the saved depot back, with CH1 ticked.
            auto again = s.open<TSettingFact_form>();
            QVERIFY(again->findChild<QCheckBox*>(QStringLiteral("CH1"))->isChecked());
            QCOMPARE(again->findChild<QLineEdit*>(QStringLiteral("TDepName"))->text(), QStringLiteral("مستودع 1"));
        }

        // One window stays open for both conversions and for the refusals after them.
        auto w = s.open<TFact_Form>();
        QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("TAmountfrom"))->text(), QStringLiteral("0"));
        // Each pass converts 10 of flour into 4 cake. Convert_Table then holds i rows, so the
        // second pass proves the window still works after the first.
        for (int i = 1; i <= 2; ++i) {
            typeInto(w.get(), QStringLiteral("MatName"), QStringLiteral("100"));
            typeInto(w.get(), QStringLiteral("TAmountfrom"), QStringLiteral("10"));
            typeInto(w.get(), QStringLiteral("MatName1"), QStringLiteral("300"));
            typeInto(w.get(), QStringLiteral("Tamountto"), QStringLiteral("4"));
            click(w.get(), "TeButton1");
            QTRY_COMPARE(count(s.db, QStringLiteral("Convert_Table")), i);
            // After a conversion, the raw material's guid is cleared, so the window is ready for
            // the next entry.
            QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("MatGuid"))->text(), QString());
        }
        // Saving again with no raw material chosen is refused, and nothing is written.
        QCOMPARE(messageOf(w.get(), "TeButton1"), conversion_messages::noRaw());

        {
            auto settings = s.open<TSettingFact_form>();
            // Unticking CH1 while the conversion window stays open empties the settings file. The
            // next conversion sees no depot.
            settings->findChild<QCheckBox*>(QStringLiteral("CH1"))->click();
            settle();
            QVERIFY(!readManufacturingDepot(s.session.home));
        }
        typeInto(w.get(), QStringLiteral("MatName"), QStringLiteral("100"));
        typeInto(w.get(), QStringLiteral("MatName1"), QStringLiteral("300"));
        // The depot check runs only after the raw material is set, and the table keeps its 2 rows.
        QCOMPARE(messageOf(w.get(), "TeButton1"), conversion_messages::noDepot());
        QCOMPARE(count(s.db, QStringLiteral("Convert_Table")), 2);
    }

    // The invoice window's panel lists the definitions; a click puts each component in
    // its unit 1 at unit 1's price, counting only on a unit-1 line.
    void invoicePanelUnitRule() {
        Shop s;
        // Cake is defined as 2 flour, in component row 1, and 0.5 sugar, in component row 2.
        BillsOfMaterials(s.db).save(BomDraft{s.cake.guid,
                                             {BomRow{1, s.flour.guid, QStringLiteral("2"), {}},
                                              BomRow{2, s.sugar.guid, QStringLiteral("0.5"), {}}},
                                             {}});
        WindowModes modes;
        // The invoice is opened on the sale side.
        modes.side = DocumentSide::Sale;
        auto w = std::make_unique<TRecForm>(s.session, modes);
        w->setModal(false);
        w->show();
        QApplication::setActiveWindow(w.get());
        settle();
        // Flour already on line 1 in its default unit (the bag).
        typeCell(w.get(), 1, line_col::Name, QStringLiteral("100"));
        QCOMPARE(cell(w.get(), 1, line_col::UnitGuid), s.flour.u2.text());

        auto* panel = w->findChild<ButtonPanel*>(QStringLiteral("FBuild"));
        // This toolbar button shows the FBuild panel, with one button for each stored definition;
        // here that is cake alone.
        w->findChild<QToolButton*>(QStringLiteral("tefxSpeedButton10"))->click();
        settle();
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->buttonCount(), 1);
        auto* button = panel->findChild<QPushButton*>(QStringLiteral("PanelButton1"));
        QCOMPARE(button->text(), QStringLiteral("كعكة"));
        // Two clicks add the recipe twice. Flour is 2 per click, giving 4, and sugar is 0.5 per
        // click, giving 1.
        button->click();
        button->click();
        settle();
        QCOMPARE(cell(w.get(), 1, line_col::Amount), QStringLiteral("1"));  // the bag line is left alone
        QCOMPARE(cell(w.get(), 2, line_col::Material), s.flour.guid.text());
        QCOMPARE(cell(w.get(), 2, line_col::UnitGuid), s.flour.u1.text());
        QCOMPARE(cell(w.get(), 2, line_col::Amount), QStringLiteral("4"));
        QCOMPARE(cell(w.get(), 2, line_col::Price), QStringLiteral("12"));
        QCOMPARE(cell(w.get(), 3, line_col::Amount), QStringLiteral("1"));
        QCOMPARE(cell(w.get(), 3, line_col::Total), QStringLiteral("12"));
    }
};

QTEST_MAIN(TestManufacturingWindows)
#include "tst_manufacturingwindows.moc"
