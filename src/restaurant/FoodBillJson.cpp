/*
 * Converts between a food bill's JSON form and the types FoodBills works with. foodBillFromJson
 * starts from the stored bill when one is given (its key, table, customer, date, discount and
 * lines) and lays the file's header fields over it. It then drops the lines listed under
 * "removed", replaces or appends the entries of "lines", and sorts the result by row. FoodBills
 * supplies the table count for a new bill and the sale price of a line that gives none.
 * foodBillToJson writes every key the reader accepts. The reader accepts but ignores the keys only
 * the writer fills (the bill's guid and num, isopen, istravel, sum, net, cname, matname), so a
 * shown bill can be sent back unchanged.
 */
#include "restaurant/FoodBillJson.h"

#include "core/Numbers.h"
#include "core/UserError.h"
#include "trading/JsonFields.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace tavrix::restaurant {

using namespace json_fields;

namespace {
QString tr(const char* text) { return QCoreApplication::translate("FoodBillJson", text); }

// A table number: 1..n, or -1 for take-away.
int tableField(const QJsonObject& o, const QString& where) {
    // Defaults to 0 when absent; callers check present() first, because 0 would otherwise stand
    // for a missing table.
    const double v = numberField(o, QStringLiteral("numtable"), 0, where);
    // Whole numbers from -1 up to 1e6 pass here: 2.5 and -2 are refused, and 0 passes. A new bill
    // has 0 refused by the table-count check further down. A stored bill accepts 0 only when it
    // equals its own table.
    if (v != std::floor(v) || v < -1 || v > 1e6) badField(where, QStringLiteral("numtable"));
    return int(v);
}
}  // namespace

QString foodBillKindName() { return QStringLiteral("food-bill"); }

bool isFoodBillJson(const QJsonObject& json) {
    // A missing or non-string "kind" reads as an empty string, so it never matches.
    return json.value(QStringLiteral("kind")).toString() == foodBillKindName();
}

