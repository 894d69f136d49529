/*
 * Tests a lookup field and the pick-list dialog it opens, against a test shop database seeded with
 * three customers and one supplier. Each test builds a FieldWindow, types or clicks, and then
 * checks the two line edits, found by object name, and the field's guid(). When a test expects a
 * dialog, it calls onNextModal before the step that opens it, and the callback then drives that
 * modal dialog with keys or clicks. The data-driven tests pair each _data row table with its test
 * function through QFETCH.
 */
#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "Typing.h"
#include "catalogue/Fixture.h"
#include "support/Modal.h"
#include "support/TestShop.h"
#include "ui/widgets/EditGrid.h"
#include "ui/widgets/LookupField.h"
#include "ui/widgets/PickList.h"

using namespace tavrix;
using namespace tavrix::catalogue;
using namespace tavrix::ui;
using test::onNextModal;

namespace {

// A window with one lookup field, as an invoice window holds its supplier field.
struct FieldWindow {
    // Parent of the field, so the field lives exactly as long as this window.
    QWidget window;
    LookupField* field;
    // oneRow formats the text when a typed search finds a single row; picked formats a row chosen
    // from the list, as "14_سمير" in severalRowsOpenThePickList shows.
    FieldWindow(Lookup lookup, RowDisplay oneRow, RowDisplay picked) {
        // The two object names are the line edits that nameEdit and guidEdit read back.
        field = new LookupField(&window, QStringLiteral("TSupName"), QStringLiteral("SupGuid"),
                                std::move(lookup), oneRow, picked);
        (new QVBoxLayout(&window))->addWidget(field);
        // The window is shown and made active before setFocus so that the field holds focus as it
        // would in a real window.
        window.show();
        QApplication::setActiveWindow(&window);
        field->setFocus();
    }
    // Holds the chosen row's key as text, which is compared with Guid::text(); it is empty when
    // nothing is chosen.
    QString guidEdit() const {
        return window.findChild<QLineEdit*>(QStringLiteral("SupGuid"))->text();
    }
    QString nameEdit() const {
        return window.findChild<QLineEdit*>(QStringLiteral("TSupName"))->text();
    }
};

// The result grid inside a pick-list dialog, found by its object name.
EditGrid* searchGrid(QWidget* w) {
    return w->findChild<EditGrid*>(QStringLiteral("GridSearch"));
}

}  // namespace

class TestPickList : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestShop> m_shop;
    // Points into m_shop's database, so it is valid only until cleanupTestCase resets m_shop.
    Database* m_db = nullptr;
    // Keys of the seeded rows; tests compare chosen keys against them.
    Guid m_samer, m_samir, m_salem, m_supplier;

