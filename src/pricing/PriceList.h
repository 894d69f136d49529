#pragma once

#include "core/Guid.h"
#include "print/Report.h"
#include "print/Workbook.h"

#include <QList>
#include <QString>

namespace tavrix {

class Database;

namespace pricing {

// One material of the price list under its category, or a category without materials
// (its heading alone: `material` null).
struct PriceListRow {
    Guid category;
    QString categoryName;
    Guid material;
    QString matnum;
    QString matname;
    double price1 = 0, salp = 0, price2 = 0, salp2 = 0, price3 = 0, salp3 = 0;
};

// Every category by its number, each with its materials by `mn`, in one query.
// Materials without a category, or whose category does not exist, are not listed.
QList<PriceListRow> priceListRows(Database& db);

// The printed price list: per category its name, then under each unit the net
// (purchase) and public (retail) price of every material.
print::Report priceListReport(const QList<PriceListRow>& rows, const QDateTime& printedAt = QDateTime::currentDateTime());

// The export grid `STRGPrint`: row 0 the headings, then per category a row with its
// name followed by its materials, numbered in column 0. Grid row 1 stays empty, since
// the price-list workbook never writes it; every row of the list follows from row 2.
print::GridRows priceListGrid(const QList<PriceListRow>& rows);

// The report's and the grid's texts.
namespace price_list_text {
QString title();
QString materialName();
QStringList unitHeadings();  // first, second, third unit
QString netPrice();
QString publicPrice();
QStringList gridHeadings();  // the eight headings of STRGPrint
}  // namespace price_list_text

}  // namespace pricing
}  // namespace tavrix
