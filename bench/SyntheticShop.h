#pragma once

#include <cstdint>

namespace tavrix {
class Database;
}

namespace tavrix::bench {

struct ShopSize {
    int materials = 10000;
    int depots = 5;
    int lines = 1000000;
    int linesPerDocument = 10;
    std::uint32_t seed = 1;
};

// Fills an empty database quickly with plain multi-row inserts: materials with three
// units, depots, invoices and some orders, lines in every unit (a few with an empty
// unit name or a unit of another material). Only for measuring reads.
void fillSyntheticShop(Database& db, const ShopSize& size);

}  // namespace tavrix::bench
