/*
 * Reads the kept purchase and sale sums per material and unit, and turns them into base-unit
 * figures with each material's card units through strictFactor. perChunk runs a query either once
 * over the whole table or in chunks of 400 keys bound as parameters. Each of the three readers
 * adds the rows it streams into a hash, and any rounding comes only after the whole read.
 */
#include "reports/TradeSums.h"

#include "core/Database.h"
#include "core/Numbers.h"

#include <QSqlQuery>

namespace tavrix::reports {

namespace {

constexpr qsizetype kChunk = 400;

// Runs `sql` (ending in a condition on matguid to complete) once for every material,
// or in chunks of keys when only some are wanted.
template <typename Each>
void perChunk(Database& db, const QString& sql, const QList<Guid>& materials, Each each) {
    if (materials.isEmpty()) {
        // With no keys, the condition becomes 1 = 1 and every row is streamed in one query.
        QSqlQuery q = db.stream(sql.arg(QStringLiteral("1 = 1")));
        while (q.next()) each(q);
        return;
    }
    // Example: 950 keys run three queries, with 400, 400 and 150 placeholders.
    for (qsizetype from = 0; from < materials.size(); from += kChunk) {
        const QList<Guid> part = materials.mid(from, kChunk);
        QVariantList params;
        for (const Guid& g : part) params << g;
        QSqlQuery q = db.stream(sql.arg(QStringLiteral("matguid IN (%1)").arg(marks(part.size()))), params);
        while (q.next()) each(q);
    }
}

}  // namespace

QHash<Guid, PurchaseSum> keptPurchases(Database& db, const QList<MaterialInfo>& cards, const QSet<Guid>& wanted) {
    const QHash<Guid, qsizetype> index = indexOf(cards);
    // A few materials by their keys; many in one pass over the small table.
    const QList<Guid> keys = wanted.size() <= 4 * kChunk ? QList<Guid>(wanted.begin(), wanted.end()) : QList<Guid>{};
    QHash<Guid, PurchaseSum> out;
    perChunk(db, QStringLiteral("SELECT matguid, unitguid, amount, value FROM PurchaseSums00 WHERE %1"), keys,
             [&](const QSqlQuery& q) {
                 const Guid material = Guid::fromText(q.value(0).toString());
                 // In a full scan only the wanted materials are kept; an empty set keeps every
                 // material.
                 if (!wanted.isEmpty() && !wanted.contains(material)) return;
                 const auto m = index.constFind(material);
                 // Only materials that have a row in the table appear in the result.
                 PurchaseSum& s = out[material];
                 s.value += q.value(3).toDouble();
                 s.quantity += q.value(2).toDouble() *
                               strictFactor(m == index.constEnd() ? nullptr : &cards[*m].units,
                                            Guid::fromText(q.value(1).toString()));
             });
    // Rounding happens once a material's rows are all summed: the value to three decimals and the
    // quantity to six.
    for (PurchaseSum& s : out) {
        s.value = roundHalfEven(s.value, 3);
        s.quantity = roundHalfEven(s.quantity, 6);
    }
    return out;
}

QHash<std::pair<Guid, Guid>, double> keptSales(Database& db, const QList<MaterialInfo>& cards,
                                               const QList<Guid>& materials) {
    const QHash<Guid, qsizetype> index = indexOf(cards);
    QHash<std::pair<Guid, Guid>, double> out;
    perChunk(db, QStringLiteral("SELECT matguid, depguid, unitguid, amount, gifts FROM SoldSums00 WHERE %1"), materials,
             [&](const QSqlQuery& q) {
                 const Guid material = Guid::fromText(q.value(0).toString());
                 const auto m = index.constFind(material);
                 // The result is keyed by material and depot; gifts are added as read, with no
                 // unit factor.
                 out[{material, Guid::fromText(q.value(1).toString())}] +=
                     q.value(3).toDouble() * strictFactor(m == index.constEnd() ? nullptr : &cards[*m].units,
                                                          Guid::fromText(q.value(2).toString())) +
                     q.value(4).toDouble();
             });
    // Each material and depot sum is rounded to six decimals only after all its rows have been
    // added.
    for (double& s : out) s = roundHalfEven(s, 6);
    return out;
}

QHash<Guid, double> keptSoldQuantities(Database& db, const QList<MaterialInfo>& cards) {
    const QHash<Guid, qsizetype> index = indexOf(cards);
    QHash<Guid, double> out;
    // Every material is read, the amounts only, without gifts, and the sums are left unrounded.
    perChunk(db, QStringLiteral("SELECT matguid, unitguid, amount FROM SoldSums00 WHERE %1"), {},
             [&](const QSqlQuery& q) {
                 const Guid material = Guid::fromText(q.value(0).toString());
                 const auto m = index.constFind(material);
                 out[material] += q.value(2).toDouble() *
                                  strictFactor(m == index.constEnd() ? nullptr : &cards[*m].units,
                                               Guid::fromText(q.value(1).toString()));
             });
    return out;
}

}  // namespace tavrix::reports
