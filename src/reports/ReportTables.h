#pragma once

// Each report's rows as one table: the CSV of the command line and the workbook saved
// from a report's preview ("SaveXlsx"). Numbers with "." and at most three decimals,
// dates yyyy-MM-dd, keys braced upper case.
#include "reports/MovementReports.h"
#include "reports/SalesReports.h"
#include "reports/StockReports.h"
#include "reports/TradeReports.h"

#include <QStringList>

namespace tavrix::reports {

struct ReportTable {
    QStringList header;
    QList<QStringList> rows;
    QList<int> numberColumns;  // written into a workbook as numbers (counted from 0)
};

QString tableNumber(double value);
QString tableDate(const QDate& date);

ReportTable stockQuantitiesTable(const StockQuantityData& data);
ReportTable depotMovementTable(const QList<DepotMovementGroup>& groups);
ReportTable stockCardTable(const QList<StockCardLine>& lines);
ReportTable mostSoldTable(const QList<MostSoldRow>& rows);
ReportTable expiringTable(const QList<ExpiringLot>& lots);
ReportTable tradeCrossTable(const TradeCrossData& data);
ReportTable supplierStockTable(const QList<SupplierStockGroup>& groups);
ReportTable reorderTable(const QList<ReorderRow>& rows);
ReportTable profitTable(const ProfitFigures& f);
ReportTable yearlySalesTable(const QList<YearlySalesRow>& rows);

}  // namespace tavrix::reports
