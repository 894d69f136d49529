/*
 * Turns an invoice to and from its JSON form and guards the reading side. parseInvoiceJson checks
 * the file's size and object count before Qt parses it. invoiceFromJson then lays the JSON's
 * header fields over the stored draft, or over a fresh one, and rebuilds the lines through
 * lineFromJson. invoiceToJson writes the same shape back, adding a computed total. The json_fields
 * readers share one rule: an absent or null key yields the caller's fallback, while a present key
 * of the wrong type or out of bounds throws UserError naming the key and where it sits.
 */
#include "trading/InvoiceJson.h"

#include "core/InputLimits.h"
#include "trading/JsonFields.h"

#include "core/Numbers.h"
#include "trading/InvoiceTotals.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <cmath>

namespace tavrix {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("InvoiceJson", text); }

// An invalid QDate is written as JSON null, which dateField on reading treats as absent.
QJsonValue dateValue(const QDate& d) { return d.isValid() ? QJsonValue(formatDate(d)) : QJsonValue(); }

}  // namespace

// The readers of JSON fields every document form shares (trading/JsonFields.h).
namespace json_fields {

// Declared noreturn so the readers below can end with a call to it instead of a return; `where`
// follows the key in the message, for example a line's "في السطر 3".
[[noreturn]] void badField(const QString& where, const QString& key) {
    throw UserError(tr("قيمة غير صالحة للحقل \"%1\" %2").arg(key, where));
}

// Any key outside `known` throws at once, so a misspelt field is refused rather than dropped; only
// the first unknown key met in the object's iteration is named.
void refuseUnknown(const QJsonObject& o, const QSet<QString>& known, const QString& where) {
    for (auto it = o.begin(); it != o.end(); ++it)
        if (!known.contains(it.key())) throw UserError(tr("حقل غير معروف \"%1\" %2").arg(it.key(), where));
}

// A key holding JSON null counts as absent, so "price": null takes the fallback just as a missing
// key does.
bool present(const QJsonObject& o, const QString& key) {
    return o.contains(key) && !o.value(key).isNull();
}

// Accepts a finite JSON number or a string that parseNumber reads, so "12.5" and 12.5 give the
// same value; booleans, arrays, objects and unreadable strings throw, and the fallback is returned
// unchecked.
double numberField(const QJsonObject& o, const QString& key, double fallback, const QString& where) {
    if (!present(o, key)) return fallback;
    const QJsonValue v = o.value(key);
    if (v.isDouble() && std::isfinite(v.toDouble())) return v.toDouble();
    if (v.isString()) {
        if (const auto n = parseNumber(v.toString())) return *n;
    }
    badField(where, key);
}

// A figure within the bounds of its kind; the message names the JSON field.
double figureField(const QJsonObject& o, const QString& key, double fallback, const QString& where,
                   NumberKind kind) {
    // The fallback also passes through checkNumber, so a fallback outside the kind's bounds is
    // refused as well.
    const double v = numberField(o, key, fallback, where);
    checkNumber(kind, v, QStringLiteral("\"%1\" %2").arg(key, where));
    return v;
}

int wholeField(const QJsonObject& o, const QString& key, int fallback, const QString& where) {
    const double v = numberField(o, key, fallback, where);
    // Fractions, negatives and values above the int range are refused before the cast: 2.5, -1 and
    // 3e9 all throw, while 7.0 gives 7.
    if (v != std::floor(v) || v < 0 || v > 2147483647.0) badField(where, key);
    return int(v);
}

Guid guidField(const QJsonObject& o, const QString& key, const Guid& fallback, const QString& where) {
    if (!present(o, key)) return fallback;
    const QJsonValue v = o.value(key);
    if (!v.isString()) badField(where, key);
    // An empty or blank string clears the key to Guid() even when the fallback holds one; any
    // other text must read as a non-null Guid.
    if (v.toString().trimmed().isEmpty()) return Guid();
    const Guid g = Guid::fromText(v.toString());
    if (g.isNull()) badField(where, key);
    return g;
}

// Text, or (where `wholeNumbers`, as a document number) a whole number written as
// one: a number too large to be written exactly is refused rather than stored as
// something else.
QString textField(const QJsonObject& o, const QString& key, const QString& fallback, const QString& where,
                  bool wholeNumbers) {
    if (!present(o, key)) return fallback;
    const QJsonValue v = o.value(key);
    if (v.isString()) return v.toString();
    constexpr double kExactWhole = 9007199254740992.0;  // 2^53
    // Only a whole number below 2^53 is turned into text, so 123 becomes "123". 12.5, 1e16 or any
    // number when wholeNumbers is false gets the message asking for quotes, and booleans, arrays
    // and objects get the generic badField.
    if (wholeNumbers && v.isDouble() && v.toDouble() == std::floor(v.toDouble()) &&
        std::fabs(v.toDouble()) < kExactWhole)
        return QString::number(qint64(v.toDouble()));
    if (v.isDouble())
        throw UserError(tr("الحقل \"%1\" %2 نص وليس رقماً: اكتبه بين علامتي تنصيص").arg(key, where));
    badField(where, key);
}

std::optional<QDate> dateField(const QJsonObject& o, const QString& key, const QString& where) {
    // Absent, null, empty or blank all give nullopt, so callers using value_or keep their current
    // date.
    if (!present(o, key)) return std::nullopt;
    const QJsonValue v = o.value(key);
    if (!v.isString()) badField(where, key);
    const QString text = v.toString().trimmed();
    if (text.isEmpty()) return std::nullopt;
    // The whole text is the date: "2026-02-28garbage" is not 2026-02-28.
    const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        throw UserError(tr("الحقل \"%1\" %2 ليس تاريخاً بالشكل YYYY-MM-DD: \"%3\"")
                            .arg(key, where, text.left(40)));
    return d;
}

}  // namespace json_fields

