/*
 * Implements the type-ahead field: a line edit that keeps a chosen key next to its text and shows
 * a pick list in a panel owned by the window. Typing opens the panel and clears the key, and the
 * line edit's textEdited then refills the list from the lookup. A pick copies the row's name and
 * key back and emits picked. While the panel is open, an application-wide event filter watches for
 * Return and Escape in the list and for clicks elsewhere in the same window.
 */
#include "ui/maintenance/DropList.h"

#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tavrix::ui {

DropList::DropList(QWidget* window, const QString& objectName, const QString& guidObjectName,
                   catalogue::Lookup lookup, int shownExtras)
    : QLineEdit(window), m_lookup(std::move(lookup)), m_extras(shownExtras) {
    setObjectName(objectName);
    // A hidden child edit that mirrors the key as text under its own object name, kept in step by
    // setChoice and by the key clearing in keyPressEvent.
    m_guidEdit = new QLineEdit(this);
    m_guidEdit->setObjectName(guidObjectName);
    m_guidEdit->hide();

    // The panel's parent is the window, not the field, so it can extend below the field's bounds
    // and over the window's other widgets.
    m_panel = new QFrame(window);
    m_panel->setObjectName(objectName + QStringLiteral("Drop"));
    m_panel->setFrameShape(QFrame::Box);
    m_panel->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(1);
    m_list = new QTableWidget(m_panel);
    m_list->setObjectName(objectName + QStringLiteral("List"));
    // One column for the name plus one for each shown extra value; with 2 extras the list has 3
    // columns.
    m_list->setColumnCount(1 + m_extras);
    m_list->horizontalHeader()->hide();
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->installEventFilter(this);
    layout->addWidget(m_list);
    m_new = new QPushButton(tr("جديد"), m_panel);
    m_new->setObjectName(objectName + QStringLiteral("New"));
    m_new->setStyleSheet(QStringLiteral("QPushButton { background: #d01010; color: white; font-weight: bold; }"));
    layout->addWidget(m_new);
    m_panel->hide();

    connect(m_list, &QTableWidget::cellClicked, this, [this](int row, int) { pickRow(row); });
    connect(m_new, &QPushButton::clicked, this, &DropList::newRequested);
    // Only the user's edits refill the list; a text the window sets does not.
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (isListOpen()) refill();
    });
}

void DropList::setChoice(const QString& text, const Guid& guid) {
    setText(text);
    m_guid = guid;
    m_guidEdit->setText(guid.isNull() ? QString() : guid.text());
    setCursorPosition(0);
}

void DropList::clearChoice() { setChoice({}, {}); }

bool DropList::isListOpen() const { return m_panel->isVisible(); }

void DropList::openList() {
    if (isListOpen()) return;
    QWidget* window = m_panel->parentWidget();
    // The field's bottom-left corner in the window's coordinates; the panel matches the field's
    // width and is 170 pixels tall.
    const QPoint at = mapTo(window, QPoint(0, height()));
    m_panel->setGeometry(at.x(), at.y(), width(), 170);
    m_panel->raise();
    m_panel->show();
    // Installed only while the panel is open so that clicks anywhere can close it. The open and
    // close guards keep it from being installed or removed twice.
    qApp->installEventFilter(this);
}

void DropList::closeList() {
    if (!isListOpen()) return;
    qApp->removeEventFilter(this);
    m_panel->hide();
}

void DropList::refill() {
    // Without a lookup the list keeps whatever it holds.
    if (!m_lookup) return;
    QList<catalogue::LookupRow> rows;
    try {
        rows = m_lookup(text());
    } catch (...) {
        return;  // a failed query leaves the list as it was
    }
    m_rows = rows;
    // At least one row is kept, so an empty result shows a single blank row. pickRow ignores that
    // row because m_rows is empty.
    m_list->setRowCount(std::max<qsizetype>(1, rows.size()));
    m_list->clearContents();
    for (int r = 0; r < rows.size(); ++r) {
        m_list->setItem(r, 0, new QTableWidgetItem(rows[r].name));
        for (int e = 0; e < m_extras; ++e)
            m_list->setItem(r, 1 + e, new QTableWidgetItem(rows[r].extra.value(e).toString().trimmed()));
    }
}

void DropList::pickRow(int row) {
    // Rejects -1 from a list with no current row, and rows past the lookup's results.
    if (row < 0 || row >= m_rows.size()) return;
    const catalogue::LookupRow chosen = m_rows[row];
    setChoice(chosen.name, chosen.guid);
    closeList();
    setFocus();
    Q_EMIT picked(chosen);
}

void DropList::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // Down only enters the list when it is open, starting on the first row; otherwise it falls
    // through like any other key and opens the list.
    if (key == Qt::Key_Down && isListOpen()) {
        m_list->setFocus();
        m_list->setCurrentCell(0, 0);
        return;
    }
    if (key == Qt::Key_Escape && isListOpen()) {
        closeList();
        return;
    }
    // Navigation keys and Ctrl shortcuts go straight to the line edit without opening the list or
    // clearing the key.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter ||
        event->modifiers().testFlag(Qt::ControlModifier)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // A read-only field, or a check that refuses, swallows the key: the text does not change
    // either.
    if (isReadOnly() || (m_check && !m_check())) return;
    // Opened before the base handler, so the textEdited that the key produces finds the list open
    // and refills it.
    openList();
    // The key is cleared and keyCleared is emitted once, on the first key after a choice; later
    // keys find it already null.
    if (!m_guid.isNull()) {
        m_guid = {};
        m_guidEdit->clear();
        Q_EMIT keyCleared();
    }
    QLineEdit::keyPressEvent(event);
}

bool DropList::eventFilter(QObject* object, QEvent* event) {
    if (object == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            pickRow(m_list->currentRow());
            return true;
        }
        if (key == Qt::Key_Escape) {
            closeList();
            setFocus();
            return true;
        }
    }
    // Seen through the application-wide filter: a press on any widget of this window other than
    // the field or the panel closes the list. Presses in other windows leave it open.
    if (event->type() == QEvent::MouseButtonPress && isListOpen()) {
        auto* w = qobject_cast<QWidget*>(object);
        if (w && w != this && w != m_panel && !m_panel->isAncestorOf(w) && w->window() == window())
            closeList();
    }
    // The press is not consumed, so the clicked widget still receives it.
    return QLineEdit::eventFilter(object, event);
}

}  // namespace tavrix::ui
