/*
 * Implements five report windows on ReportWindow. Each constructor places its parameter fields by
 * row index, adds a "طباعة" button wired to print and calls finish, and showEvent resets the
 * parameters each time the window is shown. print calls report, which runs one WorkshopReports
 * query inside compute, stores the table form with keepTable and returns the printable form. print
 * previews the report only when one came back. report returns nothing when compute fails, and in
 * some windows also when the result is empty or a required parameter is missing.
 */
#include "ui/maintenance/WorkshopReportWindows.h"

#include "catalogue/Lookups.h"
#include "core/Session.h"
#include "maintenance/CardStore.h"
#include "maintenance/OpenCards.h"
#include "ui/catalogue/TMatTree.h"
#include "ui/widgets/LookupField.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace tavrix::ui {

namespace {

// The combo's index is the state number, 0 to 3, and it is passed straight to the queries. Item s
// must therefore stay state s.
QComboBox* stateBox(QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("CombSat"));
    for (int s = 0; s <= 3; ++s) box->addItem(workshop_texts::stateText(s));
    return box;
}

}  // namespace

// --- TStat_Con_Form -------------------------------------------------------------------

TStat_Con_Form::TStat_Con_Form(Session& session, const WindowModes&, QWidget* parent)
    : ReportWindow(session, QStringLiteral("TStat_Con_Form"), tr("الاعمال حسب حالة البطاقة"), parent) {
    resize(420, 120);
    m_state = stateBox(this);
    addField(m_state, tr("حالة البطاقة"), 0);
    QPushButton* print = button(QStringLiteral("TeButton1"), tr("طباعة"));
    connect(print, &QPushButton::clicked, this, &TStat_Con_Form::print);
    finish({print}, QStringLiteral("TeButton2"));
}

void TStat_Con_Form::showEvent(QShowEvent* event) {
    // The default is the waiting state. Casting CardState to the combo index works only because
    // item s is state s.
    m_state->setCurrentIndex(int(CardState::Waiting));
    ReportWindow::showEvent(event);
}

std::optional<print::Report> TStat_Con_Form::report() {
    CardsByState data;
    // An empty result gives no report, so "طباعة" then does nothing.
    if (!compute([&] { data = WorkshopReports(db()).cardsByState(m_state->currentIndex()); })) return std::nullopt;
    if (data.cards.isEmpty()) return std::nullopt;
    keepTable(cardsByStateTable(data));
    return cardsByStateForm(data);
}

void TStat_Con_Form::print() {
    if (const auto r = report()) preview(*r);
}

// --- TRepFane_Form --------------------------------------------------------------------

TRepFane_Form::TRepFane_Form(Session& session, const WindowModes&, QWidget* parent)
    : ReportWindow(session, QStringLiteral("TRepFane_Form"), tr("مستحقات الفنيين"), parent) {
    resize(520, 150);
    m_technician = new LookupField(this, QStringLiteral("TSupName"), QStringLiteral("SupGuid"),
                                   card_lookups::technicians(db()));
    addField(m_technician, tr("اسم الفني"), 0);
    addPeriod(1);
    QPushButton* print = button(QStringLiteral("TeButton1"), tr("طباعة"));
    connect(print, &QPushButton::clicked, this, &TRepFane_Form::print);
    finish({print}, QStringLiteral("TeButton2"));
}

void TRepFane_Form::showEvent(QShowEvent* event) {
    // Both the chosen guid and the typed text are cleared, so a reopened window starts with no
    // technician.
    m_technician->clearChoice();
    m_technician->clear();
    resetPeriod();
    ReportWindow::showEvent(event);
}

std::optional<print::Report> TRepFane_Form::report() {
    TechnicianDues data;
    // With no technician chosen, nullopt is passed and the query is not limited to one technician.
    const Guid technician = m_technician->guid();
    if (!compute([&] {
            data = WorkshopReports(db()).technicianDues(
                m_from->date(), m_to->date(), technician.isNone() ? std::nullopt : std::optional<Guid>(technician));
        }))
        return std::nullopt;
    // No dues rows means no report and no preview.
    if (data.rows.isEmpty()) return std::nullopt;
    keepTable(technicianDuesTable(data));
    return technicianDuesForm(data);
}

void TRepFane_Form::print() {
    if (const auto r = report()) preview(*r);
}

// --- TCostomer_Work_Prent -------------------------------------------------------------

TCostomer_Work_Prent::TCostomer_Work_Prent(Session& session, const WindowModes&, QWidget* parent)
    : ReportWindow(session, QStringLiteral("TCostomer_Work_Prent"), tr("اعمال الزبون"), parent) {
    resize(520, 190);
    m_customer = new LookupField(this, QStringLiteral("TSupName"), QStringLiteral("SupGuid"),
                                 catalogue::lookups::counterpartiesByNumberOrName(db(), catalogue::CounterpartyKind::Customer));
    addField(m_customer, tr("اسم الزبون"), 0);
    addPeriod(1);
    m_state = stateBox(this);
    addField(m_state, tr("حالة العمل"), 2);
    QPushButton* print = button(QStringLiteral("TeButton1"), tr("طباعة"));
    connect(print, &QPushButton::clicked, this, &TCostomer_Work_Prent::print);
    finish({print}, QStringLiteral("TeButton2"));
}

void TCostomer_Work_Prent::showEvent(QShowEvent* event) {
    m_customer->clearChoice();
    m_customer->clear();
    resetPeriod();
    m_state->setCurrentIndex(int(CardState::Waiting));
    ReportWindow::showEvent(event);
}

