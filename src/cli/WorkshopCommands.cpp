// card save, show and delete-line: the repair cards of the workshop without windows.
#include "cli/CliContext.h"
#include "cli/Commands.h"
#include "core/InputLimits.h"
#include "core/Numbers.h"
#include "core/Users.h"
#include "maintenance/CardDefaults.h"
#include "maintenance/CardJson.h"
#include "maintenance/CardStore.h"
#include "maintenance/CardSearch.h"
#include "maintenance/FaultDefaults.h"
#include "maintenance/WorkshopCatalogue.h"
#include "maintenance/WorkshopSettings.h"
#include "cli/Reports.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace tavrix::cli {

namespace {

// Messages here use the "WorkshopCommands" translation context.
QString tr(const char* text) { return QCoreApplication::translate("WorkshopCommands", text); }

// A card named by its number or its key; nothing after printing why.
std::optional<Guid> cardNamed(CliContext& ctx, CardStore& store, const QString& name) {
    // A name that parses as an int is always taken as a card number and never tried as a key;
    // "007" looks up card 7. Otherwise the name must parse as a Guid whose card loads. Either miss
    // prints one message and returns nothing.
    std::optional<Guid> card;
    bool isNumber = false;
    const int num = name.toInt(&isNumber);
    if (isNumber)
        card = store.findByNumber(num);
    else if (const Guid g = Guid::fromText(name); !g.isNull() && store.load(g))
        card = g;
    if (!card) ctx.err() << tr("لا توجد بطاقة صيانة %1").arg(name) << Qt::endl;
    return card;
}

// A JSON object read from a file; nothing after printing why.
std::optional<QJsonObject> readJsonObject(CliContext& ctx, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ctx.err() << tr("تعذرت قراءة الملف %1: %2").arg(file.fileName(), file.errorString()) << Qt::endl;
        return std::nullopt;
    }
    // The size is checked after opening but before readAll, so a file over
    // limits::kMaxDocumentFileBytes is refused without being read.
    if (file.size() > limits::kMaxDocumentFileBytes) {
        ctx.err() << tr("الملف %1 اكبر من المسموح").arg(file.fileName()) << Qt::endl;
        return std::nullopt;
    }
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(file.readAll(), &error);
    // Both unparsable text and valid JSON whose top level is an array or a scalar are refused
    // here.
    if (!json.isObject()) {
        ctx.err() << tr("الملف %1 ليس كائنا بصيغة JSON: %2").arg(file.fileName(), error.errorString()) << Qt::endl;
        return std::nullopt;
    }
    return json.object();
}

int cardSave(CliContext& ctx) {
    // Options are taken before the count check, so exactly one positional FILE must be left
    // whichever side of it --user stood.
    const auto userName = ctx.takeOption(QStringLiteral("user"));
    if (ctx.args().size() != 1) {
        ctx.err() << "usage: tavrix-cli card save FILE.json [--home DIR] [--user NAME]" << Qt::endl;
        return 2;
    }
    // The file is read and parsed before the database is opened, so a bad file ends with 1 without
    // touching the database.
    const std::optional<QJsonObject> json = readJsonObject(ctx, ctx.args().takeFirst());
    if (!json) return 1;
    Database* db = ctx.database();
    if (!db) return 1;
    const std::optional<User> user = ctx.user(*db, userName);
    if (!user) return 1;
    CardStore store(*db);
    try {
        const QJsonObject& o = *json;
        std::optional<LoadedCard> stored;
        // A non-blank "guid" means the file edits a stored card. A key that does not parse or
        // loads no card ends with 1 before defaults are read or anything is saved; a blank or
        // missing key makes a new card.
        if (const QString key = o.value(QStringLiteral("guid")).toString(); !key.trimmed().isEmpty()) {
            const Guid g = Guid::fromText(key);
            if (!g.isNull()) stored = store.load(g);
            if (!stored) {
                ctx.err() << tr("لا توجد بطاقة صيانة %1").arg(key) << Qt::endl;
                return 1;
            }
        }
        // The billing defaults come from their file in the program home and are passed to
        // cardFromJson with the store's delivery days.
        const BillingDefaults defaults =
            readBillingDefaults(*db, ctx.home().filePath(billingDefaultsFileName()));
        const CardDraft draft = cardFromJson(o, stored, defaults, store.deliveryDays());
        const SavedCard saved = store.save(draft, user->guid);
        ctx.out() << saved.guid.text() << '\n';
        // A null bill key means this save billed nothing, so only the card's key is printed;
        // otherwise the invoice key follows on a second line.
        if (!saved.bill.isNull()) ctx.out() << saved.bill.text() << '\n';
        ctx.out().flush();
        return 0;
    } catch (const UserError& e) {
        ctx.err() << e.message() << Qt::endl;
        return 1;
    }
}

