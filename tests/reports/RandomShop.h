/*
 * Builds a repeatable random data set for the report tests. build() seeds a generator and, inside
 * one write transaction, inserts categories, materials, depots, customers and suppliers, then
 * reads back each material's three unit guids and generates documents as Au00 headers with pu00
 * lines. The guid lists stay filled on the object so tests can refer to the same entities
 * afterwards. Each document side keeps its own running number, while the two legs of a transfer
 * share one Au00Trans record. A second build on the same object appends to the lists instead of
 * replacing them.
 */
#pragma once

// A random shop for the report references: materials in categories with three units
// (some lines in a unit the material lacks, some with an empty unit name), depots,
// customers and suppliers (one of each never trading), and documents of every kind
// (invoices, returns, opening stock, orders, transfer legs, conversions, maintenance and
// restaurant invoices) with gifts, expiry dates, rates and discounts, written straight
// into the tables in one unit of work.
#include "core/Database.h"
#include "core/Guid.h"
#include "core/Transaction.h"
#include "trading/DocumentKind.h"

#include <QDate>
#include <QRandomGenerator>
#include <QSqlQuery>

namespace tavrix::test {

struct RandomShop {
    // Filled in insertion order, and the order matters: customers and suppliers are split by
    // position, and depots[0] is always a transfer's source.
    QList<Guid> materials, depots, customers, suppliers, categories;
    // Document dates fall between first and last inclusive, because the day offset is drawn below
    // days + 1.
    QDate first{2026, 1, 1}, last{2026, 3, 31};

    // sql must be a single INSERT that yields one row; the appended RETURNING hands back the key
    // the database generates, read with next() before value(0) is parsed.
    Guid insert(Database& db, const QString& sql, const QVariantList& params) {
        QSqlQuery q = db.exec(sql + QStringLiteral(" RETURNING guid"), params);
        q.next();
        return Guid::fromText(q.value(0).toString());
    }

