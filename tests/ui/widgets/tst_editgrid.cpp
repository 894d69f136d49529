/*
 * Tests EditGrid and its GridModel. QAbstractItemModelTester watches the model while rows are
 * inserted, removed and cleared; the grid tests then cover Enter moves, typing that opens the
 * editor, the number-column key filter, Enter and key actions per column, the row menu, and
 * LookupField as a cell editor. makeGrid builds a six-column grid that is shown, active and
 * focused so that synthetic keys reach it; the first typed key goes to the grid and the rest go to
 * the editor it opens.
 */
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTest>

#include "Typing.h"
#include "ui/widgets/EditGrid.h"
#include "ui/widgets/LookupField.h"

using namespace tavrix;
using namespace tavrix::ui;

namespace {

// 0 row number, 1 name, 2 quantity (number), 3 read-only, 4 hidden, 5 notes.
std::unique_ptr<EditGrid> makeGrid(int rows = 5) {
    // Only the first column has an explicit width; the text columns take the default of 100 that
    // columnsAreConfigured checks.
    QList<GridColumn> columns{GridColumn::readOnly(QStringLiteral("#"), 30),
                              GridColumn::text(QStringLiteral("المادة")),
                              GridColumn::number(QStringLiteral("الكمية")),
                              GridColumn::readOnly(QStringLiteral("الوحدة")),
                              GridColumn::hiddenColumn(QStringLiteral("guid")),
                              GridColumn::text(QStringLiteral("ملاحظات"))};
    auto grid = std::make_unique<EditGrid>(columns, rows, nullptr, QStringLiteral("Grid"));
    // Column 0 is filled with 1-based row numbers.
    grid->gridModel()->setRowNumbers(true);
    grid->resize(600, 300);
    grid->show();
    QApplication::setActiveWindow(grid.get());
    grid->setFocus();
    return grid;
}

void settle() {
    // Two rounds, so that the editor's commit and the queued move both finish.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

}  // namespace

class TestEditGrid : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QApplication::setLayoutDirection(Qt::RightToLeft); }

    void modelPassesTheTester() {
        GridModel model({GridColumn::readOnly(QStringLiteral("#")),
                         GridColumn::text(QStringLiteral("a")), GridColumn::hiddenColumn()},
                        3);
        // The tester checks every signal the model emits during the changes below.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setRowNumbers(true);
        model.setRowColors(Qt::white, Qt::blue, 1);
        model.setText(1, 1, QStringLiteral("سكر"));
        // Row numbers are not editable through setData.
        QVERIFY(!model.setData(model.index(0, 0), QStringLiteral("9")));  // row numbers are fixed
        // Inserting two rows at 1 pushes the name from row 1 to row 3, and its row number becomes
        // "4".
        QVERIFY(model.insertRows(1, 2));
        QCOMPARE(model.text(3, 1), QStringLiteral("سكر"));
        QCOMPARE(model.text(3, 0), QStringLiteral("4"));
        // Removing rows 0 to 2 brings the name up to row 0.
        QVERIFY(model.removeRows(0, 3));
        QCOMPARE(model.text(0, 1), QStringLiteral("سكر"));
        // A range that runs past the end (five rows from 1 in a three-row model) is refused.
        QVERIFY(!model.removeRows(1, 5));
        model.setRowCount(6);
        model.clearRow(0);
        QVERIFY(model.isRowEmpty(0));
        model.setText(5, 2, QStringLiteral("x"));
        // The search text " x " finds the cell holding "x", so surrounding spaces do not prevent a
        // match.
        QCOMPARE(model.findRow(2, QStringLiteral(" x ")), 5);
        model.clearAll();
        QCOMPARE(model.findRow(2, QStringLiteral("x")), -1);
        // A model with zero rows is allowed.
        model.setRowCount(0);
        QCOMPARE(model.rowCount(), 0);
    }

    void rowNumbersAndColours() {
        GridModel model(
            {GridColumn::readOnly(QStringLiteral("#")), GridColumn::text(QStringLiteral("a"))}, 3);
        model.setRowNumbers(true);
        model.setRowColors(Qt::white, QColor(168, 211, 255), 1);  // a header row counts as row 0
        QCOMPARE(model.text(0, 0), QStringLiteral("1"));
        QCOMPARE(model.text(2, 0), QStringLiteral("3"));
        // With a period of 1, row 0 gets the second colour and row 1 gets white.
        QCOMPARE(model.data(model.index(0, 1), Qt::BackgroundRole).value<QColor>(),
                 QColor(168, 211, 255));
        QCOMPARE(model.data(model.index(1, 1), Qt::BackgroundRole).value<QColor>(),
                 QColor(Qt::white));
        QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
        QVERIFY(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    }

    void columnsAreConfigured() {
        auto grid = makeGrid();
        QVERIFY(grid->isColumnHidden(4));
        QVERIFY(!grid->isColumnHidden(3));
        QCOMPARE(grid->columnWidth(1), 100);
        QCOMPARE(grid->gridModel()->headerData(1, Qt::Horizontal).toString(),
                 QStringLiteral("المادة"));
    }

    // Where Enter goes from a cell, by default and as configured.
    void enterMoves_data() {
        QTest::addColumn<int>("fromRow");
        QTest::addColumn<int>("fromColumn");
        QTest::addColumn<bool>("configured");
        QTest::addColumn<int>("toRow");
        QTest::addColumn<int>("toColumn");
        // From column 1 to 2; from column 2, past read-only 3 and hidden 4, to 5; from the last
        // column, to column 1 of the next row, because column 0 is read-only; on the last row's
        // last cell, Enter stays.
        QTest::newRow("next editable column") << 0 << 1 << false << 0 << 2;
        QTest::newRow("skips read-only and hidden") << 0 << 2 << false << 0 << 5;
        QTest::newRow("wraps to the next row") << 1 << 5 << false << 2 << 1;
        QTest::newRow("last cell stays") << 4 << 5 << false << 4 << 5;
        QTest::newRow("configured: next row, column 1") << 1 << 2 << true << 2 << 1;
        QTest::newRow("configured, last row stays") << 4 << 2 << true << 4 << 2;
    }
    void enterMoves() {
        QFETCH(int, fromRow);
        QFETCH(int, fromColumn);
        QFETCH(bool, configured);
        QFETCH(int, toRow);
        QFETCH(int, toColumn);
        auto grid = makeGrid();
        // Configured so that Enter in column 2 goes to column 1 of the next row; on the last row
        // it stays.
        if (configured) grid->setEnterMove(2, 1, true);
        grid->goTo(fromRow, fromColumn);
        QTest::keyClick(grid.get(), Qt::Key_Return);
        QCOMPARE(grid->currentRowIndex(), toRow);
        QCOMPARE(grid->currentColumnIndex(), toColumn);
    }

    void typingEditsAndEnterStoresAndMoves() {
        auto grid = makeGrid();
        grid->goTo(0, 1);
        // The first key opens the editor and the following keys go to it.
        test::typeText(grid.get(), QStringLiteral("سكر"));
        QVERIFY(grid->isEditing());
        // Enter in the editor commits the text, closes the editor and moves on to column 2.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        settle();
        QCOMPARE(grid->gridModel()->text(0, 1), QStringLiteral("سكر"));
        QCOMPARE(grid->currentColumnIndex(), 2);
        QVERIFY(!grid->isEditing());
    }

    // A number column takes digits and "." only, also as the key that starts editing.
    void numberKeysFilter_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("digits and dot") << "12.5"
                                        << "12.5";
        QTest::newRow("letters refused") << "1a2b"
                                         << "12";
        QTest::newRow("first key refused") << "x7"
                                           << "7";
        QTest::newRow("minus and comma refused") << "-3,5"
                                                 << "35";
        // The non-ASCII digit is refused, so only "4" is stored.
        QTest::newRow("arabic letters refused") << "٣س4"
                                                << "4";
    }
    void numberKeysFilter() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        auto grid = makeGrid();
        grid->goTo(0, 2);
        // Keys are sent one at a time because the target changes: the grid until a key is accepted
        // and opens the editor, then the editor itself.
        for (QChar c : typed) {
            QWidget* target =
                grid->isEditing() ? QApplication::focusWidget() : static_cast<QWidget*>(grid.get());
            test::typeText(target, QString(c));
        }
        QWidget* editor = QApplication::focusWidget();
        QTest::keyClick(editor, Qt::Key_Return);
        settle();
        QCOMPARE(grid->gridModel()->text(0, 2), stored);
    }

    void refusedKeyDoesNotStartEditing() {
        auto grid = makeGrid();
        grid->goTo(1, 2);
        test::typeText(grid.get(), QStringLiteral("ب"));
        // A refused key neither opens the editor nor triggers the view's keyboard search, so the
        // current row stays.
        QVERIFY(!grid->isEditing());
        QCOMPARE(grid->currentRowIndex(), 1);  // no jump to a row starting with the key
    }

    void enterActionDecidesTheMove() {
        auto grid = makeGrid();
        QString seen;
        bool moveOn = false;
        // The action runs after the typed text is stored and gets the row; its return value
        // decides whether Enter moves on.
        grid->setEnterAction(1, [&](int row) {
            seen = grid->gridModel()->text(row, 1);
            grid->gridModel()->setText(row, 4, QStringLiteral("{KEY}"));
            return moveOn;
        });
        grid->goTo(2, 1);
        test::typeText(grid.get(), QStringLiteral("شاي"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
        settle();
        QCOMPARE(seen, QStringLiteral("شاي"));  // the action sees the stored text
        QCOMPARE(grid->gridModel()->text(2, 4), QStringLiteral("{KEY}"));
        QCOMPARE(grid->currentColumnIndex(), 1);  // stayed
        moveOn = true;
        // The second Enter comes with no editor open, runs the action again, and this time the
        // action returns true, so the cursor moves.
        QTest::keyClick(grid.get(), Qt::Key_Return);
        QCOMPARE(grid->currentColumnIndex(), 2);
    }

    void anyColumnEnterAction() {
        auto grid = makeGrid();
        QList<int> columns;
        // Column -1 means every column, so the action runs for read-only column 3 as well.
        grid->setEnterAction(-1, [&](int) {
            columns << grid->currentColumnIndex();
            return false;
        });
        grid->goTo(0, 3);
        QTest::keyClick(grid.get(), Qt::Key_Return);
        grid->goTo(0, 5);
        QTest::keyClick(grid.get(), Qt::Key_Return);
        QCOMPARE(columns, (QList<int>{3, 5}));
    }

    void keyActionInAColumn() {
        auto grid = makeGrid();
        grid->gridModel()->setText(1, 3, QStringLiteral("علبة"));
        grid->gridModel()->setText(1, 4, QStringLiteral("{U2}"));
        // Backspace in column 3 runs the action for the current row; the check that follows looks
        // only at columns 3 and 4.
        grid->setKeyAction(3, Qt::Key_Backspace, [&](int row) {
            grid->gridModel()->setText(row, 3, QString());
            grid->gridModel()->setText(row, 4, QString());
        });
        grid->goTo(1, 3);
        QTest::keyClick(grid.get(), Qt::Key_Backspace);
        QVERIFY(grid->gridModel()->isRowEmpty(1, {3, 4}));
    }

    void rowMenu() {
        auto grid = makeGrid();
        // With no items added, buildRowMenu returns null.
        QVERIFY(!grid->buildRowMenu(0));
        grid->gridModel()->setText(2, 1, QStringLiteral("سكر"));
        QList<int> deleted;
        // An item is its text, an object name, a predicate for whether it is enabled for a row,
        // and an action that receives the row.
        grid->addRowMenuItem({QStringLiteral("حذف سطر"), QStringLiteral("DeleteRow"),
                              [&](int row) { return !grid->gridModel()->isRowEmpty(row); },
                              [&](int row) { deleted << row; }});
        // The caller owns the returned menu; on the empty row the item is disabled.
        std::unique_ptr<QMenu> emptyRow(grid->buildRowMenu(0));
        QVERIFY(!emptyRow->findChild<QAction*>(QStringLiteral("DeleteRow"))->isEnabled());
        std::unique_ptr<QMenu> menu(grid->buildRowMenu(2));
        QAction* action = menu->findChild<QAction*>(QStringLiteral("DeleteRow"));
        QCOMPARE(action->text(), QStringLiteral("حذف سطر"));
        QVERIFY(action->isEnabled());
        // Triggering the item passes the menu's row to the action.
        action->trigger();
        QCOMPARE(deleted, QList<int>{2});
    }

    // The field's key is its USER property: a plain delegate stores it as the cell value.
    void lookupFieldServesAsCellEditor() {
        QStandardItemModel model(1, 1);
        // The two names are given to the field's name and guid children; the guid child is looked
        // up as MatGuid below.
        LookupField field(nullptr, QStringLiteral("MatName"), QStringLiteral("MatGuid"));
        field.setChoice(QStringLiteral("سكر"),
                        Guid::fromText(u"{11111111-2222-3333-4444-555555555555}"));
        QCOMPARE(LookupField::staticMetaObject.userProperty().name(), "guid");
        QStyledItemDelegate delegate;
        // The delegate writes the user property, so the cell stores the guid as text.
        delegate.setModelData(&field, &model, model.index(0, 0));
        QCOMPARE(model.data(model.index(0, 0)).toString(),
                 QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
        model.setData(model.index(0, 0), QStringLiteral("{AAAAAAAA-2222-3333-4444-555555555555}"));
        // In the other direction, setEditorData puts the cell's text into the field's MatGuid
        // child.
        delegate.setEditorData(&field, model.index(0, 0));
        QCOMPARE(field.findChild<QLineEdit*>(QStringLiteral("MatGuid"))->text(),
                 QStringLiteral("{AAAAAAAA-2222-3333-4444-555555555555}"));
    }
};

QTEST_MAIN(TestEditGrid)
#include "tst_editgrid.moc"
