/*
 * Builds two printable reports from account figures computed elsewhere: the cash-box movement
 * sheet and the supplier-customer statement. Both are A4 portrait and stamped with the current
 * time. Their lines are made of cells whose relative widths are chosen so that every line of a
 * block spans the same total. The cash-box report is header lines only, while the statement adds
 * columns, one group of documents and, when there are payments, a second group.
 */
#include "print/CashReports.h"

#include <QCoreApplication>
#include <cmath>

namespace tavrix::print {

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("CashReports", text);
}

Style coloured(QColor color, bool bold = true) {
    Style s = Style::label();
    s.bold = bold;
    s.color = color;
    return s;
}

// A label and its amount, the label in `color`.
QList<Cell> amountField(const QString& label, double amount, QColor color = Qt::black) {
    // The pair is 3 wide (1.6 + 1.4), which is the width blank(3) stands in for when a line has
    // only its second pair.
    return {Cell(label, 1.6, coloured(color)), Cell(amount, 1.4)};
}

QList<Cell> blank(qreal width) {
    return {Cell(QString(), width)};
}

}  // namespace

QString adjustmentText(const CashAdjustments& a) {
    // An adjustment with a net of zero still reads as an increase, since the test is net >= 0.
    // cashBoxReport prints the absolute amount, so the text alone carries the direction: a net of
    // -250 reads as a decrease by 250.
    if (!a.any) return tr("لم يتم اي تغيير على راس مال الصندوق");
    return a.net >= 0 ? tr("تم زيادة الصندوق بمقدار") : tr("تم انقاص الصندوق بمقدار");
}

Report cashBoxReport(const CashFlows& f, const QDate& from, const QDate& to) {
    Report r;
    r.title = tr("حركة الصندوق");
    r.page = Paper::a4Portrait();
    r.printedAt = QDateTime::currentDateTime();
    Style title = Style::title();
    title.scale = 1.3;
    r.header.append(Line{Cell(tr("حركة الصندوق من تاريخ"), 2, title), Cell(from, 1.2, title),
                         Cell(tr("حتى تاريخ"), 1.2, title), Cell(to, 1.2, title)});
    // Each amount line is 3 + 0.4 + 3 = 6.4 wide; the adjustment line below keeps that width with
    // 3.4 + 1.4 + 1.6.
    Line totals = fieldLine({amountField(tr("المبالغ المقبوضة"), f.received()), blank(0.4),
                             amountField(tr("المبالغ المدفوعة"), f.paid())});
    totals.gapBeforeMm = 6;
    totals.ruleBelow = true;
    r.header.append(totals);
    Line first = fieldLine({amountField(tr("فواتير مبيع نقدية"), f.cashSales), blank(0.4),
                            amountField(tr("فواتير شراء نقدية"), f.cashPurchases, Qt::red)});
    first.gapBeforeMm = 3;
    r.header.append(first);
    r.header.append(fieldLine({amountField(tr("تحصيل من زبائن"), f.customerPayments), blank(0.4),
                               amountField(tr("دفع للموردين"), f.supplierPayments, Qt::red)}));
    r.header.append(fieldLine({blank(3), blank(0.4),
                               amountField(tr("مصاريف نثرية"), f.sundryExpenses, Qt::red)}));
    // Without adjustments the amount cell holds an empty string rather than 0, so only the
    // sentence prints.
    Line adjusted{Cell(adjustmentText(f.adjustments), 3.4, Style::label()),
                  Cell(f.adjustments.any ? QVariant(std::abs(f.adjustments.net)) : QVariant(QString()),
                       1.4),
                  Cell(QString(), 1.6)};
    adjusted.gapBeforeMm = 6;
    r.header.append(adjusted);
    return r;
}

Report supplierCustomerReport(const SupplierCustomerData& d) {
    Report r;
    r.title = tr("كشف حساب");
    r.page = Paper::a4Portrait();
    r.printedAt = QDateTime::currentDateTime();
    r.header.append(textLine(tr("كشف حساب"), Style::title()));
    r.header.append(fieldLine({field(tr("الاسم"), d.supplierName), field(tr("نوع الحساب"), tr("زبون-مورد"))}));
    r.header.append(fieldLine({field(tr("من تاريخ"), d.from), field(tr("حتى تاريخ"), d.to)}));
    // cash is true unless only credit invoices were chosen, and credit is true unless only cash
    // ones were. The slash prints only when both are: Cash alone shows just its word and blanks
    // the other two cells.
    const bool cash = d.invoices != StatementInvoices::Credit,
               credit = d.invoices != StatementInvoices::Cash;
    r.header.append(Line{Cell(tr("الفواتير"), 1, Style::label()),
                         Cell(cash ? tr("نقدي") : QString(), 0.5, coloured(Qt::red)),
                         Cell(cash && credit ? QStringLiteral("/") : QString(), 0.15, coloured(Qt::red)),
                         Cell(credit ? tr("آجل") : QString(), 0.5, coloured(Qt::red)),
                         Cell(QString(), 3.45)});
    r.header.append(Line{Cell(tr("المبالغ المترتبة حتى تاريخة"), 2, Style::label()),
                         Cell(d.netText(), 1.6, coloured(Qt::blue)), Cell(QString(), 2)});

    // The five widths add up to 5.7, and the payment lines below fill the same width with kValue +
    // kDate + kPay + rest.
    constexpr qreal kNumber = 1.1, kSide = 1, kPay = 1, kValue = 1.4, kDate = 1.2;
    r.columns = {{tr("رقم الفاتورة"), kNumber, Align::Center}, {tr("بيع/شراء"), kSide, Align::Center},
                 {tr("نوع الدفع"), kPay, Align::Center},       {tr("القيمة"), kValue, Align::Center},
                 {tr("التاريخ"), kDate, Align::Center}};
    r.headingsInGroups = true;
    r.hideHeadingsOfEmptyGroups = true;
    Group documents;
    // A nonzero side prints as a sale and a nonzero typepay as credit; every other value prints as
    // purchase and cash.
    for (const SupplierCustomerEntry& e : d.documents)
        documents.rows.append(Row{{e.num, e.side != 0 ? tr("بيع") : tr("شراء"),
                                   e.typepay != 0 ? tr("آجل") : tr("نقدي"), e.value, e.date}});
    r.groups.append(documents);

    if (!d.payments.isEmpty()) {
        Group paid;
        Style heading = Style::title();
        heading.scale = 1.2;
        heading.color = Qt::red;
        // Payments go into the group's footer as Lines rather than Rows, so their cells follow
        // their own order (value, date, kind) instead of the five columns.
        paid.heading.append(textLine(tr("تحصيل دفعات"), heading));
        paid.heading.last().gapBeforeMm = 4;
        const qreal rest = kNumber + kSide;
        paid.heading.append(Line{Cell(tr("قيمة الدفعة"), kValue, Style::heading()),
                                 Cell(tr("تاريخ الدفعة"), kDate, Style::heading()),
                                 Cell(tr("دفع/تحصيل"), kPay, Style::heading()),
                                 Cell(QString(), rest)});
        Style centred = Style::centered();
        centred.frame = true;
        for (const SupplierCustomerEntry& e : d.payments)
            paid.footer.append(
                Line{Cell(e.value, kValue, centred), Cell(e.date, kDate, centred),
                     Cell(e.account == SupplierCustomerEntry::Account::Supplier ? tr("دفع") : tr("قبض"),
                          kPay, centred),
                     Cell(QString(), rest)});
        r.groups.append(paid);
    }
    return r;
}

}  // namespace tavrix::print
