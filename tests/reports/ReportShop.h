/*
 * Writes fixture rows straight into the database through a Database reference it does not own:
 * categories, materials with three units, depots, parties, and documents with their lines. Each
 * creator returns guids that the database generates through RETURNING, and the cases feed them
 * back in. material() yields a ShopMaterial whose unit guids document() picks by ShopLine::unit,
 * while depot and party guids become line depots and document parties. clear() empties these
 * tables and the expense table so each case starts blank.
 */
#pragma once

// A small shop for the report cases: materials with units 1, 12 and 24 base units,
// depots, customers and suppliers, and documents written straight into the tables.
#include "core/Database.h"
#include "core/Guid.h"
#include "trading/DocumentKind.h"

#include <QDate>
#include <QSqlQuery>

namespace tavrix::test {

// u2 and u3 are the units that material() writes with fact2 12 and fact3 24; u1 is the first unit.
struct ShopMaterial {
    Guid guid, u1, u2, u3;
};

struct ShopLine {
    ShopMaterial m;
    int unit = 1;  // 1..3; 0: a unit the material does not have
    double amount = 0, price = 0;
    double gift = 0;
    Guid depot;
    // Written as the line's vald. A line given no expiry keeps this date, and the expiring-lots
    // case expects such lines never to be listed.
    QDate expiry{1800, 1, 1};
};

struct ReportShop {
    Database& db;

    // Appends RETURNING guid, moves to the one returned row and parses its first column.
    Guid insert(const QString& sql, const QVariantList& params) {
        QSqlQuery q = db.exec(sql + QStringLiteral(" RETURNING guid"), params);
        q.next();
        return Guid::fromText(q.value(0).toString());
    }
    Guid category(int n) {
        return insert(QStringLiteral("INSERT INTO Category00(cnum, nnum, cname) VALUES(?, ?, ?)"),
                      {QString::number(n), n, QStringLiteral("صنف %1").arg(n)});
    }
    ShopMaterial material(int n, const Guid& category = {}, double price1 = 10, int lbp = 0, int maxm = 0,
                          int minm = 0, int consump = 0) {
        // matnum is n as text and mn is the number itself. fact2 and fact3 are fixed at 12 and 24,
        // and the four guids come back in the order guid, u1, u2, u3.
        QSqlQuery q = db.exec(
            QStringLiteral("INSERT INTO mat00(matnum, matname, mn, catguid, lbp, maxm, minm, consump, price1, unit1, "
                           "unit2, unit3, fact2, fact3) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 12, 24) "
                           "RETURNING guid, u1guid, u2guid, u3guid"),
            {QString::number(n), QStringLiteral("مادة %1").arg(n), n, category, lbp, maxm, minm, consump, price1,
             QStringLiteral("قطعة"), QStringLiteral("علبة"), QStringLiteral("كرتونة")});
        q.next();
        return {Guid::fromText(q.value(0).toString()), Guid::fromText(q.value(1).toString()),
                Guid::fromText(q.value(2).toString()), Guid::fromText(q.value(3).toString())};
    }
    Guid depot(int n) {
        return insert(QStringLiteral("INSERT INTO Depot00(num, nnum, dname) VALUES(?, ?, ?)"),
                      {QString::number(n), n, QStringLiteral("مستودع %1").arg(n)});
    }
    // customer 1: a customer, 0: a supplier.
    Guid party(int customer, int n) {
        return insert(QStringLiteral("INSERT INTO Customer00(Customer, num, nnum, cname) VALUES(?, ?, ?, ?)"),
                      {customer, QString::number(n), n,
                       (customer ? QStringLiteral("زبون %1") : QStringLiteral("مورد %1")).arg(n)});
    }
    // Writes one header with typepay, bdisc and pr at 0, then one line per ShopLine numbered from
    // 1. The cases pass typef 0 for purchases, typef 1 for sales, and ch 0 for a document they
    // expect never to count.
    Guid document(int typef, const Guid& cguid, const QDate& date, int num, const QList<ShopLine>& lines, int ch = 1) {
        const Guid doc = insert(QStringLiteral("INSERT INTO Au00(typef, num, ordernum, cguid, ch, chdate, typepay, bdisc, "
                                               "pr) VALUES(?, ?, ?, ?, ?, ?, 0, 0, 0)"),
                                {typef, num, QString::number(num), cguid, ch, date});
        int row = 0;
        for (const ShopLine& l : lines) {
            // Any unit outside 1..3 gets Guid::reserved(77) and a name of its own instead of one
            // of the material's units.
            const Guid unit = l.unit == 1 ? l.m.u1 : l.unit == 2 ? l.m.u2 : l.unit == 3 ? l.m.u3 : Guid::reserved(77);
            const QString name = l.unit == 1 ? QStringLiteral("قطعة") : l.unit == 2 ? QStringLiteral("علبة")
                                 : l.unit == 3 ? QStringLiteral("كرتونة") : QStringLiteral("غريبة");
            db.exec(QStringLiteral("INSERT INTO pu00(pguid, num, matguid, unitguid, nunit, amount, price, bdisc, geft, "
                                   "depGuid, currval, vald) VALUES(?, ?, ?, ?, ?, ?, ?, 0, ?, ?, 1, ?)"),
                    {doc, ++row, l.m.guid, unit, name, l.amount, l.price, l.gift, l.depot, l.expiry});
            // Keeps one zero stock row per material and depot; ON CONFLICT lets a repeated pair
            // pass without error.
            db.exec(QStringLiteral("INSERT INTO MaterialAmounts00(matguid, depotguid, amount) VALUES(?, ?, 0) "
                                   "ON CONFLICT (matguid, depotguid) DO NOTHING"),
                    {l.m.guid, l.depot});
        }
        return doc;
    }
    // Empties the documents, catalogue and expenses for the next case.
    void clear() {
        // Lines go first, so each pu00 row is deleted before the Au00 and mat00 rows it names.
        for (const char* table : {"pu00", "Au00", "MaterialAmounts00", "mat00", "Category00", "Depot00", "Customer00",
                                  "Sundres_Pay00"})
            db.execDirect(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    }
};

}  // namespace tavrix::test