private Q_SLOTS:
    void initTestCase() {
        TAVRIX_REQUIRE_ENGINE();
        // Right-to-left layout, as the Arabic names in the data need.
        QApplication::setLayoutDirection(Qt::RightToLeft);
        m_shop = std::make_unique<test::TestShop>();
        m_db = &m_shop->db();
        // The third argument is the row's number, as the "12-سامر" and "14 - سمير" displays show;
        // the supplier row, added with 0 first, is the only one the Supplier-side lookup finds.
        m_samer = test::addCustomer(*m_db, 1, 12, QStringLiteral("سامر"));
        m_samir = test::addCustomer(*m_db, 1, 14, QStringLiteral("سمير"));
        m_salem = test::addCustomer(*m_db, 1, 20, QStringLiteral("سالم"));
        m_supplier = test::addCustomer(*m_db, 0, 12, QStringLiteral("شركة النور"));
    }
    void cleanupTestCase() { m_shop.reset(); }

    // The three outcomes: no row, one row (shown as the field says), several (a pick).
    void oneRowAndNoRow_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("display");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("found");
        // "سام" matches سامر only: سمير starts "سم" and سالم starts "سال".
        QTest::newRow("family 1 number-name")
            << "سام" << int(RowDisplay::NumberDashName) << "12-سامر" << true;
        QTest::newRow("name alone") << "سام" << int(RowDisplay::Name) << "سامر" << true;
        QTest::newRow("number - name")
            << "سمي" << int(RowDisplay::NumberSpacedDashName) << "14 - سمير" << true;
        // "2" matches no name; the expected سالم (number 20) alone shows that 12, which also
        // contains a 2, is not a match.
        QTest::newRow("number search when no name")
            << "2" << int(RowDisplay::Name) << "سالم" << true;
        // With no match, both edits end empty and no key is held.
        QTest::newRow("nothing clears") << "خالد" << int(RowDisplay::Name) << "" << false;
    }
    void oneRowAndNoRow() {
        QFETCH(QString, typed);
        QFETCH(int, display);
        QFETCH(QString, shown);
        QFETCH(bool, found);
        FieldWindow w(lookups::counterpartiesBySide(*m_db, CounterpartyKind::Customer),
                      RowDisplay(display), RowDisplay::NumberUnderscoreName);
        test::typeText(w.field, typed);
        // Enter runs the lookup on the typed text.
        QTest::keyClick(w.field, Qt::Key_Return);
        QCOMPARE(w.nameEdit(), shown);
        QCOMPARE(w.guidEdit().isEmpty(), !found);
        QCOMPARE(w.field->guid().isNull(), !found);
    }

    void severalRowsOpenThePickList() {
        FieldWindow w(lookups::counterpartiesBySide(*m_db, CounterpartyKind::Customer),
                      RowDisplay::NumberDashName, RowDisplay::NumberUnderscoreName);
        // "س" matches all three customers, so the lookup opens the list rather than filling the
        // field.
        test::typeText(w.field, QStringLiteral("س"));
        bool checked = false;
        onNextModal([&](QWidget* dialog) {
            QCOMPARE(dialog->objectName(), QStringLiteral("TSearchForm"));
            QCOMPARE(dialog->windowTitle(), QStringLiteral("بحث"));
            EditGrid* grid = searchGrid(dialog);
            GridModel* model = grid->gridModel();
            // Fourteen columns, of which only name (0) and number (2) stay visible; the loop below
            // checks that every other column is hidden, including the key column (1).
            QCOMPARE(model->rowCount(), 3);
            QCOMPARE(model->columnCount(), 14);
            // In the query's order (by number): name, key, number.
            QCOMPARE(model->text(0, 0), QStringLiteral("سامر"));
            QCOMPARE(model->text(0, 1), m_samer.text());
            QCOMPARE(model->text(1, 2), QStringLiteral("14"));
            for (int c = 0; c < 14; ++c) QCOMPARE(grid->isColumnHidden(c), c != 0 && c != 2);
            // The first two rows are drawn with different backgrounds, white and then light blue.
            QCOMPARE(model->data(model->index(0, 0), Qt::BackgroundRole).value<QColor>(),
                     QColor(Qt::white));
            QCOMPARE(model->data(model->index(1, 0), Qt::BackgroundRole).value<QColor>(),
                     QColor(168, 211, 255));
            QCOMPARE(grid->currentRowIndex(), 0);  // the first row is selected
            checked = true;
            // Down moves to row 1, سمير, and Return chooses it; the field then shows it in the
            // picked display, so "14_سمير".
            QTest::keyClick(grid, Qt::Key_Down);
            QTest::keyClick(grid, Qt::Key_Return);
        });
        QCOMPARE(w.field->runLookup(), LookupField::Outcome::Picked);
        // QCOMPARE inside the lambda returns only from the lambda, so this flag proves the dialog
        // opened and the checks ran.
        QVERIFY(checked);
        QCOMPARE(w.nameEdit(), QStringLiteral("14_سمير"));
        QCOMPARE(w.guidEdit(), m_samir.text());
    }

    void chooseByDoubleClickOrOk_data() {
        QTest::addColumn<bool>("doubleClick");
        QTest::newRow("double click") << true;
        QTest::newRow("ok button") << false;
    }
    void chooseByDoubleClickOrOk() {
        QFETCH(bool, doubleClick);
        FieldWindow w(lookups::counterpartiesBySide(*m_db, CounterpartyKind::Customer),
                      RowDisplay::Name, RowDisplay::Name);
        onNextModal([&](QWidget* dialog) {
            EditGrid* grid = searchGrid(dialog);
            if (doubleClick) {
                // Row 2 is سالم, the third customer by number; a single click selects the cell
                // before the double click chooses it.
                const QRect cell = grid->visualRect(grid->gridModel()->index(2, 0));
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
                QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
            } else {
                // goTo makes row 2 current, so the OK button chooses it.
                grid->goTo(2, 0);
                QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("OkButton")),
                                  Qt::LeftButton);
            }
        });
        QTest::mouseClick(w.field, Qt::LeftButton);
        w.field->button()->trigger();  // the button runs the lookup as Enter does
        QCOMPARE(w.nameEdit(), QStringLiteral("سالم"));
        QCOMPARE(w.field->guid(), m_salem);
    }

    void exitKeepsWhatTheFieldHeld_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("exit button") << false;
        QTest::newRow("escape") << true;
    }
    void exitKeepsWhatTheFieldHeld() {
        QFETCH(bool, escape);
        FieldWindow w(lookups::counterpartiesBySide(*m_db, CounterpartyKind::Customer),
                      RowDisplay::Name, RowDisplay::Name);
        // "س" matches all three customers, so runLookup opens the list while the field holds
        // سامر's key.
        w.field->setChoice(QStringLiteral("س"), m_samer);
        onNextModal([&](QWidget* dialog) {
            if (escape)
                QTest::keyClick(searchGrid(dialog), Qt::Key_Escape);
            else
                QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("ExitButton")),
                                  Qt::LeftButton);
        });
        // Leaving by Exit or Escape returns Left and keeps both the text and the key the field
        // held before.
        QCOMPARE(w.field->runLookup(), LookupField::Outcome::Left);
        QCOMPARE(w.nameEdit(), QStringLiteral("س"));
        QCOMPARE(w.guidEdit(), m_samer.text());
    }

    // Any key but Enter clears the key of an earlier choice.
    void editingAfterAChoiceClearsTheKey_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("letter") << int(Qt::Key_A);
        QTest::newRow("backspace") << int(Qt::Key_Backspace);
        QTest::newRow("delete") << int(Qt::Key_Delete);
        QTest::newRow("space") << int(Qt::Key_Space);
    }
    void editingAfterAChoiceClearsTheKey() {
        QFETCH(int, key);
        FieldWindow w(lookups::counterpartiesBySide(*m_db, CounterpartyKind::Customer),
                      RowDisplay::NumberDashName, RowDisplay::Name);
        // A single match for "سام" fills the key, giving a known choice to edit.
        test::typeText(w.field, QStringLiteral("سام"));
        QTest::keyClick(w.field, Qt::Key_Return);
        QCOMPARE(w.guidEdit(), m_samer.text());
        // Shift alone is not an edit and must keep the key.
        QTest::keyClick(w.field, Qt::Key_Shift);  // a modifier alone changes nothing
        QCOMPARE(w.guidEdit(), m_samer.text());
        // Each data row's key is an edit, so it must clear the key.
        QTest::keyClick(w.field, Qt::Key(key));
        QCOMPARE(w.guidEdit(), QString());
        QVERIFY(w.field->guid().isNull());
    }

    // Two windows use the same lookup; a choice goes to the field that asked.
    void choiceGoesToTheWindowThatAsked() {
        FieldWindow first(lookups::counterpartiesBySide(*m_db, CounterpartyKind::Customer),
                          RowDisplay::Name, RowDisplay::Name);
        FieldWindow second(lookups::counterpartiesBySide(*m_db, CounterpartyKind::Supplier),
                           RowDisplay::Name, RowDisplay::Name);
        first.field->setChoice(QStringLiteral("سمير"), m_samir);
        // The supplier side has one row, so Enter fills the field without a dialog.
        QTest::keyClick(second.field, Qt::Key_Return);  // one supplier only
        QCOMPARE(second.guidEdit(), m_supplier.text());
        // Return on the grid chooses the current row, row 0, which is سامر.
        onNextModal([](QWidget* dialog) { QTest::keyClick(searchGrid(dialog), Qt::Key_Return); });
        // Switching the second field to customers and clearing it makes the next lookup find
        // several rows, so the dialog opens.
        second.field->setLookup(lookups::counterpartiesBySide(*m_db, CounterpartyKind::Customer));
        second.field->clearChoice();
        QCOMPARE(second.field->runLookup(), LookupField::Outcome::Picked);
        QCOMPARE(second.field->guid(), m_samer);
        // The first window's choice is untouched by the second window's pick.
        QCOMPARE(first.field->guid(), m_samir);
        QCOMPARE(first.nameEdit(), QStringLiteral("سمير"));
    }

    void buttonActionReplacesTheLookup() {
        // Counts calls to the lookup, so the test can prove the lookup never ran.
        int queries = 0;
        FieldWindow w(
            [&](const QString&) {
                ++queries;
                return QList<LookupRow>();
            },
            RowDisplay::Name, RowDisplay::Name);
        bool treeOpened = false;
        w.field->setButtonAction([&] { treeOpened = true; });
        // With an action set, the button runs that action instead of the lookup.
        w.field->button()->trigger();
        QVERIFY(treeOpened);
        QCOMPARE(queries, 0);
    }

    void extraValuesAndClosingEmptiesTheGrid() {
        TSearchForm form;
        // Each row is name, key, number and extra values; extras start at column 3, so 2.5 and 3
        // land in columns 4 and 5, and an empty extras list is allowed.
        form.setRows(
            {{QStringLiteral("قطعة"), Guid::zero(), QStringLiteral("1"), {QString(), 2.5, 3}},
             {QStringLiteral("علبة"), Guid::zero(), QStringLiteral("2"), {}}});
        GridModel* model = form.grid()->gridModel();
        QCOMPARE(model->text(0, 4), QStringLiteral("2.5"));
        QCOMPARE(model->text(0, 5), QStringLiteral("3"));
        // Closing the form by reject also empties its grid.
        form.reject();
        QCOMPARE(model->rowCount(), 0);
    }

    void pickEachStaysOpenUntilDone() {
        const QList<LookupRow> rows{{QStringLiteral("أ"), Guid::zero(), QStringLiteral("1"), {}},
                                    {QStringLiteral("ب"), Guid::zero(), QStringLiteral("2"), {}}};
        QStringList choices;
        // The first Return calls the handler with "أ"; it returns false, so the dialog stays
        // visible. Down then Return passes "ب", the handler returns true, and the dialog closes.
        onNextModal([](QWidget* dialog) {
            EditGrid* grid = searchGrid(dialog);
            QTest::keyClick(grid, Qt::Key_Return);
            QVERIFY(dialog->isVisible());  // the handler asked to stay
            QTest::keyClick(grid, Qt::Key_Down);
            QTest::keyClick(grid, Qt::Key_Return);
        });
        // Called with a null parent; each chosen row is passed to the handler.
        TSearchForm::pickEach(nullptr, rows, [&](const LookupRow& row) {
            choices << row.name;
            return choices.size() == 2;
        });
        QCOMPARE(choices, (QStringList{QStringLiteral("أ"), QStringLiteral("ب")}));
    }
};

// QTEST_MAIN supplies main and a QApplication; the moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(TestPickList)
#include "tst_picklist.moc"
