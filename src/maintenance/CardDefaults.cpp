/*
 * Reads and writes the per-workstation repair card defaults, kept as key and name line pairs in
 * small text files. Each default is read through entry, which parses a key from a fixed line,
 * checks that the key still names a row of its table, and takes the trimmed next line as the name.
 * Writing puts back six lines in the order depot, parts category, wages account, or writes no
 * lines at all when every key is unset.
 */
#include "maintenance/CardDefaults.h"

#include "core/Database.h"
#include "core/TextFiles.h"

#include <QSqlQuery>

namespace tavrix {

namespace {

// The key of line `keyLine` (0-based) and the name after it, or nothing when the key
// names no row of `table`.
std::pair<Guid, QString> entry(Database& db, const QStringList& lines, int keyLine, const QString& table) {
    const Guid key = Guid::fromText(lines.value(keyLine).trimmed());
    if (key.isNone()) return {};
    // A key whose row is gone yields an unset default with an empty name, so a stale name is never
    // returned with it.
    if (!db.exec(QStringLiteral("SELECT 1 FROM %1 WHERE guid = ?").arg(table), {key}).next()) return {};
    return {key, lines.value(keyLine + 1).trimmed()};
}

}  // namespace

BillingDefaults readBillingDefaults(Database& db, const QString& path) {
    const QStringList lines = readTextLines(path);
    BillingDefaults d;
    std::tie(d.depot, d.depotName) = entry(db, lines, 0, QStringLiteral("Depot00"));
    std::tie(d.partsCategory, d.partsCategoryName) = entry(db, lines, 2, QStringLiteral("Category00"));
    std::tie(d.wagesAccount, d.wagesAccountName) = entry(db, lines, 4, QStringLiteral("mat00"));
    return d;
}

bool writeBillingDefaults(const QString& path, const BillingDefaults& d) {
    if (d.isEmpty()) return writeTextLines(path, {});
    // An unset key is written as an empty line, which entry reads back as no key.
    auto key = [](const Guid& g) { return g.isNone() ? QString() : g.text(); };
    return writeTextLines(path, {key(d.depot), d.depotName.trimmed(), key(d.partsCategory),
                                 d.partsCategoryName.trimmed(), key(d.wagesAccount), d.wagesAccountName.trimmed()});
}

DevicesCategory readDevicesCategory(Database& db, const QString& path) {
    const auto [key, name] = entry(db, readTextLines(path), 0, QStringLiteral("Category00"));
    return {key, name};
}

}  // namespace tavrix
