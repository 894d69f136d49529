// print ... and report ...: printed documents and reports written to files without
// windows.
//
// Each report is one function that reads its own arguments and builds the report;
// printToPdf<> and writeReport<> do the rest (the database, the output options,
// writing the files). A new report adds its function and one row to kCommands.
#include "cli/CliContext.h"
#include "cli/Commands.h"
#include "cli/Reports.h"
#include "core/Numbers.h"
#include "core/Startup.h"
#include "core/UserError.h"
#include "core/DbError.h"
#include "maintenance/CardStore.h"
#include "print/CardPrints.h"
#include "print/InvoiceReport.h"
#include "print/PrintSettings.h"
#include "print/ReportRenderer.h"
#include "print/Workbook.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

#include <optional>

namespace tavrix::cli {

namespace {

// Builds a report from the command's arguments, or prints why it cannot and returns nothing.
using BuildReport = std::optional<print::Report> (*)(CliContext&, Database&);

// Runs one print command from start to finish. It takes --pdf, opens the database, lets `build`
// read its own arguments and make the report, then writes the PDF. It exits with 2 for wrong
// usage, 1 for any other failure, and 0 after printing the written path. Because `build` is a
// template argument, each row of kCommands can name a separate instantiation such as
// printToPdf<invoice>, which takes only the context.
template <BuildReport build>
int printToPdf(CliContext& ctx) {
    // --pdf is taken before `build` runs, so the builder's own argument checks no longer meet it
    // among the arguments.
    const std::optional<QString> pdf = ctx.takeOption(QStringLiteral("pdf"));
    // An empty value, as in --pdf "", is refused the same way as a missing one, with the usage
    // exit code 2.
    if (!pdf || pdf->isEmpty()) {
        ctx.err() << "--pdf FILE is required" << Qt::endl;
        return 2;
    }
    Database* db = ctx.database();
    if (!db) return 1;
    // `build` prints its own reason when it returns nothing, so only the exit code is left to give
    // here.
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

// Matching is exact and case-sensitive, so "Invoice" or "RECEIPT" count as unknown layouts.
std::optional<print::InvoiceLayout> layoutNamed(const QString& name) {
    if (name == u"invoice") return print::InvoiceLayout::FullPage;
    if (name == u"receipt") return print::InvoiceLayout::Receipt;
    if (name == u"numbered") return print::InvoiceLayout::NumberedLines;
    return std::nullopt;
}

// print invoice GUID [--convert] [--layout invoice|receipt|numbered]
std::optional<print::Report> invoice(CliContext& ctx, Database& db) {
    // The flag and the option are taken first; after the key is taken, noArgumentsLeft() checks
    // that nothing else remains.
    const bool convert = ctx.takeFlag(QStringLiteral("convert"));
    const std::optional<QString> layoutName = ctx.takeOption(QStringLiteral("layout"));
    if (ctx.args().isEmpty()) {
        ctx.err() << "the document's key is required" << Qt::endl;
        return std::nullopt;
    }
    const Guid document = Guid::fromText(ctx.args().takeFirst());
    if (!ctx.noArgumentsLeft()) return std::nullopt;
    // A key that Guid::fromText cannot read comes back null and is answered with the mustSave
    // message, not a lookup.
    if (document.isNull()) {
        ctx.err() << print::invoice_text::mustSave() << Qt::endl;
        return std::nullopt;
    }
    // This stays empty when --layout is not given, and the return then falls back to the layout
    // chosen for the home directory and the document's side.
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
    // With --convert, the whole print data is loaded again with the rate. When the notes hold no
    // number, only a warning is printed and the invoice is still written, unconverted.
    if (convert) {
        // The rate is the number in the document's notes, as the invoice window reads it.
        if (const std::optional<double> rate = print::conversionRate(data.notes))
            data = print::loadInvoicePrint(db, document, store, *rate);
        else
            ctx.err() << print::invoice_text::notesNotANumber() << Qt::endl;
    }
    // The picture is set after any reload, because the reload replaces `data` as a whole and would
    // drop it.
    data.picture = print::invoicePicture(ctx.home());
    // This is checked after loading and conversion: a document with no lines is refused rather
    // than printed empty.
    if (data.lines.isEmpty()) {
        ctx.err() << print::invoice_text::noLines() << Qt::endl;
        return std::nullopt;
    }
    // An explicit --layout wins; otherwise invoiceLayoutFor picks the layout from the home
    // directory and the invoice's side.
    return print::invoiceReport(data, layout.value_or(print::invoiceLayoutFor(ctx.home(), data.side)));
}

// print card-sticker NUM, print card-receipt NUM: the prints of a stored repair card.
template <std::optional<print::Report> (*make)(Database&, const Guid&)>
std::optional<print::Report> cardPrint(CliContext& ctx, Database& db) {
    // Exactly one argument, the card number, is accepted; --pdf has already been taken by
    // printToPdf.
    if (ctx.args().size() != 1) {
        ctx.err() << "usage: tavrix-cli print card-sticker|card-receipt NUM --pdf FILE" << Qt::endl;
        return std::nullopt;
    }
    const QString name = ctx.args().takeFirst();
    bool isNumber = false;
    // Text that is not a whole number, such as "12a", skips the lookup and gets the same
    // no-such-card message as an unknown number.
    const int num = name.toInt(&isNumber);
    const std::optional<Guid> card = isNumber ? CardStore(db).findByNumber(num) : std::nullopt;
    if (!card) {
        ctx.err() << QCoreApplication::translate("WorkshopCommands", "لا توجد بطاقة صيانة %1").arg(name) << Qt::endl;
        return std::nullopt;
    }
    // `make` may itself return nothing, which printToPdf turns into exit code 1.
    return make(db, *card);
}

// Passes straight through to cardSticker with the exact pointer signature that the cardPrint
// template parameter takes.
std::optional<print::Report> stickerOf(Database& db, const Guid& card) { return print::cardSticker(db, card); }

// Quotes a field only when it contains a comma, a quote or a line break, and doubles any inner
// quote. For example, x,y becomes "x,y" and a"b becomes "a""b"; plain text is returned unchanged.
QString csvField(const QString& text) {
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    return u'"' + QString(text).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// Writes the header and then each row, cells quoted by csvField and joined by commas, each line
// ending in \n, encoded as UTF-8. Rows are not checked against the header's width.
QByteArray csvText(const ReportOutput& table) {
    QString text;
    auto line = [&text](const QStringList& cells) {
        QStringList quoted;
        for (const QString& c : cells) quoted << csvField(c);
        text += quoted.join(u',') + u'\n';
    };
    line(table.header);
    for (const QStringList& row : table.rows) line(row);
    return text.toUtf8();
}

// report NAME [filters] [--csv FILE|-] [--pdf FILE] [--xlsx FILE]: the table as CSV
// ("-": the standard output) and as a workbook (the table on sheet "Data"), the printed
// form as PDF. Nothing is written when the report cannot be built.
template <BuildReportTable build>
int writeReport(CliContext& ctx) {
    // All three outputs are taken before `build` runs, so the builder's check for leftover
    // arguments does not see them.
    const std::optional<QString> csv = ctx.takeOption(QStringLiteral("csv"));
    const std::optional<QString> pdf = ctx.takeOption(QStringLiteral("pdf"));
    const std::optional<QString> xlsx = ctx.takeOption(QStringLiteral("xlsx"));
    // At least one non-empty output is required; --csv "" alone counts as none and gives the usage
    // exit code 2.
    if ((!csv || csv->isEmpty()) && (!pdf || pdf->isEmpty()) && (!xlsx || xlsx->isEmpty())) {
        ctx.err() << "one of --csv FILE|-, --pdf FILE, --xlsx FILE is required" << Qt::endl;
        return 2;
    }
    Database* db = ctx.database();
    if (!db) return 1;
    std::optional<ReportOutput> table;
    // Errors that `build` throws become exit code 1 with their message; nothing has been written
    // yet, since every output is written after the build.
    try {
        table = build(ctx, *db);
    } catch (const UserError& e) {
        ctx.err() << e.message() << Qt::endl;
        return 1;
    } catch (const DbError& e) {
        ctx.err() << QCoreApplication::translate("Reports", "تعذر إعداد التقرير") << '\n' << e.what() << Qt::endl;
        return 1;
    }
    if (!table) return 1;
    // The outputs are written in this order: CSV, workbook, PDF. A later failure leaves the
    // earlier files in place; for example, --csv a.csv --pdf b.pdf on a report with no printed
    // form writes a.csv and then exits with 2.
    if (csv && !csv->isEmpty()) {
        if (*csv == u"-") {
            // ctx.out() is flushed first so that any text it still buffers comes before the CSV
            // bytes written straight to stdout.
            ctx.out().flush();
            QFile out;
            (void)out.open(stdout, QIODevice::WriteOnly);
            out.write(csvText(*table));
        } else {
            // QSaveFile writes to a temporary file and only commit() puts it in place of the
            // target, so a failed write leaves an existing file as it was.
            QSaveFile file(*csv);
            if (!file.open(QIODevice::WriteOnly) || file.write(csvText(*table)) < 0 || !file.commit()) {
                ctx.err() << "could not write " << *csv << ": " << file.errorString() << Qt::endl;
                return 1;
            }
        }
    }
    if (xlsx && !xlsx->isEmpty()) {
        QString error;
        // A report with a grid gets the window's workbook in its variant. Otherwise, the header is
        // added as the first row above the data rows and the numberColumns are written as numbers.
        const bool written =
            table->grid ? print::writeWorkbook(*table->grid, table->variant, *xlsx, &error)
                        : print::writeTableWorkbook(QList<QStringList>{table->header} + table->rows, *xlsx, &error,
                                                    table->numberColumns);
        if (!written) {
            ctx.err() << "could not write " << *xlsx << ": " << error << Qt::endl;
            return 1;
        }
    }
    if (pdf && !pdf->isEmpty()) {
        // Asking for a PDF of a report with no printed form is treated as wrong usage, exit code
        // 2.
        if (!table->printed) {
            ctx.err() << "this report has no printed form" << Qt::endl;
            return 2;
        }
        QString error;
        if (!print::writePdf(*table->printed, *pdf, &error)) {
            ctx.err() << "could not write " << *pdf << ": " << error << Qt::endl;
            return 1;
        }
    }
    return 0;
}

// Joined to the usage text of each report row by adjacent string literal concatenation.
#define REPORT_OUTPUTS " [--csv FILE|-] [--pdf FILE] [--xlsx FILE]"

// Each row gives the command's words, its usage, its description and its handler. Print rows wrap
// a Report builder in printToPdf; report rows wrap a ReportOutput builder in writeReport.
const Command kCommands[] = {
    {"print invoice", "GUID --pdf FILE [--convert] [--layout invoice|receipt|numbered]",
     "write a stored invoice as the print button prints it (layout from Printer.txt)",
     printToPdf<invoice>},
    {"print card-sticker", "NUM --pdf FILE", "the sticker of a stored repair card (\"طباعة ستيكر\")",
     printToPdf<cardPrint<stickerOf>>},
    {"print card-receipt", "NUM --pdf FILE",
     "the intake receipt of a stored repair card on the 80 mm roll (\"طباعة وصل استلام\")",
     printToPdf<cardPrint<print::cardReceipt>>},
    {"print foodbill", "GUID --copy customer|kitchen --pdf FILE",
     "write a stored food bill as print 1 (customer: prices and total) or print 2 (kitchen: notes) prints it",
     printToPdf<foodBillPrint>},
    // The reports: CSV date,entry,num,side,typepay,value,balance,guid.
    {"report account-statement",
     "--account GUID [--from D] [--to D] [--invoices both|cash|credit]" REPORT_OUTPUTS,
     "an account's statement: its invoices and payments with the running balance",
     writeReport<accountStatementTable>},
    {"report payments", "--account GUID" REPORT_OUTPUTS,
     "the payment sheet of an account: seq,amount,date,guid", writeReport<paymentsTable>},
    {"report credit-bills", REPORT_OUTPUTS,
     "accounts whose balance is not 0: kind,num,name,balance,guid", writeReport<creditBillsTable>},
    {"report cash-box", "--from D --to D" REPORT_OUTPUTS,
     "the cash box over a period: flow,amount (the five flows, received, paid, adjustments)",
     writeReport<cashBoxTable>},
    {"report supplier-customer",
     "--supplier GUID [--from D] [--to D] [--invoices both|cash|credit]" REPORT_OUTPUTS,
     "a linked supplier and customer: date,entry,account,num,side,typepay,value,guid and the net",
     writeReport<supplierCustomerTable>},
    {"report price-list", REPORT_OUTPUTS,
     "material prices per category: category,matnum,matname,price1,salp,price2,salp2,price3,salp3",
     writeReport<priceListTable>},
    {"report conversions", "--from yyyy-MM-dd --to yyyy-MM-dd [--material GUID]" REPORT_OUTPUTS,
     "material conversions of a period (by the material made): "
     "serial,condate,matguid1,matname1,amount1,matguid2,matname2,amount2",
     writeReport<conversionsTable>},
    {"report stock-quantities", "[--depot G] [--material G] [--category G]" REPORT_OUTPUTS,
     "stock and value per depot: row,depguid,depot,matguid,matnum,matname,quantity,value",
     writeReport<stockQuantitiesTable>},
    {"report depot-movement", "--from D --to D [--depot G] [--material G]" REPORT_OUTPUTS,
     "the lines of each depot in a period with the totals sold and bought", writeReport<depotMovementTable>},
    {"report stock-card", "--material G --from D --to D" REPORT_OUTPUTS,
     "one material's lines with its stock after each: date,docnum,matguid,matnum,matname,type,stock",
     writeReport<stockCardTable>},
    {"report materials-movement", "--from D --to D" REPORT_OUTPUTS,
     "every material's lines with its stock after each", writeReport<materialsMovementTable>},
    {"report most-sold", "--from D --to D [--ascending]" REPORT_OUTPUTS,
     "materials by quantity sold: rank,matguid,matname,quantity", writeReport<mostSoldTable>},
    {"report expiring", "[--today D]" REPORT_OUTPUTS,
     "lots expiring within 60 days not covered by sales: matguid,matname,depguid,depot,quantity,expiry,docnum",
     writeReport<expiringTable>},
    {"report trade-cross", "--mode purchases|sales --from D --to D [--status duty|bonded|all]" REPORT_OUTPUTS,
     "quantities per material and supplier (or customer)", writeReport<tradeCrossTable>},
    {"report supplier-stock", "[--supplier G]" REPORT_OUTPUTS,
     "the stock of every material bought from each supplier", writeReport<supplierStockTable>},
    {"report reorder", "[--status duty|bonded|all]" REPORT_OUTPUTS,
     "materials whose maximum is at least their stock: matguid,matnum,matname,reorderqty,reorder,stock",
     writeReport<reorderTable>},
    {"report profit", "--from D --to D" REPORT_OUTPUTS,
     "sales, cost at the average purchase price, expenses and profit of a period", writeReport<profitTable>},
    {"report yearly-sales", "--year Y --depot G" REPORT_OUTPUTS,
     "every material's sales in a depot per month of a year", writeReport<yearlySalesTable>},
    {"report food-amounts", "--from D --to D [--material GUID]" REPORT_OUTPUTS,
     "the quantities of each dish sold on the food bills: matguid,matname,amount", writeReport<foodAmountsTable>},
    {"report food-bills", "--from D --to D" REPORT_OUTPUTS,
     "the food bills with their lines and nets, one row per line", writeReport<foodBillsTable>},
    // The repair workshop.
    {"report cards-by-state", "--state 0|1|2|3" REPORT_OUTPUTS,
     "repair cards in a state by number, delivered or promised date: num,customer,mdate",
     writeReport<cardsByStateTable>},
    {"report technician-dues", "--from D --to D [--technician GUID]" REPORT_OUTPUTS,
     "wages per technician on the cards received in a period: guidfane,fname,amount",
     writeReport<technicianDuesTable>},
    {"report customer-works", "--customer GUID --from D --to D --state N" REPORT_OUTPUTS,
     "a customer's cards with their parts and works: "
     "page,num,mdate,state,device,fault,wings,row,name,work,amount,price,notes",
     writeReport<customerWorksTable>},
    {"report part-expenses", "--from D --to D [--material GUID]" REPORT_OUTPUTS,
     "spare parts fitted on the cards received in a period: matguid,matname,amount",
     writeReport<partExpensesTable>},
    {"report workshop-profit", "--from D --to D" REPORT_OUTPUTS,
     "the workshop's profit: sales,cost,expenses,wages,profit", writeReport<workshopProfitTable>},
};

}  // namespace

// The span views the static array, so it stays valid for the whole run.
std::span<const Command> printCommands() { return kCommands; }

// Exposes the same CSV writer that writeReport uses, for other commands that print tables.
QByteArray tableCsv(const ReportOutput& table) { return csvText(table); }

// Adding 0.0 turns a negative zero into a positive one, so a small negative value that rounds to
// negative zero is passed on as plain zero.
QString csvNumber(double value) { return formatNumber(roundHalfEven(value, 3) + 0.0); }

// An invalid date becomes an empty field rather than formatted text.
QString csvDate(const QDate& date) { return date.isValid() ? formatDate(date) : QString(); }

// When the option is absent, it returns true and leaves `date` untouched, so callers keep their
// own default. Surrounding spaces are trimmed. For a bad value, `date` is left holding an invalid
// QDate, the message is printed, and it returns false.
bool takeDateOption(CliContext& ctx, const QString& name, std::optional<QDate>& date) {
    const std::optional<QString> text = ctx.takeOption(name);
    if (!text) return true;
    date = QDate::fromString(text->trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (date->isValid()) return true;
    ctx.err() << QCoreApplication::translate("Reports", "التاريخ \"%1\" غير صحيح: اكتبه بالشكل 2026-03-31")
                     .arg(*text)
              << Qt::endl;
    return false;
}

}  // namespace tavrix::cli
