#pragma once

// tavrix-cli report NAME ...: what a report gives the command line. Each report is one
// build function (it reads its own filters from the arguments) and one row of the
// report table in PrintCommands.cpp; writing the CSV, the workbook and the PDF is
// shared.
#include <QDate>
#include <QList>
#include <QStringList>
#include <optional>

#include "print/Report.h"
#include "print/Workbook.h"

namespace tavrix {
class Database;
}

namespace tavrix::cli {

class CliContext;

struct ReportOutput {
    QStringList header;                    // the CSV's header row
    QList<QStringList> rows;               // its rows, as text
    std::optional<print::Report> printed;  // what --pdf writes; none: no printed form
    // A grid report: --xlsx writes the window's workbook of this grid; otherwise the
    // table goes to sheet "Data", the `numberColumns` (from 0) as numbers.
    std::optional<print::GridRows> grid;
    print::WorkbookVariant variant = print::WorkbookVariant::StoresIssue;
    QList<int> numberColumns;
};

// Builds a report from the command's arguments, or prints why it cannot and returns nothing.
using BuildReportTable = std::optional<ReportOutput> (*)(CliContext&, Database&);

// How report tables write values: numbers with ".", shortest, at most 3 decimals;
// dates yyyy-MM-dd.
QString csvNumber(double value);
QString csvDate(const QDate& date);

// A table as CSV text (UTF-8, header row, fields quoted where needed), as the reports
// write it; other commands that print tables use it too.
QByteArray tableCsv(const ReportOutput& table);

// A date option given as yyyy-MM-dd; prints why and returns false for anything else.
bool takeDateOption(CliContext& ctx, const QString& name, std::optional<QDate>& date);

// The reports of the accounts (AccountCommands.cpp).
std::optional<ReportOutput> accountStatementTable(CliContext& ctx, Database& db);
std::optional<ReportOutput> paymentsTable(CliContext& ctx, Database& db);
std::optional<ReportOutput> creditBillsTable(CliContext& ctx, Database& db);

// The cash box and the supplier-customer report (CashCommands.cpp).
std::optional<ReportOutput> cashBoxTable(CliContext& ctx, Database& db);
std::optional<ReportOutput> supplierCustomerTable(CliContext& ctx, Database& db);

// The price list (PricingCommands.cpp).
std::optional<ReportOutput> priceListTable(CliContext& ctx, Database& db);

// The conversions report (ManufacturingCommands.cpp).
std::optional<ReportOutput> conversionsTable(CliContext& ctx, Database& db);
// The stock, movement, purchase and sales reports (ReportCommands.cpp).
std::optional<ReportOutput> stockQuantitiesTable(CliContext& ctx, Database& db);
std::optional<ReportOutput> depotMovementTable(CliContext& ctx, Database& db);
std::optional<ReportOutput> stockCardTable(CliContext& ctx, Database& db);
std::optional<ReportOutput> materialsMovementTable(CliContext& ctx, Database& db);
std::optional<ReportOutput> mostSoldTable(CliContext& ctx, Database& db);
std::optional<ReportOutput> expiringTable(CliContext& ctx, Database& db);
std::optional<ReportOutput> tradeCrossTable(CliContext& ctx, Database& db);
std::optional<ReportOutput> supplierStockTable(CliContext& ctx, Database& db);
std::optional<ReportOutput> reorderTable(CliContext& ctx, Database& db);
std::optional<ReportOutput> profitTable(CliContext& ctx, Database& db);
std::optional<ReportOutput> yearlySalesTable(CliContext& ctx, Database& db);
// The workshop's reports (WorkshopReportCommands.cpp).
std::optional<ReportOutput> cardsByStateTable(CliContext& ctx, Database& db);
std::optional<ReportOutput> technicianDuesTable(CliContext& ctx, Database& db);
std::optional<ReportOutput> customerWorksTable(CliContext& ctx, Database& db);
std::optional<ReportOutput> partExpensesTable(CliContext& ctx, Database& db);
std::optional<ReportOutput> workshopProfitTable(CliContext& ctx, Database& db);
// The printed food bill and the restaurant's reports (RestaurantCommands.cpp).
std::optional<print::Report> foodBillPrint(CliContext& ctx, Database& db);
std::optional<ReportOutput> foodAmountsTable(CliContext& ctx, Database& db);
std::optional<ReportOutput> foodBillsTable(CliContext& ctx, Database& db);

}  // namespace tavrix::cli