std::optional<print::Report> TCostomer_Work_Prent::report() {
    // A customer is required: without one, no query runs and nothing is returned. Unlike the other
    // windows, an empty result here is still previewed.
    const Guid customer = m_customer->guid();
    if (customer.isNone()) return std::nullopt;
    CustomerWorks data;
    if (!compute([&] {
            data = WorkshopReports(db()).customerWorks(customer, m_from->date(), m_to->date(), m_state->currentIndex());
        }))
        return std::nullopt;
    keepTable(customerWorksTable(data));
    return customerWorksForm(data);
}

void TCostomer_Work_Prent::print() {
    if (const auto r = report()) preview(*r);
}

// --- TRep2_Partes_Form ----------------------------------------------------------------

TRep2_Partes_Form::TRep2_Partes_Form(Session& session, const WindowModes&, QWidget* parent)
    : ReportWindow(session, QStringLiteral("TRep2_Partes_Form"), tr("مصروفات قطع الصيانة"), parent) {
    resize(520, 150);
    // The material row holds a name edit, a hidden guid edit and a tree button. Only the hidden
    // guid is read by report.
    auto* material = new QWidget(this);
    auto* row = new QHBoxLayout(material);
    row->setContentsMargins(0, 0, 0, 0);
    m_materialName = new QLineEdit(material);
    m_materialName->setObjectName(QStringLiteral("MatName"));
    m_materialGuid = new QLineEdit(material);
    m_materialGuid->setObjectName(QStringLiteral("MatGuid"));
    m_materialGuid->hide();
    auto* pick = new QToolButton(material);
    pick->setObjectName(QStringLiteral("MatTree"));
    pick->setText(QStringLiteral("…"));
    row->addWidget(m_materialName, 1);
    row->addWidget(pick);
    addField(material, tr("اسم المادة"), 0);
    // A typed name is no choice: the material comes from the tree (Enter or the button);
    // an empty name reports every material.
    connect(m_materialName, &QLineEdit::textEdited, m_materialGuid, &QLineEdit::clear);
    // Pressing Enter in the name and clicking the button both open the material tree.
    connect(m_materialName, &QLineEdit::returnPressed, this, &TRep2_Partes_Form::pickMaterial);
    connect(pick, &QToolButton::clicked, this, &TRep2_Partes_Form::pickMaterial);
    addPeriod(1);
    QPushButton* print = button(QStringLiteral("TeButton1"), tr("طباعة"));
    connect(print, &QPushButton::clicked, this, &TRep2_Partes_Form::print);
    finish({print}, QStringLiteral("TeButton2"));
}

void TRep2_Partes_Form::showEvent(QShowEvent* event) {
    // Both the name and the hidden guid are cleared on each show, so a reopened window starts with
    // no material.
    setMaterial(Guid(), QString());
    resetPeriod();
    ReportWindow::showEvent(event);
}

// A none guid is stored as empty text rather than as its text form.
void TRep2_Partes_Form::setMaterial(const Guid& material, const QString& name) {
    m_materialName->setText(name);
    m_materialGuid->setText(material.isNone() ? QString() : material.text());
}

// The tree is a local window run with exec and destroyed on return. While it is open, its
// materialPicked signal calls setMaterial. A non-empty typed name such as "bolt" is first passed
// to the tree's find.
void TRep2_Partes_Form::pickMaterial() {
    TMatTree tree(m_session, TreeMode::PickPartsReportMaterial, this);
    connect(&tree, &TMatTree::materialPicked, this, &TRep2_Partes_Form::setMaterial);
    if (!m_materialName->text().trimmed().isEmpty()) tree.find(m_materialName->text().trimmed());
    tree.exec();
}

std::optional<print::Report> TRep2_Partes_Form::report() {
    // The material comes only from the hidden guid. A name typed but not taken from the tree has
    // had its guid cleared, so the query gets nullopt.
    const Guid material = Guid::fromText(m_materialGuid->text());
    PartExpenses data;
    if (!compute([&] {
            data = WorkshopReports(db()).partExpenses(m_from->date(), m_to->date(),
                                                      material.isNone() ? std::nullopt : std::optional<Guid>(material));
        }))
        return std::nullopt;
    if (data.rows.isEmpty()) return std::nullopt;
    keepTable(partExpensesTable(data));
    return partExpensesForm(data);
}

void TRep2_Partes_Form::print() {
    if (const auto r = report()) preview(*r);
}

// --- TWinn_S_Form ---------------------------------------------------------------------

TWinn_S_Form::TWinn_S_Form(Session& session, const WindowModes&, QWidget* parent)
    : ReportWindow(session, QStringLiteral("TWinn_S_Form"), tr("تقرير بارباح الصيانة"), parent) {
    resize(480, 130);
    // The period is the only parameter, so it takes row 0.
    addPeriod(0);
    QPushButton* print = button(QStringLiteral("TeButton1"), tr("طباعة"));
    connect(print, &QPushButton::clicked, this, &TWinn_S_Form::print);
    finish({print}, QStringLiteral("TeButton2"));
}

void TWinn_S_Form::showEvent(QShowEvent* event) {
    resetPeriod();
    ReportWindow::showEvent(event);
}

// Profit is previewed even when the period has no activity; only a failed compute stops it.
std::optional<print::Report> TWinn_S_Form::report() {
    WorkshopProfit data;
    if (!compute([&] { data = WorkshopReports(db()).profit(m_from->date(), m_to->date()); })) return std::nullopt;
    keepTable(workshopProfitTable(data));
    return workshopProfitForm(data);
}

void TWinn_S_Form::print() {
    if (const auto r = report()) preview(*r);
}

}  // namespace tavrix::ui
