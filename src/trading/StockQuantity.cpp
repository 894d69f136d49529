/*
 * Reads stock quantities from the per-material, per-depot sums in StockSums00, and keeps those
 * sums and the purchase and sale sums in step when their triggers are switched off for bulk
 * writes. The private eachQuantity builds one filtered query and hands every row that is not zero
 * to a callback. byMaterialAndDepot, byMaterial and of each shape that stream into their own
 * result. KeptSumTriggersOff's constructor drops or disables the triggers and keeps what putBack
 * needs to restore them. addDocuments or rebuild must run afterwards in the same transaction, and
 * each of them calls putBack.
 */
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

// Each row's quantity is computed in SQL from the three unit columns; the callback receives the
// raw key texts, so callers decide whether to parse them.
void StockQuantities::eachQuantity(const StockFilter& filter,
                                   const std::function<void(const QString&, const QString&, double)>& each) {
    // A material missing from mat00 gets factors of 0 through the COALESCE, so only q1 counts for
    // it. The `WHERE 1 = 1` lets every optional condition below be appended with a plain AND.
    QString sql = QStringLiteral(
        "SELECT s.matguid, s.depguid, s.q1 + s.q2 * COALESCE(m.fact2, 0) + "
        "s.q3 * COALESCE(m.fact3, 0)%1 "
        "FROM StockSums00 s LEFT JOIN mat00 m ON m.guid = s.matguid WHERE 1 = 1")
                      .arg(filter.gifts ? QStringLiteral(" + s.gifts") : QString());
    // The parameters are collected in the same order as the placeholders are appended: the depot
    // first, then the materials.
    QVariantList params;
    if (filter.depot) {
        sql += QStringLiteral(" AND s.depguid = ?");
        params << *filter.depot;
    }
    if (!filter.materials.isEmpty()) {
        // One placeholder per material: three materials give `IN (?,?,?)`. An empty list means
        // every material, so no IN clause is written, and an empty `IN ()` never reaches the
        // server.
        sql += QStringLiteral(" AND s.matguid IN (%1)")
                   .arg(QStringList(filter.materials.size(), QStringLiteral("?")).join(u','));
        for (const Guid& m : filter.materials) params << m;
    }
    QSqlQuery q = m_db.exec(sql, params);
    while (q.next()) {
        // The value is snapped before the zero test, so a sum that is only noise away from 0 is
        // dropped like a true 0.
        const double quantity = snap(q.value(2).toDouble());
        // Pairs whose quantity is 0 never reach the callback; this is why the by-key results may
        // lack them.
        if (quantity != 0) each(q.value(0).toString(), q.value(1).toString(), quantity);
    }
}

// A pair's value is written once; the GROUP BY behind StockSums00 keys rows by material and depot,
// so an insert does not overwrite an earlier value.
QHash<MaterialDepot, double> StockQuantities::byMaterialAndDepot(const StockFilter& filter) {
    QHash<MaterialDepot, double> result;
    eachQuantity(filter, [&](const QString& material, const QString& depot, double quantity) {
        result.insert({Guid::fromText(material), Guid::fromText(depot)}, quantity);
    });
    return result;
}

// Sums over depots without building a pair per row. A material whose rows are not consecutive is
// still correct, because result[] finds the existing entry and adds to it.
QHash<Guid, double> StockQuantities::byMaterial(const StockFilter& filter) {
    QHash<Guid, double> result;
    // A material's depots mostly come one after another: its key is read once for them.
    QString lastText;
    // The pointer is taken again right after each insert into result, so it never outlives a
    // rehash.
    double* last = nullptr;
    eachQuantity(filter, [&](const QString& material, const QString&, double quantity) {
        if (!last || material != lastText) {
            lastText = material;
            last = &result[Guid::fromText(material)];
        }
        *last += quantity;
    });
    // Adding snapped figures brings the noise back: 0.1 + 0.2 gives 0.30000000000000004, which is
    // snapped to 0.3 here.
    for (auto it = result.begin(); it != result.end(); ++it) it.value() = snap(it.value());
    return result;
}

// A material whose stock is 0, or that has no sums row, is absent from byMaterial's result, and
// value() then yields 0.0.
double StockQuantities::of(const Guid& material, std::optional<Guid> depot, bool gifts) {
    StockFilter filter;
    filter.depot = std::move(depot);
    filter.materials = {material};
    filter.gifts = gifts;
    return byMaterial(filter).value(material, 0.0);
}

