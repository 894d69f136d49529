#include "trading/StockQuantity.h"

#include "core/Database.h"
#include "trading/SqliteStockScan.h"

#include <QSqlQuery>

namespace tavrix {

namespace {

// Materials asked for by name: beyond this many, reading every line is cheaper than
// looking them up one by one.
constexpr qsizetype kScanAbove = 50;

}  // namespace

QHash<MaterialDepot, double> StockQuantities::byMaterialAndDepot(const StockFilter& filter) {
    // SQLite joins text keys slowly: for many materials one plain pass over the lines,
    // joined to the headers and materials in memory, is several times faster than the
    // grouped statement. PostgreSQL runs the grouped statement faster than it can send
    // the lines.
    if (m_db.engine() == Engine::Sqlite &&
        (filter.materials.isEmpty() || filter.materials.size() > kScanAbove))
        return scanSqliteStock(m_db, filter);
    return groupedQuery(filter);
}

QHash<MaterialDepot, double> StockQuantities::groupedQuery(const StockFilter& filter) {
    // The factor is NULL for a line in a unit the material does not have, which makes
    // the whole term NULL and leaves it out of the sum, gift included.
    QString sql = QStringLiteral(
        "SELECT p.matguid, p.depGuid, SUM(CASE WHEN a.typef = 0 THEN 1 ELSE -1 END * "
        "(p.amount * CASE WHEN COALESCE(TRIM(p.nunit), '') = '' OR p.unitguid = m.u1guid THEN 1 "
        "WHEN p.unitguid = m.u2guid THEN m.fact2 "
        "WHEN p.unitguid = m.u3guid THEN m.fact3 END%1)) "
        "FROM pu00 p JOIN Au00 a ON a.guid = p.pguid LEFT JOIN mat00 m ON m.guid = p.matguid "
        "WHERE a.ch = 1")
                      .arg(filter.gifts ? QStringLiteral(" + COALESCE(p.geft, 0)") : QString());
    QVariantList params;
    if (filter.depot) {
        sql += QStringLiteral(" AND p.depGuid = ?");
        params << *filter.depot;
    }
    if (!filter.materials.isEmpty()) {
        QStringList marks;
        for (const Guid& m : filter.materials) {
            marks << QStringLiteral("?");
            params << m;
        }
        sql += QStringLiteral(" AND p.matguid IN (%1)").arg(marks.join(u','));
    }
    sql += QStringLiteral(" GROUP BY p.matguid, p.depGuid");
    QSqlQuery q = m_db.exec(sql, params);
    QHash<MaterialDepot, double> result;
    while (q.next()) {
        if (q.value(2).isNull()) continue;  // every line of the pair was left out
        result.insert({Guid::fromText(q.value(0).toString()), Guid::fromText(q.value(1).toString())},
                      q.value(2).toDouble());
    }
    return result;
}

QHash<Guid, double> StockQuantities::byMaterial(const StockFilter& filter) {
    QHash<Guid, double> result;
    const auto perDepot = byMaterialAndDepot(filter);
    for (auto it = perDepot.begin(); it != perDepot.end(); ++it) result[it.key().first] += it.value();
    return result;
}

double StockQuantities::of(const Guid& material, std::optional<Guid> depot, bool gifts) {
    StockFilter filter;
    filter.depot = std::move(depot);
    filter.materials = {material};
    filter.gifts = gifts;
    return byMaterial(filter).value(material, 0.0);
}

}  // namespace tavrix
