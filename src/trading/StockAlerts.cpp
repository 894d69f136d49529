#include "trading/StockAlerts.h"

#include "core/Database.h"
#include "core/Numbers.h"
#include "trading/StockQuantity.h"

#include <QCoreApplication>
#include <QSqlQuery>

namespace tavrix {

QString StockAlerts::textFor(const QString& name, StockAlert::Limit limit) {
    return name + (limit == StockAlert::Limit::Above
                       ? QCoreApplication::translate("StockAlerts", "  اكبر من الحد الاعلى")
                       : QCoreApplication::translate("StockAlerts", "  اقل من الحد الادنى"));
}

QList<StockAlert> StockAlerts::list() {
    // One grouped pass for the quantities of every material, then one walk over the
    // materials that have a limit at all.
    const QHash<Guid, double> stock = StockQuantities(m_db).byMaterial({});
    QSqlQuery q = m_db.exec(QStringLiteral(
        "SELECT guid, matname, maxm, minm FROM mat00 "
        "WHERE COALESCE(maxm, 0) <> 0 OR COALESCE(minm, 0) <> 0 ORDER BY mn, matnum"));
    QList<StockAlert> alerts;
    while (q.next()) {
        const Guid material = Guid::fromText(q.value(0).toString());
        const QString name = q.value(1).toString().trimmed();
        const int maxm = q.value(2).toInt();
        const int minm = q.value(3).toInt();
        // Quantities are compared as the program shows them (three decimals): a sum of
        // fractions that makes exactly 10 must not pass a limit of 10 by a rounding error.
        const double quantity = roundHalfEven(stock.value(material, 0.0), 3);
        auto add = [&](StockAlert::Limit limit, int bound) {
            alerts.append({material, name, limit, quantity, bound, textFor(name, limit)});
        };
        if (maxm != 0 && quantity > maxm) add(StockAlert::Limit::Above, maxm);
        if (minm != 0 && quantity < minm) add(StockAlert::Limit::Below, minm);
    }
    return alerts;
}

}  // namespace tavrix
