/*
 * Rebuilds each report's result structures one query at a time, against document rows in au00 and
 * their lines in pu00, joined by pu00.pguid = au00.guid. Each line's amount is in one of its
 * material's units. unitsOf reads that material's units, and then strict or byKey gives the factor
 * that turns the amount into base units. When SQL ordering cannot settle ties, rows are packed
 * into tuples that carry a full sort key and are sorted in C++. The functions share no state.
 * Every call reads the database afresh, and most repeat mat00 lookups for each line.
 */
#pragma once

// The reports as the old program computed them, literally: a query per depot, per
// material, per party, per month, and a query for the units of every line. Kept only
// to prove the grouped computations equal to them. Where the old program matched a
// unit by its name (the stock at a date), the unit key rule of the computed stock
// quantity is used, as the reports do.
#include "../trading/ReferenceStock.h"
#include "accounts/AccountBalance.h"
#include "core/Numbers.h"
#include "reports/MovementReports.h"
#include "reports/SalesReports.h"
#include "reports/StockReports.h"
#include "reports/TradeReports.h"
#include "trading/DocumentKind.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace tavrix::test::ref {

using namespace tavrix::reports;

// The three unit keys of one material, with the factors of the second and third unit relative to
// the first. found stays false when mat00 has no row for the material, and both conversion rules
// check it before using any key.
struct LineUnits {
    QString u1, u2, u3;
    double f2 = 0, f3 = 0;
    bool found = false;
};

// Reads at most one mat00 row. The keys come from the u1guid to u3guid columns at indexes 5 to 7,
// trimmed, so lines are matched on unit keys and not on unit names. With no row, found is false
// and both factors stay 0.
inline LineUnits unitsOf(Database& db, const QVariant& material) {
    QSqlQuery q = db.exec(QStringLiteral("select unit1,unit2,unit3,fact2,fact3,u1guid,u2guid,u3guid from mat00 "
                                         "where guid= ?"), {material});
    LineUnits u;
    if (q.next()) {
        u.found = true;
        u.f2 = q.value(3).toDouble();
        u.f3 = q.value(4).toDouble();
        u.u1 = q.value(5).toString().trimmed();
        u.u2 = q.value(6).toString().trimmed();
        u.u3 = q.value(7).toString().trimmed();
    }
    return u;
}

// The strict rule: u1 1, u2 fact2, u3 fact3, else 0.
inline double strict(const LineUnits& u, const QString& unit) {
    // A line of an unknown material counts 0 whatever its unit, so it adds nothing to a sum.
    // Example: 3 of a unit matching u2 with fact2 12 counts as 36 in a caller's sum.
    if (!u.found) return 0;
    if (unit == u.u1) return 1;
    if (unit == u.u2) return u.f2;
    if (unit == u.u3) return u.f3;
    return 0;
}

// The stock rule: u1 or an empty name 1, u2 fact2, u3 fact3, else left out.
inline std::optional<double> byKey(const LineUnits& u, const QString& unit, const QString& name) {
    // A blank unit name wins over any key match: a line whose key equals u3 but whose name is
    // blank gets 1, not fact3, and so does a line of an unknown material. A non-blank name with an
    // unmatched key gives nullopt, and callers then skip the line.
    if ((u.found && unit == u.u1) || name.trimmed().isEmpty()) return 1.0;
    if (!u.found) return std::nullopt;
    if (unit == u.u2) return u.f2;
    if (unit == u.u3) return u.f3;
    return std::nullopt;
}

// Some drivers return dates as text. The first ten characters are parsed as an ISO date, so any
// time part is dropped. Text that does not parse gives an invalid QDate.
inline QDate dateOf(const QVariant& v) {
    return v.typeId() == QMetaType::QString ? QDate::fromString(v.toString().left(10), Qt::ISODate) : v.toDate();
}

// The where text is pasted into the SQL with arg, so it must be a whole clause starting with
// "where", and its placeholders must match p. Empty arguments list every material. The order mn,
// matnum, guid is the same one the reports use.
inline QList<QPair<Guid, QString>> materialsByMn(Database& db, const QString& where = {}, const QVariantList& p = {}) {
    QSqlQuery q = db.exec(QStringLiteral("select guid, matname from mat00 %1 order by mn, matnum, guid").arg(where), p);
    QList<QPair<Guid, QString>> out;
    while (q.next()) out << qMakePair(Guid::fromText(q.value(0).toString()), q.value(1).toString().trimmed());
    return out;
}

