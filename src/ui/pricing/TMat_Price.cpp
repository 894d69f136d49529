/*
 * Two dialogs for the price list. TMat_Price has a material lookup and a category lookup, both
 * cleared on every show. Its two buttons each load all price-list rows through runCommand: one
 * previews the printed report, the other opens TMatpriceExcel_form with those rows as a grid.
 * TMatpriceExcel_form fills a read-only EditGrid from the grid rows, using row 0 as column
 * headings and the rest as data. It exports whatever the grid model holds to a workbook file.
 */
#include "ui/pricing/TMat_Price.h"

#include "catalogue/Lookups.h"
#include "core/Session.h"
#include "pricing/PriceList.h"
#include "ui/catalogue/CardParts.h"
#include "ui/print/ReportPreview.h"
#include "ui/print/WorkbookExport.h"
#include "ui/widgets/EditGrid.h"
#include "ui/widgets/LookupField.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrix::ui {

TMat_Price::TMat_Price(Session& session, const WindowModes&, QWidget* parent)
    : QDialog(parent), m_session(session) {
    setObjectName(QStringLiteral("TMat_Price"));
    setWindowTitle(tr("اسعار المواد"));
    setLayoutDirection(Qt::RightToLeft);

    Database& db = *m_session.db;
    m_material = new LookupField(this, QStringLiteral("MatName"), QStringLiteral("MatGuid"),
                                 catalogue::lookups::materialsByCode(db));
    m_category = new LookupField(this, QStringLiteral("conMatName"), QStringLiteral("conMatGuid"),
                                 catalogue::lookups::categoriesByNumberOrName(db));
    m_material->setMinimumWidth(220);
    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(tr("اسم المادة"), this), 0, 0);
    fields->addWidget(m_material, 0, 1);
    fields->addWidget(new QLabel(tr("الصنف"), this), 1, 0);
    fields->addWidget(m_category, 1, 1);

    QPushButton* print = makeButton(this, QStringLiteral("TeButton1"), tr("طباعة"));
    QPushButton* sheet = makeButton(this, QStringLiteral("TeButton3"), tr("طباعة اكسل"));
    connect(print, &QPushButton::clicked, this, &TMat_Price::printList);
    connect(sheet, &QPushButton::clicked, this, &TMat_Price::showGrid);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(makeCardFoot(this, {print, sheet}, QStringLiteral("TeButton2")));
}

void TMat_Price::showEvent(QShowEvent* event) {
    // Unlike the other forms, this clears on every show event, spontaneous ones included, and it
    // does so before the base class handles the show.
    for (LookupField* f : {m_material, m_category}) {
        f->clearChoice();
        f->clear();
    }
    QDialog::showEvent(event);
}

// A failed query is shown (the message box of runCommand), never swallowed.
void TMat_Price::printList() {
    QList<pricing::PriceListRow> rows;
    // priceListRows receives only the database; neither lookup field is passed on.
    if (!runCommand(this, [&] { rows = pricing::priceListRows(*m_session.db); })) return;
    previewReport(m_session, pricing::priceListReport(rows), this);
}

void TMat_Price::showGrid() {
    QList<pricing::PriceListRow> rows;
    if (!runCommand(this, [&] { rows = pricing::priceListRows(*m_session.db); })) return;
    // The grid dialog lives on the stack and runs modally, so it is destroyed when the user closes
    // it.
    TMatpriceExcel_form form(m_session, pricing::priceListGrid(rows), this);
    form.exec();
}

TMatpriceExcel_form::TMatpriceExcel_form(Session& session, const print::GridRows& grid, QWidget* parent)
    : QDialog(parent), m_session(session) {
    setObjectName(QStringLiteral("TMatpriceExcel_form"));
    setWindowTitle(tr("اسعار المواد"));
    setLayoutDirection(Qt::RightToLeft);
    resize(900, 600);

    // value(0) returns an empty list for an empty grid, which gives zero columns.
    const QStringList headings = grid.value(0);
    QList<GridColumn> columns;
    for (int c = 0; c < headings.size(); ++c) {
        // Widths: column 0 is 50, column 1 is 220, and every later column is 90. Columns from
        // index 2 on are laid out left to right.
        GridColumn column = GridColumn::readOnly(headings[c], c == 0 ? 50 : c == 1 ? 220 : 90);
        column.leftToRight = c >= 2;
        columns << column;
    }
    // Grid row 0 is the header of the view; the model holds rows 1 and on.
    const int rows = std::max<int>(1, int(grid.size()) - 1);
    m_grid = new EditGrid(columns, rows, this, QStringLiteral("STRGPrint"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setMinimumSectionSize(40);
    for (int c = 0; c < columns.size(); ++c) m_grid->setColumnWidth(c, columns[c].width);
    GridModel* model = m_grid->gridModel();
    // Grid row r goes to model row r - 1. A short row fills only its own cells and leaves the rest
    // empty.
    for (int r = 1; r < grid.size(); ++r)
        for (int c = 0; c < grid[r].size(); ++c) model->setText(r - 1, c, grid[r][c]);

    QPushButton* exportButton = makeButton(this, QStringLiteral("TeButton1"), QStringLiteral("Export To Excle"));
    connect(exportButton, &QPushButton::clicked, this, &TMatpriceExcel_form::exportWorkbook);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(makeCardFoot(this, {exportButton}, QStringLiteral("TeButton2")));
}

bool TMatpriceExcel_form::exportWorkbook() {
    // This exports the current contents of the grid model, read back through gridRowsOf, not the
    // rows the dialog was built from.
    return exportGridToWorkbook(m_session, gridRowsOf(*m_grid->gridModel()), print::WorkbookVariant::StoresIssue,
                                print::workbook::priceListFile(), this);
}

}  // namespace tavrix::ui
