#include "ui/catalogue/TCategoryForm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Session.h"
#include "ui/catalogue/CardParts.h"
#include "ui/core/WindowModes.h"
#include "ui/widgets/DoneNotice.h"

namespace tavrix::ui {

using catalogue::CategoryStore;

TCategoryForm::TCategoryForm(Session& session, const WindowModes&, QWidget* parent)
    : QDialog(parent), m_session(session), m_nav(new NavigationBar(this)) {
    setObjectName(QStringLiteral("TCategoryForm"));
    setWindowTitle(tr("بطاقة صنف"));
    setLayoutDirection(Qt::RightToLeft);
    resize(560, 240);
    connect(m_nav, &NavigationBar::stepRequested, this, &TCategoryForm::step);
    connect(m_nav, &NavigationBar::numberEntered, this, &TCategoryForm::loadNumber);

    m_guid = makeHiddenEdit(this, QStringLiteral("TGuid"));
    m_loaded = makeHiddenEdit(this, QStringLiteral("TNum"));
    m_number = makeTextEdit(this, QStringLiteral("TCNo"));
    m_number->setReadOnly(true);
    m_number->setLayoutDirection(Qt::LeftToRight);
    m_number->setMaximumWidth(140);
    m_name = makeTextEdit(this, QStringLiteral("TCName"));
    m_notes = makeTextEdit(this, QStringLiteral("TCNotes"));

    auto* form = new QFormLayout;
    form->addRow(tr("رقم الصنف"), m_number);
    form->addRow(tr("اسم الصنف"), m_name);
    form->addRow(tr("ملاحظات"), m_notes);

    auto* newButton = makeButton(this, QStringLiteral("New"), tr("جديد"));
    auto* saveButton = makeButton(this, QStringLiteral("SaveB"), tr("حفظ"));
    auto* exitButton = makeButton(this, QStringLiteral("ExitB"), tr("خروج"));
    connect(newButton, &QPushButton::clicked, this, &TCategoryForm::newCard);
    connect(saveButton, &QPushButton::clicked, this, &TCategoryForm::save);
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
    newCard();
}

void TCategoryForm::newCard() {
    runCommand(this, [&] { display(CategoryStore(*m_session.db).newDraft()); });
}

void TCategoryForm::loadNumber(const QString& number) {
    m_nav->numberBox()->setText(number);
    runCommand(this, [&] {
        if (auto draft = CategoryStore(*m_session.db).loadByNumber(number))
            display(*draft);
        else
            display(CategoryStore(*m_session.db).newDraft());
    });
}

void TCategoryForm::step(catalogue::Step step) {
    runCommand(this, [&] {
        CategoryStore store(*m_session.db);
        if (const auto target = store.step(step, m_draft.guid.isNull() ? nullptr : &m_draft))
            if (auto draft = store.load(*target)) display(*draft);
    });
}

void TCategoryForm::display(const catalogue::CategoryDraft& d) {
    m_draft = d;
    m_guid->setText(d.guid.isNull() ? QString() : d.guid.text());
    m_loaded->setText(d.loadedNumber);
    m_number->setText(d.number);
    m_name->setText(d.name);
    m_notes->setText(d.notes);
}

void TCategoryForm::save() {
    catalogue::CategoryDraft d = m_draft;
    d.number = m_number->text();
    d.name = m_name->text();
    d.notes = m_notes->text();
    if (!runCommand(this, [&] { CategoryStore(*m_session.db).save(d); })) return;
    DoneNotice::show(this);
    newCard();
}

}  // namespace tavrix::ui
