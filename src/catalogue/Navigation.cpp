/*
 * Finds the row a card's navigation button reaches with a single query. It adds a condition built
 * from the current position to the caller's filter, orders by the sort column with the key
 * breaking ties, and takes the first row. A null result from the query means there is no such row.
 */
#include "catalogue/Navigation.h"

#include "core/Database.h"

namespace tavrix::catalogue {

std::optional<Guid> stepThrough(Database& db, const QString& table, const QString& orderColumn,
                                const QString& where, const QVariantList& whereParams, Step step,
                                const std::optional<CardPosition>& current) {
    // Without a current row there is nothing to step from, so Next starts at the top and Previous
    // at the bottom.
    if (!current && step == Step::Next) step = Step::First;
    if (!current && step == Step::Previous) step = Step::Last;

    QStringList conditions;
    // The caller's filter is wrapped in parentheses so an OR inside it cannot bind to the step
    // condition joined with AND.
    if (!where.isEmpty()) conditions << QStringLiteral("(%1)").arg(where);
    QVariantList params = whereParams;
    QString order;
    switch (step) {
        case Step::First:
            order = QStringLiteral("%1, guid").arg(orderColumn);
            break;
        case Step::Last:
            order = QStringLiteral("%1 DESC, guid DESC").arg(orderColumn);
            break;
        case Step::Next:
            // Rows after the current one have a greater sort value, or an equal one with a greater
            // key. For example, at (5, g), a row (5, h) with h after g comes before any row with
            // 6, so equal sort values are neither skipped nor repeated.
            conditions << QStringLiteral("(%1 > ? OR (%1 = ? AND guid > ?))").arg(orderColumn);
            // The sort value is bound twice, once for each placeholder that uses it.
            params << current->sortValue << current->sortValue << current->guid;
            order = QStringLiteral("%1, guid").arg(orderColumn);
            break;
        case Step::Previous:
            conditions << QStringLiteral("(%1 < ? OR (%1 = ? AND guid < ?))").arg(orderColumn);
            params << current->sortValue << current->sortValue << current->guid;
            // The order is descending so that LIMIT 1 gives the nearest lower row, not the lowest
            // one.
            order = QStringLiteral("%1 DESC, guid DESC").arg(orderColumn);
            break;
    }
    QString sql = QStringLiteral("SELECT guid FROM %1").arg(table);
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY ") + order + QStringLiteral(" LIMIT 1");
    const QVariant found = db.scalar(sql, params);
    if (found.isNull()) return std::nullopt;
    return Guid::fromText(found.toString());
}

}  // namespace tavrix::catalogue
