/*
 * Customer and supplier card with three opening modes. Both constructors end in build, which lays
 * out the fields and the navigation bar. The opening mode then decides whether navigation and
 * "جديد" show, and whether the card starts on a loaded number or a new draft. Each database step
 * goes through runCommand and a fresh CounterpartyStore. display copies a draft into m_draft and
 * the fields, and save rebuilds a draft from m_draft plus the edited texts. In the two maintenance
 * modes, a saved customer is emitted and the card closes.
 */
#include "ui/catalogue/TCustForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Session.h"
#include "ui/catalogue/CardParts.h"
#include "ui/core/WindowModes.h"
#include "ui/widgets/DoneNotice.h"

namespace tavrix::ui {

using Kind = catalogue::CounterpartyKind;
using catalogue::CounterpartyStore;

TCustForm::TCustForm(Session& session, const WindowModes& modes, QWidget* parent)
    : TCustForm(session, CustFormOpening{Kind(int(modes.counterparty)), CustFormMode::Browse, {}},
                parent) {}

TCustForm::TCustForm(Session& session, const CustFormOpening& opening, QWidget* parent)
    : QDialog(parent), m_session(session), m_opening(opening) {
    build();
    // Only Browse shows navigation and the new button. ShowOne and NewForMaintenance each work on
    // a single record.
    const bool browse = opening.mode == CustFormMode::Browse;
    m_nav->setVisible(browse);
    m_new->setVisible(browse);
    // ShowOne loads the given number and falls back to a new draft if that number is not found.
    // The other two modes open on a new draft.
    if (opening.mode == CustFormMode::ShowOne)
        loadNumber(opening.number);
    else
        newCard();
}

void TCustForm::build() {
    setObjectName(QStringLiteral("TCustForm"));
    setWindowTitle(m_opening.kind == Kind::Customer ? tr("بطاقة زبون") : tr("بطاقة مورد"));
    setLayoutDirection(Qt::RightToLeft);
    resize(640, 350);
    m_nav = new NavigationBar(this);
    connect(m_nav, &NavigationBar::stepRequested, this, &TCustForm::step);
    connect(m_nav, &NavigationBar::numberEntered, this, &TCustForm::loadNumber);

    m_guid = makeHiddenEdit(this, QStringLiteral("TGuid"));
    m_loaded = makeHiddenEdit(this, QStringLiteral("mnum"));
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("CBCustomer"));
    m_kind->addItems({tr("مورد"), tr("زبون")});
    // The hidden combo holds the draft's kind as its index, the int value of the kind. save reads
    // the kind back from it.
    m_kind->hide();
    m_number = makeTextEdit(this, QStringLiteral("TNo"));
    // The store supplies the number in each draft. save copies it back unchanged because it cannot
    // be edited here.
    m_number->setReadOnly(true);
    m_number->setLayoutDirection(Qt::LeftToRight);
    m_name = makeTextEdit(this, QStringLiteral("TName"));
    m_address = makeTextEdit(this, QStringLiteral("TAddr"));
    m_mobile = makeNumberEdit(this, QStringLiteral("TMob"));
    m_phone = makeNumberEdit(this, QStringLiteral("TPhone"));
    m_email = makeTextEdit(this, QStringLiteral("TEMail"));
    m_email->setLayoutDirection(Qt::LeftToRight);
    m_notes = makeTextEdit(this, QStringLiteral("TNotes"));
    // The opening balance uses the number edit, so only digits and "." can be typed into it.
    m_balance = makeNumberEdit(this, QStringLiteral("TAmountTadoer"));

