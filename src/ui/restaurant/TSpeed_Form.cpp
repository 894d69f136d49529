/*
 * Shows one quick-menu group as a grid of touch buttons and forwards each tap to the bill window
 * that opened the dialog. The group comes from the window modes. rebuild() reads the group's
 * buttons into m_shown and creates one TouchButton for each entry, in the same order, so a menu
 * index and a button position refer to the same entry. Showing the dialog, deleting a button and
 * an accepted "جديد" editor each call rebuild(). Resizing only lays the existing buttons out
 * again.
 */
#include "ui/restaurant/TSpeed_Form.h"

#include "core/DbError.h"
#include "core/Session.h"
#include "ui/core/WindowModes.h"
#include "ui/restaurant/TBillFood_Form.h"
#include "ui/restaurant/TSettingBut_Form.h"
#include "ui/restaurant/TouchButton.h"
#include "ui/widgets/MessageBox.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

namespace tavrix::ui {

using namespace restaurant;

// qobject_cast gives null when the parent is not a bill window. Because m_bill is a QPointer, it
// also becomes null if that bill window is destroyed, and a click then adds nothing.
TSpeed_Form::TSpeed_Form(Session& session, const WindowModes& modes, QWidget* parent)
    : QDialog(parent),
      m_session(session),
      m_store(*session.db),
      m_group(modes.quickMenuGroup),
      m_bill(qobject_cast<TBillFood_Form*>(parent)) {
    setObjectName(QStringLiteral("TSpeed_Form"));
    setWindowTitle(tr("قائمة سريعة"));
    setLayoutDirection(Qt::RightToLeft);
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    m_area = new QScrollArea(this);
    m_area->setObjectName(QStringLiteral("ButtonsBox"));
    m_area->setWidget(new QWidget(m_area));
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    enableDragScrolling(m_area);
    layout->addWidget(m_area, 1);

    auto* foot = new QHBoxLayout;
    m_sameLine = new QCheckBox(tr("العد في نفس السطر"), this);
    m_sameLine->setObjectName(QStringLiteral("Ch1"));
    m_sameLine->setChecked(true);
    auto* fresh = new QPushButton(tr("جديد"), this);
    fresh->setObjectName(QStringLiteral("New"));
    auto* exit = new QPushButton(tr("خروج"), this);
    exit->setObjectName(QStringLiteral("ExitB"));
    for (QPushButton* b : {fresh, exit}) {
        b->setMinimumSize(120, 44);
        b->setAutoDefault(false);
    }
    foot->addWidget(m_sameLine);
    foot->addStretch();
    foot->addWidget(fresh);
    foot->addWidget(exit);
    layout->addLayout(foot);
    connect(fresh, &QPushButton::clicked, this, &TSpeed_Form::NewClick);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);

    resize(1020, 560);
}

void TSpeed_Form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimised window.
    // Only a show requested by the program resets the "same line" box and reloads the group.
    if (!event->spontaneous()) {
        m_sameLine->setChecked(true);
        rebuild();
    }
}

void TSpeed_Form::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    layOutButtons(m_area, m_buttons);
}

void TSpeed_Form::rebuild() {
    // Later: a rebuild may come from a button's own menu.
    for (TouchButton* b : m_buttons) {
        // Hidden at once so the old grid vanishes now. deleteLater waits for the event loop, so a
        // button whose signal is still running is not destroyed under it.
        b->hide();
        b->deleteLater();
    }
    m_buttons.clear();
    try {
        // On a database error the grid is left empty and the error is shown, so stale buttons
        // never stay on screen.
        m_shown = m_store.group(m_group);
    } catch (const DbError& e) {
        m_shown.clear();
        MessageBox::error(this, e.message());
    }
    for (int i = 0; i < m_shown.size(); ++i) {
        const QuickButton b = m_shown[i];
        auto* button = new TouchButton(b.caption, m_area->widget());
        button->setObjectName(b.name);
        // The button is captured by value, so the click still carries this entry's material even
        // after m_shown is reloaded.
        connect(button, &QPushButton::clicked, this, [this, b] { clicked(b); });
        // Only the index is captured. buttonMenu checks it against the current m_shown, and exec
        // blocks until the menu closes, after which the menu is freed.
        connect(button, &TouchButton::menuRequested, this, [this, i, button] {
            QMenu* menu = buttonMenu(i);
            menu->exec(button->mapToGlobal(button->rect().center()));
            menu->deleteLater();
        });
        button->show();
        m_buttons.append(button);
    }
    layOutButtons(m_area, m_buttons);
}

QMenu* TSpeed_Form::buttonMenu(int index) {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("ButtonMenu"));
    // An index outside m_shown gives an empty menu instead of reading past the list.
    if (index < 0 || index >= m_shown.size()) return menu;
    const QuickButton b = m_shown[index];
    QAction* remove = menu->addAction(tr("حذف   ") + b.caption);
    remove->setObjectName(QStringLiteral("DeleteButton"));
    // Queued: the menu closes first, then the buttons are rebuilt.
    connect(remove, &QAction::triggered, this, [this, b] { deleteButton(b); }, Qt::QueuedConnection);
    return menu;
}

void TSpeed_Form::clicked(const QuickButton& button) {
    // The checkbox is read at click time and passed on to the bill window together with the
    // material.
    if (m_bill) m_bill->addQuickDish(button.material, m_sameLine->isChecked());
}

void TSpeed_Form::deleteButton(const QuickButton& button) {
    try {
        m_store.remove(button.guid);
    } catch (const DbError& e) {
        MessageBox::error(this, e.message());
        return;
    }
    // The grid is rebuilt only after a successful delete. A failed delete returns early and leaves
    // the buttons as they are.
    MessageBox::shortMessage(this, buttonDeletedText());
    rebuild();
}

void TSpeed_Form::NewClick() {
    TSettingBut_Form editor(m_session, m_group, this);
    // A cancelled editor saved nothing, so the grid is reloaded only on Accepted.
    if (editor.exec() == QDialog::Accepted) rebuild();
}

}  // namespace tavrix::ui
