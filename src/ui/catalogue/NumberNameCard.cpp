#include "ui/catalogue/NumberNameCard.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/catalogue/CardParts.h"
#include "ui/widgets/DoneNotice.h"

namespace tavrix::ui {

NumberNameCard::NumberNameCard(Session& session, const NumberNameCardNames& names, QWidget* parent)
    : QDialog(parent), m_session(session), m_nav(new NavigationBar(this)) {
    setObjectName(QString::fromLatin1(names.window));
    setWindowTitle(names.title);
    setLayoutDirection(Qt::RightToLeft);
    resize(560, 240);
    connect(m_nav, &NavigationBar::stepRequested, this, &NumberNameCard::step);
    connect(m_nav, &NavigationBar::numberEntered, this, &NumberNameCard::loadNumber);

    m_guid = makeHiddenEdit(this, QStringLiteral("TGuid"));
    m_loaded = makeHiddenEdit(this, QString::fromLatin1(names.loadedNumber));
    m_number = makeTextEdit(this, QString::fromLatin1(names.number));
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
    auto* exitButton = makeButton(this, QString::fromLatin1(names.exitButton), tr("خروج"));
    connect(newButton, &QPushButton::clicked, this, &NumberNameCard::newCard);
    connect(saveButton, &QPushButton::clicked, this, &NumberNameCard::save);
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(newButton);
    buttons->addWidget(saveButton);
    buttons->addStretch();
    buttons->addWidget(exitButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_nav);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(buttons);
}

void NumberNameCard::newCard() {
    runCommand(this, [&] { display(blank()); });
}

void NumberNameCard::loadNumber(const QString& number) {
    m_nav->numberBox()->setText(number);
    runCommand(this, [&] {
        if (const auto record = byNumber(number))
            display(*record);
        else
            display(blank());
    });
}

void NumberNameCard::step(catalogue::Step step) {
    runCommand(this, [&] {
        if (const auto record = stepFrom(step, m_record.guid.isNull() ? nullptr : &m_record))
            display(*record);
    });
}

void NumberNameCard::display(const Record& r) {
    m_record = r;
    m_guid->setText(r.guid.isNull() ? QString() : r.guid.text());
    m_loaded->setText(r.loadedNumber);
    m_number->setText(r.number);
    m_name->setText(r.name);
    m_notes->setText(r.notes);
}

void NumberNameCard::save() {
    Record r = m_record;
    r.number = m_number->text();
    r.name = m_name->text();
    r.notes = m_notes->text();
    if (!runCommand(this, [&] { store(r); })) return;
    DoneNotice::show(this);
    newCard();
}

}  // namespace tavrix::ui
