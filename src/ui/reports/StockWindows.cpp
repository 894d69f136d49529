/*
 * The stock report windows and the status box shared with the purchase windows. TAmountsPrintForm
 * and TInvetoryForm build a print::Report from optional lookup filters and preview it, returning
 * nothing when compute fails or the result is empty. TToOrderForm fills a read-only grid with the
 * reorder list for the chosen status and exports that grid's rows to a workbook. Every window
 * resets its inputs in showEvent before the base class shows it.
 */
#include "ui/reports/StockWindows.h"

#include "catalogue/Lookups.h"
#include "reports/ReportForms.h"
#include "ui/print/ReportPreview.h"
#include "ui/print/WorkbookExport.h"
#include "ui/widgets/EditGrid.h"
#include "ui/widgets/LookupField.h"

#include <QComboBox>
#include <QPushButton>

namespace tavrix::ui {

using namespace tavrix::reports;

namespace {

// A lookup with no choice becomes nullopt, meaning "no filter" for the report.
std::optional<Guid> chosen(const LookupField* field) {
    return field->guid().isNone() ? std::nullopt : std::optional<Guid>(field->guid());
}

}  // namespace

TAmountsPrintForm::TAmountsPrintForm(Session& session, const WindowModes&, QWidget* parent)
    : ReportWindow(session, QStringLiteral("TAmountsPrintForm"), tr("كميات المواد"), parent) {
    resize(520, 200);
    m_depot = addDepot(0);
    m_material = addMaterial(1);
    m_category = new LookupField(this, QStringLiteral("ConMatName"), QStringLiteral("conMatGuid"),
                                 catalogue::lookups::categoriesByNumberOrName(db()));
    addField(m_category, tr("اسم الصنف"), 2);
    QPushButton* print = button(QStringLiteral("TeButton1"), tr("طباعة"));
    connect(print, &QPushButton::clicked, this, &TAmountsPrintForm::print);
    finish({print}, QStringLiteral("TeButton2"));
}

void TAmountsPrintForm::showEvent(QShowEvent* event) {
    // All three lookups lose their key and text on every show.
    for (LookupField* f : {m_depot, m_material, m_category}) {
        f->clearChoice();
        f->clear();
    }
    ReportWindow::showEvent(event);
}

std::optional<print::Report> TAmountsPrintForm::report() {
    StockQuantityData data;
    // Each of depot, material and category is optional; with none chosen the query covers
    // everything.
    if (!compute([&] { data = StockQuantityReport(db()).compute({chosen(m_depot), chosen(m_material), chosen(m_category)}); }))
        return std::nullopt;
    if (data.depots.isEmpty()) return std::nullopt;  // the chosen depot is gone
    keepTable(stockQuantitiesTable(data));
    return stockQuantityForm(data);
}

void TAmountsPrintForm::print() {
    if (const auto r = report()) preview(*r);
}

TInvetoryForm::TInvetoryForm(Session& session, const WindowModes&, QWidget* parent)
    : ReportWindow(session, QStringLiteral("TInvetoryForm"), QStringLiteral("Inventory By Supplier"), parent) {
    resize(480, 140);
    m_supplier = new LookupField(this, QStringLiteral("TSupName"), QStringLiteral("SupGuid"),
                                 catalogue::lookups::counterpartiesBySide(db(), catalogue::CounterpartyKind::Supplier),
                                 catalogue::RowDisplay::NumberDashName, catalogue::RowDisplay::NumberUnderscoreName);
    addField(m_supplier, tr("اسم المورد"), 0);
    QPushButton* print = button(QStringLiteral("TeButton1"), tr("طباعة"));
    connect(print, &QPushButton::clicked, this, &TInvetoryForm::print);
    finish({print}, QStringLiteral("TeButton2"));
}

void TInvetoryForm::showEvent(QShowEvent* event) {
    m_supplier->clearChoice();
    m_supplier->clear();
    ReportWindow::showEvent(event);
}

std::optional<print::Report> TInvetoryForm::report() {
    QList<SupplierStockGroup> groups;
    // With no supplier chosen, every supplier's group is computed; no groups means no preview.
    if (!compute([&] { groups = SupplierStockReport(db()).compute(chosen(m_supplier)); })) return std::nullopt;
    if (groups.isEmpty()) return std::nullopt;
    keepTable(supplierStockTable(groups));
    return supplierStockForm(groups);
}

void TInvetoryForm::print() {
    if (const auto r = report()) preview(*r);
}

QComboBox* makeStatusBox(QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("CBLB"));
    // The windows cast currentIndex to Status, so the order of these items has to match the order
    // of Status's values.
    box->addItems({QStringLiteral("duty"), QStringLiteral("Bonded"), QStringLiteral("ShrinKage")});
    box->setMaximumWidth(160);
    return box;
}

TToOrderForm::TToOrderForm(Session& session, const WindowModes&, QWidget* parent)
    : ReportWindow(session, QStringLiteral("TToOrderForm"), QStringLiteral("Reinventory to reorder"), parent) {
    resize(760, 520);
    m_status = makeStatusBox(this);
    addField(m_status, QString(), 0, 0, 1);
    // The headings come from the reorder grid of an empty list; no columns are hidden.
    m_grid = makeReportGrid(this, QStringLiteral("STRGPrint"), reorderGrid({}).value(0));
    m_grid->setColumnWidth(1, 260);
    QPushButton* show = button(QStringLiteral("TeButton1"), QStringLiteral("Show"));
    QPushButton* exportButton = button(QStringLiteral("TeButton3"), QStringLiteral("Export To Excel"));
    connect(show, &QPushButton::clicked, this, &TToOrderForm::showList);
    connect(exportButton, &QPushButton::clicked, this, &TToOrderForm::exportWorkbook);
    finish({show, exportButton}, QStringLiteral("TeButton2"), m_grid);
    // Looks up the exit button by the name given to finish; if it is not found, the label is left
    // as it is.
    if (auto* exit = findChild<QPushButton*>(QStringLiteral("TeButton2"))) exit->setText(QStringLiteral("Close"));
}

void TToOrderForm::showEvent(QShowEvent* event) {
    m_status->setCurrentIndex(0);
    ReportWindow::showEvent(event);
}

void TToOrderForm::showList() {
    QList<ReorderRow> rows;
    // When compute fails, the grid keeps its earlier list.
    if (!compute([&] { rows = ReorderList(db()).compute(Status(m_status->currentIndex())); })) return;
    fillReportGrid(m_grid, reorderGrid(rows));
}

bool TToOrderForm::exportWorkbook() {
    // The export holds the header headings as row 0, then the listed rows.
    return exportGridToWorkbook(m_session, gridRowsOf(*m_grid->gridModel()), print::WorkbookVariant::ToOrder,
                                print::workbook::toOrderFile(), this);
}

}  // namespace tavrix::ui
