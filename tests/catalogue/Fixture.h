/*
 * Each helper writes one row with one statement through Database::exec and, for INSERTs that end
 * in RETURNING, passes the query to returningGuid to read back the guid the table generated.
 * Catalogue numbers go in twice, as text in the number column and as an integer in nnum. Helpers
 * that place or attach rows take guids returned by earlier helpers, so a test creates categories
 * before the tree rows, materials and barcodes that point at them.
 */
#pragma once

// Small rows for catalogue tests, written straight into the tables so that each test
// shows only the rows it is about.
#include <QDate>
#include <QSqlQuery>

#include "core/Database.h"
#include "core/Guid.h"

namespace tavrix::test {

// The query is taken by value and stepped once, so only the first returned row is read; it expects
// the RETURNING clause to have produced one.
inline Guid returningGuid(QSqlQuery q) {
    q.next();
    return Guid::fromText(q.value(0).toString());
}

// kind is written to the Customer column as given; the tests use 1 for customers and 0 for
// suppliers.
inline Guid addCustomer(Database& db, int kind, int number, const QString& name,
                        const QString& mobile = {}) {
    return returningGuid(
        db.exec(QStringLiteral("INSERT INTO Customer00(Customer, num, nnum, cname, mob) "
                               "VALUES(?, ?, ?, ?, ?) RETURNING guid"),
                {kind, QString::number(number), number, name, mobile}));
}

inline Guid addDepot(Database& db, int number, const QString& name) {
    return returningGuid(db.exec(
        QStringLiteral("INSERT INTO Depot00(num, nnum, dname) VALUES(?, ?, ?) RETURNING guid"),
        {QString::number(number), number, name}));
}

inline Guid addCategory(Database& db, int number, const QString& name) {
    return returningGuid(db.exec(
        QStringLiteral("INSERT INTO Category00(cnum, nnum, cname) VALUES(?, ?, ?) RETURNING guid"),
        {QString::number(number), number, name}));
}

// Places a category in the tree under `parent` (zero: top level).
inline void placeCategory(Database& db, const Guid& category, const Guid& parent, int level) {
    // One number taken through nextNumber fills both num and id, so tree rows added by the fixture
    // get distinct numbers; ParentId is fixed at -1 and TypeNode at 0.
    const int num = db.nextNumber(QStringLiteral("TreeView"), QStringLiteral("num"));
    db.exec(QStringLiteral("INSERT INTO TreeView(CatGuidGuid, parentGuid, levl, num, id, ParentId, "
                           "TypeNode) VALUES(?, ?, ?, ?, ?, ?, 0)"),
            {category, parent, level, num, num, -1});
}

// Reads the guid of the category whose integer number is 1; scalar gives the first row only.
inline Guid rootCategory(Database& db) {
    return Guid::fromText(
        db.scalar(QStringLiteral("SELECT guid FROM Category00 WHERE nnum = 1")).toString());
}

// The guid of the material and the guids of its three units, as read back through RETURNING.
struct TestMaterial {
    Guid guid, u1, u2, u3;
};

// Every material gets three unit names with factors 12 and 144, purchase price 10, retail price 15
// and CBVirt 1. The unit guids are produced by the insert, not passed in. The price search test
// reads 10 and 15 back as purchase[0] and retail[0].
inline TestMaterial addMaterial(Database& db, const QString& number, const QString& name,
                                const Guid& category = Guid::zero()) {
    QSqlQuery q =
        db.exec(QStringLiteral("INSERT INTO mat00(matnum, matname, catguid, unit1, unit2, unit3, "
                               "fact2, fact3, price1, salp, CBVirt) "
                               "VALUES(?, ?, ?, ?, ?, ?, 12, 144, 10, 15, 1) "
                               "RETURNING guid, u1guid, u2guid, u3guid"),
                {number, name, category, QStringLiteral("قطعة"), QStringLiteral("علبة"),
                 QStringLiteral("كرتونة")});
    q.next();
    return {Guid::fromText(q.value(0).toString()), Guid::fromText(q.value(1).toString()),
            Guid::fromText(q.value(2).toString()), Guid::fromText(q.value(3).toString())};
}

inline Guid addBarcode(Database& db, const Guid& material, const QString& code,
                       const Guid& unit = Guid::zero(), int row = 1) {
    return returningGuid(
        db.exec(QStringLiteral("INSERT INTO Barcode00(parentGuid, Barcode, UnitGuid, num) "
                               "VALUES(?, ?, ?, ?) RETURNING guid"),
                {material, code, unit, row}));
}

// A sales invoice line naming the material.
inline void addInvoiceLine(Database& db, const Guid& material) {
    // The header row is written first because the line needs its guid as pguid; the line has
    // amount 1.
    const Guid doc = returningGuid(
        db.exec(QStringLiteral(
                    "INSERT INTO Au00(typef, num, ch, chdate) VALUES(1, 1, 1, ?) RETURNING guid"),
                {QDate(2026, 3, 1)}));
    db.exec(QStringLiteral("INSERT INTO pu00(pguid, matguid, amount) VALUES(?, ?, 1)"),
            {doc, material});
}

inline int countRows(Database& db, const QString& table) {
    // The table name is put into the SQL text itself, so only table names written in the tests
    // belong here.
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt();
}

}  // namespace tavrix::test
