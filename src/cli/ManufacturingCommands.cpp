// bom ...: bills of materials (save, show, list, the components a quantity takes);
// conversion ...: the manufacturing depot, material conversions; report conversions.
#include "cli/CliContext.h"
#include "cli/Commands.h"
#include "cli/Reports.h"
#include "core/DbError.h"
#include "core/InputLimits.h"
#include "core/Numbers.h"
#include "core/UserError.h"
#include "manufacturing/BillsOfMaterials.h"
#include "manufacturing/ConversionReport.h"
#include "manufacturing/Conversions.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

namespace tavrix::cli {

namespace {

using namespace tavrix::manufacturing;

// Translates under the context `"tavrix::cli"`, the same context `userNamed` in the pricing
// commands uses.
QString tr(const char* text) { return QCoreApplication::translate("tavrix::cli", text); }

// Unlike the document list's version, this one also quotes on `'\r'`. It copies the text before
// replacing, because the argument is const.
QString csvField(const QString& text) {
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r')) return text;
    return u'"' + QString(text).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// Each field is quoted as needed, joined with commas and ended with a newline; `{"a", "b,c"}`
// gives `a,"b,c"` and a line break.
QString csvLine(const QStringList& fields) {
    QStringList out;
    for (const QString& f : fields) out << csvField(f);
    return out.join(u',') + u'\n';
}

// Writes the object as indented JSON and flushes, so the output is complete before the command
// returns.
void printJson(CliContext& ctx, const QJsonObject& o) {
    ctx.out() << QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Indented));
    ctx.out().flush();
}

// The object of a JSON file, or nothing after printing why.
std::optional<QJsonObject> readJsonObject(CliContext& ctx, const QString& path, const char* shape) {
    // The checks run in order: open, then size against `limits::kMaxDocumentFileBytes` before
    // anything is read, so an oversized file is never loaded into memory. A parse error and a top
    // level that is not an object both print the expected shape. Each failure prints its message
    // and yields nothing, and the caller returns 1.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ctx.err() << tr("تعذرت قراءة الملف %1: %2").arg(file.fileName(), file.errorString()) << Qt::endl;
        return std::nullopt;
    }
    if (file.size() > limits::kMaxDocumentFileBytes) {
        ctx.err() << tr("الملف %1 اكبر من المسموح").arg(path) << Qt::endl;
        return std::nullopt;
    }
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !json.isObject()) {
        ctx.err() << tr("الملف %1 ليس بصيغة JSON المطلوبة: %2").arg(path, QString::fromUtf8(shape)) << Qt::endl;
        return std::nullopt;
    }
    return json.object();
}

// A key field: absent or empty gives null; anything else must be a key.
bool keyField(CliContext& ctx, const QJsonObject& o, const QString& name, Guid& key) {
    const QJsonValue v = o.value(name);
    // An absent, null or blank value leaves `key` untouched and succeeds, so the caller's initial
    // value stands. Any other value must read as a key; otherwise its text is printed and the
    // result is false.
    if (v.isUndefined() || v.isNull() || (v.isString() && v.toString().trimmed().isEmpty())) return true;
    key = Guid::fromText(v.toString());
    if (key.isNull()) {
        ctx.err() << tr("\"%1\" ليس مفتاحا: %2").arg(name, v.toVariant().toString()) << Qt::endl;
        return false;
    }
    return true;
}

// A quantity as the window's field would hold it: a number or its text (absent: empty).
bool quantityField(CliContext& ctx, const QJsonObject& o, const QString& name, QString& text, bool absentIsZero) {
    // Absent or null gives `"0"` when `absentIsZero` is set and empty text otherwise. A string is
    // passed on as text without being parsed here, a number is formatted with `formatNumber`, and
    // any other JSON type is refused with a message.
    const QJsonValue v = o.value(name);
    if (v.isUndefined() || v.isNull()) {
        text = absentIsZero ? QStringLiteral("0") : QString();
        return true;
    }
    if (v.isString()) {
        text = v.toString();
        return true;
    }
    if (v.isDouble()) {
        text = formatNumber(v.toDouble());
        return true;
    }
    ctx.err() << tr("\"%1\" ليس رقما").arg(name) << Qt::endl;
    return false;
}