int cardShow(CliContext& ctx) {
    const auto invoice = ctx.takeOption(QStringLiteral("invoice"));
    // With --invoice no positional argument may remain, without it exactly one; "card show 12
    // --invoice K" is refused with 2.
    if (ctx.args().size() != (invoice ? 0 : 1)) {
        ctx.err() << "usage: tavrix-cli card show NUM|GUID|--invoice GUID [--home DIR]" << Qt::endl;
        return 2;
    }
    Database* db = ctx.database();
    if (!db) return 1;
    CardStore store(*db);
    std::optional<Guid> card;
    if (invoice) {
        card = store.cardOfInvoice(Guid::fromText(*invoice));
        // This miss prints its own message, while a miss by number or key was already reported by
        // cardNamed.
        if (!card) ctx.err() << tr("لا توجد بطاقة صيانة للفاتورة %1").arg(*invoice) << Qt::endl;
    } else {
        card = cardNamed(ctx, store, ctx.args().takeFirst());
    }
    if (!card) return 1;
    const std::optional<LoadedCard> loaded = store.load(*card);
    if (!loaded) return 1;
    ctx.out() << QString::fromUtf8(QJsonDocument(cardToJson(*loaded)).toJson(QJsonDocument::Indented));
    ctx.out().flush();
    return 0;
}

int cardDeleteLine(CliContext& ctx) {
    if (ctx.args().size() != 1) {
        ctx.err() << "usage: tavrix-cli card delete-line GUID [--home DIR]" << Qt::endl;
        return 2;
    }
    const QString key = ctx.args().takeFirst();
    Database* db = ctx.database();
    if (!db) return 1;
    CardStore store(*db);
    const Guid line = Guid::fromText(key);
    // A key that does not parse skips the lookup and gets the same message as an unknown line;
    // deleteLine is then given the kind that lineKind reported for this key.
    const auto kind = line.isNull() ? std::nullopt : store.lineKind(line);
    if (!kind) {
        ctx.err() << tr("لا يوجد سطر في بطاقات الصيانة بالمفتاح %1").arg(key) << Qt::endl;
        return 1;
    }
    try {
        // Success prints nothing and returns 0.
        store.deleteLine(*kind, line);
        return 0;
    } catch (const UserError& e) {
        ctx.err() << e.message() << Qt::endl;
        return 1;
    }
}

// ---- The workshop's catalogue: technicians, works, faults -------------------------

QString text(const QJsonObject& o, const char* key, const QString& stored) {
    // A missing or null value keeps the stored text, so a file may change some fields and leave
    // the rest. A JSON number goes through formatNumber, so {"mob": 5551234} still gives text; an
    // explicit "" clears the field, and a bool, array or object also gives an empty string through
    // toString.
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull()) return stored;
    if (v.isDouble()) return formatNumber(v.toDouble());
    return v.toString();
}

Guid keyOf(const QJsonObject& o, const char* key, const Guid& stored) {
    const QJsonValue v = o.value(QLatin1String(key));
    // A missing or null value keeps the stored key; any present value replaces it with whatever
    // Guid::fromText makes of its string.
    if (v.isUndefined() || v.isNull()) return stored;
    return Guid::fromText(v.toString());
}

void printCsv(CliContext& ctx, const QStringList& header, const QList<QStringList>& rows) {
    // The rows are wrapped in a ReportOutput so the lists come out through the same tableCsv
    // writer as the reports.
    ReportOutput table;
    table.header = header;
    table.rows = rows;
    ctx.out() << QString::fromUtf8(tableCsv(table));
    ctx.out().flush();
}

// Null keys are written as Guid::zero().text() in the CSV, never as the null key's own text.
QString keyText(const Guid& g) { return g.isNull() ? Guid::zero().text() : g.text(); }

