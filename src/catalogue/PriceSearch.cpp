/*
 * Lists the materials for the price search together with their category name and the nine prices
 * (three kinds for each of three units). Both search texts are matched with LIKE, and each
 * material is joined to its category.
 */
#include "catalogue/PriceSearch.h"

#include <QSqlQuery>

#include "core/Database.h"

namespace tavrix::catalogue {

QList<MaterialPriceRow> searchMaterialPrices(Database& db, const QString& categoryText,
                                             const QString& materialText) {
    // Both texts are wrapped in % so they match anywhere in the name. The inner join drops
    // materials whose catguid matches no category, and guid fixes the order among equal numbers.
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT m.matname, m.guid, m.price1, m.price2, m.price3, m.salp, m.salp2, "
                       "m.salp3, m.priceH1, m.priceH2, m.priceH3, c.cname, m.matnum "
                       "FROM mat00 m JOIN Category00 c ON m.catguid = c.guid "
                       "WHERE m.matname LIKE ? AND c.cname LIKE ? ORDER BY m.matnum, m.guid"),
        {QString(u'%' + materialText + u'%'), QString(u'%' + categoryText + u'%')});
    QList<MaterialPriceRow> rows;
    while (q.next()) {
        MaterialPriceRow r;
        r.material = q.value(0).toString().trimmed();
        r.guid = Guid::fromText(q.value(1).toString());
        // Columns 2–4, 5–7 and 8–10 hold purchase, retail and half-wholesale prices per unit, so
        // unit i reads 2+i, 5+i and 8+i. For example, unit 2 (i = 1) reads price2, salp2 and
        // priceH2.
        for (int i = 0; i < 3; ++i) {
            r.purchase[i] = q.value(2 + i).toDouble();
            r.retail[i] = q.value(5 + i).toDouble();
            r.halfWholesale[i] = q.value(8 + i).toDouble();
        }
        r.category = q.value(11).toString().trimmed();
        r.number = q.value(12).toString().trimmed();
        rows << r;
    }
    return rows;
}

}  // namespace tavrix::catalogue
