/*
 * Fills small shops for the printing tests with bound INSERT statements run through
 * Database::exec, getting back the new rows' guids from RETURNING clauses. Accounts, depots and
 * materials come first. addDocument returns a header guid that addLine stores in pguid, so lines
 * go in after their document. Null counterparty and depot guids are replaced with Guid::zero(),
 * and the document, payment and line dates are fixed values.
 */
#pragma once

// Small shops for the printing tests, written with plain bound statements (the way the
// invoice window stores documents), not through the invoice window.
#include "core/Database.h"
#include "core/Guid.h"

#include <QDate>
#include <QSqlQuery>

namespace tavrix::test {

// Takes the query by value, moves it to its first row, and reads column 0 as text into a Guid.
inline Guid returnedKey(QSqlQuery q) {
    q.next();
    return Guid::fromText(q.value(0).toString());
}

// kind 0 supplier, 1 customer.
inline Guid addAccount(Database& db, int kind, const QString& name, double opening = 0, int num = 1) {
    // The account number is stored twice, as text in num and as an integer in nnum; kind goes into
    // the Customer column.
    return returnedKey(db.exec(QStringLiteral("INSERT INTO Customer00(Customer, num, nnum, cname, "
                                              "AmountTadoer) VALUES(?, ?, ?, ?, ?) RETURNING guid"),
                               {kind, QString::number(num), num, name, opening}));
}

inline Guid addDepot(Database& db, const QString& name, int num = 1) {
    return returnedKey(db.exec(
        QStringLiteral("INSERT INTO Depot00(num, nnum, dname) VALUES(?, ?, ?) RETURNING guid"),
        {QString::number(num), num, name}));
}

struct Material {
    Guid guid, u1, u2, u3;
};

// The unit names are fixed and the factors are always 12 and 144. The database's guids for the
// material and its three units come back in RETURNING order.
inline Material addMaterial(Database& db, const QString& name, const QString& num = QStringLiteral("1")) {
    QSqlQuery q = db.exec(QStringLiteral("INSERT INTO mat00(matnum, matname, unit1, unit2, unit3, fact2, "
                                         "fact3) VALUES(?, ?, ?, ?, ?, 12, 144) "
                                         "RETURNING guid, u1guid, u2guid, u3guid"),
                          {num, name, QStringLiteral("قطعة"), QStringLiteral("علبة"),
                           QStringLiteral("كرتونة")});
    q.next();
    return {Guid::fromText(q.value(0).toString()), Guid::fromText(q.value(1).toString()),
            Guid::fromText(q.value(2).toString()), Guid::fromText(q.value(3).toString())};
}

// number fills ordernum as text, and num the integer num column.
struct Header {
    int typef = 1;
    Guid counterparty;
    Guid depot;
    QString number = QStringLiteral("7");
    int num = 7;
    int typepay = 1;
    double percent = 0;
    double discount = 0;
    QString notes;
    int ch = 1;
};

// chdate, tdate and valdate all get the same day, and po is always 0.
inline Guid addDocument(Database& db, const Header& h) {
    return returnedKey(db.exec(
        QStringLiteral("INSERT INTO Au00(typef, num, ordernum, cguid, depGuid, ch, chdate, tdate, "
                       "valdate, typepay, bdisc, pr, po, notes) "
                       "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?) RETURNING guid"),
        {h.typef, h.num, h.number, h.counterparty.isNull() ? Guid::zero() : h.counterparty,
         h.depot.isNull() ? Guid::zero() : h.depot, h.ch, QDate(2026, 3, 1), QDate(2026, 3, 1),
         QDate(2026, 3, 1), h.typepay, h.percent, h.discount, h.notes}));
}

struct LineData {
    int num = 1;
    Guid material;
    Guid unit;
    double amount = 1;
    double price = 0;
    double discount = 0;
    Guid depot;
    double rate = 1;
    int gift = 0;
};

inline void addLine(Database& db, const Guid& document, const LineData& l) {
    // nunit is always empty and vald a fixed early date.
    db.exec(QStringLiteral("INSERT INTO pu00(pguid, num, matguid, unitguid, nunit, amount, price, "
                           "bdisc, geft, depGuid, currval, vald) "
                           "VALUES(?, ?, ?, ?, '', ?, ?, ?, ?, ?, ?, ?)"),
            {document, l.num, l.material, l.unit, l.amount, l.price, l.discount, l.gift,
             l.depot.isNull() ? Guid::zero() : l.depot, l.rate, QDate(1800, 1, 1)});
}

inline void addPayment(Database& db, const Guid& account, double amount, int kind = 1) {
    // The account guid goes into pguid and kind into the customer column.
    db.exec(QStringLiteral("INSERT INTO PayT00(pguid, customer, amount, pdate) VALUES(?, ?, ?, ?)"),
            {account, kind, amount, QDate(2026, 3, 2)});
}

inline void setStore(Database& db, const QString& name, const QString& address,
                     const QString& footer1, const QString& footer2) {
    // Every address row is deleted first, so after the insert exactly one row stands.
    db.exec(QStringLiteral("DELETE FROM address00"));
    db.exec(QStringLiteral("INSERT INTO address00(Address, Address2, botm, botm1) VALUES(?, ?, ?, ?)"),
            {name, address, footer1, footer2});
}

}  // namespace tavrix::test
