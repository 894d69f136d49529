#pragma once

#include "restaurant/FoodBills.h"

#include <QJsonObject>

#include <optional>

namespace tavrix::restaurant {

// The JSON form of a food bill for tavrix-cli's document save and show:
//   {"kind": "food-bill", "guid": a bill to change (optional), "numtable": 1..n or -1
//    (a new bill), "cguid", "bdate" (optional: today), "disamount" (optional: 0),
//    "lines": [{"guid" (a stored line to change), "num" (its row), "matguid", "amount",
//               "price" (optional: the dish's sale price), "notes"}],
//    "removed": [stored line keys]}
// A change keeps the stored lines the file leaves out; a new line without "num" goes
// after the last row.
QString foodBillKindName();  // "food-bill"
bool isFoodBillJson(const QJsonObject& json);

// The draft the file describes; throws UserError for a bad field.
FoodBillDraft foodBillFromJson(const QJsonObject& json, const std::optional<LoadedFoodBill>& stored,
                               FoodBills& bills);
// The stored bill with its number, state, sum and net and its lines.
QJsonObject foodBillToJson(const LoadedFoodBill& bill);

}  // namespace tavrix::restaurant
