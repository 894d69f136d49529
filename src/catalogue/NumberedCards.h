#pragma once

#include <QString>
#include <optional>

#include "catalogue/Navigation.h"
#include "core/Guid.h"
#include "core/Transaction.h"

namespace tavrix {

class Database;

namespace catalogue {

// A catalogue entry kept as a number, a name and notes (a category, a depot), as its
// card shows it.
struct NumberedCardDraft {
    Guid guid;             // null for a new entry
    QString loadedNumber;  // the number it was loaded with
    QString number;
    QString name;
    QString notes;
};

// Where the entries of one such card live and what the card says. The names are fixed
// text of the program, never input.
struct NumberedCardKind {
    const char* table;         // with the columns guid, nnum and notes
    const char* numberColumn;  // the number as typed (text)
    const char* nameColumn;
    CatalogueTable lock;  // taken while a number is checked and written
    QString (*numberMissing)();
    QString (*nameMissing)();
    QString (*numberExists)();
    QString (*numberNotWhole)();
    QString (*deletedMeanwhile)();  // the entry being changed is gone
};

// Reads, numbers, walks and saves the entries of one numbered card.
class NumberedCardStore {
public:
    NumberedCardStore(Database& db, const NumberedCardKind& kind) : m_db(db), m_kind(kind) {}

    // The largest nnum plus one, whatever entries were deleted.
    int nextNumber();
    NumberedCardDraft newDraft();
    std::optional<NumberedCardDraft> load(const Guid& guid);
    std::optional<NumberedCardDraft> loadByNumber(const QString& number);
    std::optional<Guid> step(Step step, const NumberedCardDraft* current);

    // Checks and inserts or updates in one transaction; throws UserError with the
    // card's message. Returns the entry's key.
    Guid save(const NumberedCardDraft& draft);

protected:
    Database& m_db;

private:
    QString sql(const char* text) const;

    const NumberedCardKind& m_kind;
};

}  // namespace catalogue
}  // namespace tavrix