// One group per depot: only the filtered depot, or all depots by num. Each group lists every
// material that passes the material and category filters, even those with zero stock. A row's
// quantity is referenceStock for that depot with its flag set to true. Its value is the quantity
// times price1 rounded to three places, with the product rounded to three again. Example: quantity
// 2 and price1 1.23456 give price 1.235 and value 2.47. data.total adds these row values across
// all depots.
inline StockQuantityData stockQuantities(Database& db, const StockQuantityFilter& f) {
    StockQuantityData data;
    QSqlQuery depots = f.depot ? db.exec(QStringLiteral("select rtrim(dname) as dname,guid from depot00 where guid= ?"), {*f.depot})
                               : db.exec(QStringLiteral("select rtrim(dname) as dname,guid from depot00 order by num"));
    QList<QPair<Guid, QString>> ds;
    while (depots.next()) ds << qMakePair(Guid::fromText(depots.value(1).toString()), depots.value(0).toString());
    for (const auto& d : ds) {
        StockQuantityDepot group{d.first, d.second, {}};
        // The always-true condition lets each optional filter append its own "and" clause, with p
        // growing in the same order as the placeholders.
        QString where = QStringLiteral("where 1=1");
        QVariantList p;
        if (f.material) { where += QStringLiteral(" and guid= ?"); p << *f.material; }
        if (f.category) { where += QStringLiteral(" and CatGuid= ?"); p << *f.category; }
        QSqlQuery mats = db.exec(QStringLiteral("select rtrim(matname) as matname,rtrim(matnum) as matnum,guid,price1 "
                                                "from mat00 %1 order by mn, matnum, guid").arg(where), p);
        while (mats.next()) {
            const Guid m = Guid::fromText(mats.value(2).toString());
            const double q = referenceStock(db, m, d.first, true);
            const double value = roundHalfEven(q * roundHalfEven(mats.value(3).toDouble(), 3), 3);
            data.total += value;
            group.rows << StockQuantityRow{m, mats.value(1).toString(), mats.value(0).toString(), q, value};
        }
        data.depots << group;
    }
    return data;
}

// Stock of a material at a day: lines dated up to it, all depots, no gifts.
inline double stockAt(Database& db, const Guid& material, const QDate& day) {
    // No depot filter and no gift column, so the result is the stock summed over every depot. A
    // line whose chdate is on the given day counts.
    QSqlQuery lines = db.exec(QStringLiteral("select amount,nunit,typef,unitguid from pu00,au00 where "
                                             "pu00.pguid=au00.guid and  matguid= ?   and chdate<= ? and ch=1"),
                              {material, day});
    double total = 0;
    while (lines.next()) {
        // The units are re-read for every line. A line byKey cannot match (non-blank name, unknown
        // key) is skipped rather than counted as 0.
        const auto f = byKey(unitsOf(db, material), lines.value(3).toString().trimmed(), lines.value(1).toString());
        if (!f) continue;
        const double q = lines.value(0).toDouble() * *f;
        // typef 0 adds the quantity. Any other value subtracts it.
        total += lines.value(2).toInt() == 0 ? q : -q;
    }
    return total;
}

