/*
 * Converts a repair card between JSON and the card structures for the command line. cardFromJson
 * first refuses any field name it does not know. It then starts from the stored card or a fresh
 * one and overlays each present field through small readers, which throw UserError naming the
 * field. cardToJson writes a loaded card back out and recomputes the parts, wages and total
 * figures with cardTotals.
 */
#include "maintenance/CardJson.h"

#include "core/Numbers.h"
#include "core/UserError.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QSet>

namespace tavrix {

namespace {

QString tr(const char* s) { return QCoreApplication::translate("CardJson", s); }

// Every reader reports through here, so each message names the offending field; it never returns.
[[noreturn]] void bad(const QString& key, const QString& what) {
    throw UserError(tr("الحقل \"%1\" في ملف البطاقة: %2").arg(key, what));
}

// `where` is put before the key in the message (for example "convpart."), so an unknown field
// inside a line shows which list it came from.
void onlyKnown(const QJsonObject& o, const QSet<QString>& known, const QString& where) {
    for (auto it = o.begin(); it != o.end(); ++it)
        if (!known.contains(it.key())) bad(where + it.key(), tr("حقل غير معروف"));
}

// An absent field keeps the fallback, and null or a blank string clears the key to nothing. Any
// other value is turned into a key through Guid::fromText only when it is a string, and a null
// result is refused.
Guid key(const QJsonObject& o, const QString& name, const Guid& fallback) {
    if (!o.contains(name)) return fallback;
    const QJsonValue v = o.value(name);
    if (v.isNull() || (v.isString() && v.toString().trimmed().isEmpty())) return {};
    const Guid g = v.isString() ? Guid::fromText(v.toString()) : Guid();
    if (g.isNull()) bad(name, tr("ليس مفتاحاً"));
    return g;
}

// Figures stay as text so the save's own parsing decides whether they are valid numbers. A JSON
// number is formatted with formatNumber, a string passes unchecked, and anything else, null
// included, is refused.
QString figure(const QJsonObject& o, const QString& name, const QString& fallback) {
    if (!o.contains(name)) return fallback;
    const QJsonValue v = o.value(name);
    if (v.isDouble()) return formatNumber(v.toDouble());
    if (v.isString()) return v.toString();
    bad(name, tr("ليس رقماً"));
}

// Null clears the text, while numbers and other non-strings are refused rather than converted.
QString textOf(const QJsonObject& o, const QString& name, const QString& fallback) {
    if (!o.contains(name)) return fallback;
    const QJsonValue v = o.value(name);
    if (v.isNull()) return {};
    if (!v.isString()) bad(name, tr("يكتب نصاً بين علامتي تنصيص"));
    return v.toString();
}

// The value is read as text, and whatever parseDate does not accept as a valid date ends in
// UserError.
QDate dateOf(const QJsonObject& o, const QString& name, const QDate& fallback) {
    if (!o.contains(name)) return fallback;
    const QDate d = parseDate(o.value(name).toString());
    if (!d.isValid()) bad(name, tr("تاريخ بالشكل yyyy-MM-dd"));
    return d;
}

int whole(const QJsonObject& o, const QString& name, int fallback, int low, int high) {
    if (!o.contains(name)) return fallback;
    const QJsonValue v = o.value(name);
    const double d = v.toDouble(-1e300);
    if (!v.isDouble() || d != double(int(d)) || d < low || d > high)
        bad(name, tr("عدد صحيح من %1 الى %2").arg(low).arg(high));
    return int(d);
}

// A missing field also fails here, but callers only reach this after checking that the field is
// present.
QJsonArray arrayOf(const QJsonObject& o, const QString& name) {
    const QJsonValue v = o.value(name);
    if (!v.isArray()) bad(name, tr("قائمة بين قوسين مربعين"));
    return v.toArray();
}

// Each list entry must be an object; the error names the list, not the position.
QJsonObject entry(const QJsonValue& v, const QString& list) {
    if (!v.isObject()) bad(list, tr("كل سطر كائن بين قوسين {}"));
    return v.toObject();
}

// Unset keys print as the zero key's text, so these fields always hold a key string.
QString keyText(const Guid& g) { return g.isNull() ? Guid::zero().text() : g.text(); }

}  // namespace

// The order of steps matters. The draft is seeded first; the billing defaults then overwrite the
// parts category and wages account, even for a stored card; only after that do the JSON keys
// apply, so an explicit catguid or cguid wins over the defaults.
CardDraft cardFromJson(const QJsonObject& o, const std::optional<LoadedCard>& stored,
                       const BillingDefaults& defaults, int deliveryDays) {
    // With an empty prefix, unknown top-level fields are reported by their bare name.
    onlyKnown(o,
              {"guid", "guidcoustomer", "devguid", "markguid", "matguid", "guidproblem", "fromdate", "htime",
               "todate", "fdate", "typep", "workstat", "chclose", "disc", "wings", "depguid", "catguid", "cguid",
               "serials", "notes", "additional", "convpart", "charges"},
              {});
    CardDraft d;
    if (stored) {
        d = stored->draft;
    } else {
        // For a new card the promised date is fromDate plus deliveryDays. It is recomputed further
        // down when the JSON gives its own fromdate.
        d.toDate = d.fromDate.addDays(deliveryDays);
        d.depot = defaults.depot;
    }
    d.partsCategory = defaults.partsCategory;
    d.wagesAccount = defaults.wagesAccount;
    d.customer = key(o, "guidcoustomer", d.customer);
    d.device = key(o, "devguid", d.device);
    d.brand = key(o, "markguid", d.brand);
    d.model = key(o, "matguid", d.model);
    d.problem = key(o, "guidproblem", d.problem);
    d.depot = key(o, "depguid", d.depot);
    d.partsCategory = key(o, "catguid", d.partsCategory);
    d.wagesAccount = key(o, "cguid", d.wagesAccount);
    d.fromDate = dateOf(o, "fromdate", d.fromDate);
    // A new card given only fromdate gets todate = fromdate + deliveryDays. A stored card keeps
    // its stored todate even when fromdate changes.
    if (!stored && !o.contains("todate")) d.toDate = d.fromDate.addDays(deliveryDays);
    d.toDate = dateOf(o, "todate", d.toDate);
    d.deliveryDate = dateOf(o, "fdate", d.deliveryDate);
    if (o.contains("htime")) {
        // A non-string htime converts to empty text, which fails the HH:mm parse.
        const QTime t = QTime::fromString(o.value("htime").toString(), QStringLiteral("HH:mm"));
        if (!t.isValid()) bad("htime", tr("وقت بالشكل HH:mm"));
        d.time = t;
    }
    d.payment = whole(o, "typep", d.payment, 0, 1);
    // chclose is not carried over from the stored card: when it is absent it counts as 0, so every
    // save that should close the card must say so.
    d.close = whole(o, "chclose", 0, 0, 1) == 1;
    // Closing without an explicit workstat moves the state to 3; a given workstat wins, even when
    // closing. For example, {"chclose":1} on a card in state 2 stores state 3.
    d.workStat = whole(o, "workstat", d.close && !o.contains("workstat") ? 3 : d.workStat, 0, 3);
    d.discount = figure(o, "disc", d.discount);
    d.profit = figure(o, "wings", d.profit);
    d.serials = textOf(o, "serials", d.serials);
    d.notes = textOf(o, "notes", d.notes);

    // A given list replaces the stored one wholesale, and an empty array clears it. A line without
    // num takes its 1-based position, so the third entry gets 3.
    if (o.contains("additional")) {
        d.accessories.clear();
        const QJsonArray a = arrayOf(o, "additional");
        for (int i = 0; i < a.size(); ++i) {
            const QJsonObject e = entry(a[i], "additional");
            onlyKnown(e, {"guid", "num", "addname"}, QStringLiteral("additional."));
            // An accessory without a guid gets the empty key, which the save treats as a new row.
            d.accessories << CardAccessory{key(e, "guid", {}), whole(e, "num", i + 1, 1, 1000000),
                                           textOf(e, "addname", {})};
        }
    }
    if (o.contains("convpart")) {
        d.parts.clear();
        const QJsonArray a = arrayOf(o, "convpart");
        for (int i = 0; i < a.size(); ++i) {
            const QJsonObject e = entry(a[i], "convpart");
            onlyKnown(e, {"guid", "num", "matguid", "amount", "price"}, QStringLiteral("convpart."));
            CardPartLine p;
            // The line's guid ties it to the stored row to update; leaving it out gives the empty
            // key, and the save inserts a new row.
            p.guid = key(e, "guid", {});
            p.num = whole(e, "num", i + 1, 1, 1000000);
            p.material = key(e, "matguid", {});
            // The save would silently drop a part line with no material; here such a line is
            // refused instead.
            if (p.material.isNone()) bad("convpart.matguid", tr("ادخل المادة"));
            // A part without an amount counts as one piece, and a part without a price costs 0.
            p.amount = figure(e, "amount", QStringLiteral("1"));
            p.price = figure(e, "price", QStringLiteral("0"));
            d.parts << p;
        }
    }
    if (o.contains("charges")) {
        d.works.clear();
        const QJsonArray a = arrayOf(o, "charges");
        for (int i = 0; i < a.size(); ++i) {
            const QJsonObject e = entry(a[i], "charges");
            onlyKnown(e, {"guid", "num", "guidfane", "guidwork", "amount", "notes"}, QStringLiteral("charges."));
            CardWorkLine w;
            w.guid = key(e, "guid", {});
            w.num = whole(e, "num", i + 1, 1, 1000000);
            w.technician = key(e, "guidfane", {});
            w.work = key(e, "guidwork", {});
            w.wage = figure(e, "amount", QStringLiteral("0"));
            w.notes = textOf(e, "notes", {});
            d.works << w;
        }
    }
    return d;
}

// Text figures are parsed back to numbers, and text that does not parse prints as 0. The totals
// are recomputed from the draft, so tot1, tot2 and totall can differ from the stored tamount.
QJsonObject cardToJson(const LoadedCard& card) {
    const CardDraft& d = card.draft;
    QJsonArray accessories, parts, works;
    for (const CardAccessory& a : d.accessories)
        accessories.append(QJsonObject{{"guid", a.guid.text()}, {"num", a.num}, {"addname", a.name}});
    QList<BillingPart> billing;
    for (const CardPartLine& p : d.parts) {
        const double amount = parseNumber(p.amount).value_or(0), price = parseNumber(p.price).value_or(0);
        parts.append(QJsonObject{{"guid", p.guid.text()}, {"num", p.num}, {"matguid", keyText(p.material)},
                                 {"matname", p.name}, {"amount", amount}, {"price", price}});
        billing << BillingPart{p.material, amount, price, p.num};
    }
    QList<double> wages;
    for (const CardWorkLine& w : d.works) {
        const double wage = parseNumber(w.wage).value_or(0);
        works.append(QJsonObject{{"guid", w.guid.text()},       {"num", w.num},
                                 {"guidfane", keyText(w.technician)}, {"guidwork", keyText(w.work)},
                                 {"fname", w.technicianName},   {"wname", w.workName},
                                 {"amount", wage},              {"notes", w.notes}});
        wages << wage;
    }
    const double profit = parseNumber(d.profit).value_or(0);
    // The discount is read as a whole number through toInt, so non-integer text gives 0. The same
    // value feeds both the disc field and the totals.
    const int discount = d.discount.toInt();
    const CardTotals t = cardTotals(billing, wages, profit, discount);
    return QJsonObject{
        {"guid", d.guid.text()},
        {"num", card.num},
        {"guidcoustomer", keyText(d.customer)},
        {"cname", card.customerName},
        {"devguid", keyText(d.device)},
        {"markguid", keyText(d.brand)},
        {"matguid", keyText(d.model)},
        {"guidproblem", keyText(d.problem)},
        {"fromdate", formatDate(d.fromDate)},
        {"htime", d.time.toString(QStringLiteral("HH:mm"))},
        {"todate", formatDate(d.toDate)},
        {"fdate", formatDate(d.deliveryDate)},
        {"typep", d.payment},
        {"workstat", d.workStat},
        {"chclose", card.closed ? 1 : 0},
        {"disc", discount},
        {"wings", profit},
        {"depguid", keyText(d.depot)},
        {"serials", d.serials},
        {"notes", d.notes},
        {"tamount", card.storedTotal},
        {"guidbill", keyText(card.bill)},
        {"tot1", t.parts},
        {"tot2", t.wages},
        {"totall", t.total},
        {"additional", accessories},
        {"convpart", parts},
        {"charges", works},
    };
}

}  // namespace tavrix
