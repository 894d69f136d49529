#pragma once

#include "core/Guid.h"

#include <QHash>
#include <QList>

#include <functional>
#include <optional>
#include <utility>

namespace tavrix {

class Database;

// Which lines the computed stock quantity counts.
struct StockFilter {
    std::optional<Guid> depot;  // none: every depot
    QList<Guid> materials;      // empty: every material
    bool gifts = false;         // count the lines' gift quantities too
};

using MaterialDepot = std::pair<Guid, Guid>;

// The computed stock quantity: summed afresh from the lines of invoices (never from
// orders), in base units. A line counts amount x factor (plus its gift when gifts
// count): factor 1 when its unit is the material's first unit or its unit name is
// empty, fact2 or fact3 for the second or third unit; a line in a unit the material
// does not have (with a unit name) is left out, gift and all. Documents that bring
// goods in (typef 0) add, all others subtract. The result may be negative.
//
// The sums behind it (StockSums00, per material and line depot, per unit) are kept by
// the database in the same transaction as every change of a line, a header or a
// material's units, so a question about every material and depot reads one small
// table instead of every line.
class StockQuantities {
public:
    explicit StockQuantities(Database& db) : m_db(db) {}

    // Quantity per material and line depot; pairs whose quantity is 0 may be absent.
    QHash<MaterialDepot, double> byMaterialAndDepot(const StockFilter& filter);
    // Quantity per material over the filter's depots.
    QHash<Guid, double> byMaterial(const StockFilter& filter);
    // One material in one depot or all.
    double of(const Guid& material, std::optional<Guid> depot = std::nullopt, bool gifts = false);

    // Recomputes the kept sums from the lines (after a repair of the data).
    void rebuild();

private:
    // Each material and depot pair of the filter with its quantity (not 0), keys as the
    // rows hold them.
    void eachQuantity(const StockFilter& filter, const std::function<void(const QString&, const QString&, double)>& each);

    Database& m_db;
};

// For bulk writers (the demo shop, the yearly rollover): takes the triggers of the kept
// sums on lines and headers off inside the caller's unit of work (the stock sums of
// StockSums00 and the purchase and sale sums of PurchaseSums00 / SoldSums00), so rows
// are written or deleted without a sum update each, and puts them back in the same
// unit with one of:
//  - addDocuments(keys): adds the lines of documents that did not count while the
//    triggers were off (new in the unit, or orders converted in it) in one statement
//    per few hundred documents (on PostgreSQL the trade sums take one call per
//    document, the one the header's own trigger makes). Row by row and all at once
//    give the same sums: every line's figure and every sum is taken to 3 decimals,
//    and a sum of figures of at most 3 decimals rounds to the same value in any order.
//  - rebuild(): recomputes every sum from the lines.
// A failure in between rolls the whole unit back, the triggers' removal with it.
class KeptSumTriggersOff {
public:
    explicit KeptSumTriggersOff(Database& db);
    void addDocuments(const QList<Guid>& documents);
    void rebuild();

private:
    void putBack();

    Database& m_db;
    QList<std::pair<QString, QString>> m_triggers;  // name and table (PostgreSQL) or statement (SQLite)
};

}  // namespace tavrix