namespace {

using namespace json_fields;

// `position` is the line's 1-based place in the array; it is used in the messages and as the row
// number when "num" is absent.
InvoiceLine lineFromJson(const QJsonObject& o, int position) {
    static const QSet<QString> known = {
        QStringLiteral("guid"),    QStringLiteral("num"),      QStringLiteral("matguid"),
        QStringLiteral("unitguid"), QStringLiteral("amount"),  QStringLiteral("price"),
        QStringLiteral("bdisc"),   QStringLiteral("depguid"),  QStringLiteral("guidcurr"),
        QStringLiteral("currval"), QStringLiteral("vald"),     QStringLiteral("geft")};
    const QString where = tr("في السطر %1").arg(position);
    refuseUnknown(o, known, where);
    InvoiceLine l;
    l.guid = guidField(o, QStringLiteral("guid"), {}, where);
    l.row = wholeField(o, QStringLiteral("num"), position, where);
    l.material = guidField(o, QStringLiteral("matguid"), {}, where);
    // A line must name both a material and a unit, while its depot, currency and key may be left
    // empty.
    if (l.material.isNone()) throw UserError(tr("السطر %1 بلا مادة (\"matguid\")").arg(position));
    l.unit = guidField(o, QStringLiteral("unitguid"), {}, where);
    if (l.unit.isNone()) throw UserError(tr("السطر %1 بلا وحدة (\"unitguid\")").arg(position));
    l.amount = figureField(o, QStringLiteral("amount"), 0, where, NumberKind::Quantity);
    l.price = figureField(o, QStringLiteral("price"), 0, where, NumberKind::Amount);
    l.discount = figureField(o, QStringLiteral("bdisc"), 0, where, NumberKind::Amount);
    l.depot = guidField(o, QStringLiteral("depguid"), {}, where);
    l.currency = guidField(o, QStringLiteral("guidcurr"), {}, where);
    l.rate = figureField(o, QStringLiteral("currval"), 1, where, NumberKind::Rate);
    l.validity = dateField(o, QStringLiteral("vald"), where);
    l.gift = wholeField(o, QStringLiteral("geft"), 0, where);
    // The gift is first read as a non-negative whole number, then held to the same bounds as a
    // quantity.
    checkNumber(NumberKind::Quantity, l.gift, QStringLiteral("\"geft\" ") + where);
    return l;
}

}  // namespace

// Gathers each line's amount, price, rate and discount and hands them, with the header's percent
// and amount discounts, to billTotal, the same function InvoiceLines::billTotal uses for the grid.
double documentTotal(const LoadedInvoice& doc) {
    QList<LineFigures> figures;
    for (const LoadedLine& l : doc.lines)
        figures << LineFigures{l.line.amount, l.line.price, l.line.rate, l.line.discount};
    return billTotal(figures, doc.draft.discountPercent, doc.draft.discountAmount);
}