// Depots are taken by nnum here, not by num as in stockQuantities. Each depot's lines are those
// between f.from and f.to inclusive, optionally for one material, each with the material's name
// and number looked up separately.
inline QList<DepotMovementGroup> depotMovement(Database& db, const DepotMovementFilter& f) {
    QSqlQuery depots = f.depot ? db.exec(QStringLiteral("select dname,nnum,guid from depot00 where  guid= ?"), {*f.depot})
                               : db.exec(QStringLiteral("select  dname,nnum,Guid  from depot00 order by nnum"));
    QList<DepotMovementGroup> out;
    QList<QPair<Guid, QString>> ds;
    while (depots.next()) ds << qMakePair(Guid::fromText(depots.value(2).toString()), depots.value(0).toString().trimmed());
    for (const auto& d : ds) {
        DepotMovementGroup g{d.first, d.second, {}, 0, 0};
        QString sql = QStringLiteral("select au00.num,typef,amount,unitguid,chdate,matguid,geft,cguid,au00.guid,pu00.num "
                                     "from au00,pu00 where au00.guid=pu00.pguid  and ch=1 and chdate between ? and ? "
                                     "and pu00.depguid= ?");
        QVariantList p{f.from, f.to, d.first};
        if (f.material) { sql += QStringLiteral(" and pu00.matguid= ?"); p << *f.material; }
        QSqlQuery lines = db.exec(sql, p);
        QList<std::tuple<QDate, int, QString, int, DepotMovementLine>> rows;
        while (lines.next()) {
            DepotMovementLine l;
            l.docnum = lines.value(0).toInt();
            const int typef = lines.value(1).toInt();
            const double amount = lines.value(2).toDouble();
            l.date = dateOf(lines.value(4));
            l.material = Guid::fromText(lines.value(5).toString());
            l.gift = lines.value(6).toDouble();
            QSqlQuery name = db.exec(QStringLiteral("select matname,matnum from mat00 where guid= ?"), {l.material});
            if (name.next()) {
                l.name = name.value(0).toString().trimmed();
                l.number = name.value(1).toString().trimmed();
            }
            // The amount is rounded to three places before conversion. The strict rule makes a
            // line of an unknown unit or material show quantity 0 while still being listed.
            l.quantity = roundHalfEven(amount, 3) * strict(unitsOf(db, l.material), lines.value(3).toString().trimmed());
            const bool zero = Guid::fromText(lines.value(7).toString()).isZero();
            // A zero party marks an opening line whatever its document number or type. Only the
            // other lines are then split: document number -4 into transfers, the rest into sales
            // and purchases, each by whether typef is non-zero.
            if (zero) l.kind = MovementKind::Opening;
            else if (l.docnum == -4) l.kind = typef != 0 ? MovementKind::TransferFrom : MovementKind::TransferTo;
            else l.kind = typef != 0 ? MovementKind::Sale : MovementKind::Purchase;
            (typef != 0 ? g.sold : g.bought) += amount;
            // The sort key is date, document number, document guid text, then line number. This
            // keeps each document's lines together and in line order within a day.
            rows << std::make_tuple(l.date, l.docnum, Guid::fromText(lines.value(8).toString()).text(), lines.value(9).toInt(), l);
        }
        std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
            return std::tie(std::get<0>(a), std::get<1>(a), std::get<2>(a), std::get<3>(a)) <
                   std::tie(std::get<0>(b), std::get<1>(b), std::get<2>(b), std::get<3>(b));
        });
        for (const auto& r : rows) g.lines << std::get<4>(r);
        out << g;
    }
    return out;
}

// Lines of the zero party are excluded, so opening entries never appear on the card.
inline QList<StockCardLine> stockCard(Database& db, const QDate& from, const QDate& to, const std::optional<Guid>& material) {
    QString sql = QStringLiteral("select mat00.matname,mat00.matnum,au00.chdate,typef,au00.num,pu00.matguid,mat00.mn,"
                                 "au00.guid,pu00.num from mat00,au00,pu00 where au00.guid=pu00.pguid and "
                                 "mat00.guid=pu00.matguid and chdate between ? and ? and ch=1 and cguid<> ?");
    QVariantList p{from, to, Guid::zero()};
    if (material) { sql += QStringLiteral(" and pu00.matguid= ?"); p << *material; }
    QSqlQuery q = db.exec(sql, p);
    QList<std::tuple<QDate, int, QString, int, QString, int, StockCardLine>> rows;
    while (q.next()) {
        StockCardLine l;
        l.name = q.value(0).toString().trimmed();
        l.number = q.value(1).toString().trimmed();
        l.date = dateOf(q.value(2));
        l.sold = q.value(3).toInt() != 0;
        l.docnum = q.value(4).toInt();
        l.material = Guid::fromText(q.value(5).toString());
        // Each line's stock comes from a full stockAt query: all depots, all lines up to and
        // including that day. Every line on the same day therefore shows the same stock.
        l.stock = stockAt(db, l.material, l.date);
        // The sort key is date, material mn, material guid text, document number, document guid
        // text, then line number. Index 6 carries the line itself.
        rows << std::make_tuple(l.date, q.value(6).toInt(), l.material.text(), l.docnum,
                                Guid::fromText(q.value(7).toString()).text(), q.value(8).toInt(), l);
    }
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return std::tie(std::get<0>(a), std::get<1>(a), std::get<2>(a), std::get<3>(a), std::get<4>(a), std::get<5>(a)) <
               std::tie(std::get<0>(b), std::get<1>(b), std::get<2>(b), std::get<3>(b), std::get<4>(b), std::get<5>(b));
    });
    QList<StockCardLine> out;
    for (const auto& r : rows) out << std::get<6>(r);
    return out;
}

