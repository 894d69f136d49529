/*
 * Turns an InvoicePrintData into a Report in one of three layouts. The full-page and
 * numbered-lines layouts share the shop block, addFields and the framed total line; they differ in
 * paper, fields per line, the percent label and their columns. The receipt builds its own narrow
 * header and adds sub-rows and summary lines that break the total down. invoiceReport picks the
 * layout, then sets the title and, where the layout keeps its brand box, the print time. Each row
 * lists its values in the order of its layout's columns.
 */
#include "print/InvoiceReport.h"

#include "print/PrintFormat.h"

#include <QCoreApplication>

namespace tavrix::print {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("InvoiceReport", text); }

Style bigBold(qreal scale) {
    Style s = Style::title();
    s.scale = scale;
    return s;
}

Style framedBold() {
    Style s = Style::label();
    s.frame = true;
    return s;
}

// The shop's name over its address, centred.
void addShop(Report& r, const StoreInfo& store) {
    // An empty name or address is left out rather than printed as a blank line.
    if (!store.name.isEmpty()) r.header.append(textLine(store.name, bigBold(1.3)));
    if (!store.address.isEmpty()) r.header.append(textLine(store.address, Style::centered()));
}

// The header fields of the two full-size layouts, two or three to a line; the percent
// discount's label differs between them.
void addFields(Report& r, const InvoicePrintData& d, const QString& percentLabel, int perLine) {
    Style title = Style::title();
    title.underline = true;
    r.header.append(textLine(d.title, title));
    r.header.last().gapBeforeMm = 1;
    // Labels keep to one line; the values share what is left.
    const qreal label = perLine > 2 ? 1.3 : 1.25, value = perLine > 2 ? 1.2 : 1.35;
    const QList<QList<Cell>> fields = {
        field(tr("رقم الفاتورة"), d.number, label, value),
        field(tr("اسم العميل"), d.counterparty, label, value),
        field(tr("المستودع"), d.depot, label, value),
        field(tr("طريقة الدفع"), d.payment, label, value),
        field(tr("حسم"), d.discount, label, value),
        field(percentLabel, d.percentDiscount, label, value),
        field(tr("ملاحظات"), d.notes, label, value),
        field(tr("المبلغ المتبقي"), d.remaining, label, value)};
    const qsizetype first = r.header.size();
    // The eight fields fill lines of perLine pairs: with three to a line they make 3, 3 and 2. The
    // last line is padded with an empty pair, so every line has 2 × perLine cells.
    for (qsizetype i = 0; i < fields.size(); i += perLine) {
        Line line;
        for (qsizetype j = i; j < i + perLine; ++j)
            line.cells += j < fields.size() ? fields[j] : QList<Cell>{Cell({}, label), Cell({}, value)};
        r.header.append(line);
    }
    // first is taken before the loop, so this gap goes above the first field line and not above
    // the title.
    r.header[first].gapBeforeMm = 1;
}

Line totalLine(const InvoicePrintData& d, qreal scale) {
    Style label = framedBold();
    label.scale = scale;
    Style value = label;
    value.bold = true;
    // The total takes 1 + 1 of a 4-wide line; the receipt drops the trailing empty cell to fit its
    // roll.
    return Line{Cell(tr("اجمالي الفاتورة"), 1, label), Cell(d.billTotal, 1, value), Cell(QString(), 2)};
}

Report fullPage(const InvoicePrintData& d) {
    Report r;
    r.page = Paper::a4Portrait();
    r.picture = d.picture;
    addShop(r, d.store);
    addFields(r, d, tr("حسم مئوي"), 2);
    using C = Column::Counter;
    r.columns = {{tr("رقم"), 0.55, Align::Center, C::Report},
                 {tr("اسم المادة"), 2.9},
                 {tr("الكمية"), 0.9, Align::Center},
                 {tr("السعر "), 1.1, Align::Center},
                 {tr("الاجمالي"), 1.3, Align::Center},
                 {tr("الوحدة"), 0.9},
                 {tr("الحسم"), 0.7, Align::Center},
                 {tr("المستودع"), 1.6},
                 {tr("الهدايا"), 0.7, Align::Center}};
    // The first value is left null because that column is declared with the Report counter.
    for (const InvoicePrintLine& l : d.lines)
        r.rows().append({{QVariant(), l.material, l.amount, l.price, l.lineAmount, l.unit, l.discount,
                          l.depot, l.gift}});
    r.summary.append(totalLine(d, 1.1));
    for (const QString& footer : {d.store.footer1, d.store.footer2}) {
        if (footer.isEmpty()) continue;
        r.summary.append(textLine(footer, Style::centered()));
        r.summary.last().gapBeforeMm = 1.5;
    }
    return r;
}

