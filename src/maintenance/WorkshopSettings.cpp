/*
 * Reads and writes the workshop's promised-delivery days in Option_Table and writes the devices
 * category to a text file. setDeliveryDays checks the typed text through parseDeliveryDays before
 * anything is written.
 */
#include "maintenance/WorkshopSettings.h"

#include "core/Database.h"
#include "core/Numbers.h"
#include "core/TextFiles.h"
#include "core/UserError.h"

#include <QCoreApplication>

namespace tavrix::workshop_settings {

int deliveryDays(Database& db) {
    // Only the first row by guid is read; the rows stay equal because setDeliveryDays updates all
    // of them.
    return db.scalar(QStringLiteral("SELECT EndTimeValue FROM Option_Table ORDER BY guid LIMIT 1")).toInt();
}

std::optional<int> parseDeliveryDays(const QString& typed) {
    const QString t = typed.trimmed();
    // A blank or all-space entry counts as 0 days.
    if (t.isEmpty()) return 0;
    const std::optional<int> days = parseWholeNumber(t);
    if (!days || *days < 0 || *days > kMaxDeliveryDays) return std::nullopt;
    return days;
}

QString badDays() { return QCoreApplication::translate("WorkshopSettings", "تأكد من عدد الايام"); }

void setDeliveryDays(Database& db, const QString& typed) {
    const std::optional<int> days = parseDeliveryDays(typed);
    if (!days) throw UserError(badDays());
    // There is no WHERE clause, so every Option_Table row takes the new value.
    db.exec(QStringLiteral("UPDATE Option_Table SET EndTimeValue = ?"), {*days});
}

bool writeDevicesCategory(const QString& path, const DevicesCategory& category) {
    // A null key writes the file with no lines.
    if (category.guid.isNone()) return writeTextLines(path, {});
    return writeTextLines(path, {category.guid.text(), category.name.trimmed()});
}

}  // namespace tavrix::workshop_settings
