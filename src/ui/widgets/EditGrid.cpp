/*
 * Provides the grid view and its cell delegate. The delegate makes each cell's editor, screens
 * typed characters against the column's accepts test, and turns Enter inside an editor into
 * commit, close and a deferred pressEnter. pressEnter is the one Enter path: it emits
 * enterPressed, runs the column's action or the -1 fallback, then moves to enterTarget through
 * moveCursor(MoveNext). Enter moves, actions, key actions and menu items sit in hash tables and
 * lists filled by the set and add methods.
 */
#include "ui/widgets/EditGrid.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>

namespace tavrix::ui {

namespace {
bool isEnter(const QKeyEvent* e) {
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}
}  // namespace

GridDelegate::GridDelegate(EditGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

void GridDelegate::setEditorFactory(int column, std::function<QWidget*(QWidget*)> factory) {
    m_factories.insert(column, std::move(factory));
}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    // A registered factory takes precedence; otherwise a leftToRight column gets a left-aligned,
    // left-to-right editor inside the right-to-left window.
    if (const auto it = m_factories.constFind(index.column()); it != m_factories.cend())
        return (*it)(parent);
    auto* edit = new QLineEdit(parent);
    edit->setFrame(false);
    const GridColumn& column = m_grid->gridModel()->column(index.column());
    if (column.leftToRight) {
        edit->setLayoutDirection(Qt::LeftToRight);
        edit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    Q_UNUSED(option);
    return edit;
}

bool GridDelegate::eventFilter(QObject* object, QEvent* event) {
    auto* editor = qobject_cast<QWidget*>(object);
    if (editor && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (isEnter(key)) {
            Q_EMIT commitData(editor);
            // NoHint keeps Qt from moving the cursor itself; the move is left to the deferred
            // pressEnter.
            Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
            m_grid->enterFromEditor();
            return true;
        }
        const QModelIndex current = m_grid->currentIndex();
        // Only printable characters are tested, so Backspace and arrow keys still reach the
        // editor; the column is the current cell's, the one being edited.
        if (current.isValid() && !key->text().isEmpty()) {
            const auto& accepts = m_grid->gridModel()->column(current.column()).accepts;
            if (accepts) {
                for (QChar c : key->text())
                    if (c.isPrint() && !accepts(c)) return true;  // the key is refused
            }
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

EditGrid::EditGrid(QList<GridColumn> columns, int rows, QWidget* parent, const QString& objectName)
    : QTableView(parent),
      m_model(new GridModel(std::move(columns), rows, this)),
      m_delegate(new GridDelegate(this)) {
    if (!objectName.isEmpty()) setObjectName(objectName);
    setModel(m_model);
    setItemDelegate(m_delegate);
    // Tab navigation is off, so Tab leaves the grid instead of walking its cells.
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::EditKeyPressed);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setMinimumSectionSize(16);  // narrow columns such as row numbers
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const GridColumn& col = m_model->column(c);
        if (col.hidden)
            setColumnHidden(c, true);
        else
            setColumnWidth(c, col.width);
    }
}

void EditGrid::setEnterMove(int column, int toColumn, bool nextRow) {
    m_enterMoves.insert(column, {toColumn, nextRow});
}

void EditGrid::setEnterAction(int column, EnterAction action) {
    m_enterActions.insert(column, std::move(action));
}

void EditGrid::setKeyAction(int column, int key, std::function<void(int)> action) {
    m_keyActions.insert({column, key}, std::move(action));
}

void EditGrid::addRowMenuItem(RowMenuItem item) {
    m_menuItems << std::move(item);
}

QMenu* EditGrid::buildRowMenu(int row, QWidget* parent) {
    if (m_menuItems.isEmpty()) return nullptr;
    auto* menu = new QMenu(parent ? parent : this);
    menu->setObjectName(QStringLiteral("PopupMenu"));
    for (const RowMenuItem& item : m_menuItems) {
        QAction* action = menu->addAction(item.text);
        action->setObjectName(item.objectName);
        // A right click outside any cell builds the menu with row -1, which disables every entry.
        action->setEnabled(row >= 0 && (!item.enabled || item.enabled(row)));
        // The row is fixed when the menu is built, and run is copied into the handler.
        connect(action, &QAction::triggered, this, [run = item.run, row] {
            if (run) run(row);
        });
    }
    return menu;
}

void EditGrid::goTo(int row, int column) {
    const QModelIndex index = m_model->index(row, column);
    if (!index.isValid()) return;
    setCurrentIndex(index);
    scrollTo(index);
}

int EditGrid::currentRowIndex() const {
    return currentIndex().isValid() ? currentIndex().row() : -1;
}
int EditGrid::currentColumnIndex() const {
    return currentIndex().isValid() ? currentIndex().column() : -1;
}

// A configured move is taken as it stands, even to a hidden or read-only column, unless its next
// row is past the last. Otherwise it scans right for a visible, editable column (editability read
// from row 0), then the first such column of the next row. Example: column 0 row numbers, 1
// editable, 2 hidden, 3 editable: Enter at (4,1) goes to (4,3), from (4,3) to (5,1); on the last
// row it stays.
QModelIndex EditGrid::enterTarget(const QModelIndex& from) const {
    if (!from.isValid()) return from;
    const int rows = m_model->rowCount();
    const int columns = m_model->columnCount();
    if (const auto it = m_enterMoves.constFind(from.column()); it != m_enterMoves.cend()) {
        const int row = from.row() + (it->nextRow ? 1 : 0);
        return row < rows ? m_model->index(row, it->toColumn) : from;
    }
    auto usable = [&](int c) {
        return !isColumnHidden(c) && (m_model->flags(m_model->index(0, c)) & Qt::ItemIsEditable);
    };
    for (int c = from.column() + 1; c < columns; ++c)
        if (usable(c)) return m_model->index(from.row(), c);
    if (from.row() + 1 < rows)
        for (int c = 0; c < columns; ++c)
            if (usable(c)) return m_model->index(from.row() + 1, c);
    return from;
}

QModelIndex EditGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    // MoveNext is answered by enterTarget; every other cursor move keeps Qt's behaviour.
    if (action == MoveNext) return enterTarget(currentIndex());
    return QTableView::moveCursor(action, modifiers);
}

void EditGrid::pressEnter() {
    if (state() == EditingState) {
        // With an editor open, a synthetic Return goes through the delegate's filter, so the edit
        // is committed and this method runs again later on a closed editor.
        if (QWidget* editor = indexWidget(currentIndex())) {
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            m_delegate->eventFilter(editor, &enter);
            return;
        }
    }
    const QModelIndex current = currentIndex();
    if (!current.isValid()) return;
    Q_EMIT enterPressed(current.row(), current.column());
    auto it = m_enterActions.constFind(current.column());
    if (it == m_enterActions.cend()) it = m_enterActions.constFind(-1);
    bool moveOn = true;
    if (it != m_enterActions.cend()) {
        // Copied before the call: if the action replaced its own entry, the hash's function would
        // be destroyed while running.
        const EnterAction action = *it;  // the action may change the configuration
        moveOn = action(current.row());
    }
    if (moveOn) {
        // The target is worked out from where the cursor stands after the action, while the
        // no-move check compares with the cell Enter was pressed in.
        const QModelIndex next = moveCursor(MoveNext, Qt::NoModifier);
        if (next.isValid() && next != current) goTo(next.row(), next.column());
    }
}

// The grid is the timer's context, so the call is dropped if the grid is destroyed first.
void EditGrid::enterFromEditor() {
    // The editor is being closed; finish that first so the action sees a quiet grid.
    QTimer::singleShot(0, this, [this] { pressEnter(); });
}

void EditGrid::keyPressEvent(QKeyEvent* event) {
    if (isEnter(event)) {
        pressEnter();
        event->accept();
        return;
    }
    const int column = currentColumnIndex();
    if (column >= 0) {
        // An exact (column, key) entry wins over the (-1, key) fallback; unmatched keys get Qt's
        // handling.
        auto it = m_keyActions.constFind({column, event->key()});
        if (it == m_keyActions.cend()) it = m_keyActions.constFind({-1, event->key()});
        if (it != m_keyActions.cend()) {
            (*it)(currentRowIndex());
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

bool EditGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // The same character test as the delegate's, applied to the key that would open the editor;
    // returning true tells the view the key was consumed.
    if (trigger == AnyKeyPressed && event && event->type() == QEvent::KeyPress && index.isValid()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const auto& accepts = m_model->column(index.column()).accepts;
        if (accepts)
            for (QChar c : key->text())
                if (c.isPrint() && !accepts(c)) return true;  // refused: no edit, no search
    }
    return QTableView::edit(index, trigger, event);
}

void EditGrid::contextMenuEvent(QContextMenuEvent* event) {
    const QModelIndex index = indexAt(event->pos());
    // A right click on a cell makes it current before the menu for its row opens.
    if (index.isValid()) setCurrentIndex(index);
    QMenu* menu = buildRowMenu(index.isValid() ? index.row() : -1);
    if (!menu) return;
    menu->exec(event->globalPos());
    // exec blocks until the menu closes; the menu is then deleted, since buildRowMenu hands it
    // over.
    menu->deleteLater();
}

}  // namespace tavrix::ui
