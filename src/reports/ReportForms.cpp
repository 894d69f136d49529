/*
 * Builds the printed forms (print::Report) and the plain grids (print::GridRows) from rows that
 * the report classes have already computed; nothing here reads the database. Most forms start from
 * base, which fixes the title, an A4 portrait page, the print time and a title line, then add
 * their own columns, header fields and one group per depot or supplier. Each row's cells are
 * listed in the same order as the form's columns. In every grid the first row holds the headings,
 * and the trade grid has three heading rows. Quantities in the grids go through number, so a
 * negative zero prints as a plain zero.
 */
#include "reports/ReportForms.h"

#include "core/Numbers.h"

namespace tavrix::reports {

using namespace tavrix::print;

namespace {

// Uses the same "Reports" context as the texts in ReportForms.h, so the Arabic source texts and
// the header's prompts share one translation table.
QString tr(const char* text) { return QCoreApplication::translate("Reports", text); }

Report base(const QString& title) {
    Report r;
    r.title = title;
    r.page = Paper::a4Portrait();
    r.printedAt = QDateTime::currentDateTime();
    r.header.append(textLine(title, Style::title()));
    return r;
}

// Label style in red. Only the profit figure uses it, to set it apart from the other three
// figures.
Style red() {
    Style s = Style::label();
    s.color = Qt::red;
    return s;
}

QString number(double value) { return formatNumber(value + 0.0); }

}  // namespace

QString movementTypeText(bool sold) { return sold ? QStringLiteral("Sold") : QStringLiteral("Buying"); }

Report stockQuantityForm(const StockQuantityData& data) {
    Report r = base(tr("كميات المواد"));
    r.columns = {{tr("باركود"), 1, Align::Center},
                 {tr("اسم المادة"), 3},
                 {tr("الكمية"), 1, Align::Center},
                 {tr("قيمة البضاعة الحالية"), 1.4, Align::Center}};
    r.headingsInGroups = true;
    // One group per depot. Its heading line pairs a label cell with the depot's name, spanning 1 +
    // 5 width units.
    for (const StockQuantityDepot& d : data.depots) {
        Group g;
        g.heading.append(Line{Cell(tr("المستودع"), 1, Style::label()), Cell(d.name, 5, Style::label())});
        for (const StockQuantityRow& row : d.rows) g.rows.append(Row{{row.number, row.name, row.quantity, row.value}});
        r.groups.append(g);
    }
    r.summary.append(Line{Cell(tr("القيمة الحالية للبضاعة وفق اخر سعر شراء"), 4, Style::label()),
                          Cell(data.total, 2, Style::label())});
    return r;
}

Report depotMovementForm(const QList<DepotMovementGroup>& groups, const QDate& from, const QDate& to,
                         const QString& materialName) {
    Report r = base(tr("حركة المادة"));
    // Replaces the portrait page set by base, because seven columns are shown.
    r.page = Paper::a4Landscape();
    r.header.append(fieldLine({field(tr("من تاريخ"), from), field(tr("الى تاريخ"), to)}));
    // The material line appears only when a single material was chosen; an empty name means every
    // material.
    if (!materialName.isEmpty()) r.header.append(fieldLine({field(tr("اسم المادة"), materialName, 1, 4)}));
    r.columns = {{tr("الباركود"), 1, Align::Center},    {tr("المادة"), 3},
                 {tr("رقم الفاتورة"), 1, Align::Center}, {tr("الكمية"), 1, Align::Center},
                 {tr("التاريخ"), 1.2, Align::Center},    {tr("نوع الحركة"), 1.2, Align::Center},
                 {tr("هدية"), 0.8, Align::Center}};
    r.headingsInGroups = true;
    r.hideHeadingsOfEmptyGroups = true;
    // compute also returns depots without lines, so a group is built for each of them.
    // hideHeadingsOfEmptyGroups is set above for those.
    for (const DepotMovementGroup& d : groups) {
        Group g;
        g.heading.append(Line{Cell(tr("المستودع"), 1, Style::label()), Cell(d.name, 5, Style::label())});
        // documentNumberText prints a transfer leg's number (-4) as ".". The quantities are
        // already converted to the line unit's factor.
        for (const DepotMovementLine& l : d.lines)
            g.rows.append(Row{{l.number, l.name, documentNumberText(l.docnum), l.quantity, l.date,
                               movementKindText(l.kind), l.gift}});
        // The totals are the amounts as entered, each in its own unit, so they can differ from the
        // sum of the converted quantity column.
        g.footer.append(fieldLine({field(tr("اجمالي المبيع"), d.sold), field(tr("اجمالي الشراء"), d.bought)}));
        r.groups.append(g);
    }
    return r;
}

Report stockCardForm(const QList<StockCardLine>& lines, const QDate& from, const QDate& to,
                     const QString& materialName) {
    // The stock card's texts are plain English literals and do not go through tr.
    Report r = base(QStringLiteral("Stock card"));
    r.header.append(fieldLine({field(QStringLiteral("Description"), materialName, 1, 4)}));
    r.header.append(fieldLine({field(QStringLiteral("Start date"), from), field(QStringLiteral("End date"), to)}));
    r.columns = {{QStringLiteral("Created Date"), 1, Align::Center},
                 {QStringLiteral("Inv-No"), 1, Align::Center},
                 {QStringLiteral("Actual quantity"), 1, Align::Center},
                 {QStringLiteral("Type"), 1, Align::Center}};
    // stock is the running stock of all depots at the line's date, without gifts, not the line's
    // own amount.
    for (const StockCardLine& l : lines)
        r.rows().append(Row{{l.date, l.docnum, l.stock, movementTypeText(l.sold)}});
    return r;
}

Report materialsMovementForm(const QList<StockCardLine>& lines, const QDate& from, const QDate& to) {
    Report r = base(QStringLiteral("Items Movement Between"));
    r.header.append(Line{Cell(from, 1, Style::centered()), Cell(QStringLiteral("and"), 0.5, Style::centered()),
                         Cell(to, 1, Style::centered())});
    r.columns = {{QStringLiteral("IF-Num"), 1, Align::Center},       {QStringLiteral("Description"), 3},
                 {QStringLiteral("Created Date"), 1, Align::Center}, {QStringLiteral("Inv-No"), 1, Align::Center},
                 {QStringLiteral("Actual quantity"), 1, Align::Center}, {QStringLiteral("Type"), 1, Align::Center}};
    for (const StockCardLine& l : lines)
        r.rows().append(Row{{l.number, l.name, l.date, l.docnum, l.stock, movementTypeText(l.sold)}});
    return r;
}

Report supplierStockForm(const QList<SupplierStockGroup>& groups) {
    Report r = base(QStringLiteral("Inventory Stock Levels By Supplier"));
    r.page = Paper::a4Landscape();
    r.columns = {{QStringLiteral("IF-Num"), 1, Align::Center},      {QStringLiteral("Description"), 3},
                 {QStringLiteral("Min Qty"), 1, Align::Center},     {QStringLiteral("Reorder Qty"), 1, Align::Center},
                 {QStringLiteral("Max Qty"), 1, Align::Center},     {QStringLiteral("quantity In Stock"), 1, Align::Center},
                 {QStringLiteral("Period"), 1, Align::Center}};
    r.headingsInGroups = true;
    for (const SupplierStockGroup& s : groups) {
        Group g;
        g.heading.append(Line{Cell(QStringLiteral("Supplier Name"), 1, Style::label()), Cell(s.name, 5, Style::label())});
        // A row without a period gets an empty text cell instead of a number.
        for (const SupplierStockRow& row : s.rows)
            g.rows.append(Row{{row.number, row.name, row.minm, row.reorder, row.maxm, row.stock,
                               row.period ? QVariant(*row.period) : QVariant(QString())}});
        r.groups.append(g);
    }
    return r;
}

// Does not use base: the first header line carries the title together with the period, all in
// title style.
Report profitForm(const ProfitFigures& f) {
    Report r;
    r.title = tr("تقرير بالارباح");
    r.page = Paper::a4Portrait();
    r.header.append(Line{Cell(tr("تقرير بالارباح من تاريخ"), 2.2, Style::title()), Cell(f.from, 1.2, Style::title()),
                         Cell(tr("حتى"), 0.6, Style::title()), Cell(f.to, 1.2, Style::title())});
    // Each figure is a label, the value (+0.0 against a negative zero) and an empty third cell,
    // with a 3 mm gap above it.
    auto figure = [&r](const QString& label, double value, Style style) {
        Line l{Cell(label, 2, style), Cell(value + 0.0, 2, style), Cell(QString(), 2)};
        l.gapBeforeMm = 3;
        r.header.append(l);
    };
    figure(tr("قيمة المبيعات"), f.netSales(), Style::label());
    figure(tr("تكلفة المبيعات"), f.netCost(), Style::label());
    figure(tr("المصاريف"), f.expenses, Style::label());
    figure(tr("قيمة الارباح"), f.profit, red());
    r.pageNumbers = false;
    return r;
}

GridRows tradeCrossGrid(const TradeCrossData& data) {
    GridRows grid;
    // The columns are the material key, the number, the name, one per party, and the total. With 2
    // parties that makes 6 columns: the parties at 3 and 4, the total at 5.
    const qsizetype columns = data.parties.size() + 4;
    QStringList headings(columns), keys(columns), sub(columns);
    headings[1] = tr("باركود");
    headings[2] = tr("اسم المادة");
    for (qsizetype k = 0; k < data.parties.size(); ++k) {
        headings[k + 3] = data.parties[k].name;
        // The second heading row holds each party's key text above its column, so a column can be
        // traced back to its party.
        keys[k + 3] = data.parties[k].guid.text();
        sub[k + 3] = tr("الكمية");
    }
    sub[columns - 1] = tr("الاجمالي");
    grid << headings << keys << sub;
    for (const TradeRow& row : data.rows) {
        QStringList cells(columns);
        cells[0] = row.guid.text();
        cells[1] = row.number;
        cells[2] = row.name;
        // Category rows show only their key, number and name; their quantity and total cells stay
        // empty.
        if (!row.category) {
            for (qsizetype k = 0; k < row.quantities.size(); ++k) cells[k + 3] = number(row.quantities[k]);
            cells[columns - 1] = number(row.total);
        }
        grid << cells;
    }
    return grid;
}

GridRows reorderGrid(const QList<ReorderRow>& rows) {
    GridRows grid;
    grid << QStringList{QStringLiteral("IF-Num"), QStringLiteral("Description"), QStringLiteral("Reorder Qty"),
                        QStringLiteral("Reorder"), QStringLiteral("Current Stock")};
    for (const ReorderRow& r : rows)
        grid << QStringList{r.number, r.name, number(r.reorderQuantity), QString::number(r.reorder), number(r.stock)};
    return grid;
}

GridRows yearlySalesGrid(const QList<YearlySalesRow>& rows) {
    GridRows grid;
    grid << QStringList{tr("باركود"), tr("اسم المادة"), tr("ك2"),     tr("شباط"),   tr("اذار"),  tr("نيسان"),
                        tr("ايار"),   tr("حزيران"),     tr("تموز"),   tr("اب"),     tr("ايلول"), tr("تشرين1"),
                        tr("تشرين2"), tr("ك1"),         QStringLiteral("Average"), tr("اجمالي مبيعات")};
    for (const YearlySalesRow& r : rows) {
        QStringList cells{r.number, r.name};
        // One cell for each entry of months, in order, under the month headings, followed by the
        // average and the total.
        for (double q : r.months) cells << number(q);
        cells << number(r.average) << number(r.total);
        grid << cells;
    }
    return grid;
}

}  // namespace tavrix::reports
