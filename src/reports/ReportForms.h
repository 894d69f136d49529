#pragma once

// The printed forms of the banded reports and the grids of the grid reports, built from
// the rows the report classes compute: the window's preview, the command line's PDF and
// the exported workbooks all come from here.
#include "print/Report.h"
#include "print/Workbook.h"
#include "reports/MovementReports.h"
#include "reports/SalesReports.h"
#include "reports/StockReports.h"
#include "reports/TradeReports.h"

#include <QCoreApplication>

namespace tavrix::reports {

namespace texts {
inline QString enterItemName() { return QStringLiteral("Enter Item Name"); }
inline QString enterYear() { return QCoreApplication::translate("Reports", "ادخل العام"); }
inline QString enterDepot() { return QCoreApplication::translate("Reports", "ادخل المستودع"); }
// A report the database could not compute; the database's words follow.
inline QString reportFailed() { return QCoreApplication::translate("Reports", "تعذر إعداد التقرير"); }
}  // namespace texts

print::Report stockQuantityForm(const StockQuantityData& data);
print::Report depotMovementForm(const QList<DepotMovementGroup>& groups, const QDate& from, const QDate& to,
                                const QString& materialName);
print::Report stockCardForm(const QList<StockCardLine>& lines, const QDate& from, const QDate& to,
                            const QString& materialName);
print::Report materialsMovementForm(const QList<StockCardLine>& lines, const QDate& from, const QDate& to);
print::Report supplierStockForm(const QList<SupplierStockGroup>& groups);
print::Report profitForm(const ProfitFigures& figures);

// Grids as their windows show them (row 0 the headings) and export them.
print::GridRows tradeCrossGrid(const TradeCrossData& data);
print::GridRows reorderGrid(const QList<ReorderRow>& rows);
print::GridRows yearlySalesGrid(const QList<YearlySalesRow>& rows);

// "Sold" / "Buying".
QString movementTypeText(bool sold);

}  // namespace tavrix::reports