FoodBillDraft foodBillFromJson(const QJsonObject& o, const std::optional<LoadedFoodBill>& stored,
                               FoodBills& bills) {
    static const QSet<QString> known = {QStringLiteral("kind"),      QStringLiteral("guid"),
                                        QStringLiteral("numtable"),  QStringLiteral("cguid"),
                                        QStringLiteral("bdate"),     QStringLiteral("disamount"),
                                        QStringLiteral("lines"),     QStringLiteral("removed"),
                                        QStringLiteral("num"),       QStringLiteral("isopen"),
                                        QStringLiteral("istravel"),  QStringLiteral("sum"),
                                        QStringLiteral("net"),       QStringLiteral("cname")};
    const QString where = tr("في الفاتورة");
    refuseUnknown(o, known, where);
    // Unknown keys are refused before the kind is checked, so a stray key is reported even in a
    // file that is not a food bill.
    if (!isFoodBillJson(o)) badField(where, QStringLiteral("kind"));

    FoodBillDraft d;
    if (stored) {
        d.guid = stored->guid;
        d.table = stored->table;
        d.customer = stored->customer;
        d.date = stored->date;
        d.discount = stored->discount;
        // "numtable" may be repeated for a stored bill but must equal its table; the bill keeps
        // its table either way.
        if (present(o, QStringLiteral("numtable")) &&
            tableField(o, where) != stored->table)
            throw UserError(tr("لا تنتقل فاتورة محفوظة الى طاولة اخرى (\"numtable\")"));
    } else {
        if (!present(o, QStringLiteral("numtable")))
            throw UserError(tr("حدد طاولة الفاتورة (\"numtable\": 1 الى %1، او -1 للمبيع المباشر)")
                                .arg(bills.tableCount()));
        d.table = tableField(o, where);
        // Example: with 20 tables, 21 and 0 are refused, while -1 (take-away) and 1..20 pass.
        if (d.table != -1 && (d.table < 1 || d.table > bills.tableCount()))
            throw UserError(food_text::badTable(d.table));
    }
    // An absent "cguid" keeps the stored customer; a new bill keeps the draft's default.
    d.customer = guidField(o, QStringLiteral("cguid"), d.customer, where);
    if (const auto date = dateField(o, QStringLiteral("bdate"), where)) d.date = *date;
    d.discount = numberField(o, QStringLiteral("disamount"), d.discount, where);

    const QJsonValue removed = o.value(QStringLiteral("removed"));
    // "removed" may be absent, null or an array; anything else is refused.
    if (!removed.isUndefined() && !removed.isNull() && !removed.isArray()) badField(where, QStringLiteral("removed"));
    QSet<Guid> gone;
    for (const QJsonValue& v : removed.toArray()) {
        const Guid g = Guid::fromText(v.toString());
        if (g.isNull()) badField(where, QStringLiteral("removed"));
        // The same key listed twice is kept twice in d.removed; save deletes it once and skips the
        // repeat because it takes the key out of its stored set.
        d.removed.append(g);
        gone.insert(g);
    }

    // The stored lines stay unless the file changes or removes them.
    QList<FoodBillLine> lines;
    // Keys under "removed" that are not this bill's lines simply match nothing here.
    if (stored)
        for (const LoadedFoodBillLine& l : stored->lines)
            if (!gone.contains(l.guid)) lines.append(l);
    // last is the highest kept row. Example: stored rows 1, 2 and 5 with row 5 removed gives last
    // = 2, so the first new line without "num" takes row 3.
    int last = 0;
    for (const FoodBillLine& l : lines) last = std::max(last, l.num);

    const QJsonValue list = o.value(QStringLiteral("lines"));
    if (!list.isUndefined() && !list.isNull() && !list.isArray()) badField(where, QStringLiteral("lines"));
    static const QSet<QString> lineKeys = {QStringLiteral("guid"),   QStringLiteral("num"),
                                           QStringLiteral("matguid"), QStringLiteral("amount"),
                                           QStringLiteral("price"),  QStringLiteral("notes"),
                                           QStringLiteral("matname")};
    // Counts array entries from 1 so messages name the entry's place in the file.
    int position = 0;
    for (const QJsonValue& v : list.toArray()) {
        ++position;
        const QString at = tr("في السطر %1").arg(position);
        if (!v.isObject()) badField(where, QStringLiteral("lines"));
        const QJsonObject lo = v.toObject();
        refuseUnknown(lo, lineKeys, at);
        FoodBillLine l;
        // An absent "guid" leaves a null key, which marks the entry as a new line.
        l.guid = guidField(lo, QStringLiteral("guid"), {}, at);
        l.num = wholeField(lo, QStringLiteral("num"), 0, at);
        l.material = guidField(lo, QStringLiteral("matguid"), {}, at);
        // Messages name the line by its "num" when one is given, else by its place in the array.
        if (l.material.isNone()) throw UserError(food_text::unknownMaterial(l.num > 0 ? l.num : position));
        l.amount = numberField(lo, QStringLiteral("amount"), 0, at);
        if (present(lo, QStringLiteral("price"))) {
            // A given price skips the dish lookup, so its material is checked against the
            // catalogue only when save runs.
            l.price = numberField(lo, QStringLiteral("price"), 0, at);
        } else {
            const std::optional<Dish> dish = bills.dish(l.material);
            if (!dish) throw UserError(food_text::unknownMaterial(l.num > 0 ? l.num : position));
            l.price = dish->salePrice;
        }
        l.notes = textField(lo, QStringLiteral("notes"), {}, at);
        // A keyed entry replaces the whole kept line. Fields it omits take their defaults (amount
        // 0, empty notes), not the stored values.
        if (!l.guid.isNull()) {
            const auto it = std::find_if(lines.begin(), lines.end(),
                                         [&](const FoodBillLine& s) { return s.guid == l.guid; });
            // Only kept lines are searched, so a key that is also listed under "removed" is
            // refused here.
            if (it == lines.end())
                throw UserError(tr("السطر %1 ليس من اسطر هذه الفاتورة (\"guid\")").arg(position));
            // Without "num" a changed line keeps its stored row.
            if (l.num == 0) l.num = it->num;
            *it = l;
            continue;
        }
        // Example: last = 2 and an entry with num 7 raises last to 7, so the next entry without
        // "num" gets 8.
        if (l.num == 0) l.num = last + 1;
        last = std::max(last, l.num);
        lines.append(l);
    }
    // Lines can share a num; stable_sort keeps them in the order they reached the list, stored
    // lines first and then the file's.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const FoodBillLine& a, const FoodBillLine& b) { return a.num < b.num; });
    d.lines = lines;
    return d;
}

QJsonObject foodBillToJson(const LoadedFoodBill& b) {
    QJsonArray lines;
    // Lines come out in the order load() read them, by num and then by key.
    for (const LoadedFoodBillLine& l : b.lines)
        lines.append(QJsonObject{
            {QStringLiteral("guid"), l.guid.text()},
            {QStringLiteral("num"), l.num},
            {QStringLiteral("matguid"), l.material.text()},
            {QStringLiteral("matname"), l.materialName},
            {QStringLiteral("amount"), l.amount},
            {QStringLiteral("price"), l.price},
            {QStringLiteral("notes"), l.notes},
        });
    return QJsonObject{
        {QStringLiteral("kind"), foodBillKindName()},
        {QStringLiteral("guid"), b.guid.text()},
        {QStringLiteral("num"), b.num},
        {QStringLiteral("numtable"), b.table},
        {QStringLiteral("cguid"), b.customer.text()},
        {QStringLiteral("cname"), b.customerName},
        {QStringLiteral("bdate"), b.date.isValid() ? QJsonValue(formatDate(b.date)) : QJsonValue()},
        {QStringLiteral("disamount"), b.discount},
        {QStringLiteral("isopen"), b.isOpen},
        {QStringLiteral("istravel"), b.isTravel},
        {QStringLiteral("sum"), b.sum()},
        {QStringLiteral("net"), b.net()},
        {QStringLiteral("lines"), lines},
    };
}

}  // namespace tavrix::restaurant
