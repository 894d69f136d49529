/*
 * Finds files in the program home whatever their case, and reads and writes the food bill's
 * printers file and the default customer file through line-based text helpers.
 */
#include "restaurant/RestaurantFiles.h"

#include "core/Numbers.h"
#include "core/ProgramHome.h"
#include "core/TextFiles.h"

#include <QDir>

namespace tavrix::restaurant {

QString homeFileNoCase(const ProgramHome& home, const QString& name) {
    // Hidden files are listed too. An exact match wins; otherwise the first case-insensitive match
    // is used; with none, the name as given is returned, so a write creates it.
    const QStringList files = QDir(home.dir()).entryList(QDir::Files | QDir::Hidden);
    if (files.contains(name)) return home.filePath(name);
    for (const QString& f : files)
        if (f.compare(name, Qt::CaseInsensitive) == 0) return home.filePath(f);
    return home.filePath(name);
}

RestaurantPrinters readRestaurantPrinters(const ProgramHome& home) {
    const QStringList lines = readTextLines(homeFileNoCase(home, QStringLiteral("printers.txt")));
    // A line past the end or without a whole number gives 0; e.g. a file of two lines fills only
    // first.
    auto at = [&lines](int i) {
        if (i >= lines.size()) return 0;
        return parseWholeNumber(lines[i].trimmed()).value_or(0);
    };
    return {at(1), at(3), at(5)};
}

std::optional<DefaultCustomer> readDefaultCustomer(const ProgramHome& home) {
    const QStringList lines = readTextLines(homeFileNoCase(home, QStringLiteral("DefaultCust.txt")));
    if (lines.isEmpty()) return std::nullopt;
    const Guid guid = Guid::fromText(lines[0].trimmed());
    // A first line that is not a key gives nothing, even when a name follows.
    if (guid.isNone()) return std::nullopt;
    return DefaultCustomer{guid, lines.size() > 1 ? lines[1].trimmed() : QString()};
}

bool writeDefaultCustomer(const ProgramHome& home, const std::optional<DefaultCustomer>& customer) {
    const QString path = homeFileNoCase(home, QStringLiteral("DefaultCust.txt"));
    // No customer writes an empty file; it does not delete the file.
    if (!customer) return writeTextLines(path, {});
    return writeTextLines(path, {customer->guid.text(), customer->name.trimmed()});
}

}  // namespace tavrix::restaurant