// Components are written in the order the definition holds them, each with its own key, number,
// material and amount.
QJsonObject definitionJson(const BomDefinition& d) {
    QJsonArray components;
    for (const BomComponent& c : d.components)
        components.append(QJsonObject{{QStringLiteral("guid"), c.guid.text()},
                                      {QStringLiteral("num"), c.num},
                                      {QStringLiteral("matguid"), c.material.text()},
                                      {QStringLiteral("matname"), c.materialName},
                                      {QStringLiteral("amount"), c.amount}});
    return QJsonObject{{QStringLiteral("guid"), d.guid.text()},
                       {QStringLiteral("num"), d.num},
                       {QStringLiteral("matguid"), d.material.text()},
                       {QStringLiteral("matname"), d.materialName},
                       {QStringLiteral("components"), components}};
}

// Runs `work` and returns its result. A `UserError` or `DbError` has its message printed and gives
// 1; any other exception passes on to the caller.
template <class Work>
int refusalsPrinted(CliContext& ctx, Work work) {
    try {
        return work();
    } catch (const UserError& e) {
        ctx.err() << e.message() << Qt::endl;
    } catch (const DbError& e) {
        ctx.err() << e.message() << Qt::endl;
    }
    return 1;
}

// bom save FILE.json [--user NAME]
int bomSave(CliContext& ctx) {
    // `--user` is taken before the arguments are counted, so it does not count as the file
    // argument.
    const auto userName = ctx.takeOption(QStringLiteral("user"));
    if (ctx.args().size() != 1) {
        ctx.err() << "usage: tavrix-cli bom save FILE.json [--user NAME]" << Qt::endl;
        return 2;
    }
    const char* shape = "{\"guid\", \"matguid\", \"components\": [{\"row\", \"matguid\", \"amount\", \"guid\"}]}";
    const std::optional<QJsonObject> o = readJsonObject(ctx, ctx.args().takeFirst(), shape);
    if (!o) return 1;
    BomDraft draft;
    // `||` short-circuits, so the first bad key stops the command and only one message is printed.
    if (!keyField(ctx, *o, QStringLiteral("guid"), draft.loaded) ||
        !keyField(ctx, *o, QStringLiteral("matguid"), draft.material))
        return 1;
    const QJsonArray components = o->value(QStringLiteral("components")).toArray();
    // The row count is checked against `kBomRows` before any row is read. A missing or non-array
    // `"components"` becomes an empty array through `toArray`, which gives a draft with no rows.
    if (components.size() > kBomRows) {
        ctx.err() << tr("عدد المواد الجزئية اكبر من %1").arg(kBomRows) << Qt::endl;
        return 1;
    }
    for (const QJsonValue& v : components) {
        const QJsonObject c = v.toObject();
        BomRow row;
        const QJsonValue r = c.value(QStringLiteral("row"));
        // `toObject` turns a non-object into an empty object, so `v` itself is checked. `"row"`
        // must be a number with no fraction: 2 and 2.0 pass, 2.5 and `"2"` fail.
        if (!v.isObject() || !r.isDouble() || r.toDouble() != std::floor(r.toDouble())) {
            ctx.err() << tr("كل مادة جزئية تحتاج \"row\" رقما صحيحا من 1 الى %1").arg(kBomRows) << Qt::endl;
            return 1;
        }
        row.row = r.toInt();
        // An absent amount becomes `"0"`, and the component's own `"guid"` may be absent.
        if (!keyField(ctx, c, QStringLiteral("matguid"), row.material) ||
            !keyField(ctx, c, QStringLiteral("guid"), row.stored) ||
            !quantityField(ctx, c, QStringLiteral("amount"), row.quantity, true))
            return 1;
        // `keyField` accepts a blank key, so the component's material is required separately here.
        if (row.material.isNull()) {
            ctx.err() << tr("المادة الجزئية في السطر %1 بلا \"matguid\"").arg(row.row) << Qt::endl;
            return 1;
        }
        draft.rows << row;
    }
    Database* db = ctx.database();
    if (!db) return 1;
    // The user is only checked to exist; it is not handed to `save`. The key that `save` returns
    // is printed, and its refusals go through `refusalsPrinted`.
    if (!ctx.user(*db, userName)) return 1;
    return refusalsPrinted(ctx, [&] {
        ctx.out() << BillsOfMaterials(*db).save(draft).text() << Qt::endl;
        return 0;
    });
}

