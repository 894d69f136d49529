#pragma once

#include "core/Guid.h"
#include "print/Report.h"

#include <QDate>
#include <optional>

namespace tavrix {
class Database;
}

namespace tavrix::print {

// The two prints of a stored repair card; nothing when the card does not exist.
// The sticker ("طباعة ستيكر") on envelope No. 9: the shop's name, the customer, the
// card number and the date of printing.
std::optional<Report> cardSticker(Database& db, const Guid& card, const QDate& today = QDate::currentDate());
// The intake receipt ("طباعة وصل استلام") for the customer on the 80 mm roll: the shop,
// "وصل استلام جهاز", the card, the customer, the device, its fault and accessories, the
// promised delivery and the shop's footer lines.
std::optional<Report> cardReceipt(Database& db, const Guid& card);

}  // namespace tavrix::print
