#pragma once

#include "demo/DemoShop.h"

#include <QDate>

#include <cstdint>

namespace tavrix {
class Database;
}

namespace tavrix::demo {

// The restaurant's side of the demo shop: food bills over its materials as dishes.
struct FoodBillsSize {
    int bills = 0;
    int linesPerBill = 5;
    int menu = 0;        // dishes: the first `menu` materials by number; 0 every material
    int openTables = 20;  // the newest bills stay open, one on each of the first tables
    bool posted = true;   // the other bills (closed tables, take-away) are posted already
    QDate first, last;    // the bills' dates spread over these days; default the last year
    std::uint32_t seed = 7;
};

struct FoodBillsSummary {
    int bills = 0;
    qint64 lines = 0;
    int open = 0;  // bills left open on their table
};

// Adds food bills to a shop that has materials and customers: numbered after the
// stored ones, most of them closed table bills and a third take-away, a tenth with a
// discount, each line a dish at its sale price (salp). Written straight into the tables
// in large units of work under the food bills' lock (the bill save's checks are the
// window's; these rows are made to pass them). The number of tables is raised to hold
// the open bills. Throws UserError when the shop has no material or customer.
FoodBillsSummary addFoodBills(Database& db, const FoodBillsSize& size, const Progress& progress = {});

}  // namespace tavrix::demo
