/*
 * Test helpers that insert materials and categories directly with SQL, taking back each new guid
 * through RETURNING, and read a material's nine price columns into a Prices array in the same
 * column order the insert writes them, so a test can set prices, run a change and compare whole
 * rows; they also fetch the lowest-numbered user and count a table's rows.
 */
#pragma once

// Materials with chosen prices in chosen categories, and readers of the nine price
// columns, for the pricing tests.
#include "core/Database.h"
#include "core/Guid.h"
#include "core/Users.h"
#include "pricing/PriceChanges.h"

#include <QSqlQuery>

#include <array>

namespace tavrix::test {

using Prices = std::array<double, pricing::kPriceColumnCount>;  // price1..3, salp..salp3, priceH1..3

// The name is built from the number, the unit is fixed, and the nine prices go to the columns in
// Prices order.
inline Guid addPricedMaterial(Database& db, const QString& number, const Prices& p, const Guid& category = {},
                              int mn = 0) {
    QSqlQuery q = db.exec(
        QStringLiteral("INSERT INTO mat00(matnum, matname, mn, catguid, unit1, price1, price2, price3, salp, salp2, "
                       "salp3, priceH1, priceH2, priceH3) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                       "RETURNING guid"),
        {number, QString(QStringLiteral("مادة ") + number), mn, QVariant(category), QStringLiteral("قطعة"), p[0], p[1], p[2],
         p[3], p[4], p[5], p[6], p[7], p[8]});
    q.next();
    return Guid::fromText(q.value(0).toString());
}

inline Guid addPricingCategory(Database& db, int number, const QString& name) {
    QSqlQuery q = db.exec(
        QStringLiteral("INSERT INTO Category00(cnum, nnum, cname) VALUES(?, ?, ?) RETURNING guid"),
        {QString::number(number), number, name});
    q.next();
    return Guid::fromText(q.value(0).toString());
}

inline Prices pricesOf(Database& db, const Guid& material) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT price1, price2, price3, salp, salp2, salp3, priceH1, priceH2, "
                                         "priceH3 FROM mat00 WHERE guid = ?"),
                          {QVariant(material)});
    Prices p{};
    // An unknown material yields nine zeros, since p is value-initialized.
    if (q.next())
        for (int i = 0; i < pricing::kPriceColumnCount; ++i) p[i] = q.value(i).toDouble();
    return p;
}

inline Prices samePrice(double v) {
    Prices p;
    p.fill(v);
    return p;
}

inline User firstUser(Database& db) {
    const Guid guid = Guid::fromText(db.scalar(QStringLiteral("SELECT guid FROM users ORDER BY num")).toString());
    // Requires at least one user that UserStore finds.
    return *UserStore(db).find(guid);
}

inline int rowCount(Database& db, const QString& table) {
    // The table name is pasted into the SQL text, so pass only literal names.
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt();
}

}  // namespace tavrix::test