    auto* grid = new QGridLayout;
    grid->addWidget(makeLabel(this, tr("الرقم")), 0, 0);
    grid->addWidget(m_number, 0, 1);
    grid->addWidget(makeLabel(this, tr("رصيد افتتاحي")), 0, 2);
    grid->addWidget(m_balance, 0, 3);
    grid->addWidget(makeLabel(this, tr("الاسم")), 1, 0);
    grid->addWidget(m_name, 1, 1, 1, 3);
    grid->addWidget(makeLabel(this, tr("العنوان")), 2, 0);
    grid->addWidget(m_address, 2, 1, 1, 3);
    grid->addWidget(makeLabel(this, tr("الموبايل")), 3, 0);
    grid->addWidget(m_mobile, 3, 1);
    grid->addWidget(makeLabel(this, tr("الهاتف")), 3, 2);
    grid->addWidget(m_phone, 3, 3);
    grid->addWidget(makeLabel(this, QStringLiteral("E-mail")), 4, 0);
    grid->addWidget(m_email, 4, 1, 1, 3);
    grid->addWidget(makeLabel(this, tr("ملاحظات")), 5, 0);
    grid->addWidget(m_notes, 5, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    auto* newButton = makeButton(this, QStringLiteral("TeButton3"), tr("جديد"));
    m_new = newButton;
    auto* saveButton = makeButton(this, QStringLiteral("TeButton2"), tr("حفظ"));
    connect(newButton, &QPushButton::clicked, this, &TCustForm::newCard);
    connect(saveButton, &QPushButton::clicked, this, &TCustForm::save);
    auto* buttons = makeCardFoot(this, {newButton, saveButton}, QStringLiteral("TeButton1"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_nav);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);
}

// Fixed by the opening. Every lookup, step and new draft asks within this kind, which keeps the
// two kinds' numbers apart.
catalogue::CounterpartyKind TCustForm::kind() const {
    return m_opening.kind;
}

void TCustForm::newCard() {
    runCommand(this, [&] { display(CounterpartyStore(*m_session.db).newDraft(kind())); });
}

void TCustForm::loadNumber(const QString& number) {
    m_nav->numberBox()->setText(number);
    runCommand(this, [&] {
        CounterpartyStore store(*m_session.db);
        if (auto draft = store.loadByNumber(kind(), number))
            display(*draft);
        else
            display(store.newDraft(kind()));
    });
}

void TCustForm::step(catalogue::Step step) {
    runCommand(this, [&] {
        CounterpartyStore store(*m_session.db);
        // A record never stored gives no starting record. No target, or a target that does not
        // load, leaves the card unchanged.
        if (const auto target =
                store.step(kind(), step, m_draft.guid.isNull() ? nullptr : &m_draft))
            if (auto draft = store.load(*target)) display(*draft);
    });
}

void TCustForm::display(const catalogue::CounterpartyDraft& d) {
    m_draft = d;
    m_guid->setText(d.guid.isNull() ? QString() : d.guid.text());
    m_loaded->setText(d.loadedNumber);
    // The number box follows the shown record only when that record is stored. After a failed
    // number search, the new draft leaves the typed number visible.
    if (!d.guid.isNull()) m_nav->numberBox()->setText(d.number);
    m_kind->setCurrentIndex(int(d.kind));
    m_number->setText(d.number);
    m_name->setText(d.name);
    m_address->setText(d.address);
    m_mobile->setText(d.mobile);
    m_phone->setText(d.phone);
    m_email->setText(d.email);
    m_notes->setText(d.notes);
    m_balance->setText(d.openingBalance);
}

void TCustForm::save() {
    catalogue::CounterpartyDraft d = m_draft;
    // Index 1 gives kind 1 and any other index gives kind 0; for example, -1 with no current item
    // saves as kind 0.
    d.kind = Kind(m_kind->currentIndex() == 1 ? 1 : 0);
    d.number = m_number->text();
    d.name = m_name->text();
    d.address = m_address->text();
    d.mobile = m_mobile->text();
    d.phone = m_phone->text();
    d.email = m_email->text();
    d.notes = m_notes->text();
    d.openingBalance = m_balance->text();
    Guid saved;
    // save returns the stored key, which the customerSaved signal below needs.
    if (!runCommand(this, [&] { saved = CounterpartyStore(*m_session.db).save(d); })) return;
    // A customer saved in a maintenance opening is handed to the caller, and the card closes
    // without the done notice. A supplier, or any save in Browse, stays open on a new draft.
    if (m_opening.mode != CustFormMode::Browse && d.kind == Kind::Customer) {
        Q_EMIT customerSaved(saved, d.name.trimmed(), d.mobile.trimmed());
        newCard();
        accept();
        return;
    }
    DoneNotice::show(this);
    newCard();
}

}  // namespace tavrix::ui
