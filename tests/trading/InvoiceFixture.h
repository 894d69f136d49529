/*
 * Seeds catalogue tables with raw SQL and builds drafts for the invoice tests. Each add function
 * inserts one row and reads back the guid the database assigned, through a RETURNING clause.
 * addMaterial also returns the guids of the material's three units, which line() later picks by
 * index 1 to 3. balance, hasBalanceRow, materialColumn and count read back what a save left in the
 * tables.
 */
#pragma once

// Small catalogues for invoice tests: materials with three units and their prices,
// depots, customers and suppliers, and readers of what a save left behind.
#include "core/Database.h"
#include "core/Guid.h"
#include "trading/Invoice.h"

#include <QSqlQuery>

namespace tavrix::test {

// The defaults give units of 1, 6 and 24 base units, with purchase prices of exactly 10 per base
// unit at each unit: 6 × 10 = 60 and 24 × 10 = 240.
struct MaterialSpec {
    QString number;
    QString name;
    double fact2 = 6, fact3 = 24;
    double price1 = 10, price2 = 60, price3 = 240;   // purchase
    double salp = 12, salp2 = 70, salp3 = 280;       // retail
    double priceH1 = 11, priceH2 = 65, priceH3 = 260;
    int defaultUnit = 1;
    int maxm = 0, minm = 0;
};

struct TestMaterial {
    Guid guid, u1, u2, u3;
    // Index 2 picks u2 and 3 picks u3. Any other index, 0 or 4 included, falls back to u1.
    Guid unit(int i) const { return i == 2 ? u2 : i == 3 ? u3 : u1; }
};

inline TestMaterial addMaterial(Database& db, const MaterialSpec& s) {
    // An empty name becomes a fixed word followed by the number, the three units get fixed names,
    // and defaultUnit is stored in CBVirt.
    QSqlQuery q = db.exec(
        QStringLiteral("INSERT INTO mat00(matnum, matname, unit1, unit2, unit3, fact2, fact3, price1, "
                       "price2, price3, salp, salp2, salp3, priceH1, priceH2, priceH3, CBVirt, maxm, "
                       "minm) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                       "RETURNING guid, u1guid, u2guid, u3guid"),
        {s.number, s.name.isEmpty() ? QStringLiteral("مادة ") + s.number : s.name, QStringLiteral("قطعة"),
         QStringLiteral("علبة"), QStringLiteral("كرتونة"), s.fact2, s.fact3, s.price1, s.price2, s.price3,
         s.salp, s.salp2, s.salp3, s.priceH1, s.priceH2, s.priceH3, s.defaultUnit, s.maxm, s.minm});
    // Moves to the single row RETURNING yields before its four guids are read.
    q.next();
    return {Guid::fromText(q.value(0).toString()), Guid::fromText(q.value(1).toString()),
            Guid::fromText(q.value(2).toString()), Guid::fromText(q.value(3).toString())};
}

inline TestMaterial addMaterial(Database& db, const QString& number) {
    MaterialSpec s;
    s.number = number;
    return addMaterial(db, s);
}

// Materials numbered 1..count whose units hold 1, 1 + i and 10 x i base units: the
// workstations of the concurrency tests share them.
inline QList<TestMaterial> addFactoredMaterials(Database& db, int count) {
    QList<TestMaterial> mats;
    // For example, i = 3 gives fact2 = 4 and fact3 = 30.
    for (int i = 1; i <= count; ++i) {
        MaterialSpec s;
        s.number = QString::number(i);
        s.fact2 = 1 + i;
        s.fact3 = 10 * i;
        mats << addMaterial(db, s);
    }
    return mats;
}

// `sql` must be a bare INSERT with no RETURNING clause of its own, since one is appended. The
// result is the first returned column.
inline Guid insertReturningGuid(Database& db, const QString& sql, const QVariantList& params) {
    QSqlQuery q = db.exec(sql + QStringLiteral(" RETURNING guid"), params);
    q.next();
    return Guid::fromText(q.value(0).toString());
}

inline Guid addDepot(Database& db, int n, const QString& name = {}) {
    // num holds n as text and nnum holds it as an integer. An empty name becomes a default built
    // from n.
    return insertReturningGuid(db, QStringLiteral("INSERT INTO Depot00(num, nnum, dname) VALUES(?, ?, ?)"),
                               {QString::number(n), n, name.isEmpty() ? QStringLiteral("مستودع %1").arg(n) : name});
}

// customer 1: a customer, 0: a supplier.
inline Guid addCounterparty(Database& db, int customer, int n, const QString& name) {
    return insertReturningGuid(
        db, QStringLiteral("INSERT INTO Customer00(Customer, num, nnum, cname) VALUES(?, ?, ?, ?)"),
        {customer, QString::number(n), n, name});
}

inline Guid addCurrency(Database& db, int n, const QString& name, double rate) {
    // The rate is stored in BalLEB.
    return insertReturningGuid(db, QStringLiteral("INSERT INTO Currency00(num, curname, BalLEB) VALUES(?, ?, ?)"),
                               {n, name, rate});
}

inline void addBarcode(Database& db, const TestMaterial& m, const QString& code, int unit = 1) {
    // The barcode row always gets num 1. The unit index defaults to 1 and is resolved through
    // TestMaterial::unit.
    db.exec(QStringLiteral("INSERT INTO Barcode00(parentGuid, Barcode, UnitGuid, num) VALUES(?, ?, ?, 1)"),
            {m.guid, code, m.unit(unit)});
}

inline double balance(Database& db, const Guid& material, const Guid& depot) {
    // hasBalanceRow tells a missing balance row apart from a stored amount of zero.
    return db.scalar(QStringLiteral("SELECT amount FROM MaterialAmounts00 WHERE matguid = ? AND depotguid = ?"),
                     {material, depot})
        .toDouble();
}

inline bool hasBalanceRow(Database& db, const Guid& material, const Guid& depot) {
    return db.exec(QStringLiteral("SELECT 1 FROM MaterialAmounts00 WHERE matguid = ? AND depotguid = ?"),
                   {material, depot})
        .next();
}

inline double materialColumn(Database& db, const Guid& material, const QString& column) {
    // The column name is pasted into the SQL text, as is the table name in count, so only fixed
    // schema names may be passed.
    return db.scalar(QStringLiteral("SELECT %1 FROM mat00 WHERE guid = ?").arg(column), {material}).toDouble();
}

inline int count(Database& db, const QString& table) {
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt();
}

inline InvoiceLine line(const TestMaterial& m, int unit, double amount, double price, int gift = 0,
                        const Guid& depot = {}) {
    InvoiceLine l;
    l.material = m.guid;
    l.unit = m.unit(unit);
    l.amount = amount;
    l.price = price;
    l.gift = gift;
    l.depot = depot;
    return l;
}

inline InvoiceDraft draft(DocumentKind kind, const Guid& counterparty, const Guid& depot,
                          QList<InvoiceLine> lines) {
    InvoiceDraft d;
    d.kind = kind;
    d.counterparty = counterparty;
    d.depot = depot;
    // Only rows left at 0 are numbered, by their 1-based position, and explicit rows are kept as
    // given. For example, rows {0, 5, 0} become {1, 5, 3}.
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].row == 0) lines[i].row = i + 1;
    d.lines = lines;
    return d;
}

// A saved document as the window would hold it after loading it again.
inline InvoiceDraft reloaded(const LoadedInvoice& doc) { return doc.draft; }

}  // namespace tavrix::test