namespace {

// The sums of the stock lines chosen by `where`, per material and depot, each taken to
// 3 decimals as the triggers take them.
QString stockLineSums(const QString& where) {
    // unitclass decides the column: 1, 2 or 3 goes to q1, q2 or q3, and the gift sum counts every
    // class above 0. A line with unitclass 0 or less counts nowhere. The 1.0 * keeps the
    // arithmetic out of integer types before rounding to 3 decimals.
    return QStringLiteral(
               "SELECT matguid, depguid, "
               "ROUND((1.0 * SUM(CASE WHEN unitclass = 1 THEN sign * amount ELSE 0 END)) * 1000) / 1000, "
               "ROUND((1.0 * SUM(CASE WHEN unitclass = 2 THEN sign * amount ELSE 0 END)) * 1000) / 1000, "
               "ROUND((1.0 * SUM(CASE WHEN unitclass = 3 THEN sign * amount ELSE 0 END)) * 1000) / 1000, "
               "ROUND((1.0 * SUM(CASE WHEN unitclass > 0 THEN sign * geft ELSE 0 END)) * 1000) / 1000 "
               "FROM StockLines WHERE %1 GROUP BY matguid, depguid")
        .arg(where);
}

}  // namespace

// The delete and the insert share one write transaction, so a failure leaves the old sums, and no
// committed state has an empty table.
void StockQuantities::rebuild() {
    writeTransaction(m_db, [&] {
        m_db.execDirect(QStringLiteral("DELETE FROM StockSums00"));
        m_db.execDirect(QStringLiteral("INSERT INTO StockSums00 (matguid, depguid, q1, q2, q3, gifts) ") +
                        stockLineSums(QStringLiteral("1 = 1")));
    });
}

namespace {

// The purchase and sale sums of the lines meeting `where` (a condition on the
// TradeSumLines view, SQLite only) added to the kept ones, as the lines' own triggers
// add them one by one. PostgreSQL keeps the same sums through trade_sums_apply.
void addTradeSums(Database& db, const QString& where, const QVariantList& params) {
    // PostgreSQL gets its trade sums from trade_sums_apply instead, so this is a no-op there.
    if (db.engine() == Engine::Postgresql) return;
    // The where condition sits in parentheses so that an OR inside it cannot escape the `purchase
    // = 1` test. An existing row gets the new sums added and rounded to 3 decimals again.
    db.run(db.kept(QStringLiteral(
               "INSERT INTO PurchaseSums00 (matguid, unitguid, amount, value) "
               "SELECT matguid, unitguid, ROUND((1.0 * SUM(amount)) * 1000) / 1000, "
               "ROUND((1.0 * SUM(value)) * 1000) / 1000 FROM TradeSumLines WHERE (%1) AND purchase = 1 "
               "GROUP BY matguid, unitguid ON CONFLICT (matguid, unitguid) DO UPDATE SET "
               "amount = ROUND((PurchaseSums00.amount + excluded.amount) * 1000) / 1000, "
               "value = ROUND((PurchaseSums00.value + excluded.value) * 1000) / 1000")
                       .arg(where)),
           params);
    // Same as the purchase upsert, but keyed also by depot, with gifts summed alongside the
    // amount.
    db.run(db.kept(QStringLiteral(
               "INSERT INTO SoldSums00 (matguid, depguid, unitguid, amount, gifts) "
               "SELECT matguid, depguid, unitguid, ROUND((1.0 * SUM(amount)) * 1000) / 1000, "
               "ROUND((1.0 * SUM(geft)) * 1000) / 1000 FROM TradeSumLines WHERE (%1) AND sale = 1 "
               "GROUP BY matguid, depguid, unitguid ON CONFLICT (matguid, depguid, unitguid) DO UPDATE SET "
               "amount = ROUND((SoldSums00.amount + excluded.amount) * 1000) / 1000, "
               "gifts = ROUND((SoldSums00.gifts + excluded.gifts) * 1000) / 1000")
                       .arg(where)),
           params);
}

}  // namespace