QJsonObject invoiceToJson(const LoadedInvoice& doc) {
    const InvoiceDraft& d = doc.draft;
    QJsonArray lines;
    for (const LoadedLine& loaded : doc.lines) {
        const InvoiceLine& l = loaded.line;
        // A line without its own depot is written with the header's depot, and a null currency is
        // written as Guid::zero().
        lines.append(QJsonObject{
            {QStringLiteral("guid"), l.guid.text()},
            {QStringLiteral("num"), l.row},
            {QStringLiteral("matguid"), l.material.text()},
            {QStringLiteral("unitguid"), l.unit.text()},
            {QStringLiteral("amount"), l.amount},
            {QStringLiteral("price"), l.price},
            {QStringLiteral("bdisc"), l.discount},
            {QStringLiteral("depguid"), (l.depot.isNone() ? d.depot : l.depot).text()},
            {QStringLiteral("guidcurr"), (l.currency.isNull() ? Guid::zero() : l.currency).text()},
            {QStringLiteral("currval"), l.rate},
            {QStringLiteral("vald"), l.validity ? QJsonValue(formatDate(*l.validity)) : QJsonValue()},
            {QStringLiteral("geft"), l.gift},
        });
    }
    // "num", "typef" and "userguid" come from the loaded document rather than the draft, and
    // "removed" is always written as an empty array.
    return QJsonObject{
        {QStringLiteral("kind"), kindName(d.kind)},
        {QStringLiteral("guid"), d.guid.text()},
        {QStringLiteral("ordernum"), d.number.value_or(QString())},
        {QStringLiteral("num"), doc.num},
        {QStringLiteral("typef"), doc.typef},
        {QStringLiteral("cguid"), d.counterparty.text()},
        {QStringLiteral("depguid"), d.depot.text()},
        {QStringLiteral("chdate"), dateValue(d.date)},
        {QStringLiteral("tdate"), dateValue(d.orderDate)},
        {QStringLiteral("valdate"), dateValue(d.validDate)},
        {QStringLiteral("typepay"), d.payment},
        {QStringLiteral("bdisc"), d.discountPercent},
        {QStringLiteral("pr"), d.discountAmount},
        {QStringLiteral("po"), d.po},
        {QStringLiteral("notes"), d.notes},
        {QStringLiteral("userguid"), doc.user.text()},
        {QStringLiteral("total"), documentTotal(doc)},
        {QStringLiteral("lines"), lines},
        {QStringLiteral("removed"), QJsonArray()},
    };
}

