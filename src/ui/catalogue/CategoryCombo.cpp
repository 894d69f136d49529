#include "ui/catalogue/CategoryCombo.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace tavrix::ui {

CategoryCombo::CategoryCombo(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // No inline completion: the text is what the user typed, and Enter takes the
    // category of exactly that name.
    setCompleter(nullptr);
    // Keys typed into the edit reach keyPressEvent only through the combo; edits made
    // otherwise (pasting) are caught here.
    connect(lineEdit(), &QLineEdit::textEdited, this, &CategoryCombo::typed);
}

void CategoryCombo::showPopup() {
    Q_EMIT aboutToShowList();
    QComboBox::showPopup();
}

void CategoryCombo::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Q_EMIT enterPressed();
        event->accept();
        return;
    }
    const bool opensList = event->key() == Qt::Key_F4 ||
                           ((event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) &&
                            (event->modifiers() & Qt::AltModifier));
    if (!opensList) Q_EMIT typed();
    QComboBox::keyPressEvent(event);
}

}  // namespace tavrix::ui
