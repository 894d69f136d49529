#pragma once

// The kept all-time sums of purchases and sales (migration 0035: `PurchaseSums00` per
// material and line unit, `SoldSums00` per material, line depot and unit). Triggers
// keep them in the same transaction as every line change, so a report reads a few
// thousand rows instead of every purchase or sale line. They are kept by unit key, and
// the factors of the moment are applied here by the strict rule.
#include "core/Guid.h"
#include "reports/ReportLines.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <utility>

namespace tavrix {
class Database;
}

namespace tavrix::reports {

// What a material was ever bought for: the sum of its purchase lines' values (each
// line's converted value less its discount, to three decimals) and their base
// quantity by the strict rule. Purchases are the invoices of the purchase side from a
// supplier: opening stock, sales returns and transfer legs aside.
struct PurchaseSum {
    double value = 0;
    double quantity = 0;
};

// The kept purchase sums of the wanted materials (empty: every one); `cards` gives the
// units (a material without a card has quantity 0).
QHash<Guid, PurchaseSum> keptPurchases(Database& db, const QList<MaterialInfo>& cards, const QSet<Guid>& wanted = {});

// What was ever sold of each material in each depot (every invoice of the sale side):
// the base quantity by the strict rule plus the gifts, per (material, depot).
QHash<std::pair<Guid, Guid>, double> keptSales(Database& db, const QList<MaterialInfo>& cards,
                                               const QList<Guid>& materials = {});

// What was ever sold of each material in all depots, gifts aside: the base quantity by
// the strict rule (not rounded; each kept figure is exact to three decimals).
QHash<Guid, double> keptSoldQuantities(Database& db, const QList<MaterialInfo>& cards);

}  // namespace tavrix::reports
