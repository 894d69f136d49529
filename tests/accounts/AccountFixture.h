/*
 * Inserts single rows into the account, document, line and payment tables through Database::exec
 * with positional parameters, reading back the generated key from the RETURNING clause so tests
 * can link rows. Defaults cover the fields most tests leave alone, and near compares doubles with
 * a relative tolerance.
 */
#pragma once

// Small rows of accounts, documents, lines and payments written straight into the tables.
#include <QDate>
#include <QSqlQuery>

#include "core/Database.h"
#include "core/Guid.h"
#include "core/Users.h"

namespace tavrix::test {

// Moves to the first result row and reads column 0 as the key text.
inline Guid returnedKey(QSqlQuery q) {
    q.next();
    return Guid::fromText(q.value(0).toString());
}

inline Guid addAccount(Database& db, int kind, double opening,
                       const QString& name = QStringLiteral("x"), int number = 0) {
    // The account number is stored twice: as text in num and as an integer in nnum.
    return returnedKey(
        db.exec(QStringLiteral("INSERT INTO Customer00(Customer, cname, AmountTadoer, num, nnum) "
                               "VALUES(?, ?, ?, ?, ?) RETURNING guid"),
                {kind, name, opening, QString::number(number), number}));
}

inline Guid addDocument(Database& db, int typef, const Guid& account, int typepay, double bdisc = 0,
                        double pr = 0, int ch = 1, const QDate& date = QDate(2026, 1, 1),
                        int num = 1) {
    return returnedKey(db.exec(
        QStringLiteral("INSERT INTO Au00(typef, num, cguid, ch, typepay, bdisc, pr, chdate) "
                       "VALUES(?, ?, ?, ?, ?, ?, ?, ?) RETURNING guid"),
        {typef, num, account, ch, typepay, bdisc, pr, date}));
}

inline void addLine(Database& db, const Guid& doc, double amount, double price, double discount = 0,
                    double rate = 1, int gift = 0) {
    // Lines return no key; they are found through the document key in pguid.
    db.exec(QStringLiteral("INSERT INTO pu00(pguid, amount, price, bdisc, currval, geft) VALUES(?, "
                           "?, ?, ?, ?, ?)"),
            {doc, amount, price, discount, rate, gift});
}

inline Guid addPayment(Database& db, const Guid& account, double amount, int kind,
                       const QDate& date = QDate(2026, 1, 1)) {
    return returnedKey(db.exec(
        QStringLiteral(
            "INSERT INTO PayT00(pguid, amount, customer, pdate) VALUES(?, ?, ?, ?) RETURNING guid"),
        {account, amount, kind, date}));
}

// A user holding every flag, and one holding none.
inline User cashier(bool allowed = true) {
    User u;
    // A fixed key lets tests compare stored user keys with this user's.
    u.guid = Guid::fromText(u"{0000AAAA-0000-0000-0000-000000000001}");
    u.username = QStringLiteral("cashier");
    // Without permission the user keeps the default-constructed permissions.
    if (allowed) u.permissions = Permissions::all();
    return u;
}

inline bool near(double a, double b) {
    // The tolerance is 1e-9 times |b|, but never below 1e-9; e.g. b = 1000 allows a difference of
    // up to 1e-6.
    return qAbs(a - b) <= 1e-9 * std::max(1.0, qAbs(b));
}

}  // namespace tavrix::test
