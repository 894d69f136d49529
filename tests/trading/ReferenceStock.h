#pragma once

// The computed stock quantity as the old program computed it, literally: one query
// for the lines of a material (in a depot), and for every line one query for the
// units of its material. Kept only to prove the fast computation equal to it.
#include "core/Database.h"
#include "core/Guid.h"

#include <QSqlQuery>

#include <optional>

namespace tavrix::test {

inline double referenceStock(Database& db, const Guid& material, std::optional<Guid> depot,
                             bool gifts) {
    const QString cols = gifts ? QStringLiteral("amount,nunit,typef,geft,unitguid")
                               : QStringLiteral("amount,nunit,typef,unitguid");
    QString sql = QStringLiteral("select %1 from pu00,au00 where pu00.pguid=au00.guid and  "
                                 "matguid= ?").arg(cols);
    QVariantList params{material};
    if (depot) {
        sql += QStringLiteral(" and pu00.depguid= ?");
        params << *depot;
    }
    sql += QStringLiteral(" and ch=1");
    QSqlQuery lines = db.exec(sql, params);
    double total = 0;
    while (lines.next()) {
        const double amount = lines.value(QStringLiteral("amount")).toDouble();
        const QString unitName = lines.value(QStringLiteral("nunit")).toString().trimmed();
        const int typef = lines.value(QStringLiteral("typef")).toInt();
        const QString unit = lines.value(QStringLiteral("unitguid")).toString().trimmed();
        const double gift = gifts ? lines.value(QStringLiteral("geft")).toDouble() : 0.0;
        QSqlQuery units = db.exec(QStringLiteral("select unit1,unit2,unit3,fact2,fact3,u1guid,"
                                                 "u2guid,u3guid from mat00 where guid= ?"),
                                  {material});
        QString u1, u2, u3;
        double f2 = 0, f3 = 0;
        if (units.next()) {
            f2 = units.value(3).toDouble();
            f3 = units.value(4).toDouble();
            u1 = units.value(5).toString().trimmed();
            u2 = units.value(6).toString().trimmed();
            u3 = units.value(7).toString().trimmed();
        }
        double factor;
        if (unit == u1 || unitName.isEmpty())
            factor = 1;
        else if (unit == u2)
            factor = f2;
        else if (unit == u3)
            factor = f3;
        else
            continue;  // a unit the material does not have: the line counts nothing
        const double quantity = amount * factor + gift;
        total += typef == 0 ? quantity : -quantity;
    }
    return total;
}

}  // namespace tavrix::test
