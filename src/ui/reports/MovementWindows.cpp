/*
 * The material movement report windows. Each one lays out its period, lookups and buttons through
 * ReportWindow and resets its inputs in showEvent. The print windows ask report() for a
 * print::Report and preview it; report() runs its query inside compute, gives nothing when compute
 * fails or the result is empty, and passes the table to keepTable before returning the form.
 * TMaxMovement_Form and TVald_Form instead fill a read-only grid, with row 0 of their rows left
 * empty as the heading row that fillReportGrid skips.
 */
#include "ui/reports/MovementWindows.h"

#include "catalogue/Lookups.h"
#include "core/Numbers.h"
#include "reports/ReportForms.h"
#include "ui/print/ReportPreview.h"
#include "ui/widgets/EditGrid.h"
#include "ui/widgets/LookupField.h"
#include "ui/widgets/MessageBox.h"

#include <QDateEdit>
#include <QPushButton>

namespace tavrix::ui {

using namespace tavrix::reports;

namespace {

// Drops both the chosen key and the typed text, so the next use starts with no choice.
void clearField(LookupField* f) {
    f->clearChoice();
    f->clear();
}

// A lookup with no choice becomes nullopt, which the report takes as "no filter" rather than a
// filter on an empty key.
std::optional<Guid> chosen(const LookupField* field) {
    return field->guid().isNone() ? std::nullopt : std::optional<Guid>(field->guid());
}

}  // namespace

TMovMat_Form::TMovMat_Form(Session& session, const WindowModes&, QWidget* parent)
    : ReportWindow(session, QStringLiteral("TMovMat_Form"), tr("حركة المادة"), parent) {
    resize(560, 200);
    addPeriod(0);
    m_material = addMaterial(1);
    m_depot = addDepot(2);
    QPushButton* print = button(QStringLiteral("TeButton1"), tr("طباعة"));
    connect(print, &QPushButton::clicked, this, &TMovMat_Form::print);
    finish({print}, QStringLiteral("TeButton2"));
}

void TMovMat_Form::showEvent(QShowEvent* event) {
    // Only the period and the material are reset on show; the depot keeps its last choice.
    resetPeriod();
    clearField(m_material);
    ReportWindow::showEvent(event);
}

std::optional<print::Report> TMovMat_Form::report() {
    QList<DepotMovementGroup> groups;
    if (!compute([&] {
            // Depot and material are both optional filters.
            groups = DepotMovementReport(db()).compute({m_from->date(), m_to->date(), chosen(m_depot), chosen(m_material)});
        }))
        return std::nullopt;
    // No movement in the period means no preview.
    if (groups.isEmpty()) return std::nullopt;
    keepTable(depotMovementTable(groups));
    return depotMovementForm(groups, m_from->date(), m_to->date(),
                             m_material->guid().isNone() ? QString() : m_material->text().trimmed());
}

void TMovMat_Form::print() {
    if (const auto r = report()) preview(*r);
}

TMaterMovone::TMaterMovone(Session& session, const WindowModes&, QWidget* parent)
    : ReportWindow(session, QStringLiteral("TMaterMovone"), tr("حركة مادة واحدة"), parent) {
    resize(560, 170);
    addPeriod(0);
    m_material = new LookupField(this, QStringLiteral("MatName"), QStringLiteral("MatGuid"),
                                 catalogue::lookups::materialsByName(db()));
    addField(m_material, tr("اسم المادة"), 1);
    QPushButton* print = button(QStringLiteral("TeButton1"), tr("طباعة"));
    connect(print, &QPushButton::clicked, this, &TMaterMovone::print);
    finish({print}, QStringLiteral("TeButton2"));
}

void TMaterMovone::showEvent(QShowEvent* event) {
    resetPeriod();
    clearField(m_material);
    ReportWindow::showEvent(event);
}

std::optional<print::Report> TMaterMovone::report() {
    // The stock card needs a material: without one the user is told, and no query runs.
    if (m_material->guid().isNone()) {
        MessageBox::information(this, texts::enterItemName());
        return std::nullopt;
    }
    QList<StockCardLine> lines;
    if (!compute([&] { lines = StockCardReport(db()).compute(m_from->date(), m_to->date(), m_material->guid()); }))
        return std::nullopt;
    if (lines.isEmpty()) return std::nullopt;
    keepTable(stockCardTable(lines));
    // The name comes from the first line, which exists because the empty case returned above.
    return stockCardForm(lines, m_from->date(), m_to->date(), lines.first().name);
}

void TMaterMovone::print() {
    if (const auto r = report()) preview(*r);
}

TMaterMoveingP::TMaterMoveingP(Session& session, const WindowModes&, QWidget* parent)
    : ReportWindow(session, QStringLiteral("TMaterMoveingP"), tr("حركة المواد"), parent) {
    resize(480, 130);
    addPeriod(0);
    QPushButton* print = button(QStringLiteral("TeButton1"), tr("طباعة"));
    connect(print, &QPushButton::clicked, this, &TMaterMoveingP::print);
    finish({print}, QStringLiteral("TeButton2"));
}

void TMaterMoveingP::showEvent(QShowEvent* event) {
    resetPeriod();
    ReportWindow::showEvent(event);
}

std::optional<print::Report> TMaterMoveingP::report() {
    QList<StockCardLine> lines;
    // The same stock card query without a material, so it covers every material.
    if (!compute([&] { lines = StockCardReport(db()).compute(m_from->date(), m_to->date()); })) return std::nullopt;
    if (lines.isEmpty()) return std::nullopt;
    keepTable(stockCardTable(lines));
    return materialsMovementForm(lines, m_from->date(), m_to->date());
}

void TMaterMoveingP::print() {
    if (const auto r = report()) preview(*r);
}

TMaxMovement_Form::TMaxMovement_Form(Session& session, const WindowModes&, QWidget* parent)
    : ReportWindow(session, QStringLiteral("TMaxMovement_Form"), tr("تقرير باكثر/اقل حركة للمواد"), parent) {
    resize(620, 520);
    addPeriod(0, tr("حتى تاريخ"));
    m_grid = makeReportGrid(this, QStringLiteral("stmat"),
                            {QString(), tr("اسم المادة"), tr("الكمية المباعة"), QStringLiteral("matguid")}, {3});
    m_grid->setColumnWidth(0, 50);
    m_grid->setColumnWidth(1, 300);
    m_grid->setColumnWidth(2, 140);
    QPushButton* show = button(QStringLiteral("TeButton1"), tr("عرض"));
    QPushButton* down = button(QStringLiteral("TeButton3"), tr("ترتيب تنازلي"));
    QPushButton* up = button(QStringLiteral("TeButton4"), tr("ترتيب تصاعدي"));
    down->setToolTip(tr("ترتيب تنازلي"));
    up->setToolTip(tr("ترتيب تصاعدي"));
    connect(show, &QPushButton::clicked, this, &TMaxMovement_Form::showList);
    connect(down, &QPushButton::clicked, this, [this] { sortRows(false); });
    connect(up, &QPushButton::clicked, this, [this] { sortRows(true); });
    finish({show, down, up}, QStringLiteral("TeButton2"), m_grid);
}

void TMaxMovement_Form::showEvent(QShowEvent* event) {
    resetPeriod();
    ReportWindow::showEvent(event);
}

void TMaxMovement_Form::fill() {
    // Row 0 is left empty as the heading row that fillReportGrid skips; numbering restarts at 1 on
    // each fill, so a re-sort renumbers the rows.
    print::GridRows rows{{}};
    int n = 0;
    for (const MostSoldRow& r : m_rows)
        rows << QStringList{QString::number(++n), r.name, formatNumber(r.quantity), r.material.text()};
    rows << QStringList{};  // the empty row after the list
    fillReportGrid(m_grid, rows);
}

void TMaxMovement_Form::showList() {
    // When compute fails, m_rows and the grid keep their earlier contents.
    if (!compute([&] { m_rows = MostSoldReport(db()).compute(m_from->date(), m_to->date()); })) return;
    fill();
}

void TMaxMovement_Form::sortRows(bool ascending) {
    // Sorts the kept rows in place and refills, with no new query; before the first showList
    // m_rows is empty and only the blank row shows.
    sortMostSold(m_rows, ascending);
    fill();
}

TVald_Form::TVald_Form(Session& session, const WindowModes&, QWidget* parent)
    : ReportWindow(session, QStringLiteral("TVald_Form"), tr("المواد المنتهية الصلاحية"), parent) {
    resize(820, 520);
    m_grid = makeReportGrid(this, QStringLiteral("StrVald"),
                            {QString(), tr("اسم المادة"), tr("اسم المستودع"), tr("الكمية"), tr("تاريخ انتهاء الصلاحية"),
                             tr("رقم الفاتورة"), QStringLiteral("matguid"), QStringLiteral("Depotguid")},
                            {6, 7});
    m_grid->setColumnWidth(0, 50);
    m_grid->setColumnWidth(1, 240);
    m_grid->setColumnWidth(2, 140);
    m_grid->setColumnWidth(4, 150);
    finish({}, QStringLiteral("TeButton2"), m_grid);
}

// Fills the grid with the lots for the given day; returns false only when compute fails, and no
// lots still leaves one blank grid row.
bool TVald_Form::computeList(const QDate& day) {
    QList<ExpiringLot> lots;
    if (!compute([&] { lots = ExpiringLotsReport(db()).compute(day); })) return false;
    print::GridRows rows{{}};
    int n = 0;
    for (const ExpiringLot& l : lots)
        rows << QStringList{QString::number(++n), l.materialName, l.depotName, formatNumber(l.quantity),
                            formatDate(l.expiry), QString::number(l.docnum), l.material.text(), l.depot.text()};
    fillReportGrid(m_grid, rows);
    return true;
}

}  // namespace tavrix::ui
