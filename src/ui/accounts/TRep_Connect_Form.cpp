#include "ui/accounts/TRep_Connect_Form.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "accounts/SupplierCustomerReport.h"
#include "core/DbError.h"
#include "core/Session.h"
#include "core/UserError.h"
#include "print/CashReports.h"
#include "ui/accounts/AccountWindows.h"
#include "ui/catalogue/CardParts.h"
#include "ui/print/ReportPreview.h"
#include "ui/widgets/DateEdit.h"
#include "ui/widgets/LookupField.h"
#include "ui/widgets/MessageBox.h"

namespace tavrix::ui {

TRep_Connect_Form::TRep_Connect_Form(Session& session, const WindowModes&, QWidget* parent)
    : QDialog(parent), m_session(session) {
    setObjectName(QStringLiteral("TRep_Connect_Form"));
    setWindowTitle(tr("تقرير مورد زبون"));
    setLayoutDirection(Qt::RightToLeft);
    resize(560, 250);

    m_name = new LookupField(this, QStringLiteral("PName"), QStringLiteral("PGuid"),
                             catalogue::lookups::linkedSuppliersByNumberOrName(*session.db),
                             catalogue::RowDisplay::NumberSpacedDashName,
                             catalogue::RowDisplay::NumberSpacedDashName);
    m_customer = makeTextEdit(this, QStringLiteral("TCoust"));
    m_customer->setReadOnly(true);
    m_customerGuid = makeHiddenEdit(this, QStringLiteral("CoustGuid"));
    m_from = makeDateEdit(this, QStringLiteral("FromD"));
    m_to = makeDateEdit(this, QStringLiteral("ToD"));
    m_cash = new QCheckBox(tr("نقدي"), this);
    m_cash->setObjectName(QStringLiteral("CHCach"));
    m_credit = new QCheckBox(tr("آجل"), this);
    m_credit->setObjectName(QStringLiteral("CHLater"));
    m_payments = new QCheckBox(tr("مدفوعات"), this);
    m_payments->setObjectName(QStringLiteral("CHBayed"));

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("اسم المورد"), this), 0, 0);
    grid->addWidget(m_name, 0, 1, 1, 3);
    grid->addWidget(new QLabel(tr("اسم الزبون"), this), 1, 0);
    grid->addWidget(m_customer, 1, 1, 1, 3);
    grid->addWidget(new QLabel(tr("من تاريخ"), this), 2, 0);
    grid->addWidget(m_from, 2, 1);
    grid->addWidget(new QLabel(tr("الى تاريخ"), this), 2, 2);
    grid->addWidget(m_to, 2, 3);
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(m_cash);
    boxes->addWidget(m_credit);
    boxes->addWidget(m_payments);
    boxes->addStretch();
    grid->addLayout(boxes, 3, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    m_print = makeButton(this, QStringLiteral("TeButton1"), tr("طباعة"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(makeCardFoot(this, {m_print}, QStringLiteral("TeButton2")));

    connect(m_print, &QPushButton::clicked, this, &TRep_Connect_Form::print);
    auto enablePrint = [this] { m_print->setEnabled(m_cash->isChecked() || m_credit->isChecked()); };
    connect(m_cash, &QCheckBox::toggled, this, enablePrint);
    connect(m_credit, &QCheckBox::toggled, this, enablePrint);
    connect(m_name, &LookupField::chosen, this,
            [this](const catalogue::LookupRow& row) { showLinkedCustomer(row.guid); });
    connect(m_name, &LookupField::cleared, this, [this] {
        showLinkedCustomer(Guid());
        MessageBox::information(this, supplier_customer_messages::noLink());
    });
    reset();
}

void TRep_Connect_Form::reset() {
    m_name->clearChoice();
    m_customer->clear();
    m_customerGuid->clear();
    m_from->setDate(QDate::currentDate());
    m_to->setDate(QDate::currentDate());
    for (QCheckBox* b : {m_cash, m_credit, m_payments}) b->setChecked(true);
}

void TRep_Connect_Form::showLinkedCustomer(const Guid& supplier) {
    m_customer->clear();
    m_customerGuid->clear();
    if (supplier.isNone()) return;
    runCommand(this, [&] {
        if (const auto linked = linkedCustomer(*m_session.db, supplier)) {
            m_customer->setText(linked->name);
            m_customerGuid->setText(linked->guid.text());
        }
    });
}

StatementInvoices TRep_Connect_Form::chosenInvoices() const {
    if (m_cash->isChecked() && !m_credit->isChecked()) return StatementInvoices::Cash;
    if (!m_cash->isChecked() && m_credit->isChecked()) return StatementInvoices::Credit;
    return StatementInvoices::Both;
}

std::optional<print::Report> TRep_Connect_Form::connectReport() {
    if (m_name->guid().isNone()) {
        MessageBox::show(this, statement_messages::accountMissing(), MessageKind::Confirmation,
                         MessageButton::Ok);
        return std::nullopt;
    }
    try {
        SupplierCustomerData d = SupplierCustomerReport(*m_session.db)
                                     .compute(m_name->guid(), chosenInvoices(), m_from->date(),
                                              m_to->date());
        d.supplierName = m_name->text().trimmed();  // as the window shows it: "12 - name"
        return print::supplierCustomerReport(d);
    } catch (const UserError& e) {
        MessageBox::information(this, e.message());
    } catch (const DbError& e) {
        showReportFailure(this, e.message());
    }
    return std::nullopt;
}

void TRep_Connect_Form::print() {
    if (const std::optional<print::Report> report = connectReport())
        previewReport(m_session, *report, this);
}

}  // namespace tavrix::ui