// Sold base quantity of a material in a period (the profit report's query).
inline double soldQuantity(Database& db, const Guid& m, const QDate& from, const QDate& to) {
    // Only sale-type lines (typef 1) count, excluding the zero party and document number -4. The
    // total is rounded to three places once, after all lines are added. Example: 3 in a unit with
    // fact2 12 plus 0.5 in the base unit gives 36.5.
    QSqlQuery q = db.exec(QStringLiteral("select amount,unitguid from au00,pu00 where au00.guid=pu00.pguid and ch=1 "
                                         "and typef=1 and   cguid<> ? and matguid= ? and au00.num<>-4 and ChDate "
                                         "between ? and ? "), {Guid::zero(), m, from, to});
    double total = 0;
    while (q.next()) total += q.value(0).toDouble() * strict(unitsOf(db, m), q.value(1).toString().trimmed());
    return roundHalfEven(total, 3);
}

inline QList<MostSoldRow> mostSold(Database& db, const QDate& from, const QDate& to, bool ascending) {
    // The distinct filter on material and name gives one row per sold material. Its quantity is
    // then recomputed by soldQuantity over the same period and filters.
    QSqlQuery q = db.exec(QStringLiteral("select distinct pu00.matguid,matname from au00,pu00,mat00 where "
                                         "au00.guid=pu00.pguid and pu00.matguid=mat00.guid and ch=1 and typef=1 and "
                                         "chdate between ? and ? and cguid<> ? and au00.num<>-4"),
                          {from, to, Guid::zero()});
    QList<MostSoldRow> rows;
    while (q.next()) {
        const Guid m = Guid::fromText(q.value(0).toString());
        rows << MostSoldRow{m, q.value(1).toString().trimmed(), soldQuantity(db, m, from, to)};
    }
    std::sort(rows.begin(), rows.end(), [&](const MostSoldRow& a, const MostSoldRow& b) {
        // Only the quantity order follows ascending. Ties are broken by name, then material guid,
        // always ascending. Exact comparison works here because soldQuantity has already rounded
        // to three places.
        if (a.quantity != b.quantity) return ascending ? a.quantity < b.quantity : a.quantity > b.quantity;
        return std::tie(a.name, a.material) < std::tie(b.name, b.material);
    });
    return rows;
}

inline QList<ExpiringLot> expiring(Database& db, const QDate& today) {
    QList<std::tuple<int, int, QDate, int, QString, int, ExpiringLot>> rows;
    // Every material and depot pair listed in MaterialAmounts00 is processed separately.
    QSqlQuery pairs = db.exec(QStringLiteral("select matguid,depotguid  from MaterialAmounts00 "));
    QList<QPair<Guid, Guid>> ps;
    while (pairs.next()) ps << qMakePair(Guid::fromText(pairs.value(0).toString()), Guid::fromText(pairs.value(1).toString()));
    for (const auto& [m, d] : ps) {
        const LineUnits u = unitsOf(db, m);
        QSqlQuery s = db.exec(QStringLiteral("select amount,unitGuid,geft from au00,pu00 where au00.guid=pu00.pguid and "
                                             "matguid= ? and pu00.depguid= ? and typef=1 and ch=1 "), {m, d});
        double sold = 0;
        while (s.next()) sold += s.value(0).toDouble() * strict(u, s.value(1).toString().trimmed()) + s.value(2).toDouble();
        // Lots are purchase lines of the pair expiring no later than sixty days after today. Lines
        // whose vald is 1 January 1800 are excluded. A lot's quantity also includes its gift.
        QSqlQuery lots = db.exec(QStringLiteral("select amount,unitGuid,geft,vald,matguid,au00.num,au00.guid,pu00.num from "
                                                "au00,pu00 where au00.guid=pu00.pguid and matguid= ? and pu00.depguid= ? "
                                                "and typef=0 and ch=1 and vald<= ? and vald<> ? order by vald "),
                                 {m, d, today.addDays(60), QDate(1800, 1, 1)});
        QList<std::tuple<QDate, int, QString, int, double>> ordered;
        while (lots.next())
            ordered << std::make_tuple(dateOf(lots.value(3)), lots.value(5).toInt(),
                                       Guid::fromText(lots.value(6).toString()).text(), lots.value(7).toInt(),
                                       lots.value(0).toDouble() * strict(u, lots.value(1).toString().trimmed()) +
                                           lots.value(2).toDouble());
        // The SQL orders only by vald. Sorting the tuples adds document number, document guid and
        // line number as tie breakers, so lots with equal expiry are consumed in a fixed order.
        std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
            return std::tie(std::get<0>(a), std::get<1>(a), std::get<2>(a), std::get<3>(a)) <
                   std::tie(std::get<0>(b), std::get<1>(b), std::get<2>(b), std::get<3>(b));
        });
        const int mn = db.scalar(QStringLiteral("select mn from mat00 where guid= ?"), {m}).toInt();
        const int dn = db.scalar(QStringLiteral("select nnum from Depot00 where guid= ?"), {d}).toInt();
        const QString name = db.scalar(QStringLiteral("select matname from mat00 where guid= ?"), {m}).toString().trimmed();
        const QString dname = db.scalar(QStringLiteral("select dname from Depot00 where guid= ?"), {d}).toString().trimmed();
        double remaining = sold;
        // Sales are set against the earliest-expiring lots first. A lot the remainder covers,
        // within 1e-9, is used up and not listed. The first lot not covered shows what is left of
        // it, and later lots show in full. Example: sold 10 against lots 4, 8 and 5 lists the
        // second lot as 2 and the third as 5.
        for (const auto& lot : ordered) {
            const double q = std::get<4>(lot);
            if (remaining >= q - 1e-9) { remaining -= q; continue; }
            rows << std::make_tuple(mn, dn, std::get<0>(lot), std::get<1>(lot), m.text(), 0,
                                    ExpiringLot{m, name, d, dname, q - remaining, std::get<0>(lot), std::get<1>(lot)});
            remaining = 0;
        }
    }
    // The final order is material mn, material guid text, depot nnum, expiry, then document
    // number. The constant 0 at index 5 is not part of the key. The stable sort keeps lines of one
    // lot order when keys tie.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return std::tie(std::get<0>(a), std::get<4>(a), std::get<1>(a), std::get<2>(a), std::get<3>(a)) <
               std::tie(std::get<0>(b), std::get<4>(b), std::get<1>(b), std::get<2>(b), std::get<3>(b));
    });
    QList<ExpiringLot> out;
    for (const auto& r : rows) out << std::get<6>(r);
    return out;
}

