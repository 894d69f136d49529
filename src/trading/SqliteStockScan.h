#pragma once

#include "trading/StockQuantity.h"

namespace tavrix {

// The computed stock quantity on the embedded database by one pass over every
// document line through SQLite's own interface, joined to the headers and materials in
// memory: reading a million lines through the generic query layer costs several times
// more than the computation itself.
QHash<MaterialDepot, double> scanSqliteStock(Database& db, const StockFilter& filter);

}  // namespace tavrix