// Runs a catalogue save from FILE.json: `save` reads the object (and the stored entry
// when the file names one) and returns the saved key.
template <class Save>
int catalogueSave(CliContext& ctx, const char* usage, Save save) {
    // Shared steps of the catalogue saves: one FILE argument or 2, the file parsed before the
    // database is opened, and 1 for any read, database, callback or UserError failure.
    if (ctx.args().size() != 1) {
        ctx.err() << "usage: tavrix-cli " << usage << Qt::endl;
        return 2;
    }
    const std::optional<QJsonObject> json = readJsonObject(ctx, ctx.args().takeFirst());
    if (!json) return 1;
    Database* db = ctx.database();
    if (!db) return 1;
    try {
        const std::optional<Guid> saved = save(*db, *json);
        // An empty result means the callback already printed why, so nothing more is printed.
        if (!saved) return 1;
        ctx.out() << saved->text() << '\n';
        ctx.out().flush();
        return 0;
    } catch (const UserError& e) {
        ctx.err() << e.message() << Qt::endl;
        return 1;
    }
}

// The stored entry a file names by "guid", or a new one; nothing after printing why.
template <class Entry, class Load>
std::optional<Entry> storedOrNew(CliContext& ctx, const QJsonObject& o, Load load) {
    // A missing or blank "guid" gives a value-made Entry, whose null guid the callers read as new.
    // A key that does not parse or does not load prints one message and returns nothing, so the
    // save stops.
    const QString key = o.value(QStringLiteral("guid")).toString().trimmed();
    if (key.isEmpty()) return Entry{};
    const Guid g = Guid::fromText(key);
    std::optional<Entry> stored = g.isNull() ? std::nullopt : load(g);
    if (!stored) ctx.err() << tr("لا يوجد سجل بالمفتاح %1").arg(key) << Qt::endl;
    return stored;
}

int technicianSave(CliContext& ctx) {
    return catalogueSave(ctx, "technician save FILE.json [--home DIR]", [&](Database& db, const QJsonObject& o) {
        WorkshopCatalogue catalogue(db);
        auto t = storedOrNew<Technician>(ctx, o, [&](const Guid& g) { return catalogue.technician(g); });
        if (!t) return std::optional<Guid>();
        // Only a new entry draws the next technician number; an edited one keeps its number, and
        // each field absent from the file keeps its stored value.
        if (t->guid.isNull()) t->number = catalogue.nextNumber(WorkshopEntry::Technician);
        t->name = text(o, "fname", t->name);
        t->mobile = text(o, "mob", t->mobile);
        t->address = text(o, "address", t->address);
        t->notes = text(o, "notes", t->notes);
        return std::optional<Guid>(catalogue.save(*t).guid);
    });
}

int workSave(CliContext& ctx) {
    return catalogueSave(ctx, "work save FILE.json [--home DIR]", [&](Database& db, const QJsonObject& o) {
        WorkshopCatalogue catalogue(db);
        auto w = storedOrNew<WorkshopWork>(ctx, o, [&](const Guid& g) { return catalogue.work(g); });
        if (!w) return std::optional<Guid>();
        // The work's material is not read from the file, so an edited work keeps its stored
        // material and a new one gets none.
        if (w->guid.isNull()) w->number = catalogue.nextNumber(WorkshopEntry::Work);
        w->name = text(o, "wname", w->name);
        w->notes = text(o, "notes", w->notes);
        return std::optional<Guid>(catalogue.save(*w).guid);
    });
}

int faultSave(CliContext& ctx) {
    return catalogueSave(ctx, "fault save FILE.json [--home DIR]", [&](Database& db, const QJsonObject& o) {
        WorkshopCatalogue catalogue(db);
        auto f = storedOrNew<Fault>(ctx, o, [&](const Guid& g) { return catalogue.fault(g); });
        if (!f) return std::optional<Guid>();
        if (f->guid.isNull()) f->number = catalogue.nextNumber(WorkshopEntry::Fault);
        // The device key is replaced only when "matguid" is present; see keyOf.
        f->device = keyOf(o, "matguid", f->device);
        f->shortText = text(o, "notess", f->shortText);
        f->longText = text(o, "notesl", f->longText);
        // The workstation's devices category is read from its file in the program home on each
        // save, and its key is handed to the catalogue's save with the fault.
        const DevicesCategory devices = readDevicesCategory(db, ctx.home().filePath(devicesCategoryFileName()));
        return std::optional<Guid>(catalogue.save(*f, devices.guid).guid);
    });
}