inline TradeCrossData tradeCross(Database& db, TradeMode mode, const QDate& from, const QDate& to, Status status) {
    // Sales mode reads parties whose customer column is 1 and sale lines with typef 1. Any other
    // mode uses 0 for both.
    const int side = mode == TradeMode::Sales ? 1 : 0;
    TradeCrossData data;
    QSqlQuery parties = db.exec(QStringLiteral("select cname,guid from customer00 where customer= ? order by num"), {side});
    while (parties.next()) data.parties << TradeParty{Guid::fromText(parties.value(1).toString()), parties.value(0).toString().trimmed()};
    // The status is written into the SQL as its integer value. Status::All adds no condition on
    // mat00.lbp.
    const QString statusPart = status == Status::All ? QString() : QStringLiteral(" and mat00.lbp= %1").arg(int(status));
    // Only categories with at least one matching line in the period are listed, ordered by cnum.
    // Document number -4 and the zero party are excluded. The tuple holds guid, cnum, then cname,
    // taken from columns 0, 2 and 1.
    QSqlQuery cats = db.exec(QStringLiteral("select distinct mat00.catguid,category00.cname,category00.cnum from "
                                            "pu00,mat00,au00,category00 where mat00.catguid=category00.guid and "
                                            "mat00.guid=matguid and pu00.pguid=au00.guid and typef= ? and au00.num<>-4"
                                            "%1 and ch=1 and chdate between ? and ? and cguid<> ? order by "
                                            "category00.cnum").arg(statusPart),
                             {side, from, to, Guid::zero()});
    QList<std::tuple<Guid, QString, QString>> categories;
    while (cats.next())
        categories << std::make_tuple(Guid::fromText(cats.value(0).toString()), cats.value(2).toString().trimmed(),
                                      cats.value(1).toString().trimmed());
    for (const auto& [cat, cnum, cname] : categories) {
        // Each category adds one header row, flagged true, followed by its material rows in mn
        // order.
        data.rows << TradeRow{true, cat, cnum, cname, {}, 0};
        QSqlQuery mats = db.exec(QStringLiteral("select distinct mat00.guid,matnum,matname,mn from mat00,pu00,au00 where "
                                                "mat00.guid=pu00.matguid and au00.guid=pu00.pguid and typef= ? and "
                                                "au00.num<>-4%1 and catguid= ? and ch=1 and chdate between ? and ? and "
                                                "cguid<> ? order by mn").arg(statusPart),
                                 {side, cat, from, to, Guid::zero()});
        QList<TradeRow> rows;
        while (mats.next())
            rows << TradeRow{false, Guid::fromText(mats.value(0).toString()), mats.value(1).toString().trimmed(),
                             mats.value(2).toString().trimmed(), {}, 0};
        for (TradeRow& row : rows) {
            const LineUnits u = unitsOf(db, row.guid);
            for (const TradeParty& p : data.parties) {
                // One query per material and party. row.quantities therefore lines up with
                // data.parties index by index, and holds 0 for a party with no lines. The byKey
                // rule drops lines of an unmatched unit.
                QSqlQuery l = db.exec(QStringLiteral("select amount,nunit,unitguid from pu00,au00 where pu00.pguid=au00.guid "
                                                     "and chdate between ? and ? and matguid= ? and cguid= ? and typef= ? "
                                                     "and ch=1"), {from, to, row.guid, p.guid, side});
                double q = 0;
                while (l.next())
                    if (const auto f = byKey(u, l.value(2).toString().trimmed(), l.value(1).toString()))
                        q += l.value(0).toDouble() * *f;
                row.quantities << q;
                row.total += q;
            }
            data.rows << row;
        }
    }
    return data;
}