// Matches only triggers on pu00 and au00 whose names contain "stock" or "tradesum". PostgreSQL
// keeps each trigger and disables it, remembering its table. SQLite cannot disable a trigger, so
// the trigger is dropped and its CREATE statement is kept to run again.
KeptSumTriggersOff::KeptSumTriggersOff(Database& db) : m_db(db) {
    if (db.engine() == Engine::Postgresql) {
        QSqlQuery q = db.exec(QStringLiteral(
            "SELECT t.tgname, c.relname FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid "
            "WHERE NOT t.tgisinternal AND c.relname IN ('pu00', 'au00') "
            "AND (t.tgname LIKE '%stock%' OR t.tgname LIKE '%tradesum%')"));
        while (q.next()) m_triggers << std::pair{q.value(0).toString(), q.value(1).toString()};
        // Names from the server's own catalog; identifiers cannot be bound.
        for (const auto& [name, table] : m_triggers)
            db.execDirect(QStringLiteral("ALTER TABLE %1 DISABLE TRIGGER %2").arg(table, name));
        return;
    }
    // lower() makes the table match whatever case the table was created with.
    QSqlQuery q = db.exec(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND "
                                         "lower(tbl_name) IN ('pu00', 'au00') AND (name LIKE '%stock%' OR name LIKE '%tradesum%')"));
    while (q.next()) m_triggers << std::pair{q.value(0).toString(), q.value(1).toString()};
    // The read on sqlite_master is released before the schema is changed on the same connection.
    q.finish();
    for (const auto& [name, sql] : m_triggers) db.execDirect(QStringLiteral("DROP TRIGGER %1").arg(name));
}

// The list is emptied afterwards, so a second call restores nothing twice.
void KeptSumTriggersOff::putBack() {
    if (m_db.engine() == Engine::Postgresql) {
        for (const auto& [name, table] : m_triggers)
            m_db.execDirect(QStringLiteral("ALTER TABLE %1 ENABLE TRIGGER %2").arg(table, name));
    } else {
        for (const auto& [name, sql] : m_triggers) m_db.execDirect(sql);
    }
    m_triggers.clear();
}

// Works in chunks of 400 keys: 1000 documents give chunks of 400, 400 and 200, each with its own
// stock, trade-sum and (on PostgreSQL) trade_sums_apply statements. With no documents the loop is
// skipped and only the triggers are restored.
void KeptSumTriggersOff::addDocuments(const QList<Guid>& documents) {
    constexpr qsizetype kChunk = 400;
    for (qsizetype from = 0; from < documents.size(); from += kChunk) {
        const QList<Guid> part = documents.mid(from, kChunk);
        QVariantList keys(part.begin(), part.end());
        const QString marks = keptInList(keys);
        // The upsert adds each document's line sums onto any existing row for the pair, as the
        // line triggers would have done one line at a time.
        m_db.run(m_db.kept(QStringLiteral("INSERT INTO StockSums00 (matguid, depguid, q1, q2, q3, gifts) ") +
                           stockLineSums(QStringLiteral("pguid IN (%1)").arg(marks)) +
                           QStringLiteral(
                               " ON CONFLICT (matguid, depguid) DO UPDATE SET "
                               "q1 = ROUND((StockSums00.q1 + excluded.q1) * 1000) / 1000, "
                               "q2 = ROUND((StockSums00.q2 + excluded.q2) * 1000) / 1000, "
                               "q3 = ROUND((StockSums00.q3 + excluded.q3) * 1000) / 1000, "
                               "gifts = ROUND((StockSums00.gifts + excluded.gifts) * 1000) / 1000")),
                 keys);
        addTradeSums(m_db, QStringLiteral("pguid IN (%1)").arg(marks), keys);
        // PostgreSQL's trade sums: the header trigger's call for each document of the
        // chunk, in one statement (a repeated key of the padding matches its row once).
        if (m_db.engine() == Engine::Postgresql)
            m_db.run(m_db.kept(QStringLiteral("SELECT trade_sums_apply('document', guid, 1.0) FROM Au00 WHERE guid IN (%1)")
                                   .arg(marks)),
                     keys);
    }
    // The triggers come back only after every chunk has been added.
    putBack();
}

// The triggers are put back first. The recomputation below writes no lines or headers, so they do
// not fire while it runs.
void KeptSumTriggersOff::rebuild() {
    putBack();
    StockQuantities(m_db).rebuild();
    m_db.execDirect(QStringLiteral("DELETE FROM PurchaseSums00"));
    m_db.execDirect(QStringLiteral("DELETE FROM SoldSums00"));
    if (m_db.engine() == Engine::Postgresql)
        m_db.exec(QStringLiteral("SELECT trade_sums_apply('document', guid, 1.0) FROM Au00 WHERE ch = 1"));
    else
        addTradeSums(m_db, QStringLiteral("1 = 1"), {});
}

}  // namespace tavrix
