#pragma once

#include "core/Guid.h"

#include <QString>

#include <optional>

namespace tavrix {
class ProgramHome;
}

namespace tavrix::restaurant {

// The printers of the food bill (printers.txt in the program home, named without
// regard to case: the settings write it as Printers.txt): lines 1, 3 and 5 (counted
// from 0) hold the indexes of copy 1's, copy 2's and a third printer among the
// system's printers. A missing file, a missing line or no number: 0.
struct RestaurantPrinters {
    int first = 0;
    int second = 0;
    int third = 0;
};
RestaurantPrinters readRestaurantPrinters(const ProgramHome& home);

// The workstation's default customer of new food bills (DefaultCust.txt: the key and
// the name); nothing when the file is missing, empty or holds no key.
struct DefaultCustomer {
    Guid guid;
    QString name;
};
std::optional<DefaultCustomer> readDefaultCustomer(const ProgramHome& home);
// Writes the two lines, or empties the file for none; false when it cannot be written.
bool writeDefaultCustomer(const ProgramHome& home, const std::optional<DefaultCustomer>& customer);

// The path of a file of the program home, found without regard to case (the name as
// given when there is none).
QString homeFileNoCase(const ProgramHome& home, const QString& name);

}  // namespace tavrix::restaurant
