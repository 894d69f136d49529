// Pricing on the benchmark shop: a bulk change of every level of every material
// (preview, apply with its record, undo) and the price list (rows, workbook, PDF).
#include "core/Database.h"
#include "core/Users.h"
#include "pricing/PriceChanges.h"
#include "pricing/PriceList.h"
#include "print/ReportRenderer.h"
#include "print/Workbook.h"

#include <QDir>
#include <QElapsedTimer>

#include <cstdio>

namespace tavrix::bench {

namespace {
// Returns the seconds since the last start or restart and restarts the timer, so each call in
// sequence times only the step just before it.
double elapsed(QElapsedTimer& t) {
    const double s = double(t.nsecsElapsed()) / 1e9;
    t.restart();
    return s;
}
}  // namespace

void benchPricing(Database& db, const QString& engine, const QString& tempDir) {
    using namespace pricing;
    const User user = UserStore(db).list().first();
    PriceChanges changes(db);
    // The three levels are combined as flags into one change, so a single preview, apply and undo
    // covers all of them.
    const PriceChange change =
        checkedPriceChange(false, true, u"1", u"", Wholesale | Retail | HalfWholesale, {}, {});
    QElapsedTimer t;
    t.start();
    const PriceRun preview = changes.preview(change);
    const double previewS = elapsed(t);
    // The timer was restarted by the previous `elapsed`, so this figure excludes the preview.
    const PriceRun run = changes.apply(change, user);
    const double applyS = elapsed(t);
    // Undo is given the batch that `apply` recorded, so it reverses this run only.
    changes.undo(run.batch, user);
    const double undoS = elapsed(t);

    // The rows are read once, after the undo, and both files are built from them, so the workbook
    // and PDF timings exclude the query.
    const QList<PriceListRow> rows = priceListRows(db);
    const double rowsS = elapsed(t);
    print::writeWorkbook(priceListGrid(rows), print::WorkbookVariant::StoresIssue,
                         QDir(tempDir).filePath(QStringLiteral("PriceMat.xlsx")));
    const double workbookS = elapsed(t);
    print::writePdf(priceListReport(rows), QDir(tempDir).filePath(QStringLiteral("prices.pdf")));
    const double pdfS = elapsed(t);

    // The cell and material counts come from the preview, not from the applied run.
    std::printf("pricing-bench engine=%s cells=%d materials=%d preview_s=%.3f apply_s=%.3f undo_s=%.3f "
                "list_rows=%d list_rows_s=%.3f workbook_s=%.3f pdf_s=%.3f\n",
                qPrintable(engine), int(preview.cells.size()), preview.changedMaterials(), previewS, applyS,
                undoS, int(rows.size()), rowsS, workbookS, pdfS);
    std::fflush(stdout);
}

}  // namespace tavrix::bench
