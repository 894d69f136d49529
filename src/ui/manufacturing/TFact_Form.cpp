/*
 * A modal dialog that records one material conversion: the user picks a raw material with its
 * amount, a product material with its amount, and a date, then presses the convert button. That
 * button reads the manufacturing depot from the session home at that moment and passes every input
 * to Conversions::convert, which reports rejected input by throwing UserError. On success a done
 * notice appears and the form is reset. On a UserError the message is shown and the input stays
 * for correction. Each programmatic show also resets the form through showEvent.
 */
#include "ui/manufacturing/TFact_Form.h"

#include "catalogue/Lookups.h"
#include "core/Session.h"
#include "core/UserError.h"
#include "manufacturing/Conversions.h"
#include "ui/catalogue/CardParts.h"
#include "ui/widgets/DateEdit.h"
#include "ui/widgets/DoneNotice.h"
#include "ui/widgets/LookupField.h"
#include "ui/widgets/MessageBox.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace tavrix::ui {

using namespace tavrix::manufacturing;

TFact_Form::TFact_Form(Session& session, const WindowModes&, QWidget* parent) : QDialog(parent), m_session(session) {
    setObjectName(QStringLiteral("TFact_Form"));
    setWindowTitle(tr("تحويل المواد"));
    setLayoutDirection(Qt::RightToLeft);
    setModal(true);

    Database& db = *session.db;
    // Both lookups are built from the same materials-by-code lookup, and nothing in this dialog
    // stops the same material from being chosen on both rows.
    m_raw = new LookupField(this, QStringLiteral("MatName"), QStringLiteral("MatGuid"),
                            catalogue::lookups::materialsByCode(db));
    m_product = new LookupField(this, QStringLiteral("MatName1"), QStringLiteral("MatGuid1"),
                                catalogue::lookups::materialsByCode(db));
    m_raw->setMinimumWidth(280);
    m_product->setMinimumWidth(280);
    // The amounts stay as text and are handed to convert unparsed, so reading and checking the
    // numbers happens there, not here.
    m_rawAmount = makeNumberEdit(this, QStringLiteral("TAmountfrom"));
    m_productAmount = makeNumberEdit(this, QStringLiteral("Tamountto"));
    m_date = makeDateEdit(this, QStringLiteral("FromD"));

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(tr("اسم المادة"), this), 0, 0);
    fields->addWidget(m_raw, 0, 1);
    fields->addWidget(new QLabel(tr("كمية المادة"), this), 0, 2);
    fields->addWidget(m_rawAmount, 0, 3);
    fields->addWidget(new QLabel(tr("اسم المادة"), this), 1, 0);
    fields->addWidget(m_product, 1, 1);
    fields->addWidget(new QLabel(tr("كمية المادة"), this), 1, 2);
    fields->addWidget(m_productAmount, 1, 3);
    fields->addWidget(new QLabel(tr("تاريخ التحويل"), this), 2, 0);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(m_date);
    dateRow->addStretch();
    fields->addLayout(dateRow, 2, 1);
    fields->setColumnStretch(1, 1);
    // Enter in a field moves on, as the design's keyboard entry does.
    connect(m_raw, &LookupField::chosen, this, [this] { m_rawAmount->setFocus(); });
    connect(m_rawAmount, &QLineEdit::returnPressed, this, [this] { m_product->setFocus(); });
    connect(m_product, &LookupField::chosen, this, [this] { m_productAmount->setFocus(); });
    connect(m_productAmount, &QLineEdit::returnPressed, this, [this] { m_date->setFocus(); });

    QPushButton* convert = makeButton(this, QStringLiteral("TeButton1"), tr("تحويل"));
    connect(convert, &QPushButton::clicked, this, &TFact_Form::TeButton1Click);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(makeCardFoot(this, {convert}, QStringLiteral("TeButton2")));
    resize(720, 220);
}

void TFact_Form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only non-spontaneous shows (the program calling show or exec) clear the form; a spontaneous
    // show, such as restoring a minimized window, keeps what was typed.
    if (!event->spontaneous()) clear();
}

void TFact_Form::clear() {
    m_raw->clearChoice();
    m_raw->clear();
    m_product->clearChoice();
    m_product->clear();
    // Amounts restart at "0" rather than empty, and the date restarts at today.
    m_rawAmount->setText(QStringLiteral("0"));
    m_productAmount->setText(QStringLiteral("0"));
    m_date->setDate(QDate::currentDate());
    m_raw->setFocus();
}

void TFact_Form::TeButton1Click() {
    // The depot is read at every conversion, so a second one in the same opening (or a
    // depot set meanwhile in the settings) finds it.
    const std::optional<ManufacturingDepot> depot = readManufacturingDepot(m_session.home);
    try {
        Conversions(*m_session.db)
            .convert(m_raw->guid(), m_rawAmount->text(), m_product->guid(), m_productAmount->text(), m_date->date(),
                     depot ? depot->guid : Guid(), m_session.userGuid());
    } catch (const UserError& e) {
        // The error is shown with a single OK button, and the early return leaves every field as
        // typed.
        MessageBox::show(this, e.message(), MessageKind::Confirmation, MessageButton::Ok);
        return;
    }
    DoneNotice::show(this);
    // The reset happens only after a successful conversion, so the next entry starts blank with
    // today's date.
    clear();
}

}  // namespace tavrix::ui
