/*
 * Builds printable reports for a customer or supplier account. The account statement is laid out
 * from statement data prepared elsewhere. The payment sheet is loaded from the database first,
 * then laid out by paymentSheetReport, which does no reading of its own. Both reports are A4
 * portrait and stamped with the current time.
 */
#include "print/AccountReports.h"

#include <QCoreApplication>
#include <QSqlQuery>

#include "core/Database.h"
#include "core/Numbers.h"
#include "core/Transaction.h"

namespace tavrix::print {

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("AccountReports", text);
}

// This is a label style, bold unless asked otherwise. The statement header uses it for the red
// invoice kinds and the blue balance.
Style coloured(QColor color, bool bold = true) {
    Style s = Style::label();
    s.bold = bold;
    s.color = color;
    return s;
}

// The widths of the statement's six columns, shared by the payment lines.
constexpr qreal kNumber = 1.1, kSide = 1, kPay = 1, kValue = 1.4, kDate = 1.2, kBalance = 1.4;

}  // namespace

QString accountKindText(AccountKind kind) {
    // Any kind other than Customer prints as a supplier.
    return kind == AccountKind::Customer ? tr("زبون") : tr("مورد");
}

Report accountStatementReport(const AccountStatementData& s) {
    Report r;
    r.title = tr("كشف حساب");
    r.page = Paper::a4Portrait();
    r.printedAt = QDateTime::currentDateTime();
    r.header.append(textLine(tr("كشف حساب"), Style::title()));
    r.header.append(
        fieldLine({field(tr("الاسم"), s.name), field(tr("نوع الحساب"), accountKindText(s.kind))}));
    r.header.append(fieldLine({field(tr("من تاريخ"), s.from), field(tr("حتى تاريخ"), s.to)}));
    // "نقدي" / "آجل": the chosen kinds in red; a kind not chosen is left out.
    const bool cash = s.invoices != StatementInvoices::Credit,
               credit = s.invoices != StatementInvoices::Cash;
    // The cash cell shows unless only credit invoices were chosen, and the credit cell unless only
    // cash; the slash shows only when both show. The widths 1 + 0.5 + 0.15 + 0.5 + 3.45 = 5.6
    // match the 2 + 1.6 + 2 of the balance lines below.
    Line kinds{Cell(tr("الفواتير"), 1, Style::label()),
               Cell(cash ? tr("نقدي") : QString(), 0.5, coloured(Qt::red)),
               Cell(cash && credit ? QStringLiteral("/") : QString(), 0.15, coloured(Qt::red)),
               Cell(credit ? tr("آجل") : QString(), 0.5, coloured(Qt::red)), Cell(QString(), 3.45)};
    r.header.append(kinds);
    // The balance is rounded to three decimals with ties to even; the opening balance on the next
    // line is printed as given.
    r.header.append(Line{Cell(tr("المبالغ المترتبة حتى تاريخة"), 2, Style::label()),
                         Cell(roundHalfEven(s.balance, 3), 1.6, coloured(Qt::blue)),
                         Cell(QString(), 2)});
    r.header.append(Line{Cell(tr("رصيد افتتاحي"), 2, Style::label()), Cell(s.opening, 1.6),
                         Cell(QString(), 2)});

    // The six column widths add up to 7.1.
    r.columns = {
        {tr("رقم الفاتورة"), kNumber, Align::Center}, {tr("بيع/شراء"), kSide, Align::Center},
        {tr("نوع الدفع"), kPay, Align::Center},       {tr("القيمة"), kValue, Align::Center},
        {tr("التاريخ"), kDate, Align::Center},        {tr("الرصيد"), kBalance, Align::Center}};
    r.headingsInGroups = true;
    r.hideHeadingsOfEmptyGroups = true;
    Group invoices;
    // A nonzero side prints as a sale and zero as a purchase; a nonzero typepay prints as credit
    // and zero as cash.
    for (const StatementEntry& e : s.listedInvoices())
        invoices.rows.append(
            Row{{e.num, e.side != 0 ? tr("بيع") : tr("شراء"),
                 e.typepay != 0 ? tr("آجل") : tr("نقدي"), e.value, e.date, e.balance}});
    // The invoice group is appended even when no invoices were listed.
    r.groups.append(invoices);

    const QList<StatementEntry> payments = s.payments();
    if (!payments.isEmpty()) {
        Group paid;
        Style heading = Style::title();
        heading.scale = 1.2;
        heading.color = Qt::red;
        paid.heading.append(textLine(tr("تحصيل دفعات"), heading));
        paid.heading.last().gapBeforeMm = 4;
        // rest = 1.1 + 1 + 1 = 3.1, so each payment line's 1.4 + 1.2 + 1.4 + 3.1 fills the same
        // 7.1 width as the statement's columns.
        const qreal rest = kNumber + kSide + kPay;
        paid.heading.append(Line{Cell(tr("قيمة الدفعة"), kValue, Style::heading()),
                                 Cell(tr("تاريخ الدفعة"), kDate, Style::heading()),
                                 Cell(tr("الرصيد"), kBalance, Style::heading()),
                                 Cell(QString(), rest)});
        Style centred = Style::centered();
        centred.frame = true;
        // The payment lines go into the group's footer rather than its rows, so the group's rows
        // stay empty.
        for (const StatementEntry& e : payments)
            paid.footer.append(Line{Cell(e.value, kValue, centred), Cell(e.date, kDate, centred),
                                    Cell(e.balance, kBalance, centred), Cell(QString(), rest)});
        r.groups.append(paid);
    }
    return r;
}

