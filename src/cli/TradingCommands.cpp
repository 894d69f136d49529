// document save, show, convert, list and next-number: the invoice and order windows'
// documents without windows, for imports and scripted checks.
#include "cli/CliContext.h"
#include "cli/Commands.h"
#include "cli/RestaurantCommands.h"
#include "cli/TransferCommands.h"
#include "core/InputLimits.h"
#include "core/Numbers.h"
#include "core/Users.h"
#include "restaurant/FoodBillJson.h"
#include "trading/InvoiceJson.h"
#include "trading/InvoiceStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>

namespace tavrix::cli {

namespace {

// Messages are looked up under the "TradingCommands" context, and the source text is returned when
// no translation is loaded.
QString tr(const char* text) { return QCoreApplication::translate("TradingCommands", text); }

// Runs a save and prints the document's key, or why it was refused (and writes nothing).
template <typename Save>
int printSaved(CliContext& ctx, Save save) {
    // save() runs inside the try, so a refusal prints nothing on stdout. InvoiceSaveError prints
    // message and detail; UserError prints its message; both give exit 1, and other exceptions
    // pass through.
    try {
        ctx.out() << save().guid.text() << Qt::endl;
        return 0;
    } catch (const InvoiceSaveError& e) {
        ctx.err() << e.message() << '\n' << e.detail() << Qt::endl;
    } catch (const UserError& e) {
        ctx.err() << e.message() << Qt::endl;
    }
    return 1;
}

// --user is taken out first, so exactly FILE.json must remain.
int documentSave(CliContext& ctx) {
    const auto userName = ctx.takeOption(QStringLiteral("user"));
    if (ctx.args().size() != 1) {
        ctx.err() << "usage: tavrix-cli document save FILE.json [--home DIR] [--user NAME]" << Qt::endl;
        return 2;
    }
    QFile file(ctx.args().takeFirst());
    if (!file.open(QIODevice::ReadOnly)) {
        ctx.err() << tr("تعذرت قراءة الملف %1: %2").arg(file.fileName(), file.errorString()) << Qt::endl;
        return 1;
    }
    QJsonObject object;
    // Reading only one byte past the limit hands the parser a buffer that is visibly too large
    // without reading the whole file into memory.
    try {
        // A file larger than any document is refused before it is read.
        if (file.size() > limits::kMaxDocumentFileBytes)
            object = parseInvoiceJson(file.read(limits::kMaxDocumentFileBytes + 1), file.fileName());
        else
            object = parseInvoiceJson(file.readAll(), file.fileName());
    } catch (const UserError& e) {
        ctx.err() << e.message() << Qt::endl;
        return 1;
    }
    // The database is opened only after the JSON has parsed.
    Database* db = ctx.database();
    if (!db) return 1;
    const std::optional<User> user = ctx.user(*db, userName);
    if (!user) return 1;
    // The object is tested as a transfer first, then as a food bill. Anything else is treated as
    // an invoice or order.
    if (isTransferJson(object)) return saveTransfer(ctx, *db, object, user->guid);
    if (restaurant::isFoodBillJson(object)) return saveFoodBill(ctx, *db, object);
    InvoiceStore store(*db);
    std::optional<LoadedInvoice> stored;
    // A non-blank guid means an edit, and that document must already exist or the exit code is 1.
    // A missing or blank guid saves a new document, with stored left empty.
    if (const QString guid = object.value(QStringLiteral("guid")).toString(); !guid.trimmed().isEmpty()) {
        stored = store.load(Guid::fromText(guid));
        if (!stored) {
            ctx.err() << tr("لا يوجد مستند بالمفتاح %1").arg(guid) << Qt::endl;
            return 1;
        }
    }
    return printSaved(ctx, [&] { return store.save(invoiceFromJson(object, stored), user->guid); });
}

int documentShow(CliContext& ctx) {
    if (ctx.args().size() != 1) {
        ctx.err() << "usage: tavrix-cli document show GUID [--home DIR]" << Qt::endl;
        return 2;
    }
    const QString key = ctx.args().takeFirst();
    const Guid guid = Guid::fromText(key);
    Database* db = ctx.database();
    if (!db) return 1;
    // A null key skips every lookup and falls through to "not found", which quotes the text as it
    // was typed. Each show returns nothing when the key is not of its kind, so the next kind is
    // tried.
    if (!guid.isNull())
        if (const auto shown = showTransfer(ctx, *db, guid)) return *shown;
    if (!guid.isNull())
        if (const auto shown = showFoodBill(ctx, *db, guid)) return *shown;
    const std::optional<LoadedInvoice> doc = guid.isNull() ? std::nullopt : InvoiceStore(*db).load(guid);
    if (!doc) {
        ctx.err() << tr("لا يوجد مستند بالمفتاح %1").arg(key) << Qt::endl;
        return 1;
    }
    // The invoice is printed as indented JSON built by invoiceToJson.
    ctx.out() << QString::fromUtf8(QJsonDocument(invoiceToJson(*doc)).toJson(QJsonDocument::Indented));
    ctx.out().flush();
    return 0;
}

// The kind named on the command line, or nothing after printing why.
std::optional<DocumentKind> kindArgument(CliContext& ctx, const QString& name) {
    // Only kinds that are entered by hand or are orders pass; an unknown name fails the same way.
    const auto kind = kindFromName(name);
    if (!kind || !(isEnteredByHand(*kind) || isOrder(*kind))) {
        ctx.err() << tr("نوع المستند غير معروف: \"%1\" (purchase, sale, sales-return, purchase-return, "
                        "opening-stock, purchase-order, sales-order)")
                         .arg(name)
                  << Qt::endl;
        return std::nullopt;
    }
    return kind;
}

int documentConvert(CliContext& ctx) {
    const auto userName = ctx.takeOption(QStringLiteral("user"));
    if (ctx.args().size() != 1) {
        ctx.err() << "usage: tavrix-cli document convert GUID [--home DIR] [--user NAME]" << Qt::endl;
        return 2;
    }
    const QString key = ctx.args().takeFirst();
    Database* db = ctx.database();
    if (!db) return 1;
    const std::optional<User> user = ctx.user(*db, userName);
    if (!user) return 1;
    // The key is passed to convertOrder without a null check. Any refusal surfaces through
    // printSaved as exit 1.
    return printSaved(ctx, [&] { return InvoiceStore(*db).convertOrder(Guid::fromText(key), user->guid); });
}

int documentNextNumber(CliContext& ctx) {
    if (ctx.args().size() != 1) {
        ctx.err() << "usage: tavrix-cli document next-number KIND [--home DIR]" << Qt::endl;
        return 2;
    }
    const auto kind = kindArgument(ctx, ctx.args().takeFirst());
    // An unknown kind gives exit 1 here, not the usage exit 2.
    if (!kind) return 1;
    Database* db = ctx.database();
    if (!db) return 1;
    // Only the kind's side reaches nextNumber, so two kinds on the same side get the same
    // proposal.
    ctx.out() << InvoiceStore(*db).nextNumber(sideOf(*kind)) << Qt::endl;
    return 0;
}

// Each entry is a two-word name, usage, help text and handler; tradingCommands hands out this
// array as a span.
const Command kCommands[] = {
    {"document save", "FILE.json [--home DIR] [--user NAME]",
     "save an invoice, an order, a transfer or a food bill (new, or changed when the file names its guid) and print its guid",
     documentSave},
    {"document show", "GUID [--home DIR]", "print a document with its lines and total as JSON", documentShow},
    {"document convert", "GUID [--home DIR] [--user NAME]",
     "convert a purchase or sales order into an invoice of its side and print its guid", documentConvert},
    {"document next-number", "KIND [--home DIR]", "the number the window proposes for a new document of the kind",
     documentNextNumber},
};

}  // namespace

std::span<const Command> tradingCommands() { return kCommands; }

}  // namespace tavrix::cli