Report numberedLines(const InvoicePrintData& d) {
    Report r;
    r.page = Paper::a4Half();
    addShop(r, d.store);
    addFields(r, d, tr("%  حسم"), 3);
    using C = Column::Counter;
    r.columns = {{tr("مسلسل"), 0.6, Align::Center, C::Report},
                 {tr("المادة"), 3},
                 {tr("الكمية"), 0.9, Align::Center},
                 {tr("السعر الافرادي"), 1.2, Align::Center},
                 {tr("الاجمالي"), 1.3, Align::Center},
                 {tr("% الحسم"), 0.8, Align::Center},
                 {tr("الوحدة"), 1}};
    for (const InvoicePrintLine& l : d.lines)
        r.rows().append({{QVariant(), l.material, l.amount, l.price, l.lineAmount, l.discount, l.unit}});
    r.summary.append(totalLine(d, 1.05));
    return r;
}

Report receipt(const InvoicePrintData& d, const QDateTime& at) {
    Report r;
    r.page = Paper::receiptRoll(80);
    // The roll prints no brand box and no page numbers; because of that, invoiceReport leaves
    // printedAt unset, and the header shows the date and time itself.
    r.brandBox = false;
    r.pageNumbers = false;
    QString shop = tr("مركز بيع بالجملة");
    // The fixed shop text is used only when both the name and the address are empty; otherwise
    // they are joined with " / ".
    if (!d.store.name.isEmpty() || !d.store.address.isEmpty())
        shop = d.store.name + QStringLiteral(" / ") + d.store.address;
    r.header.append(textLine(shop.trimmed(), bigBold(1.25)));
    Style brand = Style::centered();
    brand.scale = 0.85;
    r.header.append(textLine(QStringLiteral("Tavrix/QELM"), brand));
    r.header.append(fieldLine({field(tr("رقم الفاتورة"), d.number, 1.2, 1)}));
    r.header.last().gapBeforeMm = 1;
    Style when = Style::centered();
    r.header.append(Line{Cell(at.date(), 1, when), Cell(at.time(), 1, when)});
    r.columns = {{tr("اسم المادة"), 2.3},
                 {tr("الكمية"), 0.9, Align::Center},
                 {tr("الوحدة"), 1},
                 {tr("افرادي"), 1.1, Align::Center},
                 {tr("المجموع"), 1.3, Align::Center}};
    // Under a line in another currency, its amount at the rate; under a line with a
    // discount, what the discount takes off: the figures of the "المجموع" column, with
    // the bill's discounts below, add up to the total.
    for (const InvoicePrintLine& l : d.lines) {
        Row row{{l.material, l.amount, l.unit, l.price, l.lineAmount}, {}};
        // A currency rate of exactly 1 counts as local money and adds no sub-row; otherwise
        // localAmount goes into the last column, under the line's own total.
        if (l.currencyRate != 1)
            row.subRows.append(QVariantList{QString(tr("سعر الصرف") + u' ' + readableNumber(l.currencyRate)),
                                            QVariant(), QVariant(), QVariant(), l.localAmount});
        if (l.discount != 0)
            row.subRows.append(QVariantList{QString(tr("حسم") + u' ' + readableNumber(l.discount) + QStringLiteral(" %")),
                                            QVariant(), QVariant(), QVariant(), -l.discountAmount});
        r.rows().append(row);
    }
    Style label = Style::label();
    label.scale = 1.05;
    // The sum and the bill's discounts print only when one of those discounts is nonzero;
    // otherwise the total follows the lines directly.
    if (d.percentOff != 0 || d.discount != 0) {
        r.summary.append(Line{Cell(tr("المجموع"), 1, label), Cell(d.linesNet, 1, label)});
        if (d.percentOff != 0)
            r.summary.append(Line{Cell(QString(tr("حسم مئوي") + u' ' + readableNumber(d.percentDiscount) +
                                               QStringLiteral(" %")), 1, label),
                                  Cell(-d.percentOff, 1, label)});
        if (d.discount != 0) r.summary.append(Line{Cell(tr("حسم"), 1, label), Cell(-d.discount, 1, label)});
    }
    Line total = totalLine(d, 1.15);
    total.cells.removeLast();
    // The 1 mm gap separates the total only from summary lines printed above it.
    total.gapBeforeMm = r.summary.isEmpty() ? 0 : 1;
    r.summary.append(total);
    return r;
}

}  // namespace

Report invoiceReport(const InvoicePrintData& data, InvoiceLayout layout, const QDateTime& printedAt) {
    Report r;
    switch (layout) {
        case InvoiceLayout::FullPage: r = fullPage(data); break;
        case InvoiceLayout::Receipt: r = receipt(data, printedAt); break;
        case InvoiceLayout::NumberedLines: r = numberedLines(data); break;
    }
    r.title = data.title + QStringLiteral(" ") + data.number;
    // brandBox is read after the layout has built r; the receipt clears it, so only the other
    // layouts get the print time.
    if (r.brandBox) r.printedAt = printedAt;
    return r;
}

}  // namespace tavrix::print