    // The same seed gives the same counts, kinds, picks and amounts, but expiry dates depend on
    // the current date, so those differ from day to day.
    void build(Database& db, quint32 seed, int materialCount = 24, int documentCount = 160) {
        QRandomGenerator rng(seed);
        // The list must not be empty, since the index is drawn below its size.
        auto pick = [&rng](const QList<Guid>& list) { return list[rng.bounded(int(list.size()))]; };
        // Three decimals from 0 to just under whole: with whole 50, a draw from 0..49999 divided
        // by 1000 gives at most 49.999.
        auto decimal = [&rng](int whole) { return rng.bounded(whole * 1000) / 1000.0; };
        writeTransaction(db, [&] {
            for (int c = 1; c <= 4; ++c)
                categories << insert(db, QStringLiteral("INSERT INTO Category00(cnum, nnum, cname) VALUES(?, ?, ?)"),
                                     {QString::number(c), c, QStringLiteral("صنف %1").arg(c)});
            // mn counts down from materialCount - 1 to 0; price1 may carry an extra 0.0005, fact2
            // is 2..12 and fact3 is 12..31.
            for (int i = 1; i <= materialCount; ++i) {
                QSqlQuery q = db.exec(
                    QStringLiteral("INSERT INTO mat00(matnum, matname, mn, catguid, lbp, maxm, minm, consump, price1, "
                                   "unit1, unit2, unit3, fact2, fact3) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                                   "RETURNING guid"),
                    {QString::number(100 + i), QStringLiteral("مادة %1").arg(i), materialCount - i,
                     // the last category never gets a material: it must never show
                     categories[rng.bounded(3)], int(rng.bounded(3)), int(rng.bounded(4)) * 20,
                     int(rng.bounded(3)) * 5, int(rng.bounded(3)) * 2, decimal(50) + 0.0005 * rng.bounded(2),
                     QStringLiteral("قطعة"), QStringLiteral("علبة"), QStringLiteral("كرتونة"),
                     double(2 + rng.bounded(11)), double(12 + rng.bounded(20))});
                q.next();
                // Read here rather than through insert() because this query already spells out
                // RETURNING.
                materials << Guid::fromText(q.value(0).toString());
            }
            for (int d = 1; d <= 3; ++d)
                depots << insert(db, QStringLiteral("INSERT INTO Depot00(num, nnum, dname) VALUES(?, ?, ?)"),
                                 {QString::number(d), d, QStringLiteral("مستودع %1").arg(d)});
            // Customers and suppliers share Customer00; the first value is 1 for customers and 0
            // for suppliers.
            for (int c = 1; c <= 4; ++c)
                customers << insert(db, QStringLiteral("INSERT INTO Customer00(Customer, num, nnum, cname) VALUES(1, ?, ?, ?)"),
                                    {QString::number(c), c, QStringLiteral("زبون %1").arg(c)});
            // Supplier numbers start at 11 so they never collide with the customer numbers 1..4.
            for (int s = 1; s <= 4; ++s)
                suppliers << insert(db, QStringLiteral("INSERT INTO Customer00(Customer, num, nnum, cname) VALUES(0, ?, ?, ?)"),
                                    {QString::number(10 + s), 10 + s, QStringLiteral("مورد %1").arg(s)});
            // The last customer and supplier never trade.
            const QList<Guid> activeCustomers = customers.mid(0, 3), activeSuppliers = suppliers.mid(0, 3);

            struct Units {
                Guid u1, u2, u3;
            };
            // Keyed by material guid; the unit guids are not set by the material insert, so they
            // are read back from mat00.
            QHash<Guid, Units> units;
            {
                QSqlQuery q = db.exec(QStringLiteral("SELECT guid, u1guid, u2guid, u3guid FROM mat00"));
                while (q.next())
                    units.insert(Guid::fromText(q.value(0).toString()),
                                 {Guid::fromText(q.value(1).toString()), Guid::fromText(q.value(2).toString()),
                                  Guid::fromText(q.value(3).toString())});
            }
            const Guid foreignUnit = Guid::fromText(u"{0000000F-0000-0000-0000-00000000000F}");
            const int days = first.daysTo(last);
            // numbers[0] counts the typef 0 side and numbers[1] the typef 1 side; nextNumber
            // pre-increments, so each side starts at 1.
            int numbers[2] = {0, 0};
            for (int n = 0; n < documentCount; ++n) {
                // kind: 0 purchase, 1 sale, 2 sales return, 3 purchase return, 4 opening,
                // 5 order, 6 transfer (two legs), 7 conversion (two documents),
                // 8 maintenance, 9 restaurant
                const int kind = int(rng.bounded(10));
                const QDate date = first.addDays(rng.bounded(days + 1));
                // Captures this document's date by reference; typepay is 0 or 1, bdisc is 0, 5 or
                // 10, and the depot is drawn afresh for each header.
                auto header = [&](int typef, const Guid& cguid, int ch, int num, const QString& notes) {
                    return insert(db,
                                  QStringLiteral("INSERT INTO Au00(typef, num, ordernum, cguid, depGuid, ch, chdate, "
                                                 "typepay, bdisc, pr, notes) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                                  {typef, num, QString::number(num), cguid, pick(depots), ch, date,
                                   int(rng.bounded(2)), double(rng.bounded(3)) * 5, decimal(3), notes});
                };
                auto nextNumber = [&](int side) { return ++numbers[side]; };
                // depot fixes every line's depot, otherwise each line draws one; copy records each
                // line's material and amount, and from replays a recorded list instead of drawing.
                auto lines = [&](const Guid& doc, int count, const std::optional<Guid>& depot,
                                 QList<std::pair<Guid, double>>* copy, const QList<std::pair<Guid, double>>* from) {
                    for (int l = 1; l <= count; ++l) {
                        Guid m = pick(materials);
                        double amount = 1 + decimal(9);
                        // Line l reads entry l - 1 of from, so count must not exceed from's size;
                        // the transfer case passes the same count to both legs.
                        if (from) {
                            m = (*from)[l - 1].first;
                            amount = (*from)[l - 1].second;
                        }
                        const Units& u = units[m];
                        Guid unit;
                        QString unitName;
                        // Nine outcomes: one named foreign unit, one foreign unit with an empty
                        // name, two second units, one third unit, and four base units.
                        switch (rng.bounded(9)) {
                            case 0: unit = foreignUnit; unitName = QStringLiteral("غريبة"); break;
                            case 1: unit = foreignUnit; break;  // empty name: counts as base units
                            case 2: case 3: unit = u.u2; unitName = QStringLiteral("علبة"); break;
                            case 4: unit = u.u3; unitName = QStringLiteral("كرتونة"); break;
                            default: unit = u.u1; unitName = QStringLiteral("قطعة"); break;
                        }
                        // A replayed leg always uses the base unit.
                        if (from) {
                            unit = u.u1;
                            unitName = QStringLiteral("قطعة");
                        }
                        const Guid lineDepot = depot ? *depot : pick(depots);
                        // One line in three gets the fixed date; the others range from 40 days
                        // before to 109 days after today.
                        const QDate expiry = rng.bounded(3) == 0 ? QDate(1800, 1, 1)
                                                                 : QDate::currentDate().addDays(int(rng.bounded(150)) - 40);
                        // geft is 0..2 on one line in four and 0 otherwise; currval is 1.5 on one
                        // line in four.
                        db.exec(QStringLiteral("INSERT INTO pu00(pguid, num, matguid, unitguid, nunit, amount, price, "
                                               "bdisc, geft, depGuid, currval, vald) "
                                               "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                                {doc, l, m, unit, unitName, amount, 1 + decimal(40), double(rng.bounded(3)) * 5,
                                 int(rng.bounded(4) == 0 ? rng.bounded(3) : 0), lineDepot,
                                 rng.bounded(4) == 0 ? 1.5 : 1.0, expiry});
                        // Makes sure a zero stock row exists for each material and depot pair,
                        // leaving an existing row as it is.
                        db.exec(QStringLiteral("INSERT INTO MaterialAmounts00(matguid, depotguid, amount) "
                                               "VALUES(?, ?, 0) ON CONFLICT (matguid, depotguid) DO NOTHING"),
                                {m, lineDepot});
                        if (copy) copy->append({m, amount});
                    }
                };
                // One to five lines per document.
                const int count = 1 + int(rng.bounded(5));
                switch (kind) {
                    case 0: lines(header(0, pick(activeSuppliers), 1, nextNumber(0), {}), count, {}, nullptr, nullptr); break;
                    case 1: lines(header(1, pick(activeCustomers), 1, nextNumber(1), {}), count, {}, nullptr, nullptr); break;
                    case 2: lines(header(0, reserved::salesReturn(), 1, nextNumber(0), {}), count, {}, nullptr, nullptr); break;
                    case 3: lines(header(1, reserved::purchaseReturn(), 1, nextNumber(1), {}), count, {}, nullptr, nullptr); break;
                    case 4: lines(header(0, Guid::zero(), 1, nextNumber(0), {}), count, {}, nullptr, nullptr); break;
                    case 5: {
                        // Side 0 takes a supplier and side 1 a customer; ch 0 marks the order.
                        const int side = int(rng.bounded(2));
                        lines(header(side, side ? pick(activeCustomers) : pick(activeSuppliers), 0, nextNumber(side), {}),
                              count, {}, nullptr, nullptr);
                        break;
                    }
                    case 6: {
                        const Guid transfer = insert(db, QStringLiteral("INSERT INTO Au00Trans(num, datetrans) VALUES(?, ?)"),
                                                     {n, date});
                        // The source is always depots[0] and the target is depots[1] or depots[2],
                        // so a transfer never stays in one depot.
                        const Guid fromDepot = depots[0], toDepot = depots[1 + rng.bounded(2)];
                        QList<std::pair<Guid, double>> moved;
                        // The outgoing leg must come first: it fills moved, which the incoming leg
                        // replays. Neither leg takes a number from numbers[].
                        lines(header(1, transfer, 1, kTransferLegNumber, {}), count, fromDepot, &moved, nullptr);
                        lines(header(0, transfer, 1, kTransferLegNumber, {}), count, toDepot, nullptr, &moved);
                        break;
                    }
                    case 7:
                        // Two documents carrying the conversion note; the second always has
                        // exactly one line.
                        lines(header(1, reserved::purchaseReturn(), 1, nextNumber(1), conversionNote()), count, {}, nullptr, nullptr);
                        lines(header(0, reserved::salesReturn(), 1, nextNumber(0), conversionNote()), 1, {}, nullptr, nullptr);
                        break;
                    case 8:
                        // The note carries the loop index, so each maintenance invoice gets its
                        // own note.
                        lines(header(1, pick(activeCustomers), 1, nextNumber(1), maintenanceNotePrefix() + QString::number(n)),
                              count, {}, nullptr, nullptr);
                        break;
                    default:
                        lines(header(1, reserved::restaurantPosting(), 1, nextNumber(1), restaurantNote()), count, {},
                              nullptr, nullptr);
                        break;
                }
            }
            // A purchase without a date counts in the quantities but never at a date.
            db.exec(QStringLiteral("UPDATE Au00 SET chdate = NULL WHERE guid = (SELECT guid FROM Au00 WHERE typef = 0 "
                                   "AND ch = 1 AND num = 1)"));
            // Six payment rows numbered 0..5 with dates inside the same range as the documents.
            for (int e = 0; e < 6; ++e)
                db.exec(QStringLiteral("INSERT INTO Sundres_Pay00(snum, amount, sdate) VALUES(?, ?, ?)"),
                        {e, decimal(100), first.addDays(rng.bounded(days + 1))});
        });
    }
};

}  // namespace tavrix::test