// bom show GUID: the definition, found by its key or its material's.
int bomShow(CliContext& ctx) {
    if (ctx.args().size() != 1) {
        ctx.err() << "usage: tavrix-cli bom show GUID" << Qt::endl;
        return 2;
    }
    const QString key = ctx.args().takeFirst();
    Database* db = ctx.database();
    if (!db) return 1;
    BillsOfMaterials boms(*db);
    // The same key is tried first as a definition's key and then as the key of a definition's
    // material.
    const Guid guid = Guid::fromText(key);
    std::optional<BomDefinition> d = boms.load(guid);
    if (!d) d = boms.loadByMaterial(guid);
    if (!d) {
        ctx.err() << tr("لا يوجد تعريف مادة مصنعة بالمفتاح %1").arg(key) << Qt::endl;
        return 1;
    }
    printJson(ctx, definitionJson(*d));
    return 0;
}

// bom list: CSV num,guid,matguid,matname,components
int bomList(CliContext& ctx) {
    if (!ctx.noArgumentsLeft()) return 2;
    Database* db = ctx.database();
    if (!db) return 1;
    // The whole CSV is built in memory and written with one call, followed by a flush.
    QString text = csvLine({QStringLiteral("num"), QStringLiteral("guid"), QStringLiteral("matguid"),
                            QStringLiteral("matname"), QStringLiteral("components")});
    for (const BomListEntry& e : BillsOfMaterials(*db).list())
        text += csvLine({QString::number(e.num), e.guid.text(), e.material.text(), e.materialName,
                         QString::number(e.components)});
    ctx.out() << text;
    ctx.out().flush();
    return 0;
}

// bom needs MATGUID --quantity Q: CSV matguid,matname,amount
int bomNeeds(CliContext& ctx) {
    const std::optional<QString> quantityText = ctx.takeOption(QStringLiteral("quantity"));
    if (ctx.args().size() != 1 || !quantityText) {
        ctx.err() << "usage: tavrix-cli bom needs MATGUID --quantity Q" << Qt::endl;
        return 2;
    }
    const Guid material = Guid::fromText(ctx.args().takeFirst());
    // The text is trimmed before parsing. Unparsable text, a negative value and any value
    // `numberProblem` flags for `NumberKind::Quantity` are refused, while zero is accepted. The
    // message quotes the untrimmed text.
    const std::optional<double> quantity = parseNumber(quantityText->trimmed());
    if (!quantity || *quantity < 0 || numberProblem(NumberKind::Quantity, *quantity, QString())) {
        ctx.err() << tr("الكمية \"%1\" غير صحيحة").arg(*quantityText) << Qt::endl;
        return 1;
    }
    Database* db = ctx.database();
    if (!db) return 1;
    BillsOfMaterials boms(*db);
    // A material without a definition is refused before `componentsFor` is called.
    const std::optional<BomDefinition> d = boms.loadByMaterial(material);
    if (!d) {
        ctx.err() << tr("هذه المادة ليست مادة مصنعة") << Qt::endl;
        return 1;
    }
    QHash<Guid, QString> names;
    // Names come only from the definition's direct components. Any material `componentsFor`
    // returns that is not one of them gets an empty name, from `QHash::value`'s default.
    for (const BomComponent& c : d->components) names.insert(c.material, c.materialName);
    QString text = csvLine({QStringLiteral("matguid"), QStringLiteral("matname"), QStringLiteral("amount")});
    for (const ComponentNeed& n : boms.componentsFor(material, *quantity))
        text += csvLine({n.material.text(), names.value(n.material), csvNumber(n.amount)});
    ctx.out() << text;
    ctx.out().flush();
    return 0;
}

