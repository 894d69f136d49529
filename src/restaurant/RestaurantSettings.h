#pragma once

#include "core/Guid.h"
#include "restaurant/RestaurantFiles.h"

#include <QString>

namespace tavrix {
class Database;
class ProgramHome;
}  // namespace tavrix

namespace tavrix::restaurant {

namespace settings_text {
QString badTables();  // "ادخل عدد الطاولات"
QString unknownMaterial();
QString printersNotWritten();
}  // namespace settings_text

// The restaurant's settings: the number of tables (Option_Table.NumTables), the profit
// material of the posting (Option_Table.winingsAcountGuid) and the workstation's three
// printers (printers.txt).
struct RestaurantSettings {
    int tables = 0;
    Guid profitMaterial;  // zero: unset
    QString profitName;   // empty when unset or gone
    RestaurantPrinters printers;
};

RestaurantSettings readRestaurantSettings(Database& db, const ProgramHome& home);

// Saves the settings: `tables` as typed must be a whole number from 0 to 999, else
// "ادخل عدد الطاولات" and nothing is saved; a profit material must exist (zero or null:
// unset). The row is updated, then printers.txt (the file of that name in any case) is
// rewritten as "p1", p1, "p2", p2, "p3", p3. Throws UserError.
void saveRestaurantSettings(Database& db, const ProgramHome& home, const QString& tables, const Guid& profitMaterial,
                            const RestaurantPrinters& printers);

}  // namespace tavrix::restaurant