inline QList<SupplierStockGroup> supplierStock(Database& db, const std::optional<Guid>& supplier) {
    // Suppliers are parties whose customer column is 0: either the one given, or all of them by
    // num.
    QSqlQuery s = supplier ? db.exec(QStringLiteral("select cname,guid from customer00 where customer = 0 and guid= ? order by num"), {*supplier})
                           : db.exec(QStringLiteral("select cname,guid from customer00 where customer = 0 order by num"));
    QList<SupplierStockGroup> out;
    QList<QPair<Guid, QString>> ss;
    while (s.next()) ss << qMakePair(Guid::fromText(s.value(1).toString()), s.value(0).toString().trimmed());
    for (const auto& sup : ss) {
        SupplierStockGroup g{sup.first, sup.second, {}};
        // The materials are those on any line of any document of this supplier, of any type or
        // date, each listed once by mn.
        QSqlQuery m = db.exec(QStringLiteral("select distinct matguid,matname,maxm,minm,matnum,mn,consump from "
                                             "au00,pu00,mat00 where au00.guid=pu00.pguid and mat00.guid= pu00.matguid and "
                                             "cguid= ? order by mn"), {sup.first});
        while (m.next()) {
            SupplierStockRow r;
            r.material = Guid::fromText(m.value(0).toString());
            r.name = m.value(1).toString().trimmed();
            r.maxm = m.value(2).toInt();
            r.minm = m.value(3).toInt();
            r.number = m.value(4).toString().trimmed();
            // The quantity as shown (a decimal of at most six places), not the binary noise of the sum.
            r.stock = roundHalfEven(referenceStock(db, r.material, std::nullopt, false), 6);
            // maxm and minm are read as integers. The reorder quantity is negative when stock
            // exceeds maxm.
            r.reorder = r.maxm - r.stock;
            // The period is computed only when consump is non-zero, and consump is read as an
            // integer. Otherwise it keeps SupplierStockRow's default. Example: stock 25 and
            // consump 4 give 6.25.
            if (m.value(6).toInt() != 0) r.period = roundHalfEven(r.stock / m.value(6).toInt(), 3);
            g.rows << r;
        }
        out << g;
    }
    return out;
}

inline QList<ReorderRow> reorder(Database& db, Status status) {
    QSqlQuery m = status == Status::All ? db.exec(QStringLiteral("select guid,mn from mat00 order by mn"))
                                        : db.exec(QStringLiteral("select guid,mn from mat00 where lbp= ? order by mn"), {int(status)});
    QList<Guid> mats;
    while (m.next()) mats << Guid::fromText(m.value(0).toString());
    QList<ReorderRow> out;
    for (const Guid& g : mats) {
        // The stock is rounded to six places before the comparison, so that a sum with binary
        // noise just above maxm still passes.
        const double q = roundHalfEven(referenceStock(db, g, std::nullopt, false), 6);
        // "maxm- :a as ord ... where maxm>= :a1" with the stock: the comparison and the
        // difference in C++ (PostgreSQL would take the parameter as maxm's integer type).
        QSqlQuery r = db.exec(QStringLiteral("select matname,maxm,minm,matnum from mat00 where guid= ?"), {g});
        // A material whose mat00 row cannot be read again is skipped, as is any whose stock
        // exceeds maxm.
        if (r.next() && r.value(1).toInt() >= q)
            out << ReorderRow{g, r.value(3).toString().trimmed(), r.value(0).toString().trimmed(),
                              r.value(1).toInt() - q, r.value(2).toInt(), q};
    }
    return out;
}

