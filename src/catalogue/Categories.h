#pragma once

#include <QString>
#include <optional>

#include "catalogue/Lookups.h"
#include "catalogue/Navigation.h"
#include "core/Guid.h"

namespace tavrix {

class Database;

namespace catalogue {

// One category as the category card shows it.
struct CategoryDraft {
    Guid guid;             // null for a new category
    QString loadedNumber;  // the number it was loaded with (TNum)
    QString number;        // cnum
    QString name;          // cname
    QString notes;
};

// Category00 for the category card.
class CategoryStore {
public:
    explicit CategoryStore(Database& db) : m_db(db) {}

    // The next category number: the largest nnum plus one.
    int nextNumber();
    CategoryDraft newDraft();
    std::optional<CategoryDraft> load(const Guid& guid);
    std::optional<CategoryDraft> loadByNumber(const QString& number);
    std::optional<Guid> step(Step step, const CategoryDraft* current);

    // Every category (name, key, number) in the order of their numbers.
    QList<LookupRow> list();

    // Checks and inserts or updates; throws UserError with the card's message.
    // Returns the category's key.
    Guid save(const CategoryDraft& draft);

private:
    Database& m_db;
};

namespace categoryMessages {
QString numberMissing();  // "ادخل رقم الصنف"
QString nameMissing();    // "ادخل اسم الصنف"
QString numberExists();   // "This Number Is Existing"
QString numberNotWhole();
}  // namespace categoryMessages

}  // namespace catalogue
}  // namespace tavrix
