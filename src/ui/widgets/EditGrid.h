#pragma once

#include <QHash>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>

#include "ui/widgets/GridModel.h"

class QMenu;

namespace tavrix::ui {

class EditGrid;

// Edits a cell of an EditGrid in a line edit that keeps the column's key filter and
// direction, and hands Enter back to the grid (so the grid decides where to go next).
class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit GridDelegate(EditGrid* grid);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    // A column whose cells are edited in another widget (its USER property is the value).
    void setEditorFactory(int column, std::function<QWidget*(QWidget* parent)> factory);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    friend class EditGrid;
    EditGrid* m_grid;
    QHash<int, std::function<QWidget*(QWidget*)>> m_factories;
};

// The editable grid every window uses: the program's string grids (a fixed number of
// rows of text cells) with configured columns, hidden columns, per-column key
// filters, Enter moves and Enter actions, right-click menus, row numbers and
// alternating row colours.
//
// Enter stores the cell being edited, runs the column's Enter action if it has one
// and, unless the action says otherwise, moves the cursor: to the column's configured
// target, or else to the next editable column, then to the first of the next row.
// Enter pressed inside a cell editor acts once control is back in the event loop,
// after the editor has closed (so an action may open a modal window safely).
class EditGrid : public QTableView {
    Q_OBJECT
public:
    EditGrid(QList<GridColumn> columns, int rows, QWidget* parent = nullptr,
             const QString& objectName = {});

    GridModel* gridModel() const { return m_model; }
    GridDelegate* gridDelegate() const { return m_delegate; }

    // Enter in `column` moves to `toColumn`, of the next row when `nextRow`.
    void setEnterMove(int column, int toColumn, bool nextRow);
    // Runs when Enter is pressed in `column` (-1: any column), after the cell's edit is
    // stored. It returns true to let the cursor move on as configured, false when it
    // stays or the action has placed the cursor itself.
    using EnterAction = std::function<bool(int row)>;
    void setEnterAction(int column, EnterAction action);
    // Runs when `key` is pressed in `column` (-1: any column) while no cell is edited.
    void setKeyAction(int column, int key, std::function<void(int row)> action);

    // An entry of the right-click menu, offered for the row under the mouse.
    struct RowMenuItem {
        QString text;
        QString objectName;
        std::function<bool(int row)> enabled;  // empty: always
        std::function<void(int row)> run;
    };
    void addRowMenuItem(RowMenuItem item);
    // The right-click menu for a row (nothing when no item is configured). The caller
    // owns it; the grid shows it on a right click.
    QMenu* buildRowMenu(int row, QWidget* parent = nullptr);

    // Puts the cursor on a cell (and scrolls it into view).
    void goTo(int row, int column);
    int currentRowIndex() const;
    int currentColumnIndex() const;
    // True while a cell editor is open.
    bool isEditing() const { return state() == EditingState; }
    // What Enter does in the current cell (also when a cell is being edited).
    void pressEnter();

    // Where Enter goes from a cell; the current cell when there is nowhere to go.
    QModelIndex enterTarget(const QModelIndex& from) const;

Q_SIGNALS:
    void enterPressed(int row, int column);

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void keyboardSearch(const QString&) override {}

private:
    friend class GridDelegate;
    void enterFromEditor();

    struct EnterMove {
        int toColumn;
        bool nextRow;
    };
    GridModel* m_model;
    GridDelegate* m_delegate;
    QHash<int, EnterMove> m_enterMoves;
    QHash<int, EnterAction> m_enterActions;
    QHash<QPair<int, int>, std::function<void(int)>> m_keyActions;
    QList<RowMenuItem> m_menuItems;
};

}  // namespace tavrix::ui
