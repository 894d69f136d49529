#pragma once

#include "maintenance/CardDefaults.h"
#include "maintenance/CardStore.h"

#include <QJsonObject>

namespace tavrix {

// A repair card as JSON for the command line (card save, card show).
//
// Reading: a new card (no "guid") starts as the window starts one: dates today, the
// promised delivery `deliveryDays` later, state 2 ("انتظار", 3 when it closes), cash,
// the billing defaults for depot, parts category and wages account; an existing card
// starts from `stored`: absent fields and lists keep what is stored, a given list
// replaces the stored one. A line without "num" takes its position. Figures may be
// JSON numbers or text (text that is not a number is refused by the save). Throws
// UserError for a malformed file.
CardDraft cardFromJson(const QJsonObject& o, const std::optional<LoadedCard>& stored,
                       const BillingDefaults& defaults, int deliveryDays);

// The card as `card show` prints it: the fields "card save" reads, plus num, chclose,
// tamount, guidbill, tot1, tot2, totall and the keys of the lines.
QJsonObject cardToJson(const LoadedCard& card);

}  // namespace tavrix
