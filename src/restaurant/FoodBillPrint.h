#pragma once

#include "core/Guid.h"
#include "print/Report.h"
#include "restaurant/FoodBills.h"

#include <optional>

namespace tavrix {
class Database;
}

namespace tavrix::restaurant {

// The two copies of a printed food bill: the customer's with prices and the total, and
// the kitchen's with the notes and neither prices nor total.
enum class FoodBillCopy { Customer, Kitchen };

// The printed bill on the 80 mm roll, from the stored bill alone: customer, date,
// number, table (or "مبيع مباشر"), the lines by their row, and for the customer the net
// (sum of quantity x price less the discount).
print::Report foodBillReport(const LoadedFoodBill& bill, FoodBillCopy copy);

// The same read from the database; nothing when the bill is not there.
std::optional<print::Report> foodBillReport(Database& db, const Guid& bill, FoodBillCopy copy);

}  // namespace tavrix::restaurant
