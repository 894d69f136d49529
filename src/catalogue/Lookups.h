#pragma once

#include <QList>
#include <QString>
#include <QVariantList>
#include <functional>

#include "core/Guid.h"

namespace tavrix {

class Database;

namespace catalogue {

// One entry a lookup found: what the pick list shows (name and number) and keeps
// (the key), plus up to eleven extra values (the list's columns 3 to 13) that a
// caller puts there for its own target, such as prices or unit keys.
struct LookupRow {
    QString name;
    Guid guid;
    QString number;
    QVariantList extra;
};

// The pick list holds at most this many entries; lookups read no more.
constexpr int kLookupLimit = 1000;

// A lookup: the entries matching the text typed into a field, in the order the pick
// list offers them. Built by the functions below, handed to a window's lookup field.
// It refers to the database it was built with.
using Lookup = std::function<QList<LookupRow>(const QString& text)>;

// How a lookup field shows an entry.
enum class RowDisplay {
    Name,                  // "name"
    NumberDashName,        // "12-name"
    NumberSpacedDashName,  // "12 - name"
    NumberUnderscoreName,  // "12_name"
};
QString displayRow(const LookupRow& row, RowDisplay display);

// Customers (1) or suppliers (0): Customer00.Customer.
enum class CounterpartyKind { Supplier = 0, Customer = 1 };

// The parameter of a name search: the trimmed text with "%" appended, so that names
// starting with the text match (an empty text matches every entry).
QString prefixPattern(const QString& text);

// Family 2 tells numbers from names: a text that converts to a whole number.
std::optional<int> wholeNumberOf(const QString& text);

// The rows of a statement whose first three columns are name, key and number; the
// remaining columns become the row's extra values.
QList<LookupRow> readLookupRows(Database& db, const QString& sql, const QVariantList& params);

namespace lookups {

// Family 1: customers or suppliers of a document side by the start of their name;
// only when no name matches, by the start of their number.
Lookup counterpartiesBySide(Database& db, CounterpartyKind kind);

// Family 2: a whole number looks for that exact number, any other text for names
// starting with it; there is no second try. `exactSql` takes the whole number and
// `nameSql` the pattern as their last parameter, after the fixed ones.
Lookup numberOrName(Database& db, QString exactSql, QString nameSql,
                    std::function<QVariantList()> fixedParams = {});
// Family 3: names starting with the text; the pattern is the last parameter.
Lookup nameOnly(Database& db, QString nameSql, std::function<QVariantList()> fixedParams = {});

// Family 2, customers or suppliers of one kind (accounts, statements, linked accounts).
Lookup counterpartiesByNumberOrName(Database& db, CounterpartyKind kind);
// Family 2, the suppliers linked to a customer account (Connect_Table), each once.
Lookup linkedSuppliersByNumberOrName(Database& db);
// Family 2 over customers and suppliers together.
Lookup allCounterpartiesByNumberOrName(Database& db);
// Family 2, categories by their number or name.
Lookup categoriesByNumberOrName(Database& db);
// Family 2, categories placed directly under a tree parent the window names when the
// lookup runs (a device under its device class, a brand under its device).
Lookup categoriesUnderParent(Database& db, std::function<Guid()> parent);
// Family 2, materials by number or name.
Lookup materialsByNumberOrName(Database& db);

// Family 3: depots, categories and materials by the start of their name.
Lookup depotsByName(Database& db);
Lookup categoriesByName(Database& db);
Lookup materialsByName(Database& db);
// Family 3: the kinds of sundry expense (Sundres00) by the start of their name.
Lookup sundryKindsByName(Database& db);

// Family 4: the text as a material code (exact number, then any barcode); a code
// that finds nothing, or a material that has gone, falls back to names starting
// with the text.
Lookup materialsByCode(Database& db);
// The same within one category, named by the window when the lookup runs.
Lookup materialsByCodeInCategory(Database& db, std::function<Guid()> category);

}  // namespace lookups

// A material code: the material whose number is exactly the code, else the material
// of a barcode equal to it; nothing for an empty code or no match.
std::optional<Guid> resolveMaterialCode(Database& db, const QString& code);

}  // namespace catalogue
}  // namespace tavrix
