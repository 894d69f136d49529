#pragma once

#include "core/Guid.h"

#include <QHash>
#include <QList>
#include <QString>

#include <map>
#include <optional>
#include <utility>

namespace tavrix {

class Database;

// A material's three units as document lines refer to them.
struct MaterialUnits {
    Guid u1, u2, u3;
    double fact2 = 1, fact3 = 1;
    QString unit1, unit2, unit3;

    // 1, 2 or 3; 0 for a key that is none of the material's units.
    int unitIndex(const Guid& unit) const;
    // Base units in one of the given unit; 0 for a foreign unit.
    double factor(const Guid& unit) const;
    QString unitName(const Guid& unit) const;
    Guid unitKey(int index) const;
};

// The units of the given materials, read in one pass; missing materials are absent.
QHash<Guid, MaterialUnits> readMaterialUnits(Database& db, const QList<Guid>& materials);

// What a document line moves: material, depot, quantity in a unit and a gift in base units.
struct LineStock {
    Guid material, depot, unit;
    double amount = 0;
    double gift = 0;
};

// The stock balance changes of one unit of work. Changes are collected per material
// and depot, then written together with the in-place upsert, in a fixed order
// (material, then depot), so that two saves never wait on each other in a circle.
class StockMoves {
public:
    // The stock adjustment: a base quantity plus gift moved in (direction 0) or out
    // (direction 1) of a depot. A pair adjusted by nothing still gets its balance row.
    void adjust(const Guid& material, const Guid& depot, double quantityAndGift, int direction);

    // The effect of saving one line of a document of the given direction: the line as
    // it is now minus the line as it was stored. A new line (no `before`) moves its
    // quantity and gift; a deleted line (no `after`) is taken back; a line that stays
    // on its material and depot moves only the difference; a line moved to another
    // depot or material is taken back from the old pair and applied to the new one.
    // A unit that is none of the material's counts 0 base units; the gift always counts.
    void changeLine(const QHash<Guid, MaterialUnits>& units, int direction,
                    const std::optional<LineStock>& before, const std::optional<LineStock>& after);

    const std::map<std::pair<Guid, Guid>, double>& changes() const { return m_changes; }
    double change(const Guid& material, const Guid& depot) const;

    // Writes every change into MaterialAmounts00; part of the caller's transaction.
    void apply(Database& db) const;

private:
    std::map<std::pair<Guid, Guid>, double> m_changes;
};

// Base units of a line (quantity by its unit's factor, plus the gift), to three decimals.
double baseQuantityWithGift(const QHash<Guid, MaterialUnits>& units, const LineStock& line);

}  // namespace tavrix
