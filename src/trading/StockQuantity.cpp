#include "trading/StockQuantity.h"

#include "core/Database.h"
#include "core/Numbers.h"
#include "core/Transaction.h"

#include <QSqlQuery>

namespace tavrix {

namespace {

// Sums kept by adding and taking out lines carry a little binary noise (0.1 + 0.2 -
// 0.1); no stock quantity needs more than six decimals.
double snap(double value) { return roundHalfEven(value, 6); }

}  // namespace

QHash<MaterialDepot, double> StockQuantities::byMaterialAndDepot(const StockFilter& filter) {
    QString sql = QStringLiteral(
        "SELECT s.matguid, s.depguid, s.q1 + s.q2 * COALESCE(m.fact2, 0) + "
        "s.q3 * COALESCE(m.fact3, 0)%1 "
        "FROM StockSums00 s LEFT JOIN mat00 m ON m.guid = s.matguid WHERE 1 = 1")
                      .arg(filter.gifts ? QStringLiteral(" + s.gifts") : QString());
    QVariantList params;
    if (filter.depot) {
        sql += QStringLiteral(" AND s.depguid = ?");
        params << *filter.depot;
    }
    if (!filter.materials.isEmpty()) {
        sql += QStringLiteral(" AND s.matguid IN (%1)")
                   .arg(QStringList(filter.materials.size(), QStringLiteral("?")).join(u','));
        for (const Guid& m : filter.materials) params << m;
    }
    QSqlQuery q = m_db.exec(sql, params);
    QHash<MaterialDepot, double> result;
    while (q.next()) {
        const double quantity = snap(q.value(2).toDouble());
        if (quantity != 0)
            result.insert({Guid::fromText(q.value(0).toString()), Guid::fromText(q.value(1).toString())},
                          quantity);
    }
    return result;
}

QHash<Guid, double> StockQuantities::byMaterial(const StockFilter& filter) {
    QHash<Guid, double> result;
    const auto perDepot = byMaterialAndDepot(filter);
    for (auto it = perDepot.begin(); it != perDepot.end(); ++it) result[it.key().first] += it.value();
    for (auto it = result.begin(); it != result.end(); ++it) it.value() = snap(it.value());
    return result;
}

double StockQuantities::of(const Guid& material, std::optional<Guid> depot, bool gifts) {
    StockFilter filter;
    filter.depot = std::move(depot);
    filter.materials = {material};
    filter.gifts = gifts;
    return byMaterial(filter).value(material, 0.0);
}

void StockQuantities::rebuild() {
    writeTransaction(m_db, [&] {
        m_db.execDirect(QStringLiteral("DELETE FROM StockSums00"));
        m_db.execDirect(QStringLiteral(
            "INSERT INTO StockSums00 (matguid, depguid, q1, q2, q3, gifts) "
            "SELECT matguid, depguid, "
            "ROUND((SUM(CASE WHEN unitclass = 1 THEN sign * amount ELSE 0 END)) * 1000) / 1000, "
            "ROUND((SUM(CASE WHEN unitclass = 2 THEN sign * amount ELSE 0 END)) * 1000) / 1000, "
            "ROUND((SUM(CASE WHEN unitclass = 3 THEN sign * amount ELSE 0 END)) * 1000) / 1000, "
            "ROUND((SUM(CASE WHEN unitclass > 0 THEN sign * geft ELSE 0 END)) * 1000) / 1000 "
            "FROM StockLines GROUP BY matguid, depguid"));
    });
}

}  // namespace tavrix
