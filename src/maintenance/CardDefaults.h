#pragma once

#include "core/Guid.h"

#include <QString>

namespace tavrix {

class Database;

// The per-workstation defaults of the repair card, small text files in the program
// home: "Default1.txt" (billing: depot, parts category, wages account, each a key line
// then a name line) and "Default2.txt" (the devices category: key, name). A missing
// file reads as empty; a default whose key names no row any more is unset.
struct BillingDefaults {
    Guid depot;
    QString depotName;
    Guid partsCategory;
    QString partsCategoryName;
    Guid wagesAccount;
    QString wagesAccountName;
    bool isEmpty() const { return depot.isNone() && partsCategory.isNone() && wagesAccount.isNone(); }
};

struct DevicesCategory {
    Guid guid;
    QString name;
};

inline QString billingDefaultsFileName() { return QStringLiteral("Default1.txt"); }
inline QString devicesCategoryFileName() { return QStringLiteral("Default2.txt"); }

BillingDefaults readBillingDefaults(Database& db, const QString& path);
// Writes the six lines; empty defaults empty the file. False when it cannot be written.
bool writeBillingDefaults(const QString& path, const BillingDefaults& defaults);
DevicesCategory readDevicesCategory(Database& db, const QString& path);

}  // namespace tavrix
