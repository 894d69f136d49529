/*
 * Helpers for depot-transfer tests. transferLine and transferDraft build a TransferDraft from test
 * materials, and transferBalances recomputes from the stored Au00Trans headers and pu00Trans lines
 * the net movement each transfer asks of every material and depot pair, with one mat00 query per
 * line. verifyBalancesFollowTransfers compares that map with MaterialAmounts00 in both directions.
 * verifyLegs checks that a stored transfer has exactly one Au00 leg per typef, each on its own
 * depot and holding the transfer's lines.
 */
#pragma once

// Depot transfers for tests: a draft in a few words, the check that both legs hold the
// transfer's lines, and the stock balances the stored transfers call for, computed
// literally line by line.
#include "InvoiceFixture.h"
#include "core/Numbers.h"
#include "trading/DocumentKind.h"
#include "trading/TransferStore.h"

#include <QSqlQuery>
#include <QTest>

#include <map>

namespace tavrix::test {

// The unit argument goes to TestMaterial::unit as is; num 0 leaves the line number for
// transferDraft to fill.
inline TransferLine transferLine(const TestMaterial& m, int unit, const QString& amount, int num = 0) {
    TransferLine l;
    l.material = m.guid;
    l.unit = m.unit(unit);
    l.amount = amount;
    l.num = num;
    return l;
}

inline TransferDraft transferDraft(const Guid& from, const Guid& to, QList<TransferLine> lines,
                                   const QDate& date = QDate(2026, 3, 14)) {
    TransferDraft d;
    d.source = from;
    d.destination = to;
    d.date = date;
    // A line left at num 0 takes its 1-based position, so nums {0, 0, 5} become 1, 2, 5; numbers
    // already set are kept, even when they repeat a position.
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].num == 0) lines[i].num = i + 1;
    d.lines = lines;
    return d;
}

// The balances the stored transfers call for, per material and depot: for every line,
// one query for its material's units, as the old program adjusted stock line by line.
inline std::map<std::pair<Guid, Guid>, double> transferBalances(Database& db) {
    std::map<std::pair<Guid, Guid>, double> result;
    QSqlQuery lines = db.exec(QStringLiteral("SELECT t.DepGuid1, t.DepGuid2, l.matguid, l.unitguid, l.amount "
                                             "FROM Au00Trans t JOIN pu00Trans l ON l.PGuid = t.guid"));
    while (lines.next()) {
        const Guid material = Guid::fromText(lines.value(2).toString());
        const Guid unit = Guid::fromText(lines.value(3).toString());
        QSqlQuery m = db.exec(QStringLiteral("SELECT u1guid, u2guid, u3guid, fact2, fact3 FROM mat00 WHERE guid = ?"),
                              {material});
        // factor stays 0 when the material row is missing or the line's unit is none of u1..u3, so
        // such a line moves nothing on either depot.
        double factor = 0;
        if (m.next()) {
            if (unit == Guid::fromText(m.value(0).toString())) factor = 1;
            else if (unit == Guid::fromText(m.value(1).toString())) factor = m.value(3).toDouble();
            else if (unit == Guid::fromText(m.value(2).toString())) factor = m.value(4).toDouble();
        }
        // Example: 4 of unit 2 with fact2 6 gives base 24; DepGuid1 loses it and DepGuid2 gains
        // it, so each line nets to zero across depots.
        const double base = lines.value(4).toDouble() * factor;
        result[{material, Guid::fromText(lines.value(0).toString())}] -= base;
        result[{material, Guid::fromText(lines.value(1).toString())}] += base;
    }
    return result;
}

// Every balance row equals what the transfers call for (and every pair they move has
// its row).
inline void verifyBalancesFollowTransfers(Database& db) {
    auto expected = transferBalances(db);
    QSqlQuery q = db.exec(QStringLiteral("SELECT matguid, depotguid, amount FROM MaterialAmounts00"));
    while (q.next()) {
        const std::pair key{Guid::fromText(q.value(0).toString()), Guid::fromText(q.value(1).toString())};
        // A row for a pair no transfer moves must be 0; erasing each matched key leaves only the
        // pairs that have no row, which the final loop requires to net to 0.
        const double want = expected.count(key) ? expected[key] : 0.0;
        // Both sides go through roundHalfEven to 6 places, so tiny differences from multiplying by
        // the factors do not fail the compare.
        QCOMPARE(roundHalfEven(q.value(2).toDouble(), 6), roundHalfEven(want, 6));
        expected.erase(key);
    }
    for (const auto& [key, amount] : expected) QCOMPARE(roundHalfEven(amount, 6), 0.0);
}

