/*
 * Edits the single store address record. The constructor builds four fields and calls reload,
 * which reads the record through StoreAddressStore. save writes all four fields back. On success
 * it also replaces the session's StoreInfo with trimmed copies of the texts, then reloads so the
 * card shows what the database now holds.
 */
#include "ui/catalogue/TAddress_Form.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "catalogue/Counterparties.h"
#include "core/Session.h"
#include "ui/catalogue/CardParts.h"
#include "ui/widgets/DoneNotice.h"

namespace tavrix::ui {

TAddress_Form::TAddress_Form(Session& session, const WindowModes&, QWidget* parent)
    : QDialog(parent), m_session(session) {
    setObjectName(QStringLiteral("TAddress_Form"));
    setWindowTitle(tr("العناوين"));
    setLayoutDirection(Qt::RightToLeft);
    resize(620, 220);
    m_name = makeTextEdit(this, QStringLiteral("Haeder1"));
    m_address = makeTextEdit(this, QStringLiteral("Foter1"));
    m_footer1 = makeTextEdit(this, QStringLiteral("Not1"));
    m_footer2 = makeTextEdit(this, QStringLiteral("Not2"));
    auto* form = new QFormLayout;
    form->addRow(tr("اسم المستودع"), m_name);
    form->addRow(tr("العنوان"), m_address);
    form->addRow(tr("تذييل الصفحة"), m_footer1);
    // The second footer line shares the first one's caption, so its row label is empty.
    form->addRow(QString(), m_footer2);

    auto* saveButton = makeButton(this, QStringLiteral("TeButton2"), tr("حفظ"));
    connect(saveButton, &QPushButton::clicked, this, &TAddress_Form::save);
    auto* buttons = makeCardFoot(this, {saveButton}, QStringLiteral("TeButton1"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(buttons);
    reload();
}

void TAddress_Form::reload() {
    runCommand(this, [&] {
        const catalogue::StoreAddress a = catalogue::StoreAddressStore(*m_session.db).read();
        m_name->setText(a.name);
        m_address->setText(a.address);
        m_footer1->setText(a.footer1);
        m_footer2->setText(a.footer2);
    });
}

void TAddress_Form::save() {
    const catalogue::StoreAddress a{m_name->text(), m_address->text(), m_footer1->text(),
                                    m_footer2->text()};
    // If the write fails, the session copy is left alone, so printing keeps the last stored
    // address.
    if (!runCommand(this, [&] { catalogue::StoreAddressStore(*m_session.db).save(a); })) return;
    // Printed documents read the session's copy.
    m_session.store =
        StoreInfo{a.name.trimmed(), a.address.trimmed(), a.footer1.trimmed(), a.footer2.trimmed()};
    // Reloading shows the database's texts, which can differ from the trimmed session copy.
    DoneNotice::show(this);
    reload();
}

}  // namespace tavrix::ui
