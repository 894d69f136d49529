#pragma once

#include <QString>
#include <optional>

#include "catalogue/Lookups.h"
#include "catalogue/NumberedCards.h"
#include "core/Guid.h"

namespace tavrix {

class Database;

namespace catalogue {

// One category as the category card shows it (Category00: cnum, cname, notes).
using CategoryDraft = NumberedCardDraft;

// The category card's table and messages.
const NumberedCardKind& categoryCards();

// Category00 for the category card and the category lists.
class CategoryStore : public NumberedCardStore {
public:
    explicit CategoryStore(Database& db) : NumberedCardStore(db, categoryCards()) {}

    // Every category (name, key, number) in the order of their numbers.
    QList<LookupRow> list();
};

namespace categoryMessages {
QString numberMissing();  // "ادخل رقم الصنف"
QString nameMissing();    // "ادخل اسم الصنف"
QString numberExists();   // "This Number Is Existing"
QString numberNotWhole();
QString deletedMeanwhile();
}  // namespace categoryMessages

}  // namespace catalogue
}  // namespace tavrix
