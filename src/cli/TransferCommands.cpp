// document save / show of depot transfers (the rest of those commands is in
// TradingCommands.cpp).
#include "cli/TransferCommands.h"

#include "cli/CliContext.h"
#include "trading/TransferJson.h"
#include "trading/TransferStore.h"

#include <QCoreApplication>
#include <QJsonDocument>

namespace tavrix::cli {

namespace {
// Messages here are looked up in the "TransferCommands" translation context, apart from the other
// command files' contexts.
QString tr(const char* text) { return QCoreApplication::translate("TransferCommands", text); }
}  // namespace

bool isTransferJson(const QJsonObject& json) {
    // A missing or non-string "kind" reads as an empty string, so only an exact match with
    // transferKindName() counts as a transfer.
    return json.value(QStringLiteral("kind")).toString() == transferKindName();
}

int saveTransfer(CliContext& ctx, Database& db, const QJsonObject& json, const Guid& user) {
    TransferStore store(db);
    try {
        std::optional<LoadedTransfer> stored;
        // A non-blank "guid" means editing: the stored transfer is loaded and handed to
        // transferFromJson. A key that does not parse or names no transfer stops with exit code 1
        // before anything is saved; a blank or missing key saves a new transfer.
        if (const QString key = json.value(QStringLiteral("guid")).toString(); !key.trimmed().isEmpty()) {
            const Guid guid = Guid::fromText(key);
            if (!guid.isNull()) stored = store.load(guid);
            if (!stored) {
                ctx.err() << tr("لا توجد مناقلة بالمفتاح %1").arg(key) << Qt::endl;
                return 1;
            }
        }
        const SavedTransfer saved = store.save(transferFromJson(json, stored), user);
        ctx.out() << saved.guid.text() << Qt::endl;
        return 0;
    } catch (const TransferSaveError& e) {
        // TransferSaveError is caught before UserError, so it prints its detail on a second line.
        ctx.err() << e.message() << '\n' << e.detail() << Qt::endl;
    } catch (const UserError& e) {
        ctx.err() << e.message() << Qt::endl;
    }
    return 1;
}

std::optional<int> showTransfer(CliContext& ctx, Database& db, const Guid& guid) {
    const std::optional<LoadedTransfer> t = TransferStore(db).load(guid);
    // Nothing is printed when the key names no transfer; the empty result leaves the reply to the
    // caller.
    if (!t) return std::nullopt;
    ctx.out() << QString::fromUtf8(QJsonDocument(transferToJson(*t)).toJson(QJsonDocument::Indented));
    ctx.out().flush();
    return 0;
}

}  // namespace tavrix::cli
