#pragma once

#include "core/Guid.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace tavrix {
class Database;
}

namespace tavrix::demo {

struct DemoSize {
    int materials = 500;
    int customers = 60;
    int suppliers = 15;
    int depots = 3;
    int documents = 3000;
    int linesPerDocument = 8;
    std::uint32_t seed = 1;
};

// Called now and then with the stage, how much of it is done and its size.
using Progress = std::function<void(const QString& stage, qint64 done, qint64 total)>;

struct DemoSummary {
    int materials = 0;
    int categories = 0;
    int counterparties = 0;
    int documents = 0;
    qint64 lines = 0;
    int payments = 0;
    int transfers = 0;  // depot transfers (each with its two legs in Au00)
};

// Fills an empty shop database with a believable year of trade: the shop's name,
// currencies, depots, a category tree, materials with three units, prices and
// barcodes, customers and suppliers, opening stock, purchases ahead of the sales they
// feed, returns, cash and credit invoices, orders and payments, dated over the last
// year. Catalogue entries and invoices are written through the same stores the
// windows use, in large units of work. Refuses (UserError) a database that already
// holds materials or documents.
DemoSummary buildDemoShop(Database& db, const Guid& user, const DemoSize& size,
                          const Progress& progress = {});

}  // namespace tavrix::demo
