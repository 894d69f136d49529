#pragma once

#include <QString>
#include <QVariantList>
#include <optional>

#include "core/Guid.h"

namespace tavrix {

class Database;

namespace catalogue {

// The four navigation buttons of the catalogue cards.
enum class Step { First, Previous, Next, Last };

// Where a card stands in the order of its table: the loaded row's sort value and key,
// or nothing for a new card.
struct CardPosition {
    QVariant sortValue;
    Guid guid;
};

// The key of the row a navigation step reaches, walking the table in the order of
// `orderColumn` (ties by key). From a new card, Next and Previous act as First and
// Last. Nothing when the table (after `where`) is empty or the end is reached.
// `table`, `orderColumn` and `where` are fixed text of the calling store, never input.
std::optional<Guid> stepThrough(Database& db, const QString& table, const QString& orderColumn,
                                const QString& where, const QVariantList& whereParams, Step step,
                                const std::optional<CardPosition>& current);

}  // namespace catalogue
}  // namespace tavrix
