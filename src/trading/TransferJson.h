#pragma once

#include "trading/TransferStore.h"

#include <QJsonObject>

#include <optional>

namespace tavrix {

// The JSON form of a depot transfer, as `tavrix-cli document save` reads it and
// `document show` prints it:
//   {"kind": "transfer", "guid", "num", "depguid1", "depguid2", "datetrans", "notes",
//    "lines": [{"guid", "num", "matguid", "unitguid", "amount", "notes"}],
//    "legs": {"out": GUID, "in": GUID}}
// "num" and "legs" are the program's own: printed, read back and ignored.
QJsonObject transferToJson(const LoadedTransfer& transfer);

// Reads the JSON form. `stored` is the transfer the JSON names by "guid", when it does:
// header fields left out keep their stored values, and so do stored lines the JSON
// leaves out. A new transfer without "datetrans" is dated today. Throws UserError for
// unknown fields, values of the wrong type and lines without a material or unit.
TransferDraft transferFromJson(const QJsonObject& json, const std::optional<LoadedTransfer>& stored);

// The kind name of transfers in the JSON form and on the command line.
inline QString transferKindName() { return QStringLiteral("transfer"); }

}  // namespace tavrix