// Both legs of a transfer: every column of their headers and exactly
// the transfer's lines on their own depot.
inline void verifyLegs(Database& db, const Guid& transfer, const Guid& user = {}) {
    QSqlQuery h = db.exec(QStringLiteral("SELECT DepGuid1, DepGuid2, datetrans FROM Au00Trans WHERE guid = ?"),
                          {transfer});
    QVERIFY(h.next());
    // Indexed by the leg's typef: typef 0 belongs to DepGuid2, the depot transferBalances credits,
    // and typef 1 to DepGuid1, the depot it debits.
    const Guid depotOf[2] = {Guid::fromText(h.value(1).toString()), Guid::fromText(h.value(0).toString())};
    // Only the first 10 characters, the date part, are kept to compare with each leg's chdate.
    const QString date = h.value(2).toString().left(10);
    QStringList lines;
    // Each expected line is num|material|unit|amount|unit name; the name comes from whichever of
    // u1guid..u3guid matches, empty when none does or the material row is missing, matching the
    // nunit a leg stores.
    for (QSqlQuery l = db.exec(QStringLiteral("SELECT l.num, l.matguid, l.unitguid, l.amount, "
                                              "CASE WHEN l.unitguid = m.u1guid THEN m.unit1 "
                                              "WHEN l.unitguid = m.u2guid THEN m.unit2 "
                                              "WHEN l.unitguid = m.u3guid THEN m.unit3 ELSE '' END "
                                              "FROM pu00Trans l LEFT JOIN mat00 m ON m.guid = l.matguid "
                                              "WHERE l.PGuid = ? ORDER BY l.num"),
                               {transfer});
         l.next();)
        lines << QStringLiteral("%1|%2|%3|%4|%5")
                     .arg(l.value(0).toInt())
                     .arg(Guid::fromText(l.value(1).toString()).text(), Guid::fromText(l.value(2).toString()).text(),
                          formatNumber(l.value(3).toDouble()), l.value(4).toString());
    for (int typef : {0, 1}) {
        // A leg is found by cguid equal to the transfer guid and num -4; the query runs once for
        // typef 0 and once for typef 1.
        QSqlQuery leg = db.exec(QStringLiteral("SELECT guid, ordernum, depGuid, tdate, valdate, chdate, pr, po, bdisc, "
                                               "notes, ch, typepay, userguid FROM Au00 "
                                               "WHERE cguid = ? AND num = -4 AND typef = ?"),
                                {transfer, typef});
        QVERIFY2(leg.next(), "a leg is missing");
        const Guid legGuid = Guid::fromText(leg.value(0).toString());
        QCOMPARE(leg.value(1).toString(), QStringLiteral("-4"));
        QCOMPARE(Guid::fromText(leg.value(2).toString()), depotOf[typef]);
        // tdate and valdate are only required to hold a date starting with 20; their exact value
        // is not pinned.
        QVERIFY(leg.value(3).toString().startsWith(u"20"));  // the first date, kept
        QVERIFY(leg.value(4).toString().startsWith(u"20"));
        QCOMPARE(leg.value(5).toString().left(10), date);
        QCOMPARE(leg.value(6).toDouble(), 0.0);
        QCOMPARE(leg.value(7).toDouble(), 0.0);
        QCOMPARE(leg.value(8).toDouble(), 0.0);
        QCOMPARE(leg.value(9).toString(), QString());
        QCOMPARE(leg.value(10).toInt(), 1);
        QCOMPARE(leg.value(11).toInt(), 0);
        if (!user.isNull()) QCOMPARE(Guid::fromText(leg.value(12).toString()), user);
        // A second row with the same cguid, num and typef fails the test.
        QVERIFY2(!leg.next(), "a transfer has two legs of one side");
        QStringList legLines;
        for (QSqlQuery l = db.exec(QStringLiteral("SELECT num, matguid, unitguid, amount, nunit, depGuid, price, "
                                                  "bdisc, geft, guidcurr, currval, vald FROM pu00 "
                                                  "WHERE pguid = ? ORDER BY num"),
                                   {legGuid});
             l.next();) {
            legLines << QStringLiteral("%1|%2|%3|%4|%5")
                            .arg(l.value(0).toInt())
                            .arg(Guid::fromText(l.value(1).toString()).text(),
                                 Guid::fromText(l.value(2).toString()).text(), formatNumber(l.value(3).toDouble()),
                                 l.value(4).toString());
            QCOMPARE(Guid::fromText(l.value(5).toString()), depotOf[typef]);
            QCOMPARE(l.value(6).toDouble(), 0.0);
            QCOMPARE(l.value(7).toDouble(), 0.0);
            QCOMPARE(l.value(8).toDouble(), 0.0);
            // Leg lines carry no price, discount, gift or currency: the zero currency guid, rate 1
            // and vald 1800-01-01.
            QCOMPARE(Guid::fromText(l.value(9).toString()), Guid::zero());
            QCOMPARE(l.value(10).toDouble(), 1.0);
            QCOMPARE(l.value(11).toString().left(10), QStringLiteral("1800-01-01"));
        }
        // The leg's lines in num order must equal the transfer's text for text, so a missing,
        // extra or renumbered line fails.
        QCOMPARE(legLines, lines);
    }
}

}  // namespace tavrix::test
