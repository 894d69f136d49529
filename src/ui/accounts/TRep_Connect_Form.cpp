/*
 * Builds the supplier–customer report window: picking a supplier in the lookup fills a read-only
 * customer field and a hidden guid field with the customer account linked to that supplier, and
 * the print button computes the report for the supplier, the ticked statement kinds and the chosen
 * period, then previews it. reset() returns the window to no supplier, the default period and
 * every kind ticked. The constructor calls it last, once every widget and connection exists.
 */
#include "ui/accounts/TRep_Connect_Form.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

#include "accounts/SupplierCustomerReport.h"
#include "print/CashReports.h"
#include "ui/catalogue/CardParts.h"
#include "ui/widgets/LookupField.h"
#include "ui/widgets/MessageBox.h"

namespace tavrix::ui {

TRep_Connect_Form::TRep_Connect_Form(Session& session, const WindowModes&, QWidget* parent)
    : ReportWindow(session, QStringLiteral("TRep_Connect_Form"), tr("تقرير مورد زبون"), parent) {
    resize(560, 250);

    m_name = new LookupField(this, QStringLiteral("PName"), QStringLiteral("PGuid"),
                             catalogue::lookups::linkedSuppliersByNumberOrName(db()),
                             catalogue::RowDisplay::NumberSpacedDashName,
                             catalogue::RowDisplay::NumberSpacedDashName);
    m_customer = makeTextEdit(this, QStringLiteral("TCoust"));
    m_customer->setReadOnly(true);
    m_customerGuid = makeHiddenEdit(this, QStringLiteral("CoustGuid"));
    addPeriod(2);
    m_kinds.emplace(this);

    addField(m_name, tr("اسم المورد"), 0);
    addField(m_customer, tr("اسم الزبون"), 1);
    // The statement kind boxes span four columns of grid row 3, below the supplier field in row 0
    // and the customer field in row 1.
    m_fields->addLayout(m_kinds->row(), 3, 0, 1, 4);

    m_print = button(QStringLiteral("TeButton1"), tr("طباعة"));
    finish({m_print}, QStringLiteral("TeButton2"));

    connect(m_print, &QPushButton::clicked, this, &TRep_Connect_Form::print);
    m_kinds->enablePrintWith(m_print);
    connect(m_name, &LookupField::chosen, this,
            [this](const catalogue::LookupRow& row) { showLinkedCustomer(row.guid); });
    // Clearing the supplier empties both customer fields through the same path as a choice with a
    // none guid, then tells the user there is no link.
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
    resetPeriod();
    m_kinds->tickAll();
}

void TRep_Connect_Form::showLinkedCustomer(const Guid& supplier) {
    // Both fields are emptied before the query, so a supplier with no linked customer, or a failed
    // query, leaves them blank instead of showing the previous supplier's customer.
    m_customer->clear();
    m_customerGuid->clear();
    // A none guid makes no database call at all.
    if (supplier.isNone()) return;
    runCommand(this, [&] {
        if (const auto linked = linkedCustomer(db(), supplier)) {
            m_customer->setText(linked->name);
            m_customerGuid->setText(linked->guid.text());
        }
    });
}

std::optional<print::Report> TRep_Connect_Form::connectReport() {
    if (!statementAccountChosen(this, m_name->guid())) return std::nullopt;
    std::optional<print::Report> report;
    compute([&] {
        // Only the supplier's guid, the ticked kinds and the two dates go into the computation.
        // The linked customer shown in the window is not passed.
        SupplierCustomerData d = SupplierCustomerReport(db()).compute(m_name->guid(), m_kinds->chosen(),
                                                                      m_from->date(), m_to->date());
        d.supplierName = m_name->text().trimmed();  // as the window shows it: "12 - name"
        // report is assigned only after both the computation and the report building have
        // returned, so if either throws it stays empty.
        report = print::supplierCustomerReport(d);
    });
    return report;
}

void TRep_Connect_Form::print() {
    // Nothing is previewed when connectReport returns no report.
    if (const std::optional<print::Report> report = connectReport()) preview(*report);
}

}  // namespace tavrix::ui
