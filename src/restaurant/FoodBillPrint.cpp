/*
 * Builds the printed receipt of a food bill as a print::Report for an 80 mm roll. The report holds
 * header fields, a centred table caption, one row per stored line, and for the customer copy a
 * closing total. The copy chosen sets the third column (price or notes) and the column widths. The
 * database overload only loads the bill through FoodBills first.
 */
#include "restaurant/FoodBillPrint.h"

#include <QCoreApplication>

namespace tavrix::restaurant {

namespace {
QString tr(const char* text) { return QCoreApplication::translate("FoodBillPrint", text); }
}  // namespace

print::Report foodBillReport(const LoadedFoodBill& bill, FoodBillCopy copy) {
    using namespace print;
    const bool customer = copy == FoodBillCopy::Customer;
    Report r;
    r.title = tr("فاتورة بيع") + u' ' + QString::number(bill.num);
    r.page = Paper::receiptRoll(80);
    r.brandBox = false;
    r.pageNumbers = false;
    r.header.append(fieldLine({field(tr("اسم الزبون"), bill.customerName, 1, 2)}));
    r.header.append(fieldLine({field(tr("التاريخ"), bill.date, 1, 2)}));
    r.header.append(fieldLine({field(tr("رقم الفاتورة"), bill.num, 1, 2)}));
    Style table = Style::label();
    table.align = Align::Center;
    table.scale = 1.15;
    // Any table number not above 0 prints the take-away caption.
    r.header.append(textLine(bill.table > 0 ? food_text::tableCaption(bill.table) : food_text::takeAway(), table));
    r.header.last().gapBeforeMm = 1;

    if (customer)
        r.columns = {{tr("المادة"), 2.4}, {tr("الكمية"), 0.9, Align::Center}, {tr("السعر"), 1.1, Align::Center}};
    else
        r.columns = {{tr("المادة"), 2}, {tr("الكمية"), 0.9, Align::Center}, {tr("ملاحظات"), 2}};
    // Rows follow the order of bill.lines, which load() reads by num and then by key.
    for (const LoadedFoodBillLine& l : bill.lines) {
        if (customer)
            r.rows().append({{l.materialName, l.amount, l.price}, {}});
        else
            r.rows().append({{l.materialName, l.amount, l.notes}, {}});
    }
    if (customer) {
        Style label = Style::label();
        label.scale = 1.1;
        // The total is the net after the discount, not the sum of the lines.
        Line total{Cell(tr("اجمالي الفاتورة"), 1.4, label), Cell(bill.net(), 1, label)};
        total.gapBeforeMm = 1;
        r.summary.append(total);
    }
    return r;
}

std::optional<print::Report> foodBillReport(Database& db, const Guid& bill, FoodBillCopy copy) {
    // A new FoodBills reader on db; an unknown or none key gives no report.
    const std::optional<LoadedFoodBill> loaded = FoodBills(db).load(bill);
    if (!loaded) return std::nullopt;
    return foodBillReport(*loaded, copy);
}

}  // namespace tavrix::restaurant
