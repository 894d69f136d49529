#include "ui/accounts/TBoxForm.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "accounts/CashBox.h"
#include "core/DbError.h"
#include "core/Session.h"
#include "print/CashReports.h"
#include "ui/accounts/AccountWindows.h"
#include "ui/catalogue/CardParts.h"
#include "ui/print/ReportPreview.h"
#include "ui/widgets/DateEdit.h"

namespace tavrix::ui {

TBoxForm::TBoxForm(Session& session, const WindowModes&, QWidget* parent)
    : QDialog(parent), m_session(session) {
    setObjectName(QStringLiteral("TBoxForm"));
    setWindowTitle(tr("حركة الصندوق"));
    setLayoutDirection(Qt::RightToLeft);
    resize(420, 150);

    m_from = makeDateEdit(this, QStringLiteral("FromD"));
    m_to = makeDateEdit(this, QStringLiteral("ToD"));
    m_from->setDate(QDate::currentDate());
    m_to->setDate(QDate::currentDate());
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("من تاريخ"), this), 0, 0);
    grid->addWidget(m_from, 0, 1);
    grid->addWidget(new QLabel(tr("الى تاريخ"), this), 0, 2);
    grid->addWidget(m_to, 0, 3);

    auto* printButton = makeButton(this, QStringLiteral("TeButton1"), tr("طباعة"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(makeCardFoot(this, {printButton}, QStringLiteral("TeButton2")));
    connect(printButton, &QPushButton::clicked, this, &TBoxForm::print);
}

std::optional<print::Report> TBoxForm::boxReport() {
    try {
        const CashFlows flows = CashBox(*m_session.db).flows(m_from->date(), m_to->date());
        return print::cashBoxReport(flows, m_from->date(), m_to->date());
    } catch (const DbError& e) {
        showReportFailure(this, e.message());
    }
    return std::nullopt;
}

void TBoxForm::print() {
    if (const std::optional<print::Report> report = boxReport())
        previewReport(m_session, *report, this);
}

}  // namespace tavrix::ui
