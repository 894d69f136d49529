#pragma once

#include "demo/DemoShop.h"

namespace tavrix::demo {

struct DemoWorkshopSummary {
    int cards = 0;
    int billed = 0;     // closed and billed through the card store
    qint64 lines = 0;   // parts and works
    int technicians = 0;
    int works = 0;
    int faults = 0;
};

// Adds a repair workshop to a shop: technicians, works, a devices category with device
// kinds, brands and models, their faults, a parts category with parts, the wages
// material, and `cards` repair cards received over the last year in every state, each
// with parts and works (five lines on average). A third are closed and billed through
// CardStore (card and invoice in one save), the others are written as open cards.
// Uses the shop's customers and first depot (adding a few of either when it has none).
// Written in large units of work.
DemoWorkshopSummary buildDemoWorkshop(Database& db, const Guid& user, int cards, std::uint32_t seed = 1,
                                      const Progress& progress = {});

}  // namespace tavrix::demo