int technicianList(CliContext& ctx) {
    // Any leftover argument ends with 2 before the database is opened.
    if (!ctx.noArgumentsLeft()) return 2;
    Database* db = ctx.database();
    if (!db) return 1;
    QList<QStringList> rows;
    for (const Technician& t : WorkshopCatalogue(*db).technicians())
        rows << QStringList{t.guid.text(), QString::number(t.number), t.name, t.mobile, t.address, t.notes};
    printCsv(ctx, {"guid", "fnum", "fname", "mob", "address", "notes"}, rows);
    return 0;
}

int workList(CliContext& ctx) {
    if (!ctx.noArgumentsLeft()) return 2;
    Database* db = ctx.database();
    if (!db) return 1;
    QList<QStringList> rows;
    for (const WorkshopWork& w : WorkshopCatalogue(*db).works())
        rows << QStringList{w.guid.text(), QString::number(w.number), w.name, w.notes, keyText(w.material)};
    printCsv(ctx, {"guid", "wnum", "wname", "notes", "matguid"}, rows);
    return 0;
}

int faultList(CliContext& ctx) {
    const auto device = ctx.takeOption(QStringLiteral("device"));
    if (!ctx.noArgumentsLeft()) return 2;
    std::optional<Guid> deviceKey;
    if (device) {
        deviceKey = Guid::fromText(*device);
        // A --device value that does not parse is refused with 1 before the database is opened;
        // without --device, deviceKey stays empty and faults() gets no device.
        if (deviceKey->isNull()) {
            ctx.err() << tr("المفتاح %1 غير صحيح").arg(*device) << Qt::endl;
            return 1;
        }
    }
    Database* db = ctx.database();
    if (!db) return 1;
    QList<QStringList> rows;
    for (const Fault& f : WorkshopCatalogue(*db).faults(deviceKey))
        rows << QStringList{f.guid.text(), QString::number(f.number), keyText(f.device), f.shortText, f.longText};
    printCsv(ctx, {"guid", "num", "matguid", "notess", "notesl"}, rows);
    return 0;
}

int workshopSettings(CliContext& ctx) {
    const auto days = ctx.takeOption(QStringLiteral("days"));
    const auto category = ctx.takeOption(QStringLiteral("devices-category"));
    // Both options are taken before the leftover check, and the database is opened only when no
    // stray argument is left.
    if (!ctx.noArgumentsLeft()) return 2;
    Database* db = ctx.database();
    if (!db) return 1;
    const QString path = ctx.home().filePath(devicesCategoryFileName());
    try {
        // Both checked before either is written.
        if (days && !workshop_settings::parseDeliveryDays(*days)) throw UserError(workshop_settings::badDays());
        DevicesCategory devices;
        // "none", after trimming, leaves devices empty so the written file clears the choice. Any
        // other value must be the guid of a Category00 row, whose trimmed cname is stored beside
        // it.
        if (category && category->trimmed() != QLatin1String("none")) {
            devices.guid = Guid::fromText(*category);
            // A key that does not parse skips the query and leaves an invalid QVariant, so it
            // fails with the same message as an unknown key.
            const QVariant name = devices.guid.isNull()
                                      ? QVariant()
                                      : db->scalar(QStringLiteral("SELECT cname FROM Category00 WHERE guid = ?"),
                                                   {devices.guid});
            if (!name.isValid() || name.isNull()) throw UserError(tr("لا يوجد صنف بالمفتاح %1").arg(*category));
            devices.name = name.toString().trimmed();
        }
        // Days go to the database and the category to its file in the program home; a failed file
        // write ends with 1.
        if (days) workshop_settings::setDeliveryDays(*db, *days);
        if (category && !workshop_settings::writeDevicesCategory(path, devices))
            throw UserError(tr("تعذرت كتابة الملف %1").arg(path));
    } catch (const UserError& e) {
        ctx.err() << e.message() << Qt::endl;
        return 1;
    }
    // The settings are read back after any writing, so with no options the command only prints
    // them. A category key that isNone() prints as an empty cell.
    const DevicesCategory devices = readDevicesCategory(*db, path);
    printCsv(ctx, {"days", "devicescategory"},
             {{QString::number(workshop_settings::deliveryDays(*db)), devices.guid.isNone() ? QString() : devices.guid.text()}});
    return 0;
}

