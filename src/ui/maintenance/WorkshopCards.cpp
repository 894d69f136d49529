/*
 * Implements the shared catalogue card and its technician and work cards. A subclass constructor
 * adds its rows to m_form, sets how refusals are shown and then calls finish, which builds the
 * navigation bar and buttons and starts a new entry. step and loadNumber both reset the card
 * through newEntry before calling the subclass's showEntry. save calls saveEntry and then saved,
 * whose default starts a new entry. m_guid is null for a new entry, holds the shown entry's guid
 * otherwise, and is passed on by each saveEntry.
 */
#include "ui/maintenance/WorkshopCards.h"

#include "core/DbError.h"
#include "core/Numbers.h"
#include "core/Session.h"
#include "core/UserError.h"
#include "maintenance/CardStore.h"
#include "ui/catalogue/CardParts.h"
#include "ui/widgets/DoneNotice.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrix::ui {

WorkshopCard::WorkshopCard(Session& session, WorkshopEntry kind, const QString& objectName, const QString& title,
                           const QString& numberName, const QString& numberCaption, QWidget* parent)
    : QDialog(parent), m_session(session), m_catalogue(*session.db), m_kind(kind) {
    setObjectName(objectName);
    setWindowTitle(title);
    setLayoutDirection(Qt::RightToLeft);
    m_form = new QFormLayout;
    // The number is read-only: newEntry fills it from nextNumber, and showEntry fills it from the
    // loaded entry.
    m_number = makeNumberEdit(this, numberName);
    m_number->setReadOnly(true);
    m_number->setMaximumWidth(120);
    m_form->addRow(numberCaption, m_number);
}

// Must be the last call in each subclass constructor, after the subclass rows are in m_form. The
// form is placed into the dialog here, and newEntry then calls the subclass's clearFields.
void WorkshopCard::finish() {
    m_nav = new NavigationBar(this);
    connect(m_nav, &NavigationBar::stepRequested, this, &WorkshopCard::step);
    connect(m_nav, &NavigationBar::numberEntered, this, &WorkshopCard::loadNumber);
    QPushButton* saveButton = makeButton(this, QStringLiteral("TeButton2"), tr("حفظ"));
    QPushButton* fresh = makeButton(this, QStringLiteral("TeButton3"), tr("جديد"));
    // The lambda drops save's bool result, which the button has no use for.
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(fresh, &QPushButton::clicked, this, &WorkshopCard::newEntry);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_nav);
    layout->addLayout(m_form);
    layout->addStretch();
    layout->addLayout(makeCardFoot(this, {saveButton, fresh}, QStringLiteral("TeButton1")));
    newEntry();
}

// m_guid is cleared first so that a later save goes out as a new entry. The navigation box is
// emptied so it no longer shows the number of a loaded entry.
void WorkshopCard::newEntry() {
    m_guid = {};
    clearFields();
    runCommand(this, [&] { m_number->setText(QString::number(m_catalogue.nextNumber(m_kind))); });
    m_nav->numberBox()->clear();
}

void WorkshopCard::step(catalogue::Step s) {
    std::optional<Guid> reached;
    // The current guid is passed only when an entry is shown; for a new entry the catalogue gets
    // nullopt. If the call fails, the card is left as it is. Otherwise the card is reset and, when
    // a target was reached, that entry is shown.
    if (!runCommand(this, [&] {
            reached = m_catalogue.step(m_kind, s, m_guid.isNull() ? std::nullopt : std::optional<Guid>(m_guid));
        }))
        return;
    newEntry();
    if (reached) showEntry(*reached);
}

void WorkshopCard::loadNumber(const QString& number) {
    // Text that is not a whole number skips the lookup entirely. An unknown number still resets
    // the card, so typing "abc" and pressing Enter leaves an empty new entry.
    const std::optional<int> n = parseWholeNumber(number.trimmed());
    std::optional<Guid> found;
    if (n) runCommand(this, [&] { found = m_catalogue.byNumber(m_kind, *n); });
    newEntry();
    if (found) showEntry(*found);
}

// A UserError is shown with the kind and buttons set by setRefusalKind, and a DbError with the
// generic save-failed message. In both cases the fields stay as typed and false is returned. Any
// other exception passes on to the caller.
bool WorkshopCard::save() {
    SavedEntry entry;
    try {
        entry = saveEntry();
    } catch (const UserError& e) {
        MessageBox::show(this, e.message(), m_refusalKind, m_refusalButtons);
        return false;
    } catch (const DbError&) {
        MessageBox::shortMessage(this, card_messages::saveFailed());
        return false;
    }
    // The done notice is shown before saved runs.
    DoneNotice::show(this);
    saved(entry);
    return true;
}

