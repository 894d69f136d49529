/*
 * Holds the print preview used for reports and the helpers around it. The chosen printer's name is
 * kept in the session's options under one key, which chosenPrinterName reads, rememberPrinter
 * writes and reportPrinter turns into a QPrinter. The three constructors all end in the private
 * one, which hands the printer to QPrintPreviewDialog and keeps ownership of it. The preview
 * repaints through paintPages, and its tool bar gets a PDF action and, after setWorkbookTable, a
 * workbook action. The free functions run a modal preview, or print without one.
 */
#include "ui/print/ReportPreview.h"

#include "print/Workbook.h"

#include "core/Session.h"
#include "print/ReportRenderer.h"
#include "ui/widgets/BusyCursor.h"
#include "ui/widgets/DoneNotice.h"
#include "ui/widgets/MessageBox.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QProxyStyle>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QTreeView>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QToolBar>

namespace tavrix::ui {

namespace {

// The single options key shared by chosenPrinterName and rememberPrinter.
const QString kPrinterKey = QStringLiteral("Print/Printer");

// A file name made of the report's title: any character that could lead elsewhere
// than the chosen folder becomes "_".
QString fileNameFor(const QString& title) {
    // Matches backslash, slash, colon, *, ?, double quote, <, >, | and control characters 0x00 to
    // 0x1F.
    static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1F]"));
    QString name = title.trimmed();
    name.replace(unsafe, QStringLiteral("_"));
    while (name.startsWith(u'.')) name.remove(0, 1);
    if (name.isEmpty()) name = QStringLiteral("Tavrix");
    return name + QStringLiteral(".pdf");
}

// Draws a widget's own texts left to right whatever the application's direction: the
// folder of the file dialog is painted by the style, which would lay "/tmp/shop" out
// right to left as "tmp/shop/".
class LeftToRightTexts : public QProxyStyle {
public:
    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                      const QString& text, QPalette::ColorRole role) const override {
        // Only adds the left-to-right flag; the caller's alignment flags are kept.
        QProxyStyle::drawItemText(painter, rect, flags | Qt::TextForceLeftToRight, palette, enabled, text, role);
    }
};

}  // namespace

QString chosenPrinterName(const Session& session) {
    // Trimmed, so a value made only of spaces counts as no choice.
    return session.options.text(kPrinterKey).trimmed();
}

void rememberPrinter(Session& session, const QString& printerName) {
    session.options.write({{kPrinterKey, printerName}});
}

std::unique_ptr<QPrinter> reportPrinter(const Session& session) {
    // High resolution for every report printer; the name is set only when it is known.
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    const QString name = chosenPrinterName(session);
    // A printer that was removed since it was chosen leaves the system's default.
    if (!name.isEmpty() && !QPrinterInfo::printerInfo(name).isNull()) printer->setPrinterName(name);
    return printer;
}

ReportPreview::ReportPreview(Session& session, print::Report report, QWidget* parent)
    : ReportPreview(session, std::move(report), reportPrinter(session), parent) {}

ReportPreview::ReportPreview(Session& session, print::Report report, const QString& printerName,
                             QWidget* parent)
    : ReportPreview(session, std::move(report),
                    [&printerName] {
                        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
                        if (!printerName.isEmpty() && !QPrinterInfo::printerInfo(printerName).isNull())
                            printer->setPrinterName(printerName);
                        return printer;
                    }(),
                    parent) {}

ReportPreview::ReportPreview(Session& session, print::Report report,
                             std::unique_ptr<QPrinter> printer, QWidget* parent)
    : QPrintPreviewDialog(printer.get(), parent),
      m_session(session),
      m_report(std::move(report)),
      m_printer(std::move(printer)) {
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(m_report.title);
    setWindowState(windowState() | Qt::WindowMaximized);
    // Each time the preview asks for pages, for example after a page setup change, the whole
    // report is painted again.
    connect(this, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) { paintPages(*p); });
    auto* save = new QAction(tr("حفظ كملف PDF"), this);
    save->setObjectName(QStringLiteral("SavePdf"));
    save->setShortcut(QKeySequence::Save);
    connect(save, &QAction::triggered, this, &ReportPreview::askAndSavePdf);
    // The tool bar is the dialog's own internal one. Without it, the action is added to the dialog
    // itself, so Ctrl+S still works.
    if (auto* bar = findChild<QToolBar*>()) {
        bar->addSeparator();
        bar->addAction(save);
    } else {
        addAction(save);
    }
}

