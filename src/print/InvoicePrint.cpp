/*
 * Reads one stored invoice and its lines into the InvoicePrintData that the print layouts format.
 * One query gives the head (kind, numbers, counterparty, payment, discounts, notes), and a second
 * query gives the lines with their material, unit and depot names. Every amount is first worked
 * out in the document's own figures, the way the bill total is computed. Only then is it
 * multiplied by the print's rate, which conversionRate derives from the notes.
 */
#include "print/InvoicePrint.h"

#include "accounts/AccountBalance.h"
#include "core/Database.h"
#include "core/Numbers.h"
#include "core/UserError.h"
#include "trading/InvoiceTotals.h"

#include <QCoreApplication>
#include <QSqlQuery>

namespace tavrix::print {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("InvoicePrint", text); }

QString titleOf(DocumentKind kind, int side) {
    if (kind == DocumentKind::OpeningStock) return tr("بضاعة اول مدة");
    return side == 0 ? tr("فاتورة مشتريات") : tr("فاتورة مبيعات");
}

// The counterparty as the invoice window shows it after loading the document.
QString counterpartyOf(DocumentKind kind, const QString& accountName) {
    switch (kind) {
        case DocumentKind::OpeningStock: return tr("بضاعة اول مدة");
        case DocumentKind::SalesReturn: return tr("مرتجع مبيع");
        case DocumentKind::PurchaseReturn: return tr("مرتجع شراء");
        default: return accountName;
    }
}

QString paymentOf(int typepay) {
    if (typepay == 0) return tr("نقدي");
    if (typepay == 1) return tr("آجل");
    return QString();
}

}  // namespace

namespace invoice_text {
QString mustSave() { return tr("يجب حفظ الفاتورة"); }
QString noLines() { return tr("فاتورة من دون اقلام"); }
QString notesNotANumber() { return tr("الملاحظة يجب ان تكون رقم في هذه الطباعة"); }
QString notFound() { return tr("الفاتورة غير موجودة"); }
}  // namespace invoice_text

// Blank or whitespace-only notes give no rate without being parsed; anything else is left to
// parseNumber.
std::optional<double> conversionRate(const QString& notes) {
    if (notes.trimmed().isEmpty()) return std::nullopt;
    return parseNumber(notes);
}

InvoicePrintData loadInvoicePrint(Database& db, const Guid& document, const StoreInfo& store,
                                  double rate) {
    QSqlQuery head = db.exec(
        QStringLiteral("SELECT a.typef, a.num, a.ordernum, a.cguid, a.ch, a.typepay, a.bdisc, a.pr, "
                       "a.notes, c.cname, d.dname FROM Au00 a "
                       "LEFT JOIN Customer00 c ON c.guid = a.cguid "
                       "LEFT JOIN Depot00 d ON d.guid = a.depGuid WHERE a.guid = ?"),
        {document});
    if (!head.next()) throw UserError(invoice_text::notFound());

    InvoicePrintData data;
    data.document = document;
    data.rate = rate;
    data.store = store;
    // Any typef other than 0 becomes side 1, which titleOf and the balance kind below rely on.
    data.side = head.value(0).toInt() == 0 ? 0 : 1;
    const Guid counterparty = Guid::fromText(head.value(3).toString());
    const QString notes = head.value(8).toString().trimmed();
    data.kind = classifyDocument(head.value(0).toInt(), counterparty, head.value(4).toInt(),
                                 head.value(1).toInt(), notes);
    data.title = titleOf(data.kind, data.side);
    // Opening stock always prints the number -1; other documents print their ordernum, not num.
    data.number = data.kind == DocumentKind::OpeningStock ? QStringLiteral("-1")
                                                           : head.value(2).toString().trimmed();
    data.counterparty = counterpartyOf(data.kind, head.value(9).toString().trimmed());
    data.depot = head.value(10).toString().trimmed();
    data.payment = paymentOf(head.value(5).toInt());
    data.percentDiscount = head.value(6).toDouble();
    // The stored discount stays unconverted because billTotal below works on document figures;
    // only data.discount is multiplied by rate.
    const double discount = head.value(7).toDouble();
    data.discount = discount * rate;
    data.notes = notes.isEmpty() ? QStringLiteral(".") : notes;

    // The lines in their order, with the names the print shows, in one statement.
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT p.amount, p.price, p.bdisc, p.geft, p.currval, p.unitguid, m.matname, "
                       "m.u1guid, m.u2guid, m.u3guid, m.unit1, m.unit2, m.unit3, d.dname "
                       "FROM pu00 p LEFT JOIN mat00 m ON m.guid = p.matguid "
                       "LEFT JOIN Depot00 d ON d.guid = p.depGuid WHERE p.pguid = ? "
                       "ORDER BY p.num, p.guid"),
        {document});
    QList<LineFigures> bill;
    while (q.next()) {
        InvoicePrintLine line;
        line.number = int(data.lines.size()) + 1;
        line.amount = q.value(0).toDouble();
        const double price = q.value(1).toDouble();
        line.price = price * rate;
        line.lineAmount = line.price * line.amount;
        line.discount = q.value(2).toDouble();
        line.gift = q.value(3).toDouble();
        line.material = q.value(6).toString().trimmed();
        const Guid unit = Guid::fromText(q.value(5).toString());
        // The unit guid is compared with the material's three unit guids (columns 7 to 9), and the
        // name is taken from the unit column at the same offset (10 to 12). A null or unmatched
        // guid leaves the unit empty.
        for (int u = 0; u < 3 && !unit.isNull(); ++u) {
            if (unit == Guid::fromText(q.value(7 + u).toString())) {
                line.unit = q.value(10 + u).toString().trimmed();
                break;
            }
        }
        line.depot = q.value(13).toString().trimmed();
        // An empty rate counts as 1 in the bill total, as in the invoice window.
        line.currencyRate = q.value(4).isNull() ? 1.0 : q.value(4).toDouble();
        // bill keeps the unconverted price, so lineNet and billTotal work on stored figures and
        // rate is applied only afterwards.
        bill.append({line.amount, price, line.currencyRate, line.discount});
        // Every figure is a sum or difference of amounts of three decimals: rounded to
        // three decimals, it prints without the noise of binary fractions.
        const double net = lineNet(bill.last());
        const double local = lineTotal(line.amount, price) * line.currencyRate;
        line.net = net * rate;
        line.localAmount = roundHalfEven(local, 3) * rate;
        // What the discount takes off is the line's total at its currency rate less its net,
        // rounded to three decimals. For example, a total of 30 and a net of 27 give 3, which is
        // then multiplied by rate.
        line.discountAmount = roundHalfEven(local - net, 3) * rate;
        data.lines.append(line);
    }
    // The same figures as the bill total, step by step, so that a print can show how
    // the lines come to the total.
    double sum = 0;
    for (const LineFigures& l : bill) sum += lineNet(l);
    sum = roundHalfEven(sum, 3);
    data.linesNet = sum * rate;
    // With a zero amount discount, billTotal applies only the percent discount, so its gap to the
    // rounded sum of nets is what the percent takes off.
    data.percentOff = roundHalfEven(sum - tavrix::billTotal(bill, data.percentDiscount, 0), 3) * rate;
    data.billTotal = tavrix::billTotal(bill, data.percentDiscount, discount) * rate;

    // Purchases (side 0) take the supplier's balance, and sales take the customer's.
    const AccountKind kind = data.side == 0 ? AccountKind::Supplier : AccountKind::Customer;
    data.remaining = AccountBalances(db).balance(kind, counterparty).rounded() * rate;
    return data;
}

}  // namespace tavrix::print
