#pragma once

#include "print/Report.h"

#include <QPrintPreviewDialog>

#include <memory>

class QFileDialog;
class QPrinter;

namespace tavrix {
struct Session;
}

namespace tavrix::ui {

// The printer reports go to: the one last chosen in the print settings window's
// printer dialog (kept in Options.ini as [Print] Printer), else the system's default.
QString chosenPrinterName(const Session& session);
void rememberPrinter(Session& session, const QString& printerName);
// A printer for reports, set to the chosen printer.
std::unique_ptr<QPrinter> reportPrinter(const Session& session);

// A report's rows as one table (its header first), which a preview can also save as a
// workbook: sheet "Data", the `numberColumns` (from 0) as numbers.
struct WorkbookTable {
    QList<QStringList> rows;
    QList<int> numberColumns;
};

// The print preview of a report: pages through it, prints it on the printer chosen in
// its print dialog, and saves it as a PDF file ("SavePdf" on its tool bar) and, given a
// table, as a workbook ("SaveXlsx").
class ReportPreview : public QPrintPreviewDialog {
    Q_OBJECT
public:
    ReportPreview(Session& session, print::Report report, QWidget* parent = nullptr);
    // The same on a given printer (the system's default when empty or unknown).
    ReportPreview(Session& session, print::Report report, const QString& printerName, QWidget* parent);
    ~ReportPreview() override;

    const print::Report& report() const { return m_report; }
    // Writes the report to a PDF file and shows the done notice, or why it failed.
    bool savePdf(const QString& path);
    // Adds "SaveXlsx", which saves the table as a workbook.
    void setWorkbookTable(WorkbookTable table);
    // Writes the table to a workbook and shows the done notice, or why it failed.
    bool saveXlsx(const QString& path);
    // Pages painted by the preview so far (its progress follows them).
    qsizetype pagesPainted() const { return m_pagesPainted; }

private:
    ReportPreview(Session& session, print::Report report, std::unique_ptr<QPrinter> printer,
                  QWidget* parent);
    void askAndSavePdf();
    void askAndSaveXlsx();
    // Paints the report's pages for the preview with a wait cursor and, for a long
    // report, a progress dialog of the pages painted.
    void paintPages(QPrinter& printer);

    Session& m_session;
    print::Report m_report;
    std::unique_ptr<QPrinter> m_printer;
    WorkbookTable m_table;
    qsizetype m_pagesPainted = 0;
};

// The dialog that asks where a report's PDF goes ("SavePdfDialog"): Qt's own file
// dialog in Arabic, its folder and file name left to right, `suggestedPath` chosen.
std::unique_ptr<QFileDialog> savePdfDialog(QWidget* parent, const QString& suggestedPath);

// Shows a report in the print preview, modally; with a table, the preview can also save
// it as a workbook.
void previewReport(Session& session, const print::Report& report, QWidget* parent);
void previewReport(Session& session, const print::Report& report, const WorkbookTable& table, QWidget* parent);

// Shows a report in the print preview on a given printer (a workstation's printer of a
// document, such as the food bill's copies), modally.
void previewReportOn(Session& session, const print::Report& report, const QString& printerName,
                     QWidget* parent);

// Prints a report on the chosen printer without a preview. False when the printer
// could not be used.
bool printReport(Session& session, const print::Report& report);

}  // namespace tavrix::ui