// conversion depot [GUID | --clear]: reads or writes Default3.txt.
int conversionDepot(CliContext& ctx) {
    // There are three modes: `--clear` writes no depot, no argument reads the stored depot, and
    // one key sets it. `--clear` together with a key is a usage error.
    const bool clear = ctx.takeFlag(QStringLiteral("clear"));
    if (ctx.args().size() > 1 || (clear && !ctx.args().isEmpty())) {
        ctx.err() << "usage: tavrix-cli conversion depot [GUID | --clear]" << Qt::endl;
        return 2;
    }
    if (clear) {
        if (!writeManufacturingDepot(ctx.home(), std::nullopt)) {
            ctx.err() << "could not write " << manufacturingDepotPath(ctx.home()) << Qt::endl;
            return 1;
        }
        return 0;
    }
    if (ctx.args().isEmpty()) {
        // When no depot is stored, nothing is printed and the result is still 0.
        if (const auto depot = readManufacturingDepot(ctx.home()))
            ctx.out() << csvLine({depot->guid.text(), depot->name});
        ctx.out().flush();
        return 0;
    }
    const QString key = ctx.args().takeFirst();
    const Guid guid = Guid::fromText(key);
    Database* db = ctx.database();
    if (!db) return 1;
    // A null key skips the query. A missing `Depot00` row gives an invalid `QVariant` and a null
    // `dname` gives a null one; both are refused. The name is trimmed before it is stored.
    const QVariant name =
        guid.isNull() ? QVariant() : db->scalar(QStringLiteral("SELECT dname FROM Depot00 WHERE guid = ?"), {guid});
    if (!name.isValid() || name.isNull()) {
        ctx.err() << tr("لا يوجد مستودع بالمفتاح %1").arg(key) << Qt::endl;
        return 1;
    }
    const ManufacturingDepot depot{guid, name.toString().trimmed()};
    // The file is written only after the depot has been found in the database.
    if (!writeManufacturingDepot(ctx.home(), depot)) {
        ctx.err() << "could not write " << manufacturingDepotPath(ctx.home()) << Qt::endl;
        return 1;
    }
    ctx.out() << csvLine({depot.guid.text(), depot.name});
    ctx.out().flush();
    return 0;
}

// conversion save FILE.json [--user NAME]
int conversionSave(CliContext& ctx) {
    const auto userName = ctx.takeOption(QStringLiteral("user"));
    if (ctx.args().size() != 1) {
        ctx.err() << "usage: tavrix-cli conversion save FILE.json [--user NAME]" << Qt::endl;
        return 2;
    }
    const char* shape = "{\"matguid1\", \"amount1\", \"matguid2\", \"amount2\", \"condate\", \"depguid\"}";
    const std::optional<QJsonObject> o = readJsonObject(ctx, ctx.args().takeFirst(), shape);
    if (!o) return 1;
    Guid raw, product, depot;
    QString rawQty, productQty;
    // Unlike BOM rows, an absent amount here becomes empty text, because `absentIsZero` is false.
    if (!keyField(ctx, *o, QStringLiteral("matguid1"), raw) || !keyField(ctx, *o, QStringLiteral("matguid2"), product) ||
        !keyField(ctx, *o, QStringLiteral("depguid"), depot) ||
        !quantityField(ctx, *o, QStringLiteral("amount1"), rawQty, false) ||
        !quantityField(ctx, *o, QStringLiteral("amount2"), productQty, false))
        return 1;
    QDate date = QDate::currentDate();
    // Without `"condate"` the date is today. A present value must read as `yyyy-MM-dd` after
    // trimming; a non-string value gives empty text and so an invalid date.
    if (const QJsonValue v = o->value(QStringLiteral("condate")); !v.isUndefined() && !v.isNull()) {
        date = QDate::fromString(v.toString().trimmed(), QStringLiteral("yyyy-MM-dd"));
        if (!date.isValid()) {
            ctx.err() << tr("التاريخ \"%1\" غير صحيح: اكتبه بالشكل 2026-03-31").arg(v.toVariant().toString())
                      << Qt::endl;
            return 1;
        }
    }
    // The depot of the file, else the workstation's manufacturing depot, read now.
    if (depot.isNull())
        if (const auto stored = readManufacturingDepot(ctx.home())) depot = stored->guid;
    Database* db = ctx.database();
    if (!db) return 1;
    // The user's key is passed to `convert`, and `convert`'s refusals go through
    // `refusalsPrinted`.
    const std::optional<User> user = ctx.user(*db, userName);
    if (!user) return 1;
    return refusalsPrinted(ctx, [&] {
        const Conversion c = Conversions(*db).convert(raw, rawQty, product, productQty, date, depot, user->guid);
        // Prints the new conversion's key and number and the keys of its two bills.
        printJson(ctx, QJsonObject{{QStringLiteral("guid"), c.guid.text()},
                                   {QStringLiteral("num"), c.num},
                                   {QStringLiteral("billguid1"), c.outgoing.text()},
                                   {QStringLiteral("billguid2"), c.incoming.text()}});
        return 0;
    });
}

