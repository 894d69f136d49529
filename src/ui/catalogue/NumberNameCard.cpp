/*
 * Builds the shared number, name and notes card and keeps one draft record, m_record, as its
 * state. Opening, "جديد", the number box and the navigation buttons each get a draft from a fresh
 * NumberedCardStore and pass it to display, which copies it into m_record and into the fields.
 * save starts from m_record, lays the edited texts over it, stores it, then opens a new draft.
 * Every database call goes through runCommand, so a call that fails never reaches display.
 */
#include "ui/catalogue/NumberNameCard.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/catalogue/CardParts.h"
#include "ui/widgets/DoneNotice.h"

namespace tavrix::ui {

NumberNameCard::NumberNameCard(Session& session, const NumberNameCardNames& names,
                               const catalogue::NumberedCardKind& kind, QWidget* parent)
    : QDialog(parent), m_session(session), m_kind(kind), m_nav(new NavigationBar(this)) {
    setObjectName(QString::fromLatin1(names.window));
    setWindowTitle(names.title);
    setLayoutDirection(Qt::RightToLeft);
    resize(560, 240);
    // The bar is made in the initializer list, so both connections exist before newCard fills the
    // card at the end of the constructor.
    connect(m_nav, &NavigationBar::stepRequested, this, &NumberNameCard::step);
    connect(m_nav, &NavigationBar::numberEntered, this, &NumberNameCard::loadNumber);

    m_guid = makeHiddenEdit(this, QStringLiteral("TGuid"));
    m_loaded = makeHiddenEdit(this, QString::fromLatin1(names.loadedNumber));
    m_number = makeTextEdit(this, QString::fromLatin1(names.number));
    // The user cannot change the number, though save copies it back. The number the record was
    // loaded with travels separately, in m_record.loadedNumber.
    m_number->setReadOnly(true);
    m_number->setLayoutDirection(Qt::LeftToRight);
    m_number->setMaximumWidth(140);
    m_name = makeTextEdit(this, QString::fromLatin1(names.name));
    m_notes = makeTextEdit(this, QString::fromLatin1(names.notes));

    auto* form = new QFormLayout;
    form->addRow(names.numberCaption, m_number);
    form->addRow(names.nameCaption, m_name);
    form->addRow(tr("ملاحظات"), m_notes);

    auto* newButton = makeButton(this, QString::fromLatin1(names.newButton), tr("جديد"));
    auto* saveButton = makeButton(this, QString::fromLatin1(names.saveButton), tr("حفظ"));
    connect(newButton, &QPushButton::clicked, this, &NumberNameCard::newCard);
    connect(saveButton, &QPushButton::clicked, this, &NumberNameCard::save);
    auto* buttons = makeCardFoot(this, {newButton, saveButton}, QString::fromLatin1(names.exitButton));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_nav);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(buttons);
    // Runs last because display writes to every field, so all of them must exist first.
    newCard();
}

void NumberNameCard::newCard() {
    runCommand(this, [&] { display(store().newDraft()); });
}

void NumberNameCard::loadNumber(const QString& number) {
    // The box keeps the number that was asked for. A number with no entry opens a new draft
    // instead of an error.
    m_nav->numberBox()->setText(number);
    runCommand(this, [&] {
        catalogue::NumberedCardStore cards = store();
        if (const auto record = cards.loadByNumber(number))
            display(*record);
        else
            display(cards.newDraft());
    });
}

void NumberNameCard::step(catalogue::Step step) {
    runCommand(this, [&] {
        catalogue::NumberedCardStore cards = store();
        // A record that was never stored (null guid) gives no starting record, so the store
        // decides where the step begins. A step with no target, or a target that does not load,
        // leaves the card as it is.
        const auto target = cards.step(step, m_record.guid.isNull() ? nullptr : &m_record);
        if (!target) return;
        if (const auto record = cards.load(*target)) display(*record);
    });
}

void NumberNameCard::display(const catalogue::NumberedCardDraft& r) {
    m_record = r;
    // A null key shows as an empty hidden field, not as the text of a null guid.
    m_guid->setText(r.guid.isNull() ? QString() : r.guid.text());
    m_loaded->setText(r.loadedNumber);
    m_number->setText(r.number);
    m_name->setText(r.name);
    m_notes->setText(r.notes);
}

void NumberNameCard::save() {
    // Starting from the shown record sends its key and loaded number back unchanged. Only the
    // editable texts come from the fields.
    catalogue::NumberedCardDraft r = m_record;
    r.number = m_number->text();
    r.name = m_name->text();
    r.notes = m_notes->text();
    // After a refused or failed save the typed texts stay for correction. Only success shows the
    // notice and moves to a new draft.
    if (!runCommand(this, [&] { store().save(r); })) return;
    DoneNotice::show(this);
    newCard();
}

}  // namespace tavrix::ui