void WorkshopCard::saved(const SavedEntry&) { newEntry(); }

// ---- TFane_Form -----------------------------------------------------------------

TFane_Form::TFane_Form(Session& session, QWidget* parent)
    : WorkshopCard(session, WorkshopEntry::Technician, QStringLiteral("TFane_Form"), tr("فني الصيانة"),
                   QStringLiteral("FNum"), tr("رقم"), parent) {
    m_name = makeTextEdit(this, QStringLiteral("FName"));
    m_mobile = makeNumberEdit(this, QStringLiteral("FMob"));
    m_address = makeTextEdit(this, QStringLiteral("FAddress"));
    m_notes = makeTextEdit(this, QStringLiteral("FNotes"));
    m_form->addRow(tr("الاسم"), m_name);
    m_form->addRow(tr("الموبايل"), m_mobile);
    m_form->addRow(tr("العنوان"), m_address);
    m_form->addRow(tr("ملاحظات"), m_notes);
    // Refusals on this card are shown as a confirmation with only an OK button.
    setRefusalKind(MessageKind::Confirmation, MessageButton::Ok);
    resize(520, 300);
    finish();
}

void TFane_Form::clearFields() {
    for (QLineEdit* e : {m_name, m_mobile, m_address, m_notes}) e->clear();
}

// If the lookup fails or finds nothing, the fields stay as newEntry cleared them. Otherwise the
// guid, number and navigation box are set together, so the next step starts from this entry.
void TFane_Form::showEntry(const Guid& guid) {
    std::optional<Technician> t;
    runCommand(this, [&] { t = m_catalogue.technician(guid); });
    if (!t) return;
    m_guid = t->guid;
    m_number->setText(QString::number(t->number));
    m_nav->numberBox()->setText(QString::number(t->number));
    m_name->setText(t->name);
    m_mobile->setText(t->mobile);
    m_address->setText(t->address);
    m_notes->setText(t->notes);
}

SavedEntry TFane_Form::saveEntry() {
    Technician t;
    t.guid = m_guid;
    // A number that cannot be read is saved as 0.
    t.number = parseWholeNumber(m_number->text().trimmed()).value_or(0);
    t.name = m_name->text();
    t.mobile = m_mobile->text();
    t.address = m_address->text();
    t.notes = m_notes->text();
    return m_catalogue.save(t);
}

// ---- TWork_Form -----------------------------------------------------------------

TWork_Form::TWork_Form(Session& session, QWidget* parent)
    : WorkshopCard(session, WorkshopEntry::Work, QStringLiteral("TWork_Form"), tr("اعمال الصيانة"),
                   QStringLiteral("WNum"), tr("رقم"), parent) {
    m_name = makeTextEdit(this, QStringLiteral("WName"));
    m_notes = makeTextEdit(this, QStringLiteral("WNotes"));
    m_form->addRow(tr("الاسم"), m_name);
    m_form->addRow(tr("ملاحظات"), m_notes);
    setRefusalKind(MessageKind::Confirmation, MessageButton::Ok);
    resize(520, 240);
    finish();
}

void TWork_Form::clearFields() {
    // m_loaded is reset so that saving a new entry carries no fields from the last work shown.
    m_loaded = {};
    m_name->clear();
    m_notes->clear();
}

void TWork_Form::showEntry(const Guid& guid) {
    std::optional<WorkshopWork> w;
    runCommand(this, [&] { w = m_catalogue.work(guid); });
    if (!w) return;
    // The whole loaded record is kept so that fields this card does not edit are saved back
    // unchanged.
    m_loaded = *w;
    m_guid = w->guid;
    m_number->setText(QString::number(w->number));
    m_nav->numberBox()->setText(QString::number(w->number));
    m_name->setText(w->name);
    m_notes->setText(w->notes);
}

SavedEntry TWork_Form::saveEntry() {
    // Starts from the loaded record and overwrites only the guid, number, name and notes.
    WorkshopWork w = m_loaded;
    w.guid = m_guid;
    w.number = parseWholeNumber(m_number->text().trimmed()).value_or(0);
    w.name = m_name->text();
    w.notes = m_notes->text();
    return m_catalogue.save(w);
}

}  // namespace tavrix::ui
