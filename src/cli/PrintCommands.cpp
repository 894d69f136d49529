// print ...: printed documents and reports written to PDF files without windows.
//
// Each report is one function that reads its own arguments and builds the report;
// printToPdf<> does the rest (--pdf FILE, the database, writing the file). A new report
// adds its function and one row to kCommands.
#include "cli/CliContext.h"
#include "cli/Commands.h"
#include "core/Startup.h"
#include "print/InvoiceReport.h"
#include "print/PrintSettings.h"
#include "print/ReportRenderer.h"

#include <optional>

namespace tavrix::cli {

namespace {

// Builds a report from the command's arguments, or prints why it cannot and returns nothing.
using BuildReport = std::optional<print::Report> (*)(CliContext&, Database&);

template <BuildReport build>
int printToPdf(CliContext& ctx) {
    const std::optional<QString> pdf = ctx.takeOption(QStringLiteral("pdf"));
    if (!pdf || pdf->isEmpty()) {
        ctx.err() << "--pdf FILE is required" << Qt::endl;
        return 2;
    }
    Database* db = ctx.database();
    if (!db) return 1;
    const std::optional<print::Report> report = build(ctx, *db);
    if (!report) return 1;
    QString error;
    if (!print::writePdf(*report, *pdf, &error)) {
        ctx.err() << "could not write " << *pdf << ": " << error << Qt::endl;
        return 1;
    }
    ctx.out() << *pdf << Qt::endl;
    return 0;
}

std::optional<print::InvoiceLayout> layoutNamed(const QString& name) {
    if (name == u"invoice") return print::InvoiceLayout::FullPage;
    if (name == u"receipt") return print::InvoiceLayout::Receipt;
    if (name == u"numbered") return print::InvoiceLayout::NumberedLines;
    return std::nullopt;
}

// print invoice GUID [--convert] [--layout invoice|receipt|numbered]
std::optional<print::Report> invoice(CliContext& ctx, Database& db) {
    const bool convert = ctx.takeFlag(QStringLiteral("convert"));
    const std::optional<QString> layoutName = ctx.takeOption(QStringLiteral("layout"));
    if (ctx.args().isEmpty()) {
        ctx.err() << "the document's key is required" << Qt::endl;
        return std::nullopt;
    }
    const Guid document = Guid::fromText(ctx.args().takeFirst());
    if (!ctx.noArgumentsLeft()) return std::nullopt;
    if (document.isNull()) {
        ctx.err() << print::invoice_text::mustSave() << Qt::endl;
        return std::nullopt;
    }
    std::optional<print::InvoiceLayout> layout;
    if (layoutName) {
        layout = layoutNamed(*layoutName);
        if (!layout) {
            ctx.err() << "unknown layout: " << *layoutName << Qt::endl;
            return std::nullopt;
        }
    }

    const StoreInfo store = readStoreInfo(db);
    print::InvoicePrintData data = print::loadInvoicePrint(db, document, store);
    if (convert) {
        // The rate is the number in the document's notes, as the invoice window reads it.
        if (const std::optional<double> rate = print::conversionRate(data.notes))
            data = print::loadInvoicePrint(db, document, store, *rate);
        else
            ctx.err() << print::invoice_text::notesNotANumber() << Qt::endl;
    }
    data.picture = print::invoicePicture(ctx.home());
    if (data.lines.isEmpty()) {
        ctx.err() << print::invoice_text::noLines() << Qt::endl;
        return std::nullopt;
    }
    return print::invoiceReport(data, layout.value_or(print::invoiceLayoutFor(ctx.home(), data.side)));
}

const Command kCommands[] = {
    {"print invoice", "GUID --pdf FILE [--convert] [--layout invoice|receipt|numbered]",
     "write a stored invoice as the print button prints it (layout from Printer.txt)",
     printToPdf<invoice>},
};

}  // namespace

std::span<const Command> printCommands() { return kCommands; }

}  // namespace tavrix::cli
