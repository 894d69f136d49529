#pragma once

// Driving the invoice window (and the order window built from it) offscreen: typing
// cells and fields, answering its dialogs, reading its grid and total.
#include "../widgets/Typing.h"
#include "support/Modal.h"
#include "trading/InvoiceLines.h"
#include "ui/trading/TRecForm.h"
#include "ui/widgets/EditGrid.h"
#include "ui/widgets/MessageBox.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

namespace tavrix::test {

inline void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// The text of a message shown in our message box or the platform's.
inline QString messageText(QWidget* modal) {
    if (auto* box = qobject_cast<QMessageBox*>(modal)) return box->text();
    QStringList texts;
    for (QLabel* l : modal->findChildren<QLabel*>())
        if (!l->text().isEmpty()) texts << l->text();
    return texts.join(u'\n');
}

// Answers the next modal window: records its text and presses yes (or OK/close).
inline void answerNext(QString* text, bool yes = true) {
    onNextModal([=](QWidget* modal) {
        if (text) *text = messageText(modal);
        if (auto* box = qobject_cast<ui::MessageBox*>(modal)) {
            if (QPushButton* b = box->button(yes ? ui::MessageButton::Yes : ui::MessageButton::No)) {
                b->click();
                return;
            }
        }
        if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->accept();
    });
}

inline ui::EditGrid* gridOf(ui::TRecForm* w) { return w->findChild<ui::EditGrid*>(QStringLiteral("Str")); }

// Types into a cell (rows from 1) and presses Enter.
inline void typeCell(ui::TRecForm* w, int row, int column, const QString& text) {
    ui::EditGrid* grid = gridOf(w);
    QApplication::setActiveWindow(w);  // a message closed a moment ago may have taken it
    grid->setFocus();
    grid->goTo(row - 1, column);
    typeText(grid, text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
}

inline void typeField(ui::TRecForm* w, const QString& name, const QString& text) {
    auto* field = w->findChild<QLineEdit*>(name);
    QApplication::setActiveWindow(w);
    field->setFocus();
    field->clear();
    typeText(field, text);
    QTest::keyClick(field, Qt::Key_Return);
    settle();
}

inline QString cell(ui::TRecForm* w, int row, int column) { return gridOf(w)->gridModel()->text(row - 1, column); }
inline QString total(ui::TRecForm* w) { return w->findChild<QLabel*>(QStringLiteral("LTot"))->text(); }

}  // namespace tavrix::test