void ReportPreview::paintPages(QPrinter& printer) {
    // A long report takes seconds to paint: the wait cursor at once, and the pages
    // painted so far once it lasts (a short one never shows the dialog).
    BusyCursor busy;
    // The range starts at 0–1 and is set to the real page count on the first callback. There is no
    // cancel button, so painting cannot be stopped half way.
    QProgressDialog progress(tr("جاري إعداد التقرير..."), QString(), 0, 1, this);
    progress.setObjectName(QStringLiteral("ReportProgress"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setCancelButton(nullptr);
    progress.setMinimumDuration(1500);
    print::renderReport(m_report, printer, [&](qsizetype page, qsizetype count) {
        if (progress.maximum() != count) progress.setMaximum(int(count));
        progress.setValue(int(page));
        // Counts every page of every paint request, and it is never reset here, so a second
        // repaint adds to the total.
        ++m_pagesPainted;
    });
}

ReportPreview::~ReportPreview() = default;

bool ReportPreview::savePdf(const QString& path) {
    QString error;
    // The report is written again from m_report, not taken from the preview's printer; on failure
    // the path and the writer's error text are shown.
    if (!print::writePdf(m_report, path, &error)) {
        MessageBox::error(this, tr("تعذر حفظ الملف") + u'\n' + path + u'\n' + error);
        return false;
    }
    DoneNotice::show(this);
    return true;
}

std::unique_ptr<QFileDialog> savePdfDialog(QWidget* parent, const QString& suggestedPath) {
    // The caller owns the returned dialog. The suggested path is both its starting directory and,
    // through selectFile, the preselected file.
    auto dialog = std::make_unique<QFileDialog>(parent, ReportPreview::tr("حفظ كملف PDF"),
                                                suggestedPath, QStringLiteral("PDF (*.pdf)"));
    dialog->setObjectName(QStringLiteral("SavePdfDialog"));
    // Qt's own dialog on every desktop: in Arabic (the application's translations)
    // and right to left like the rest of the program.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setDefaultSuffix(QStringLiteral("pdf"));
    dialog->selectFile(suggestedPath);
    // Paths read left to right: in a right-to-left dialog "/tmp/shop" would show as
    // "tmp/shop/". (The file name keeps the direction of its own text.)
    if (auto* folder = dialog->findChild<QComboBox*>(QStringLiteral("lookInCombo"))) {
        folder->setLayoutDirection(Qt::LeftToRight);
        // Parented to the combo box so that the style is deleted with it.
        auto* style = new LeftToRightTexts;
        style->setParent(folder);
        folder->setStyle(style);
    }
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        name->setLayoutDirection(Qt::LeftToRight);
    if (auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView")))
        details->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return dialog;
}

void ReportPreview::askAndSavePdf() {
    const std::unique_ptr<QFileDialog> dialog =
        savePdfDialog(this, QDir(m_session.home.dir()).filePath(fileNameFor(m_report.title)));
    // A cancelled dialog, or one with no selection, saves nothing.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return;
    const QString path = dialog->selectedFiles().constFirst();
    if (!path.isEmpty()) savePdf(path);
}

void previewReport(Session& session, const print::Report& report, QWidget* parent) {
    // ReportPreview takes its Report by value, so the preview works on its own copy.
    ReportPreview preview(session, report, parent);
    preview.exec();
}

void previewReport(Session& session, const print::Report& report, const WorkbookTable& table, QWidget* parent) {
    ReportPreview preview(session, report, parent);
    preview.setWorkbookTable(table);
    preview.exec();
}

// Each call adds another "SaveXlsx" action, unlike SavePdf with no separator and no shortcut.
void ReportPreview::setWorkbookTable(WorkbookTable table) {
    m_table = std::move(table);
    auto* save = new QAction(tr("حفظ كملف اكسل"), this);
    save->setObjectName(QStringLiteral("SaveXlsx"));
    connect(save, &QAction::triggered, this, &ReportPreview::askAndSaveXlsx);
    if (auto* bar = findChild<QToolBar*>())
        bar->addAction(save);
    else
        addAction(save);
}

bool ReportPreview::saveXlsx(const QString& path) {
    QString error;
    if (!print::writeTableWorkbook(m_table.rows, path, &error, m_table.numberColumns)) {
        MessageBox::error(this, tr("تعذر حفظ الملف") + u'\n' + path + u'\n' + error);
        return false;
    }
    DoneNotice::show(this);
    return true;
}

void ReportPreview::askAndSaveXlsx() {
    // Suggested name: the PDF name with its suffix replaced, so "Sales.pdf" gives "Sales.xlsx" and
    // "a.b.pdf" gives "a.b.xlsx".
    QFileDialog dialog(this, tr("حفظ كملف اكسل"),
                       QDir(m_session.home.dir()).filePath(QFileInfo(fileNameFor(m_report.title)).completeBaseName() + QStringLiteral(".xlsx")),
                       QStringLiteral("Excel (*.xlsx)"));
    dialog.setObjectName(QStringLiteral("SaveXlsxDialog"));
    // Qt's own dialog like the PDF one, but without its left-to-right adjustments.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    saveXlsx(dialog.selectedFiles().constFirst());
}

void previewReportOn(Session& session, const print::Report& report, const QString& printerName,
                     QWidget* parent) {
    ReportPreview preview(session, report, printerName, parent);
    preview.exec();
}

bool printReport(Session& session, const print::Report& report) {
    const std::unique_ptr<QPrinter> printer = reportPrinter(session);
    printer->setDocName(report.title);
    // Prints with no dialog of any kind; true only when renderReport returns more than zero.
    return print::renderReport(report, *printer) > 0;
}

}  // namespace tavrix::ui
