/*
 * Turns each report's computed data into a ReportTable of header names, text rows and the indices
 * of the columns a workbook writes as numbers. Every figure passes through tableNumber and every
 * date through tableDate, so all tables share one number and date form. Keys become cells through
 * their text(). Grouped reports mark each row's kind in the first cell: "line" for a detail row
 * and "total" for a summary row, which fills only its own columns and leaves the rest empty.
 */
#include "reports/ReportTables.h"

#include "core/Numbers.h"
#include "reports/ReportForms.h"

namespace tavrix::reports {

// Rounds half to even at three decimals. Adding 0.0 turns a negative zero into a positive one, so
// -0.0004 rounds to -0.0 and still prints as zero without a sign.
QString tableNumber(double value) { return formatNumber(roundHalfEven(value, 3) + 0.0); }
// An invalid date, such as a null QDate, gives an empty cell rather than a formatted one.
QString tableDate(const QDate& date) { return date.isValid() ? formatDate(date) : QString(); }

namespace {

// Builds a header from plain ASCII literals, one column name per literal, in the order given.
QStringList names(std::initializer_list<const char*> list) {
    QStringList out;
    for (const char* n : list) out << QLatin1String(n);
    return out;
}

}  // namespace

ReportTable stockQuantitiesTable(const StockQuantityData& data) {
    // Columns 6 and 7, quantity and value, are the numeric ones.
    ReportTable t{names({"row", "depguid", "depot", "matguid", "matnum", "matname", "quantity", "value"}), {}, {6, 7}};
    for (const StockQuantityDepot& d : data.depots)
        for (const StockQuantityRow& r : d.rows)
            t.rows << QStringList{QStringLiteral("line"), d.depot.text(), d.name,           r.material.text(),
                                  r.number,               r.name,         tableNumber(r.quantity), tableNumber(r.value)};
    // The closing total row fills only the value column, with the data's overall total.
    t.rows << QStringList{QStringLiteral("total"), {}, {}, {}, {}, {}, {}, tableNumber(data.total)};
    return t;
}

ReportTable depotMovementTable(const QList<DepotMovementGroup>& groups) {
    // Columns 8 and 9 (quantity, gift) are numeric on line rows, and columns 11 and 12 (sold,
    // bought) on total rows.
    ReportTable t{names({"row", "depguid", "depot", "date", "docnum", "matguid", "matnum", "matname", "quantity", "gift",
                         "kind", "sold", "bought"}),
                  {},
                  {8, 9, 11, 12}};
    for (const DepotMovementGroup& g : groups) {
        for (const DepotMovementLine& l : g.lines)
            t.rows << QStringList{QStringLiteral("line"),      g.depot.text(),         g.name,
                                  tableDate(l.date),           documentNumberText(l.docnum), l.material.text(),
                                  l.number,                    l.name,                 tableNumber(l.quantity),
                                  tableNumber(l.gift),         movementKindText(l.kind), {},
                                  {}};
        // Each group ends with its own total row, which repeats the depot's key and name and
        // leaves the per-line columns empty.
        t.rows << QStringList{QStringLiteral("total"), g.depot.text(), g.name, {}, {}, {}, {}, {}, {}, {}, {},
                              tableNumber(g.sold), tableNumber(g.bought)};
    }
    return t;
}

ReportTable stockCardTable(const QList<StockCardLine>& lines) {
    // The document number is written as a plain integer here, so column 1 is numeric along with
    // the stock in column 6.
    ReportTable t{names({"date", "docnum", "matguid", "matnum", "matname", "type", "stock"}), {}, {1, 6}};
    for (const StockCardLine& l : lines)
        t.rows << QStringList{tableDate(l.date), QString::number(l.docnum), l.material.text(), l.number,
                              l.name,            movementTypeText(l.sold),  tableNumber(l.stock)};
    return t;
}

ReportTable mostSoldTable(const QList<MostSoldRow>& rows) {
    ReportTable t{names({"rank", "matguid", "matname", "quantity"}), {}, {0, 3}};
    // Ranks count from 1 in the order of the given rows; the rows are not sorted here.
    int rank = 0;
    for (const MostSoldRow& r : rows)
        t.rows << QStringList{QString::number(++rank), r.material.text(), r.name, tableNumber(r.quantity)};
    return t;
}

ReportTable expiringTable(const QList<ExpiringLot>& lots) {
    ReportTable t{names({"matguid", "matname", "depguid", "depot", "quantity", "expiry", "docnum"}), {}, {4, 6}};
    for (const ExpiringLot& l : lots)
        t.rows << QStringList{l.material.text(),       l.materialName,     l.depot.text(),          l.depotName,
                              tableNumber(l.quantity), tableDate(l.expiry), QString::number(l.docnum)};
    return t;
}

ReportTable tradeCrossTable(const TradeCrossData& data) {
    // The header has four fixed columns, then one column per party named by the party's key, then
    // a total column. Every column from index 4 on is numeric.
    ReportTable t{names({"rowkind", "guid", "number", "name"}), {}, {}};
    for (const TradeParty& p : data.parties) t.header << p.guid.text();
    t.header << QStringLiteral("total");
    for (int c = 4; c < t.header.size(); ++c) t.numberColumns << c;
    for (const TradeRow& r : data.rows) {
        QStringList cells{r.category ? QStringLiteral("category") : QStringLiteral("material"), r.guid.text(), r.number,
                          r.name};
        if (r.category) {
            // A category row has no figures. It gets parties.size() + 1 empty cells (k runs up to
            // size inclusive) to cover the party columns and the total. With 3 parties, the header
            // has 8 columns and the row has 4 + 4 cells.
            for (qsizetype k = 0; k <= data.parties.size(); ++k) cells << QString();
        } else {
            for (double q : r.quantities) cells << tableNumber(q);
            cells << tableNumber(r.total);
        }
        t.rows << cells;
    }
    return t;
}

ReportTable supplierStockTable(const QList<SupplierStockGroup>& groups) {
    ReportTable t{names({"supguid", "supplier", "matguid", "matnum", "matname", "minm", "reorder", "maxm", "stock",
                         "period"}),
                  {},
                  {5, 6, 7, 8, 9}};
    for (const SupplierStockGroup& g : groups)
        for (const SupplierStockRow& r : g.rows)
            t.rows << QStringList{g.supplier.text(),
                                  g.name,
                                  r.material.text(),
                                  r.number,
                                  r.name,
                                  QString::number(r.minm),
                                  tableNumber(r.reorder),
                                  QString::number(r.maxm),
                                  tableNumber(r.stock),
                                  r.period ? tableNumber(*r.period) : QString()};
    return t;
}

ReportTable reorderTable(const QList<ReorderRow>& rows) {
    ReportTable t{names({"matguid", "matnum", "matname", "reorderqty", "reorder", "stock"}), {}, {3, 4, 5}};
    for (const ReorderRow& r : rows)
        t.rows << QStringList{r.material.text(),           r.number,                   r.name,
                              tableNumber(r.reorderQuantity), QString::number(r.reorder), tableNumber(r.stock)};
    return t;
}

ReportTable profitTable(const ProfitFigures& f) {
    ReportTable t{names({"from", "to", "sales", "returns", "net_sales", "cost", "returns_cost", "net_cost", "expenses",
                         "profit"}),
                  {},
                  {2, 3, 4, 5, 6, 7, 8, 9}};
    // A single row. Net sales and net cost come from ProfitFigures' own methods, not from fields.
    t.rows << QStringList{tableDate(f.from),          tableDate(f.to),           tableNumber(f.sales),
                          tableNumber(f.returns),     tableNumber(f.netSales()), tableNumber(f.cost),
                          tableNumber(f.returnsCost), tableNumber(f.netCost()),  tableNumber(f.expenses),
                          tableNumber(f.profit)};
    return t;
}

ReportTable yearlySalesTable(const QList<YearlySalesRow>& rows) {
    ReportTable t{names({"matguid", "matnum", "matname"}), {}, {}};
    // Month columns are named m01 to m12, with the month zero-padded to width 2.
    for (int m = 1; m <= 12; ++m) t.header << QStringLiteral("m%1").arg(m, 2, 10, QLatin1Char('0'));
    t.header << QStringLiteral("average") << QStringLiteral("total");
    // The 12 months, the average and the total make 14 numeric columns, counted from index 3.
    for (int c = 3; c < t.header.size(); ++c) t.numberColumns << c;
    for (const YearlySalesRow& r : rows) {
        QStringList cells{r.material.text(), r.number, r.name};
        for (double q : r.months) cells << tableNumber(q);
        cells << tableNumber(r.average) << tableNumber(r.total);
        t.rows << cells;
    }
    return t;
}

}  // namespace tavrix::reports
