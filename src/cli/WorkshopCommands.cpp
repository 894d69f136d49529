// card save, show and delete-line: the repair cards of the workshop without windows.
#include "cli/CliContext.h"
#include "cli/Commands.h"
#include "core/InputLimits.h"
#include "core/Users.h"
#include "maintenance/CardDefaults.h"
#include "maintenance/CardJson.h"
#include "maintenance/CardStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>

namespace tavrix::cli {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("WorkshopCommands", text); }

// A card named by its number or its key; nothing after printing why.
std::optional<Guid> cardNamed(CliContext& ctx, CardStore& store, const QString& name) {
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

int cardSave(CliContext& ctx) {
    const auto userName = ctx.takeOption(QStringLiteral("user"));
    if (ctx.args().size() != 1) {
        ctx.err() << "usage: tavrix-cli card save FILE.json [--home DIR] [--user NAME]" << Qt::endl;
        return 2;
    }
    QFile file(ctx.args().takeFirst());
    if (!file.open(QIODevice::ReadOnly)) {
        ctx.err() << tr("تعذرت قراءة الملف %1: %2").arg(file.fileName(), file.errorString()) << Qt::endl;
        return 1;
    }
    if (file.size() > limits::kMaxDocumentFileBytes) {
        ctx.err() << tr("الملف %1 اكبر من ان يكون بطاقة صيانة").arg(file.fileName()) << Qt::endl;
        return 1;
    }
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(file.readAll(), &error);
    if (!json.isObject()) {
        ctx.err() << tr("الملف %1 ليس بطاقة بصيغة JSON: %2").arg(file.fileName(), error.errorString()) << Qt::endl;
        return 1;
    }
    Database* db = ctx.database();
    if (!db) return 1;
    const std::optional<User> user = ctx.user(*db, userName);
    if (!user) return 1;
    CardStore store(*db);
    try {
        const QJsonObject o = json.object();
        std::optional<LoadedCard> stored;
        if (const QString key = o.value(QStringLiteral("guid")).toString(); !key.trimmed().isEmpty()) {
            const Guid g = Guid::fromText(key);
            if (!g.isNull()) stored = store.load(g);
            if (!stored) {
                ctx.err() << tr("لا توجد بطاقة صيانة %1").arg(key) << Qt::endl;
                return 1;
            }
        }
        const BillingDefaults defaults =
            readBillingDefaults(*db, ctx.home().filePath(billingDefaultsFileName()));
        const CardDraft draft = cardFromJson(o, stored, defaults, store.deliveryDays());
        const SavedCard saved = store.save(draft, user->guid);
        ctx.out() << saved.guid.text() << '\n';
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
    const auto kind = line.isNull() ? std::nullopt : store.lineKind(line);
    if (!kind) {
        ctx.err() << tr("لا يوجد سطر في بطاقات الصيانة بالمفتاح %1").arg(key) << Qt::endl;
        return 1;
    }
    try {
        store.deleteLine(*kind, line);
        return 0;
    } catch (const UserError& e) {
        ctx.err() << e.message() << Qt::endl;
        return 1;
    }
}

const Command kCommands[] = {
    {"card save", "FILE.json [--home DIR] [--user NAME]",
     "save a repair card (new, or changed when the file names its guid); \"chclose\": 1 closes it and bills it "
     "into a sales invoice. Prints the card's guid, and the invoice's on a second line",
     cardSave},
    {"card show", "NUM|GUID|--invoice GUID [--home DIR]", "print a repair card with its lines and totals as JSON",
     cardShow},
    {"card delete-line", "GUID [--home DIR]", "delete a saved part or work of an open repair card", cardDeleteLine},
};

}  // namespace

std::span<const Command> workshopCommands() { return kCommands; }

}  // namespace tavrix::cli
