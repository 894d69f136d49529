/*
 * The purchase and sales windows. TPDay builds a new grid for each result, because its columns
 * come from the data; TWininngs_Form previews a profit report; TYearRepForm checks the year and
 * the depot before its query and fills a grid of fixed columns. Both grid windows export their
 * grid's model rows, with the headings first, through exportGridToWorkbook. The status box is
 * shared with the stock windows through makeStatusBox, and its index is cast to Status for the
 * query.
 */
#include "ui/reports/SalesWindows.h"

#include "catalogue/Lookups.h"
#include "core/Numbers.h"
#include "reports/ReportForms.h"
#include "ui/core/WindowModes.h"
#include "ui/print/ReportPreview.h"
#include "ui/print/WorkbookExport.h"
#include "ui/reports/StockWindows.h"
#include "ui/widgets/EditGrid.h"
#include "ui/widgets/LookupField.h"
#include "ui/widgets/MessageBox.h"

#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrix::ui {

using namespace tavrix::reports;

TPDay::TPDay(Session& session, const WindowModes& modes, QWidget* parent)
    : ReportWindow(session, QStringLiteral("TPDay"), tr("تقرير شامل بالمشتريات"), parent), m_mode(modes.reportMode) {
    resize(900, 560);
    addPeriod(0, QString(), QStringLiteral("FromDate"), QStringLiteral("ToDate"));
    m_status = makeStatusBox(this);
    // The status box stays hidden, but its index still goes to the query and is reset to 0 on each
    // show.
    m_status->hide();
    m_body = new QWidget(this);
    m_gridHolder = new QVBoxLayout(m_body);
    m_gridHolder->setContentsMargins(0, 0, 0, 0);
    // An empty data set gives the first grid, so m_grid exists before any show or export.
    showTableOf({});
    QPushButton* show = button(QStringLiteral("TeButton1"), tr("اظهار"));
    QPushButton* exportButton = button(QStringLiteral("TeButton2"), QStringLiteral("Export To Excle"));
    connect(show, &QPushButton::clicked, this, &TPDay::showTable);
    connect(exportButton, &QPushButton::clicked, this, &TPDay::exportWorkbook);
    finish({show, exportButton}, QStringLiteral("TeButton3"), m_body);
}

// The grid takes as many party columns as the shop has parties, and as many rows as
// the period's materials need.
void TPDay::showTableOf(const TradeCrossData& data) {
    // Row 0 of the cross grid holds the headings; the grid is replaced rather than refilled
    // because their number varies.
    const print::GridRows rows = tradeCrossGrid(data);
    if (m_grid) {
        m_gridHolder->removeWidget(m_grid);
        // The old grid leaves the layout before it is deleted, so the layout holds no item for a
        // deleted widget.
        delete m_grid;
    }
    // rows.value(0) gives an empty list when there are no rows; column 0 is hidden.
    m_grid = makeReportGrid(m_body, QStringLiteral("STRGPrint"), rows.value(0), {0});
    m_grid->setColumnWidth(2, 220);
    // fillReportGrid puts rows[1] at model row 0, the row that is hidden next.
    fillReportGrid(m_grid, rows);
    m_grid->setRowHidden(0, true);  // the parties' keys
    m_gridHolder->addWidget(m_grid);
}

void TPDay::showEvent(QShowEvent* event) {
    resetPeriod();
    m_status->setCurrentIndex(0);
    ReportWindow::showEvent(event);
}

void TPDay::showTable() {
    TradeCrossData data;
    if (!compute([&] {
            // Mode 1 queries sales, any other mode purchases; when compute fails the current grid
            // stays.
            data = TradeCrossTable(db()).compute(m_mode == 1 ? TradeMode::Sales : TradeMode::Purchases, m_from->date(),
                                                 m_to->date(), Status(m_status->currentIndex()));
        }))
        return;
    showTableOf(data);
}

bool TPDay::exportWorkbook() {
    // The export reads the model itself, so it includes the hidden key row and column 0 along with
    // the headings.
    return exportGridToWorkbook(m_session, gridRowsOf(*m_grid->gridModel()), print::WorkbookVariant::StoresIssue,
                                print::workbook::purchasesFile(), this);
}

TWininngs_Form::TWininngs_Form(Session& session, const WindowModes&, QWidget* parent)
    : ReportWindow(session, QStringLiteral("TWininngs_Form"), tr("تقرير بالارباح"), parent) {
    resize(480, 130);
    addPeriod(0);
    QPushButton* print = button(QStringLiteral("TeButton1"), tr("طباعة"));
    connect(print, &QPushButton::clicked, this, &TWininngs_Form::print);
    finish({print}, QStringLiteral("TeButton2"));
}