inline double documentValue(Database& db, const QVariant& doc) {
    // The header discount and pr are read first, and documentValueOf later combines them with the
    // sum of the lines.
    QSqlQuery h = db.exec(QStringLiteral("select BDisc,pr from au00 where guid= ?"), {doc});
    h.next();
    QSqlQuery l = db.exec(QStringLiteral("select amount,price,bdisc,currval from pu00 where pguid= ?"), {doc});
    double sum = 0;
    while (l.next())
        sum += documentLineValue(l.value(0).toDouble(), l.value(1).toDouble(), l.value(2).toDouble(),
                                 l.value(3).isNull() ? 1.0 : l.value(3).toDouble());
    return documentValueOf(sum, h.value(0).toDouble(), h.value(1).toDouble());
}

// A purchase line's value as the kept purchase sums take it: the converted value less
// the discount, to three decimals by the engine's own ROUND (SQLite rounds a half away
// from zero, PostgreSQL's double precision to even).
inline double lineValue3(Engine engine, double a, double p, double c, double d) {
    // r is the line value in thousandths, with the discount d taken as a percentage. Example: a 1,
    // p 0.0625, c 1, d 0 gives r 62.5, which becomes 0.063 on SQLite and 0.062 on PostgreSQL.
    const double r = (a * p * c - a * p * c * d / 100) * 1000;
    // The SQLite branch rounds half away from zero by truncating the magnitude plus 0.5. The other
    // branch relies on nearbyint under the default rounding mode, which rounds halves to even.
    const double whole = engine == Engine::Sqlite ? (r >= 0 ? double(qint64(r + 0.5)) : -double(qint64(-r + 0.5)))
                                                  : std::nearbyint(r);
    return whole / 1000;
}

inline double averageCost(Database& db, const Guid& m) {
    // Purchase lines of every date, excluding the zero party, the party Guid::reserved(1) and
    // document number -4. The average is therefore taken over the material's whole purchase
    // history, not over the report period.
    QSqlQuery q = db.exec(QStringLiteral("select Amount,Price,pu00.BDisc,CurrVal,unitguid from pu00,au00 where "
                                         "au00.guid=pu00.pguid and ch=1 and typef=0 and   cguid<> ? and matguid= ? and "
                                         "cguid<> ? and au00.num<>-4"), {Guid::zero(), m, Guid::reserved(1)});
    const LineUnits u = unitsOf(db, m);
    double value = 0, quantity = 0;
    while (q.next()) {
        const double a = q.value(0).toDouble(), p = q.value(1).toDouble(), d = q.value(2).toDouble(),
                     c = q.value(3).isNull() ? 1.0 : q.value(3).toDouble();
        value += lineValue3(db.engine(), a, p, c, d);
        quantity += a * strict(u, q.value(4).toString().trimmed());
    }
    // When the base quantity rounds to zero at six places, the cost falls back to mat00.Price1,
    // which also avoids dividing by zero. Example: quantities 10 and 5 with values 25.5 and 13
    // give 38.5 / 15 = 2.567.
    if (roundHalfEven(quantity, 6) == 0) return db.scalar(QStringLiteral("select Price1 from mat00 where guid=?"), {m}).toDouble();
    return roundHalfEven(value / quantity, 3);
}