int cardDefaultsSave(CliContext& ctx) {
    if (ctx.args().size() != 1) {
        ctx.err() << "usage: tavrix-cli card defaults save NUM|GUID [--home DIR]" << Qt::endl;
        return 2;
    }
    Database* db = ctx.database();
    if (!db) return 1;
    CardStore store(*db);
    // The card is named by number or key as in card show; a miss has already been reported.
    const std::optional<Guid> card = cardNamed(ctx, store, ctx.args().takeFirst());
    if (!card) return 1;
    const std::optional<LoadedCard> loaded = store.load(*card);
    if (!loaded) return 1;
    try {
        // The defaults are taken from the stored card's draft. When the card yields no fault, the
        // message goes to stderr but the exit code is still 0.
        const SavedDefaults saved = FaultDefaults(*db).save(loaded->draft);
        if (!saved.fault) ctx.err() << FaultDefaults::noFault() << Qt::endl;
        return 0;
    } catch (const UserError& e) {
        ctx.err() << e.message() << Qt::endl;
        return 1;
    }
}

int cardDefaultsShow(CliContext& ctx) {
    const auto fault = ctx.takeOption(QStringLiteral("fault"));
    const auto device = ctx.takeOption(QStringLiteral("device"));
    // --fault is required and nothing else may remain; a missing --device passes a default Guid()
    // to read.
    if (!fault || !ctx.noArgumentsLeft()) {
        ctx.err() << "usage: tavrix-cli card defaults show --fault GUID [--device GUID] [--home DIR]" << Qt::endl;
        return 2;
    }
    Database* db = ctx.database();
    if (!db) return 1;
    const FaultDefaultSet set =
        FaultDefaults(*db).read(Guid::fromText(*fault), device ? Guid::fromText(*device) : Guid());
    // One JSON object is printed with three arrays; each part and work carries its "num" and its
    // name beside its key, and each accessory its "num" and name.
    QJsonArray parts, works, accessories;
    for (const DefaultPart& p : set.parts)
        parts.append(QJsonObject{{"num", p.num}, {"matguid", p.material.text()}, {"matname", p.name}});
    for (const DefaultWork& w : set.works)
        works.append(QJsonObject{{"num", w.num}, {"workguid", w.work.text()}, {"wname", w.name}});
    for (const DefaultAccessory& a : set.accessories) accessories.append(QJsonObject{{"num", a.num}, {"name", a.name}});
    ctx.out() << QString::fromUtf8(
        QJsonDocument(QJsonObject{{"parts", parts}, {"works", works}, {"accessories", accessories}})
            .toJson(QJsonDocument::Indented));
    ctx.out().flush();
    return 0;
}

int cardSearch(CliContext& ctx) {
    CardSearchBoxes boxes;
    const auto customer = ctx.takeOption(QStringLiteral("customer"));
    const auto state = ctx.takeOption(QStringLiteral("state"));
    const auto model = ctx.takeOption(QStringLiteral("model"));
    const auto num = ctx.takeOption(QStringLiteral("num"));
    std::optional<QDate> from, to;
    // takeDateOption reports a bad date itself, which ends with 1; the leftover and date-pair
    // checks after it end with 2.
    if (!takeDateOption(ctx, QStringLiteral("from"), from) || !takeDateOption(ctx, QStringLiteral("to"), to)) return 1;
    if (!ctx.noArgumentsLeft()) return 2;
    // --from and --to must come together; either one alone is refused with 2 before the database
    // is opened.
    if (bool(from) != bool(to)) {
        ctx.err() << tr("اكتب التاريخين معا: --from و --to") << Qt::endl;
        return 2;
    }
    // Each by* flag marks which box is in use, and CardSearch::filter builds the query from the
    // boxes. --num is kept as text, and --customer and --model keys are passed as Guid::fromText
    // parses them.
    boxes.byCustomer = bool(customer);
    if (customer) boxes.customer = Guid::fromText(*customer);
    if (state) {
        bool ok = false;
        boxes.state = state->toInt(&ok);
        // The state must be a whole number from 0 to 3; "4" or "x" ends with 1.
        if (!ok || boxes.state < 0 || boxes.state > 3) {
            ctx.err() << tr("حالة البطاقة من 0 الى 3") << Qt::endl;
            return 1;
        }
        boxes.byState = true;
    }
    boxes.byDates = bool(from);
    if (from) {
        boxes.from = *from;
        boxes.to = *to;
    }
    boxes.byModel = bool(model);
    if (model) boxes.model = Guid::fromText(*model);
    boxes.byNumber = bool(num);
    if (num) boxes.number = *num;
    Database* db = ctx.database();
    if (!db) return 1;
    try {
        QList<QStringList> rows;
        for (const FoundCard& c : CardSearch(*db).find(CardSearch::filter(boxes)))
            rows << QStringList{QString::number(c.num), c.guid.text(), keyText(c.customer), csvDate(c.fromDate),
                                csvDate(c.deliveryDate), QString::number(c.workStat)};
        printCsv(ctx, {"num", "guid", "customer", "fromdate", "fdate", "workstat"}, rows);
        return 0;
    } catch (const UserError& e) {
        ctx.err() << e.message() << Qt::endl;
        return 1;
    }
}

