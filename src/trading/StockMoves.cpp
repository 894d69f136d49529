/*
 * Converts document lines into changes of the MaterialAmounts00 balance. readMaterialUnits loads
 * each material's unit keys and factors, and baseQuantityWithGift uses them to turn a line into
 * base units plus gift. StockMoves collects these per material and depot through changeLine and
 * adjust, then apply writes them all as batched upserts inside the caller's transaction. The units
 * map should hold every material the lines name, since a missing one counts only its gift.
 */
#include "trading/StockMoves.h"

#include "core/Database.h"
#include "core/Numbers.h"
#include "core/ValueRows.h"

#include <QSet>
#include <QSqlQuery>

namespace tavrix {

int MaterialUnits::unitIndex(const Guid& unit) const {
    // A null key gives 0 before any comparison, so it never matches a unit key that is null as
    // well.
    if (unit.isNull()) return 0;
    if (unit == u1) return 1;
    if (unit == u2) return 2;
    if (unit == u3) return 3;
    return 0;
}

// The first unit is the base at factor 1; a foreign or null unit gives 0, so a line in it moves
// only its gift.
double MaterialUnits::factor(const Guid& unit) const {
    switch (unitIndex(unit)) {
        case 1: return 1;
        case 2: return fact2;
        case 3: return fact3;
        default: return 0;
    }
}

QString MaterialUnits::unitName(const Guid& unit) const {
    switch (unitIndex(unit)) {
        case 1: return unit1;
        case 2: return unit2;
        case 3: return unit3;
        default: return {};
    }
}

// Any index other than 2 or 3, 0 included, gives the first unit.
Guid MaterialUnits::unitKey(int index) const {
    return index == 2 ? u2 : index == 3 ? u3 : u1;
}

QHash<Guid, MaterialUnits> readMaterialUnits(Database& db, const QList<Guid>& materials) {
    QHash<Guid, MaterialUnits> result;
    QList<Guid> wanted;
    QSet<Guid> seen;
    // Drops none keys and duplicates and keeps the order of first appearance.
    for (const Guid& m : materials)
        if (!m.isNone() && !seen.contains(m)) {
            seen.insert(m);
            wanted << m;
        }
    // A few hundred keys per statement stays far below every engine's parameter limit.
    constexpr qsizetype kChunk = 400;
    // 1000 keys are read in three statements of 400, 400 and 200.
    for (qsizetype from = 0; from < wanted.size(); from += kChunk) {
        const QList<Guid> part = wanted.mid(from, kChunk);
        QVariantList params(part.begin(), part.end());
        const QString marks = keptInList(params);
        db.eachKept(QStringLiteral("SELECT guid, u1guid, u2guid, u3guid, fact2, fact3, unit1, unit2, unit3 "
                                   "FROM mat00 WHERE guid IN (%1)")
                        .arg(marks),
                    params, [&](const QSqlQuery& q) {
            MaterialUnits u;
            u.u1 = Guid::fromText(q.value(1).toString());
            u.u2 = Guid::fromText(q.value(2).toString());
            u.u3 = Guid::fromText(q.value(3).toString());
            u.fact2 = q.value(4).toDouble();
            u.fact3 = q.value(5).toDouble();
            u.unit1 = q.value(6).toString().trimmed();
            u.unit2 = q.value(7).toString().trimmed();
            u.unit3 = q.value(8).toString().trimmed();
            // A material missing from mat00 produces no row and thus no entry.
            result.insert(Guid::fromText(q.value(0).toString()), u);
        });
    }
    return result;
}

double baseQuantityWithGift(const QHash<Guid, MaterialUnits>& units, const LineStock& line) {
    const auto it = units.constFind(line.material);
    const double factor = it == units.constEnd() ? 0.0 : it->factor(line.unit);
    // 2.5 in a unit of factor 12 plus a gift of 1 gives 31.
    return roundHalfEven(line.amount * factor + line.gift, 3);
}

void StockMoves::adjust(const Guid& material, const Guid& depot, double quantityAndGift,
                        int direction) {
    // direction 0 adds and any other value subtracts; operator[] creates the pair at 0 first, so
    // even a zero adjustment leaves an entry that apply writes.
    m_changes[{material, depot}] += direction == 0 ? quantityAndGift : -quantityAndGift;
}

void StockMoves::changeLine(const QHash<Guid, MaterialUnits>& units, int direction,
                            const std::optional<LineStock>& before,
                            const std::optional<LineStock>& after) {
    const int opposite = direction == 0 ? 1 : 0;
    if (before && after && before->material == after->material && before->depot == after->depot) {
        // An unchanged line moves nothing and adds no entry.
        if (before->unit == after->unit && before->amount == after->amount &&
            before->gift == after->gift)
            return;
        // 5 units at factor 1 changed to 3 in direction 0 gives −2; a new unit giving the same
        // base quantity leaves no entry.
        const double change =
            baseQuantityWithGift(units, *after) - baseQuantityWithGift(units, *before);
        if (change != 0) adjust(after->material, after->depot, change, direction);
        return;
    }
    // A line that changed material or depot is taken back from the old pair in the opposite
    // direction.
    if (before) adjust(before->material, before->depot, baseQuantityWithGift(units, *before), opposite);
    if (after) adjust(after->material, after->depot, baseQuantityWithGift(units, *after), direction);
}

double StockMoves::change(const Guid& material, const Guid& depot) const {
    const auto it = m_changes.find({material, depot});
    return it == m_changes.end() ? 0.0 : it->second;
}

void StockMoves::apply(Database& db) const {
    // Without changes no statement is run.
    if (m_changes.empty()) return;
    // Several pairs per statement (valueRows), each pair once, so each row is updated
    // once, as by a statement of its own. std::map keeps the pairs sorted by material,
    // then depot: the lock order, kept within and across the statements. Each change is
    // a sum of line quantities of three decimals; rounding it and the stored balance
    // drops the binary error, so the balance stays the decimal sum of the lines.
    auto next = m_changes.cbegin();
    // next runs on across the chunks, so each pair is sent exactly once.
    for (qsizetype left = qsizetype(m_changes.size()); left > 0;) {
        const qsizetype rows = std::min(kValueRowsPerStatement, left);
        QVariantList params;
        params.reserve(rows * 3);
        for (qsizetype i = 0; i < rows; ++i, ++next)
            params << next->first.first << next->first.second << roundHalfEven(next->second, 3);
        // A new pair is inserted with its rounded change; an existing one gets the change added
        // and the sum rounded to three decimals.
        db.run(db.kept(QStringLiteral("INSERT INTO MaterialAmounts00(matguid, depotguid, amount) VALUES ") +
                       valueRows(rows, 3) +
                       QStringLiteral(" ON CONFLICT(matguid, depotguid) DO UPDATE SET amount = "
                                      "ROUND((COALESCE(MaterialAmounts00.amount, 0) + excluded.amount) * 1000) / 1000")),
               params);
        left -= rows;
    }
}

}  // namespace tavrix
