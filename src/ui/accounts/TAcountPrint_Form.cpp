/*
 * Report window that prints the statement of one supplier or customer account. The kind combo
 * decides which counterparties the name lookup offers. Changing the kind rebuilds the lookup and
 * resets the name, the period and the kind boxes. Print goes through statementReport, which checks
 * that an account is chosen, computes the statement for the chosen kinds and period, and turns it
 * into a report for preview.
 */
#include "ui/accounts/TAcountPrint_Form.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QPushButton>

#include "print/AccountReports.h"
#include "ui/widgets/LookupField.h"

namespace tavrix::ui {

TAcountPrint_Form::TAcountPrint_Form(Session& session, const WindowModes&, QWidget* parent)
    : ReportWindow(session, QStringLiteral("TAcountPrint_Form"), tr("حساب مورد/زبون"), parent) {
    resize(560, 230);

    m_comp = makeKindCombo(this);
    m_name = new LookupField(this, QStringLiteral("PName"), QStringLiteral("PGuid"), {},
                             catalogue::RowDisplay::NumberSpacedDashName,
                             catalogue::RowDisplay::NumberSpacedDashName);
    // Rebuilds the lookup for the combo's current kind, so it runs once here after m_comp exists
    // and again on every kind change.
    auto setLookup = [this] {
        m_name->setLookup(catalogue::lookups::counterpartiesByNumberOrName(
            db(), catalogue::CounterpartyKind(int(kindOf(m_comp)))));
    };
    setLookup();
    addPeriod(1);
    // The boxes are built in place inside the optional, with this window as their parent.
    m_kinds.emplace(this);

    m_fields->addWidget(m_comp, 0, 0);
    addField(m_name, tr("اسم العميل"), 0, 1);
    m_fields->addLayout(m_kinds->row(), 2, 0, 1, 5);
    setStretchColumns({2});

    m_print = button(QStringLiteral("TeButton1"), tr("طباعة"));
    finish({m_print}, QStringLiteral("TeButton2"));

    connect(m_print, &QPushButton::clicked, this, &TAcountPrint_Form::print);
    // Wired before reset so that tickAll in reset emits toggled on the boxes, which start
    // unticked, and so enables the print button.
    m_kinds->enablePrintWith(m_print);
    connect(m_comp, &QComboBox::currentIndexChanged, this, [this, setLookup] {
        setLookup();
        reset();
    });
    // Starts the window with no account, the default period and all kinds ticked.
    reset();
}

void TAcountPrint_Form::reset() {
    m_name->clearChoice();
    resetPeriod();
    m_kinds->tickAll();
}

std::optional<print::Report> TAcountPrint_Form::statementReport() {
    if (!statementAccountChosen(this, m_name->guid())) return std::nullopt;
    std::optional<print::Report> report;
    compute([&] {
        AccountStatementData s = AccountStatement(db()).compute(kindOf(m_comp), m_name->guid(), m_kinds->chosen(),
                                                                m_from->date(), m_to->date());
        s.name = m_name->text().trimmed();  // as the window shows it: "12 - name"
        report = print::accountStatementReport(s);
    });
    return report;
}

void TAcountPrint_Form::print() {
    if (const std::optional<print::Report> report = statementReport()) preview(*report);
}

}  // namespace tavrix::ui
