#pragma once

#include "core/Guid.h"

#include <QJsonObject>

#include <optional>

namespace tavrix {
class Database;
}

namespace tavrix::cli {

class CliContext;

// True for the JSON form of a depot transfer ("kind": "transfer").
bool isTransferJson(const QJsonObject& json);
// document save of a transfer: prints its key; the exit code.
int saveTransfer(CliContext& ctx, Database& db, const QJsonObject& json, const Guid& user);
// document show of a transfer; nothing when the key is not a transfer's.
std::optional<int> showTransfer(CliContext& ctx, Database& db, const Guid& guid);

}  // namespace tavrix::cli