PaymentSheet loadPaymentSheet(Database& db, AccountKind kind, const Guid& account,
                              const QString& shopName) {
    // Holding one read snapshot means the name, the figures and the payment list all come from the
    // same state of the database.
    ReadSnapshot snapshot(db);
    PaymentSheet sheet;
    sheet.shopName = shopName;
    sheet.kind = kind;
    // The name is looked up in Customer00 whichever kind the account is; an unknown key yields an
    // empty name.
    sheet.accountName =
        db.scalar(QStringLiteral("SELECT cname FROM Customer00 WHERE guid = ?"), {account})
            .toString()
            .trimmed();
    sheet.figures = paymentFigures(db, kind, account);
    sheet.payments = PaymentStore(db).list(account);
    return sheet;
}

Report paymentSheetReport(const PaymentSheet& sheet) {
    Report r;
    r.title = tr("تفصيل الدفعات");
    r.page = Paper::a4Portrait();
    r.printedAt = QDateTime::currentDateTime();
    if (!sheet.shopName.isEmpty()) r.header.append(textLine(sheet.shopName, Style::title()));
    r.header.append(Line{Cell(accountKindText(sheet.kind), 1, Style::label()),
                         Cell(tr("اسم العميل"), 1, Style::label()), Cell(sheet.accountName, 4)});
    // Labels kept to one line, the figures beside them.
    r.header.append(fieldLine({field(tr("اجمالي المبالغ"), sheet.figures.total, 1.7, 1.2),
                               field(tr("المبالغ المدفوعة"), sheet.figures.paid, 1.7, 1.2),
                               field(tr("المبلغ المتبقي"), sheet.figures.remaining, 1.7, 1.2)}));
    Style title = Style::title();
    title.scale = 1.3;
    title.underline = true;
    r.header.append(textLine(tr("تفصيل الدفعات"), title));
    r.header.last().gapBeforeMm = 2;
    // The serial cell is passed as an empty QVariant on every row, leaving the number to this
    // column's Report counter.
    r.columns = {{tr("مسلسل"), 0.6, Align::Center, Column::Counter::Report},
                 {tr("قيمة الدفعة"), 1.5, Align::Center},
                 {tr("التاريخ"), 1.2, Align::Center}};
    for (const Payment& p : sheet.payments) r.rows().append(Row{{QVariant(), p.amount, p.date}});
    return r;
}

}  // namespace tavrix::print