inline ProfitFigures profit(Database& db, const QDate& from, const QDate& to) {
    ProfitFigures f;
    f.from = from;
    f.to = to;
    // Sales are the values of sale documents in the period, excluding the zero party and document
    // number -4. Each document's value comes from documentValue.
    QSqlQuery s = db.exec(QStringLiteral("select BDisc,pr,guid from au00 where ch=1 and typef=1 and   cguid<> ? and  num <> -4 "
                                         "and ChDate between ? and ? "), {Guid::zero(), from, to});
    while (s.next()) f.sales += documentValue(db, s.value(2));
    // Returns are the purchase-type documents of the party Guid::reserved(1) in the period.
    QSqlQuery r = db.exec(QStringLiteral("select BDisc,pr,guid from au00 where ch=1 and typef=0 and   cguid<> ? and num<>-4 and "
                                         "ChDate between ? and ? and cguid= ?"), {Guid::zero(), from, to, Guid::reserved(1)});
    while (r.next()) f.returns += documentValue(db, r.value(2));
    // The sums as shown (six decimals), as the report takes them.
    f.sales = roundHalfEven(f.sales, 6);
    f.returns = roundHalfEven(f.returns, 6);
    // The cost of sales is the sold quantity times the average cost, rounded to three places for
    // each material, with the sum rounded again.
    QSqlQuery sold = db.exec(QStringLiteral("select distinct(matguid) from au00,pu00 where au00.guid=pu00.pguid and ch=1 and "
                                            "typef=1 and   cguid<> ? and au00.num<>-4 and ChDate between ? and ? "),
                             {Guid::zero(), from, to});
    while (sold.next()) {
        const Guid m = Guid::fromText(sold.value(0).toString());
        f.cost += roundHalfEven(soldQuantity(db, m, from, to) * averageCost(db, m), 3);
    }
    f.cost = roundHalfEven(f.cost, 3);
    QSqlQuery ret = db.exec(QStringLiteral("select distinct(matguid) from au00,pu00 where au00.guid=pu00.pguid and ch=1 and "
                                           "typef=0 and   cguid<> ? and au00.num<>-4 and ChDate between ? and ? and cguid=?"),
                            {Guid::zero(), from, to, Guid::reserved(1)});
    while (ret.next()) {
        const Guid m = Guid::fromText(ret.value(0).toString());
        // A returned quantity is converted by the strict rule and rounded to three places before
        // it is priced at the same average cost used for sales.
        QSqlQuery l = db.exec(QStringLiteral("select amount,unitguid from au00,pu00 where au00.guid=pu00.pguid and ch=1 and "
                                             "typef=0 and   cguid<> ? and matguid= ? and ChDate between ? and ? and cguid= ?"),
                              {Guid::zero(), m, from, to, Guid::reserved(1)});
        double q = 0;
        while (l.next()) q += l.value(0).toDouble() * strict(unitsOf(db, m), l.value(1).toString().trimmed());
        f.returnsCost += roundHalfEven(roundHalfEven(q, 3) * averageCost(db, m), 3);
    }
    f.returnsCost = roundHalfEven(f.returnsCost, 3);
    // coalesce makes the expenses 0 when Sundres_Pay00 has no rows dated in the period.
    f.expenses = roundHalfEven(db.scalar(QStringLiteral("select coalesce(sum(amount),0) from Sundres_Pay00 where  sDate "
                                                        "between ? and ?"), {from, to}).toDouble(), 3);
    // The profit combines ProfitFigures' net sales and net cost with the expenses, all already
    // rounded, and rounds the result to three places once more.
    f.profit = roundHalfEven(f.netSales() - f.netCost() - f.expenses, 3);
    return f;
}

inline QList<YearlySalesRow> yearly(Database& db, int year, const Guid& depot) {
    QList<YearlySalesRow> out;
    // Every material gets a row, in mn, matnum, guid order, even with no sales all year.
    QSqlQuery m = db.exec(QStringLiteral("select guid,matnum,matname from mat00 order by mn, matnum, guid"));
    QList<YearlySalesRow> rows;
    while (m.next())
        rows << YearlySalesRow{Guid::fromText(m.value(0).toString()), m.value(1).toString().trimmed(),
                               m.value(2).toString().trimmed(), {}, 0, 0};
    for (YearlySalesRow& r : rows) {
        const LineUnits u = unitsOf(db, r.material);
        for (int month = 1; month <= 12; ++month) {
            // Each month runs from its first day to the day before the next month's first. For
            // example, February 2024 runs from the 1st to the 29th.
            const QDate first(year, month, 1);
            // Only sale lines in the given depot count, excluding document number -4. The byKey
            // rule skips lines with an unmatched unit.
            QSqlQuery l = db.exec(QStringLiteral("select amount,nunit,typef,unitguid from pu00,au00 where "
                                                 "pu00.pguid=au00.guid and  matguid= ? and pu00.depguid= ? and chdate "
                                                 "between ? and ? and ch=1 and typef=1 and au00.num<>-4"),
                                  {r.material, depot, first, first.addMonths(1).addDays(-1)});
            double q = 0;
            while (l.next())
                if (const auto f = byKey(u, l.value(3).toString().trimmed(), l.value(1).toString()))
                    q += l.value(0).toDouble() * *f;
            r.months[month - 1] = q;
            r.total += q;
        }
        // The average always divides by twelve, so months without sales lower it. Example: a total
        // of 10 gives 0.833.
        r.average = roundHalfEven(r.total / 12, 3);
        out << r;
    }
    return out;
}

}  // namespace tavrix::test::ref
