/*
 * Resolves the name typed into a line edit to one catalogue entry and keeps that entry's key as
 * the field's value. Enter or the trailing button runs runLookup, which passes the trimmed text to
 * the lookup function and, depending on whether zero, one or several rows come back, clears the
 * field, takes the single row, or asks the pick list. Every key change goes through setGuid, which
 * copies the key into the hidden read-only edit and emits guidChanged. Typed keys and hand edits
 * reset the key unless that behaviour is switched off.
 */
#include "ui/widgets/LookupField.h"

#include <QAction>
#include <QKeyEvent>
#include <QPainter>

#include "ui/widgets/PickList.h"

namespace tavrix::ui {

namespace {

// Pressing Shift, Ctrl, Alt, Meta or AltGr alone must not count as typing, or starting a shortcut
// would wipe the chosen key.
bool isModifierOnly(int key) {
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
           key == Qt::Key_Meta || key == Qt::Key_AltGr;
}

}  // namespace

// Draws on a transparent 16x16 pixmap, so only the lens (an 8x8 circle at 2,2) and its handle
// running from 9.5,9.5 to the corner show.
QIcon LookupField::buttonIcon() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 70, 120), 2));
    p.drawEllipse(QRectF(2, 2, 8, 8));
    p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
    return QIcon(pixmap);
}

LookupField::LookupField(QWidget* parent, const QString& nameObject, const QString& guidObject,
                         catalogue::Lookup lookup, catalogue::RowDisplay oneRow,
                         catalogue::RowDisplay picked)
    : QLineEdit(parent),
      m_lookup(std::move(lookup)),
      m_oneRow(oneRow),
      m_picked(picked),
      m_button(addAction(buttonIcon(), QLineEdit::TrailingPosition)),
      m_guidEdit(new QLineEdit(this)) {
    setObjectName(nameObject);
    m_button->setObjectName(nameObject + QStringLiteral("Button"));
    m_button->setToolTip(tr("بحث"));
    // Without an explicit name the hidden edit is named after the field, e.g. "TSupName" gives
    // "TSupNameGuid".
    m_guidEdit->setObjectName(guidObject.isEmpty() ? nameObject + QStringLiteral("Guid")
                                                   : guidObject);
    m_guidEdit->setReadOnly(true);
    m_guidEdit->hide();
    connect(m_button, &QAction::triggered, this, &LookupField::buttonPressed);
    // Edits that do not come as key presses (pasting from the menu, input methods).
    connect(this, &QLineEdit::textEdited, this, [this] {
        // textEdited is emitted only for user edits, not for setText, so setChoice's own text
        // change leaves the new key in place.
        if (m_typingClearsGuid) setGuid(Guid());
    });
}

void LookupField::setDisplays(catalogue::RowDisplay oneRow, catalogue::RowDisplay picked) {
    m_oneRow = oneRow;
    m_picked = picked;
}

void LookupField::setGuid(const Guid& guid) {
    // Returning early on an equal key means guidChanged fires only on a real change, so repeated
    // typing after a clear emits once.
    if (guid == m_guid) return;
    m_guid = guid;
    m_guidEdit->setText(guidText());
    Q_EMIT guidChanged(guidText());
}

void LookupField::setGuidText(const QString& text) {
    setGuid(Guid::fromText(text));
}

void LookupField::setChoice(const QString& text, const Guid& guid) {
    setText(text);
    setGuid(guid);
}

void LookupField::clearChoice() {
    clear();
    setGuid(Guid());
}

LookupField::Outcome LookupField::runLookup() {
    // With no lookup set, the field and its key stay as they were.
    if (!m_lookup) return Outcome::Left;
    const QList<catalogue::LookupRow> rows = m_lookup(text().trimmed());
    if (rows.isEmpty()) {
        clearChoice();
        Q_EMIT cleared();
        return Outcome::NoRow;
    }
    if (rows.size() == 1) {
        setChoice(catalogue::displayRow(rows.first(), m_oneRow), rows.first().guid);
        Q_EMIT chosen(rows.first());
        return Outcome::OneRow;
    }
    // The pick list is modal over the field's window; leaving it returns Left and keeps the
    // field's text and key.
    const auto choice = TSearchForm::pick(window(), rows);
    if (!choice) return Outcome::Left;
    setChoice(catalogue::displayRow(*choice, m_picked), choice->guid);
    Q_EMIT chosen(*choice);
    return Outcome::Picked;
}

void LookupField::buttonPressed() {
    // A button action replaces the lookup entirely; the button then never calls runLookup.
    if (m_buttonAction)
        m_buttonAction();
    else
        runLookup();
}

void LookupField::keyPressEvent(QKeyEvent* event) {
    // Enter is accepted even when it does not run the lookup, so it is not passed on to the parent
    // window.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (m_enterRunsLookup) runLookup();
        event->accept();
        return;
    }
    // The key is cleared before the base class handles the key, and this happens for any
    // non-modifier key, including arrows that change no text.
    if (m_typingClearsGuid && !isModifierOnly(event->key())) setGuid(Guid());
    QLineEdit::keyPressEvent(event);
}

}  // namespace tavrix::ui
