#pragma once

#include "maintenance/CardDefaults.h"

#include <QString>

#include <optional>

namespace tavrix {

class Database;

// The workshop's settings: the days from receipt to the promised delivery, kept in
// Option_Table.EndTimeValue for every workstation (the restaurant keeps its table count
// in NumTables), and the workstation's devices category in "Default2.txt".
namespace workshop_settings {

// The most days a delivery may be promised after receipt (beyond it a card's promised
// date would leave the calendar the engines store).
inline constexpr int kMaxDeliveryDays = 36500;

int deliveryDays(Database& db);
// The days as typed: empty is 0; nothing when not a whole number of days within bounds.
std::optional<int> parseDeliveryDays(const QString& typed);
// Throws UserError when the text is not a number of days.
void setDeliveryDays(Database& db, const QString& typed);
QString badDays();  // "تأكد من عدد الايام"

// Ticking CH1 writes the category's key and name; unticking (an empty category)
// empties the file. False when the file cannot be written.
bool writeDevicesCategory(const QString& path, const DevicesCategory& category);

}  // namespace workshop_settings
}  // namespace tavrix
