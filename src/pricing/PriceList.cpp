/*
 * Reads every category with its materials in one left-joined query into flat rows, then lays the
 * same rows out either as a printed report grouped by category or as an export grid. Both layouts
 * walk the rows in query order and open a new heading whenever the category key changes, so they
 * rely on the query returning each category's rows together. A category with no materials comes
 * through as a single row with a null material, which yields a heading and nothing under it.
 */
#include "pricing/PriceList.h"

#include "core/Database.h"
#include "core/Numbers.h"

#include <QCoreApplication>
#include <QSqlQuery>

namespace tavrix::pricing {

namespace {
QString tr(const char* text) { return QCoreApplication::translate("tavrix::pricing", text); }
// A NULL price column reads as 0, so a material with an empty price prints 0 instead of an empty
// cell.
double priceValue(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

// Widths of the report's columns: the name, then three pairs of prices.
constexpr qreal kNameWidth = 3;
// Widths are relative: the name column is three times a price column, and each unit heading spans
// two price widths so it sits over its net/public pair.
constexpr qreal kPriceWidth = 1;
}  // namespace

namespace price_list_text {
QString title() { return tr("اسعار الجملة والمفرق للمواد ضمن الصنف"); }
QString materialName() { return tr("اسم المادة"); }
QStringList unitHeadings() { return {tr("الوحدة الأولى"), tr("الوحدة الثانية"), tr("الوحدة الثالثة")}; }
QString netPrice() { return tr("سعر النت"); }
QString publicPrice() { return tr("سعر العموم"); }
QStringList gridHeadings() {
    return {QString(), tr("اسم المادة"), tr("وحدة1 شراء"), tr("وحدة1 مبيع"), tr("وحدة2 شراء"),
            tr("وحدة2 مبيع"), tr("وحدة3 شراء"), tr("وحدة3مبيع")};
}
}  // namespace price_list_text

QList<PriceListRow> priceListRows(Database& db) {
    QList<PriceListRow> rows;
    // The LEFT JOIN starts from Category00, so a category without materials still returns one row
    // with every m.* column NULL. Sorting by c.guid after c.nnum keeps two categories that share a
    // number from interleaving. Sorting by m.guid last makes equal mn/matnum ties come out in a
    // fixed order.
    QSqlQuery q = db.exec(QStringLiteral(
        "SELECT c.guid, c.cname, m.guid, m.matnum, m.matname, m.price1, m.salp, m.price2, m.salp2, m.price3, "
        "m.salp3 FROM Category00 c LEFT JOIN mat00 m ON m.catguid = c.guid "
        "ORDER BY c.nnum, c.guid, m.mn, m.matnum, m.guid"));
    while (q.next()) {
        PriceListRow r;
        r.category = Guid::fromText(q.value(0).toString());
        r.categoryName = q.value(1).toString().trimmed();
        // m.guid is NULL only on the row of a category without materials; that row keeps the
        // default null material and zero prices.
        if (!q.value(2).isNull()) {
            r.material = Guid::fromText(q.value(2).toString());
            r.matnum = q.value(3).toString().trimmed();
            r.matname = q.value(4).toString().trimmed();
            r.price1 = priceValue(q.value(5));
            r.salp = priceValue(q.value(6));
            r.price2 = priceValue(q.value(7));
            r.salp2 = priceValue(q.value(8));
            r.price3 = priceValue(q.value(9));
            r.salp3 = priceValue(q.value(10));
        }
        rows.append(r);
    }
    return rows;
}

print::Report priceListReport(const QList<PriceListRow>& rows, const QDateTime& printedAt) {
    using namespace print;
    Report report;
    report.title = price_list_text::title();
    report.printedAt = printedAt;
    report.header.append(textLine(price_list_text::title(), Style::title()));
    report.headingsInGroups = true;
    report.hideHeadingsOfEmptyGroups = true;
    report.columns.append(Column{price_list_text::materialName(), kNameWidth});
    // The net/public order per unit has to match the value order of each Row below: price1, salp,
    // price2, salp2, price3, salp3.
    for (int unit = 0; unit < 3; ++unit) {
        report.columns.append(Column{price_list_text::netPrice(), kPriceWidth, Align::End});
        report.columns.append(Column{price_list_text::publicPrice(), kPriceWidth, Align::End});
    }
    // The line of unit names over each pair of price columns, above the column headings.
    Line units;
    // The blank cell covers the name column, so the units line totals 3 + 3×2 = 9, the same as the
    // columns' 3 + 6×1.
    units.cells.append(Cell(QString(), kNameWidth));
    for (const QString& unit : price_list_text::unitHeadings())
        units.cells.append(Cell(unit, 2 * kPriceWidth, Style::heading()));

    Guid current;
    for (const PriceListRow& r : rows) {
        // The isEmpty test opens the first group whatever the first row's category is, so it does
        // not depend on `current` starting out null.
        if (report.groups.isEmpty() || r.category != current) {
            current = r.category;
            Group g;
            Style name = Style::label();
            name.scale = 1.2;
            name.underline = true;
            Line heading{Cell(r.categoryName, 1, name)};
            heading.gapBeforeMm = 3;
            // Each group heading is two lines: the category name, then the shared line of unit
            // names.
            g.heading = {heading, units};
            report.groups.append(g);
        }
        // A category-only row stops here, after its group is opened, so the group ends up with a
        // heading and no rows.
        if (r.material.isNull()) continue;
        report.groups.last().rows.append(
            Row{{r.matname, r.price1, r.salp, r.price2, r.salp2, r.price3, r.salp3}, {}});
    }
    // A category without materials prints its name alone.
    for (Group& g : report.groups)
        if (g.rows.isEmpty()) g.heading.removeLast();
    return report;
}

print::GridRows priceListGrid(const QList<PriceListRow>& rows) {
    print::GridRows grid;
    grid.append(price_list_text::gridHeadings());
    grid.append(QStringList(8));
    // This yields the index the next appended row will get, minus one. The first category heading
    // is appended when the grid holds 2 rows, so it gets number "1" at grid row 2.
    auto number = [&grid] { return QString::number(grid.size() - 1); };
    Guid current;
    // This is a separate flag because the grid already holds two rows, so its size cannot tell
    // whether the first category has been seen.
    bool first = true;
    for (const PriceListRow& r : rows) {
        if (first || r.category != current) {
            first = false;
            current = r.category;
            // QStringList(8) holds eight empty strings, so a category row fills only its number
            // and name and leaves the price cells blank.
            QStringList heading(8);
            heading[0] = number();
            heading[1] = r.categoryName;
            grid.append(heading);
        }
        if (r.material.isNull()) continue;
        grid.append({number(), r.matname, formatNumber(r.price1), formatNumber(r.salp), formatNumber(r.price2),
                     formatNumber(r.salp2), formatNumber(r.price3), formatNumber(r.salp3)});
    }
    return grid;
}

}  // namespace tavrix::pricing