void TWininngs_Form::showEvent(QShowEvent* event) {
    resetPeriod();
    ReportWindow::showEvent(event);
}

std::optional<print::Report> TWininngs_Form::report() {
    ProfitFigures f;
    // Unlike the other print windows there is no empty check, so any successful compute is
    // previewed.
    if (!compute([&] { f = ProfitReport(db()).compute(m_from->date(), m_to->date()); })) return std::nullopt;
    keepTable(profitTable(f));
    return profitForm(f);
}

void TWininngs_Form::print() {
    if (const auto r = report()) preview(*r);
}

namespace {

// Digits, Backspace and Enter only.
class YearFilter : public QObject {
public:
    using QObject::QObject;
    // Swallows key presses whose text starts with a printable non-digit; keys with empty or
    // non-printable text, such as Backspace and Enter, pass through.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            const QString text = key->text();
            // For example "a" is dropped and "7" passes on to the line edit.
            if (!text.isEmpty() && text[0].isPrint() && !text[0].isDigit()) return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

TYearRepForm::TYearRepForm(Session& session, const WindowModes&, QWidget* parent)
    : ReportWindow(session, QStringLiteral("TYearRepForm"), tr("تقرير سنوي بالمبيعات"), parent) {
    resize(1100, 600);
    m_year = new QLineEdit(this);
    m_year->setObjectName(QStringLiteral("TRYear"));
    m_year->setMaxLength(4);
    m_year->setLayoutDirection(Qt::LeftToRight);
    m_year->setMaximumWidth(120);
    // The filter is parented to the line edit, so it is deleted along with it.
    m_year->installEventFilter(new YearFilter(m_year));
    addField(m_year, tr("السنة"), 0, 0, 1);
    m_depot = new LookupField(this, QStringLiteral("TDepName"), QStringLiteral("DepGuid"),
                              catalogue::lookups::depotsByName(db()), catalogue::RowDisplay::NumberSpacedDashName,
                              catalogue::RowDisplay::NumberSpacedDashName);
    addField(m_depot, tr("المستودع"), 1, 0, 1);
    // The headings come from the yearly grid of an empty list; column 14 is hidden, and columns 2
    // to 13 are the twelve narrow ones.
    m_grid = makeReportGrid(this, QStringLiteral("MatStr"), yearlySalesGrid({}).value(0), {14});
    m_grid->setColumnWidth(0, 70);
    m_grid->setColumnWidth(1, 180);
    for (int c = 2; c < 14; ++c) m_grid->setColumnWidth(c, 60);
    m_grid->setColumnWidth(15, 100);
    QPushButton* show = button(QStringLiteral("TeButton1"), tr("اظهار"));
    QPushButton* exportButton = button(QStringLiteral("TeButton2"), QStringLiteral("Expot To Excel"));
    connect(show, &QPushButton::clicked, this, &TYearRepForm::showYear);
    connect(exportButton, &QPushButton::clicked, this, &TYearRepForm::exportWorkbook);
    finish({show, exportButton}, QStringLiteral("TeButton3"), m_grid);
}

void TYearRepForm::showEvent(QShowEvent* event) {
    m_year->clear();
    m_depot->clearChoice();
    m_depot->clear();
    // One empty heading row leaves the grid with a single blank row.
    fillReportGrid(m_grid, {{}});
    ReportWindow::showEvent(event);
}

void TYearRepForm::showYear() {
    // The checks run in order: empty year, no depot, then the parsed range, so "0" passes the
    // first check and fails the range check.
    if (m_year->text().trimmed().isEmpty()) {
        MessageBox::show(this, texts::enterYear(), MessageKind::Confirmation, MessageButton::Ok);
        return;
    }
    if (m_depot->guid().isNone()) {
        MessageBox::show(this, texts::enterDepot(), MessageKind::Confirmation, MessageButton::Ok);
        return;
    }
    const std::optional<int> year = parseWholeNumber(m_year->text().trimmed());
    // The length limit of 4 keeps the year at most 9999; the range test still rejects 0 and text
    // that does not parse.
    if (!year || *year < 1 || *year > 9999) {
        MessageBox::show(this, texts::enterYear(), MessageKind::Confirmation, MessageButton::Ok);
        return;
    }
    QList<YearlySalesRow> rows;
    if (!compute([&] { rows = YearlySalesReport(db()).compute(*year, m_depot->guid()); })) return;
    fillReportGrid(m_grid, yearlySalesGrid(rows));
}

bool TYearRepForm::exportWorkbook() {
    // Exported with the header headings as row 0, followed by every model row, including the
    // hidden column 14.
    return exportGridToWorkbook(m_session, gridRowsOf(*m_grid->gridModel()), print::WorkbookVariant::YearlySales,
                                print::workbook::yearlySalesFile(), this);
}

}  // namespace tavrix::ui