// conversion show GUID: the row under the table's column names.
int conversionShow(CliContext& ctx) {
    if (ctx.args().size() != 1) {
        ctx.err() << "usage: tavrix-cli conversion show GUID" << Qt::endl;
        return 2;
    }
    const QString key = ctx.args().takeFirst();
    Database* db = ctx.database();
    if (!db) return 1;
    // The key text is not checked here; whatever `Guid::fromText` gives is passed to `find`, and
    // no match prints the message and returns 1.
    const std::optional<Conversion> c = Conversions(*db).find(Guid::fromText(key));
    if (!c) {
        ctx.err() << tr("لا توجد عملية تصنيع بالمفتاح %1").arg(key) << Qt::endl;
        return 1;
    }
    // The date goes through `csvDate` and the amounts are written as JSON numbers.
    printJson(ctx, QJsonObject{{QStringLiteral("guid"), c->guid.text()},
                               {QStringLiteral("num"), c->num},
                               {QStringLiteral("matguid1"), c->raw.text()},
                               {QStringLiteral("matguid2"), c->product.text()},
                               {QStringLiteral("condate"), csvDate(c->date)},
                               {QStringLiteral("amount1"), c->rawAmount},
                               {QStringLiteral("amount2"), c->productAmount},
                               {QStringLiteral("billguid1"), c->outgoing.text()},
                               {QStringLiteral("billguid2"), c->incoming.text()}});
    return 0;
}

// `manufacturingCommands` returns a span over this static array.
const Command kCommands[] = {
    {"bom save", "FILE.json [--user NAME]",
     "save a bill of materials ({\"guid\", \"matguid\", \"components\": [{\"row\", \"matguid\", \"amount\", "
     "\"guid\"}]}); prints its key",
     bomSave},
    {"bom show", "GUID", "a bill of materials (by its key or its material's) as JSON", bomShow},
    {"bom list", "", "the bills of materials: num,guid,matguid,matname,components", bomList},
    {"bom needs", "MATGUID --quantity Q", "what Q units of a manufactured material take: matguid,matname,amount",
     bomNeeds},
    {"conversion depot", "[GUID | --clear]", "show, set or clear the manufacturing depot (Default3.txt)",
     conversionDepot},
    {"conversion save", "FILE.json [--user NAME]",
     "convert a material ({\"matguid1\", \"amount1\", \"matguid2\", \"amount2\", \"condate\", \"depguid\"}); "
     "prints {\"guid\", \"num\", \"billguid1\", \"billguid2\"}",
     conversionSave},
    {"conversion show", "GUID", "a conversion under the columns of Convert_Table", conversionShow},
};

}  // namespace

std::span<const Command> manufacturingCommands() { return kCommands; }

// report conversions --from D --to D [--material GUID]
std::optional<ReportOutput> conversionsTable(CliContext& ctx, Database& db) {
    std::optional<QDate> from, to;
    // `--from` and `--to` are taken first; if `takeDateOption` fails on either, the table is
    // abandoned. Any argument left after `--material` is taken also abandons it.
    if (!takeDateOption(ctx, QStringLiteral("from"), from) || !takeDateOption(ctx, QStringLiteral("to"), to))
        return std::nullopt;
    const std::optional<QString> materialText = ctx.takeOption(QStringLiteral("material"));
    if (!ctx.noArgumentsLeft()) return std::nullopt;
    if (!from || !to) {
        ctx.err() << "--from and --to are required" << Qt::endl;
        return std::nullopt;
    }
    Guid material;
    // Without `--material`, `material` stays a null `Guid` when it reaches `conversionReport`;
    // with it, the text must parse as a key.
    if (materialText) {
        material = Guid::fromText(*materialText);
        if (material.isNull()) {
            ctx.err() << "--material: not a key: " << *materialText << Qt::endl;
            return std::nullopt;
        }
    }
    const ConversionReportData data = conversionReport(db, *from, *to, material);
    // An empty result throws `UserError` instead of returning a table with no rows.
    if (data.rows.isEmpty()) throw UserError(noConversionsMessage());
    ReportOutput out;
    // The header names line up, column by column, with the fields of each row below.
    out.header = QStringList{QStringLiteral("serial"),   QStringLiteral("condate"), QStringLiteral("matguid1"),
                             QStringLiteral("matname1"), QStringLiteral("amount1"), QStringLiteral("matguid2"),
                             QStringLiteral("matname2"), QStringLiteral("amount2")};
    for (const ConversionReportRow& r : data.rows)
        out.rows << QStringList{QString::number(r.serial), csvDate(r.date), r.raw.text(),        r.rawName,
                                csvNumber(r.rawAmount),    r.product.text(), r.productName, csvNumber(r.productAmount)};
    // The printed form is built from the same report data as the CSV rows.
    out.printed = conversionPrint(data);
    return out;
}

}  // namespace tavrix::cli