int cardQuickSearch(CliContext& ctx) {
    const auto name = ctx.takeOption(QStringLiteral("name"));
    const auto mobile = ctx.takeOption(QStringLiteral("mobile"));
    // Exactly one of --name and --mobile must be given; both or neither gives 2, as does any
    // leftover argument.
    if (bool(name) == bool(mobile) || !ctx.noArgumentsLeft()) {
        ctx.err() << "usage: tavrix-cli card quick-search --name TEXT | --mobile TEXT [--home DIR]" << Qt::endl;
        return 2;
    }
    Database* db = ctx.database();
    if (!db) return 1;
    CardSearch search(*db);
    QList<QStringList> rows;
    // The one option given chooses the search; each hit becomes a row with the card's key first.
    for (const QuickHit& h : name ? search.byName(*name) : search.byMobile(*mobile))
        rows << QStringList{h.card.text(), h.customerName, h.mobile, h.device, h.fault, h.state};
    printCsv(ctx, {"guid", "cname", "mob", "device", "fault", "state"}, rows);
    return 0;
}

// Each entry gives the command's words, its usage, its help and its handler. main matches the
// words against the arguments, and printUsage prints every entry's usage and help in this order.
const Command kCommands[] = {
    {"card save", "FILE.json [--home DIR] [--user NAME]",
     "save a repair card (new, or changed when the file names its guid); \"chclose\": 1 closes it and bills it "
     "into a sales invoice. Prints the card's guid, and the invoice's on a second line",
     cardSave},
    {"card show", "NUM|GUID|--invoice GUID [--home DIR]", "print a repair card with its lines and totals as JSON",
     cardShow},
    {"card delete-line", "GUID [--home DIR]", "delete a saved part or work of an open repair card", cardDeleteLine},
    {"card defaults save", "NUM|GUID [--home DIR]",
     "save a stored card's parts and works as its fault's defaults and its accessories as its device's", cardDefaultsSave},
    {"card defaults show", "--fault GUID [--device GUID] [--home DIR]",
     "print a fault's default parts and works (and a device's accessories) as JSON", cardDefaultsShow},
    {"card search", "[--customer GUID] [--state N] [--from D --to D] [--model GUID] [--num N] [--home DIR]",
     "list the repair cards meeting every condition given (dates: the delivery date) as CSV, by number", cardSearch},
    {"card quick-search", "--name TEXT | --mobile TEXT [--home DIR]",
     "list the repair cards of the customers whose name or mobile starts with TEXT as CSV", cardQuickSearch},
    {"technician save", "FILE.json [--home DIR]",
     "save a technician {\"guid\"?, \"fname\", \"mob\", \"address\", \"notes\"}; prints the key", technicianSave},
    {"technician list", "[--home DIR]", "list the technicians as CSV, by number", technicianList},
    {"work save", "FILE.json [--home DIR]", "save a work {\"guid\"?, \"wname\", \"notes\"}; prints the key",
     workSave},
    {"work list", "[--home DIR]", "list the works as CSV, by number", workList},
    {"fault save", "FILE.json [--home DIR]",
     "save a fault {\"guid\"?, \"matguid\", \"notess\", \"notesl\"} of a device of the devices category "
     "(Default2.txt); prints the key",
     faultSave},
    {"fault list", "[--device GUID] [--home DIR]", "list the faults (of one device) as CSV, by number", faultList},
    {"workshop settings", "[--days N] [--devices-category GUID|none] [--home DIR]",
     "set and print the workshop's delivery days and this workstation's devices category", workshopSettings},
};

}  // namespace

// The table has static storage, so the returned span stays valid for the whole run.
std::span<const Command> workshopCommands() { return kCommands; }

}  // namespace tavrix::cli
