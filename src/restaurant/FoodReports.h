#pragma once

#include "core/Guid.h"
#include "print/Report.h"

#include <QDate>
#include <QList>
#include <QString>

namespace tavrix {
class Database;
}

namespace tavrix::restaurant {

// The restaurant's two reports over the bills dated in a period (BDate from-to, both
// included), whatever their state: open, closed, take-away, posted or not.

namespace food_report_text {
QString noResults();  // "لا يوجد نتائج للعرض" (the sold quantities)
QString noBills();    // "لا يوجد فواتير للعرض" (the bills)
}  // namespace food_report_text

// The sold quantities: the sum of amount per dish, by name (then key).
struct FoodAmountRow {
    Guid material;
    QString name;  // empty when the material is gone
    double amount = 0;
};
struct FoodAmountsData {
    QDate from, to;
    Guid material;  // null: every dish
    QList<FoodAmountRow> rows;
};
FoodAmountsData foodAmounts(Database& db, const QDate& from, const QDate& to, const Guid& material = {});
// A4 portrait: "الكميات المباعة من المواد ", the dates, "اسم المادة", "الكمية".
print::Report foodAmountsPrint(const FoodAmountsData& data);

// The bills with their lines.
struct FoodReportLine {
    int serial = 0;  // 1, 2, ... within the bill, by num
    int num = 0;     // the line's row on the bill
    Guid material;
    QString name;
    double amount = 0;
    double price = 0;
    double total() const { return amount * price; }
};
struct FoodReportBill {
    Guid guid;
    int num = 0;
    QDate date;
    QString customerName;  // empty when the customer is gone
    int table = -1;
    double discount = 0;
    double net = 0;  // sum of amount x price less the discount, unrounded
    QList<FoodReportLine> lines;
};
struct FoodBillsData {
    QDate from, to;
    double totalSales = 0;  // the sum of the nets
    QList<FoodReportBill> bills;  // by date, then number
};
FoodBillsData foodBillsReport(Database& db, const QDate& from, const QDate& to);
// A4 portrait: "الفواتير ", the dates, "اجمالي المبيعات"; a group per bill.
print::Report foodBillsPrint(const FoodBillsData& data);

}  // namespace tavrix::restaurant