// Starting from a copy of the stored draft means each header key the JSON leaves out or sets to
// null keeps its stored value; without a stored draft, every absent key keeps the InvoiceDraft
// default.
InvoiceDraft invoiceFromJson(const QJsonObject& o, const std::optional<LoadedInvoice>& stored) {
    static const QSet<QString> known = {
        QStringLiteral("kind"),    QStringLiteral("guid"),    QStringLiteral("ordernum"),
        QStringLiteral("num"),     QStringLiteral("typef"),   QStringLiteral("cguid"),
        QStringLiteral("depguid"), QStringLiteral("chdate"),  QStringLiteral("tdate"),
        QStringLiteral("valdate"), QStringLiteral("typepay"), QStringLiteral("bdisc"),
        QStringLiteral("pr"),      QStringLiteral("po"),      QStringLiteral("notes"),
        QStringLiteral("userguid"), QStringLiteral("ch"),     QStringLiteral("lines"),
        QStringLiteral("removed"), QStringLiteral("total")};
    const QString where = tr("في المستند");
    // "num", "typef", "userguid", "ch" and "total" pass this check but none of them is read below,
    // so a "total" in a file changes nothing.
    refuseUnknown(o, known, where);

    InvoiceDraft d = stored ? stored->draft : InvoiceDraft{};
    if (present(o, QStringLiteral("kind"))) {
        if (!o.value(QStringLiteral("kind")).isString())
            throw UserError(tr("نوع المستند (\"kind\") يكتب نصاً بين علامتي تنصيص: purchase, sale, "
                               "sales-return, purchase-return, opening-stock"));
        const auto kind = kindFromName(o.value(QStringLiteral("kind")).toString());
        // Only kinds entered by hand or orders are accepted; a name kindFromName knows but that
        // fails this test is reported as unknown, like an unreadable one.
        if (!kind || !(isEnteredByHand(*kind) || isOrder(*kind)))
            throw UserError(tr("نوع المستند غير معروف: \"%1\" (purchase, sale, sales-return, "
                               "purchase-return, opening-stock, purchase-order, sales-order)")
                                .arg(o.value(QStringLiteral("kind")).toString()));
        d.kind = *kind;
    } else if (!stored) {
        throw UserError(tr("ادخل نوع المستند (\"kind\")"));
    }
    // The document key always comes from the stored draft; the JSON's "guid" is not read in this
    // function.
    if (stored) d.guid = stored->draft.guid;
    // A present "ordernum" may be a whole JSON number, which is written as its digits; an absent
    // one keeps the stored number or, for a new document, leaves none.
    if (present(o, QStringLiteral("ordernum")))
        d.number = textField(o, QStringLiteral("ordernum"), {}, where, true);
    else if (!stored)
        d.number.reset();
    d.counterparty = guidField(o, QStringLiteral("cguid"), d.counterparty, where);
    d.depot = guidField(o, QStringLiteral("depguid"), d.depot, where);
    // Dates can be set but not cleared here: an empty or null date keeps the current one through
    // value_or.
    d.date = dateField(o, QStringLiteral("chdate"), where).value_or(d.date);
    d.orderDate = dateField(o, QStringLiteral("tdate"), where).value_or(d.orderDate);
    d.validDate = dateField(o, QStringLiteral("valdate"), where).value_or(d.validDate);
    d.payment = wholeField(o, QStringLiteral("typepay"), d.payment, where);
    // wholeField lets any non-negative int through, so a payment type such as 2 is refused here.
    if (d.payment != 0 && d.payment != 1) badField(where, QStringLiteral("typepay"));
    d.discountPercent = figureField(o, QStringLiteral("bdisc"), d.discountPercent, where, NumberKind::Amount);
    d.discountAmount = figureField(o, QStringLiteral("pr"), d.discountAmount, where, NumberKind::Amount);
    d.po = figureField(o, QStringLiteral("po"), d.po, where, NumberKind::Amount);
    d.notes = textField(o, QStringLiteral("notes"), d.notes, where);

    // A present "lines" array replaces all lines, even when it is empty; without it, a stored
    // document keeps its lines.
    if (present(o, QStringLiteral("lines"))) {
        if (!o.value(QStringLiteral("lines")).isArray()) badField(where, QStringLiteral("lines"));
        d.lines.clear();
        const QJsonArray lines = o.value(QStringLiteral("lines")).toArray();
        if (lines.size() > limits::kMaxDocumentLines)
            throw UserError(tr("عدد اسطر المستند %1 اكبر من المسموح (%2)")
                                .arg(lines.size())
                                .arg(limits::kMaxDocumentLines));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (!lines[i].isObject()) badField(tr("في السطر %1").arg(i + 1), QStringLiteral("lines"));
            d.lines << lineFromJson(lines[i].toObject(), int(i + 1));
        }
    }
    // Removed keys are never carried over from the stored draft: only those listed in this JSON
    // remain, and each must be a string that reads as a non-null Guid.
    d.removed.clear();
    if (present(o, QStringLiteral("removed"))) {
        if (!o.value(QStringLiteral("removed")).isArray()) badField(where, QStringLiteral("removed"));
        for (const QJsonValue& v : o.value(QStringLiteral("removed")).toArray()) {
            const Guid g = v.isString() ? Guid::fromText(v.toString()) : Guid();
            if (g.isNull()) badField(where, QStringLiteral("removed"));
            d.removed << g;
        }
    }
    return d;
}

QJsonObject parseInvoiceJson(const QByteArray& bytes, const QString& source) {
    // The size limit is reported in whole megabytes, by integer division.
    if (bytes.size() > limits::kMaxDocumentFileBytes)
        throw UserError(tr("الملف %1 اكبر من حجم المستند المسموح (%2 ميغابايت)")
                            .arg(source)
                            .arg(limits::kMaxDocumentFileBytes / (1024 * 1024)));
    // Count the objects (the document and its lines) before building any of them, so a
    // file of a million lines is refused without being read into memory as JSON.
    qsizetype objects = 0;
    // The scan tracks whether it is inside a JSON string, so braces in text such as notes are not
    // counted; a backslash skips the next byte, so an escaped quote does not end the string.
    bool inString = false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' && ++objects > limits::kMaxDocumentLines + 1) {
            throw UserError(tr("الملف %1 فيه اكثر من %2 سطر: قسمه على عدة مستندات")
                                .arg(source)
                                .arg(limits::kMaxDocumentLines));
        }
    }
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        throw UserError(tr("الملف %1 ليس بصيغة JSON صحيحة عند الموضع %2: %3")
                            .arg(source)
                            .arg(error.offset)
                            .arg(error.errorString()));
    // Valid JSON that is an array or a single value is refused with a message naming which of the
    // two it was.
    if (!json.isObject())
        throw UserError(tr("الملف %1 لا يحوي مستنداً: يجب ان يكون كائن JSON واحداً بين { و }، لا %2")
                            .arg(source, json.isArray() ? tr("مصفوفة [ ]") : tr("قيمة مفردة")));
    return json.object();
}

}  // namespace tavrix
