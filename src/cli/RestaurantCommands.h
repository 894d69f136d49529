#pragma once

#include "core/Guid.h"

#include <QJsonObject>

#include <optional>

namespace tavrix {
class Database;
}

namespace tavrix::cli {

class CliContext;

// document save of a food bill ("kind": "food-bill"): prints its key; the exit code.
int saveFoodBill(CliContext& ctx, Database& db, const QJsonObject& json);
// document show of a food bill; nothing when the key is not a food bill's.
std::optional<int> showFoodBill(CliContext& ctx, Database& db, const Guid& guid);

}  // namespace tavrix::cli
