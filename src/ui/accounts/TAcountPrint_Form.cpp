#include "ui/accounts/TAcountPrint_Form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/DbError.h"
#include "core/Session.h"
#include "core/UserError.h"
#include "print/AccountReports.h"
#include "ui/accounts/AccountWindows.h"
#include "ui/catalogue/CardParts.h"
#include "ui/print/ReportPreview.h"
#include "ui/widgets/DateEdit.h"
#include "ui/widgets/LookupField.h"
#include "ui/widgets/MessageBox.h"

namespace tavrix::ui {

TAcountPrint_Form::TAcountPrint_Form(Session& session, const WindowModes&, QWidget* parent)
    : QDialog(parent), m_session(session) {
    setObjectName(QStringLiteral("TAcountPrint_Form"));
    setWindowTitle(tr("حساب مورد/زبون"));
    setLayoutDirection(Qt::RightToLeft);
    resize(560, 230);
    Database& db = *session.db;

    m_comp = makeKindCombo(this);
    m_name = new LookupField(this, QStringLiteral("PName"), QStringLiteral("PGuid"), {},
                             catalogue::RowDisplay::NumberSpacedDashName,
                             catalogue::RowDisplay::NumberSpacedDashName);
    auto setLookup = [this, &db] {
        m_name->setLookup(catalogue::lookups::counterpartiesByNumberOrName(
            db, catalogue::CounterpartyKind(int(kindOf(m_comp)))));
    };
    setLookup();
    m_from = makeDateEdit(this, QStringLiteral("FromD"));
    m_to = makeDateEdit(this, QStringLiteral("ToD"));
    m_cash = new QCheckBox(tr("نقدي"), this);
    m_cash->setObjectName(QStringLiteral("CHCach"));
    m_credit = new QCheckBox(tr("آجل"), this);
    m_credit->setObjectName(QStringLiteral("CHLater"));
    m_payments = new QCheckBox(tr("مدفوعات"), this);
    m_payments->setObjectName(QStringLiteral("CHBayed"));

    auto* grid = new QGridLayout;
    grid->addWidget(m_comp, 0, 0);
    grid->addWidget(new QLabel(tr("اسم العميل"), this), 0, 1);
    grid->addWidget(m_name, 0, 2, 1, 3);
    grid->addWidget(new QLabel(tr("من تاريخ"), this), 1, 0);
    grid->addWidget(m_from, 1, 1);
    grid->addWidget(new QLabel(tr("الى تاريخ"), this), 1, 2);
    grid->addWidget(m_to, 1, 3);
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(m_cash);
    boxes->addWidget(m_credit);
    boxes->addWidget(m_payments);
    boxes->addStretch();
    grid->addLayout(boxes, 2, 0, 1, 5);
    grid->setColumnStretch(2, 1);

    m_print = makeButton(this, QStringLiteral("TeButton1"), tr("طباعة"));
    auto* foot = makeCardFoot(this, {m_print}, QStringLiteral("TeButton2"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(foot);

    connect(m_print, &QPushButton::clicked, this, &TAcountPrint_Form::print);
    // Without cash or credit invoices there is nothing to print.
    auto enablePrint = [this] {
        m_print->setEnabled(m_cash->isChecked() || m_credit->isChecked());
    };
    connect(m_cash, &QCheckBox::toggled, this, enablePrint);
    connect(m_credit, &QCheckBox::toggled, this, enablePrint);
    connect(m_comp, &QComboBox::currentIndexChanged, this, [this, setLookup] {
        setLookup();
        reset();
    });
    reset();
}

void TAcountPrint_Form::reset() {
    m_name->clearChoice();
    m_from->setDate(QDate::currentDate());
    m_to->setDate(QDate::currentDate());
    for (QCheckBox* b : {m_cash, m_credit, m_payments}) b->setChecked(true);
}

StatementInvoices TAcountPrint_Form::chosenInvoices() const {
    if (m_cash->isChecked() && !m_credit->isChecked()) return StatementInvoices::Cash;
    if (!m_cash->isChecked() && m_credit->isChecked()) return StatementInvoices::Credit;
    return StatementInvoices::Both;
}

std::optional<print::Report> TAcountPrint_Form::statementReport() {
    if (m_name->guid().isNone()) {
        MessageBox::show(this, statement_messages::accountMissing(), MessageKind::Confirmation,
                         MessageButton::Ok);
        return std::nullopt;
    }
    try {
        AccountStatementData s = AccountStatement(*m_session.db)
                                     .compute(kindOf(m_comp), m_name->guid(), chosenInvoices(),
                                              m_from->date(), m_to->date());
        s.name = m_name->text().trimmed();  // as the window shows it: "12 - name"
        return print::accountStatementReport(s);
    } catch (const UserError& e) {
        MessageBox::information(this, e.message());
    } catch (const DbError& e) {
        showReportFailure(this, e.message());
    }
    return std::nullopt;
}

void TAcountPrint_Form::print() {
    if (const std::optional<print::Report> report = statementReport())
        previewReport(m_session, *report, this);
}

}  // namespace tavrix::ui
