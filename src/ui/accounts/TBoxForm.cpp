/*
 * Report window for cash box movement over a period: print computes the flows between the two
 * period dates and previews the report built from them.
 */
#include "ui/accounts/TBoxForm.h"

#include <QDateEdit>
#include <QPushButton>

#include "accounts/CashBox.h"
#include "print/CashReports.h"

namespace tavrix::ui {

TBoxForm::TBoxForm(Session& session, const WindowModes&, QWidget* parent)
    : ReportWindow(session, QStringLiteral("TBoxForm"), tr("حركة الصندوق"), parent) {
    resize(420, 150);
    addPeriod(0);
    resetPeriod();
    QPushButton* printButton = button(QStringLiteral("TeButton1"), tr("طباعة"));
    setStretchColumns({});
    finish({printButton}, QStringLiteral("TeButton2"));
    connect(printButton, &QPushButton::clicked, this, &TBoxForm::print);
}

std::optional<print::Report> TBoxForm::boxReport() {
    std::optional<print::Report> report;
    // The report stays empty unless the lambda runs to its end, and print then previews nothing.
    compute([&] {
        const CashFlows flows = CashBox(db()).flows(m_from->date(), m_to->date());
        report = print::cashBoxReport(flows, m_from->date(), m_to->date());
    });
    return report;
}

void TBoxForm::print() {
    if (const std::optional<print::Report> report = boxReport()) preview(*report);
}

}  // namespace tavrix::ui
