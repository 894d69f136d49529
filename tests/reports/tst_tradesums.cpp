// The kept purchase and sale sums stay equal to the sums taken afresh from the lines
// after saves, corrections, deletions, order conversions, header changes made behind
// the program's back, and a save that fails half way.
#include "../trading/FailureTrigger.h"
#include "../trading/InvoiceWorld.h"
#include "ReferenceReports.h"
#include "core/ProgramHome.h"
#include "core/Schema.h"
#include "core/Transaction.h"
#include "reports/TradeSums.h"
#include "trading/StockQuantity.h"

#include <QMap>
#include <QTest>

using namespace tavrix;
using namespace tavrix::test;

namespace {

// Sums in thousandths by a text key: "purchase mat unit amount|value" and
// "sale mat depot unit amount|gifts"; zero sums are left out.
using Sums = QMap<QString, qint64>;

qint64 thousandths(double v) { return qRound64(v * 1000); }

void drop(Sums& s) {
    for (auto it = s.begin(); it != s.end();) it = it.value() == 0 ? s.erase(it) : std::next(it);
}

Sums keptSums(Database& db) {
    Sums s;
    QSqlQuery p = db.exec(QStringLiteral("SELECT matguid, unitguid, amount, value FROM PurchaseSums00"));
    while (p.next()) {
        const QString key = QStringLiteral("purchase %1 %2 ").arg(p.value(0).toString(), p.value(1).toString());
        s[key + u"amount"] += thousandths(p.value(2).toDouble());
        s[key + u"value"] += thousandths(p.value(3).toDouble());
    }
    QSqlQuery q = db.exec(QStringLiteral("SELECT matguid, depguid, unitguid, amount, gifts FROM SoldSums00"));
    while (q.next()) {
        const QString key =
            QStringLiteral("sale %1 %2 %3 ").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
        s[key + u"amount"] += thousandths(q.value(3).toDouble());
        s[key + u"gifts"] += thousandths(q.value(4).toDouble());
    }
    drop(s);
    return s;
}

// The same sums from every line, by the rules in C++: invoices only (ch 1); purchases
// are the purchase side's documents from a supplier (not opening stock, a sales return
// or a transfer leg), sales every document of the sale side.
Sums linesSums(Database& db) {
    const QString zero = Guid::zero().text();
    auto key = [&](const QVariant& v) { return v.isNull() || v.toString().isEmpty() ? zero : v.toString(); };
    QSqlQuery q = db.exec(QStringLiteral("SELECT a.typef, a.ch, a.cguid, a.num, p.matguid, p.depGuid, p.unitguid, "
                                         "p.amount, p.price, p.bdisc, p.currval, p.geft "
                                         "FROM pu00 p JOIN Au00 a ON a.guid = p.pguid"));
    Sums s;
    while (q.next()) {
        if (q.value(1).toInt() != 1 || q.value(1).isNull()) continue;
        const int typef = q.value(0).toInt();
        const double amount = q.value(7).toDouble();
        if (typef == 0 && !q.value(2).isNull() && !q.value(3).isNull() && q.value(2).toString() != zero &&
            Guid::fromText(q.value(2).toString()) != reserved::salesReturn() && q.value(3).toInt() != kTransferLegNumber) {
            const QString k = QStringLiteral("purchase %1 %2 ").arg(key(q.value(4)), key(q.value(6)));
            s[k + u"amount"] += thousandths(amount);
            s[k + u"value"] += thousandths(ref::lineValue3(db.engine(), amount, q.value(8).toDouble(),
                                                           q.value(10).isNull() ? 1.0 : q.value(10).toDouble(),
                                                           q.value(9).toDouble()));
        } else if (typef == 1) {
            const QString k = QStringLiteral("sale %1 %2 %3 ").arg(key(q.value(4)), key(q.value(5)), key(q.value(6)));
            s[k + u"amount"] += thousandths(amount);
            s[k + u"gifts"] += thousandths(q.value(11).toDouble());
        }
    }
    drop(s);
    return s;
}

#define CHECK_KEPT(db)                                    \
    do {                                                  \
        const Sums kept = keptSums(db), lines = linesSums(db); \
        QCOMPARE(kept, lines);                            \
    } while (false)

InvoiceLine at(InvoiceLine l, double discount, double rate = 1) {
    l.discount = discount;
    l.rate = rate;
    return l;
}

}  // namespace

class TradeSums : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { TAVRIX_REQUIRE_ENGINE(); }

    // A purchase of 2 boxes of 6 at 60.125 less 10 % at rate 1.5 is worth 162.338 (the
    // half of 162.3375 by the engine's rounding) and counts 12 base units; the reports
    // read those through the kept sums.
    void keptFiguresOfOnePurchase() {
        InvoiceWorld w;
        w.save(draft(DocumentKind::PurchaseInvoice, w.supplier, w.d1,
                     {at(line(w.m, 2, 2, 60.125), 10, 1.5), line(w.m, 1, 3, 10)}));
        const double value = ref::lineValue3(w.db.engine(), 2, 60.125, 1.5, 10);
        QVERIFY(std::abs(value - 162.338) < 1e-9 || std::abs(value - 162.337) < 1e-9);
        const QList<reports::MaterialInfo> cards = reports::readMaterials(w.db);
        const QHash<Guid, reports::PurchaseSum> sums = reports::keptPurchases(w.db, cards, {w.m.guid});
        QCOMPARE(sums.size(), 1);
        QCOMPARE(thousandths(sums[w.m.guid].value), thousandths(value + 30));
        QCOMPARE(thousandths(sums[w.m.guid].quantity), 15000);
        CHECK_KEPT(w.db);
    }

    // Every writer keeps them: saves of every kind, a correction, removed lines, an
    // order and its conversion, and changes made straight in the tables.
    void followEveryWriter() {
        InvoiceWorld w;
        CHECK_KEPT(w.db);
        const SavedInvoice bought = w.save(draft(DocumentKind::PurchaseInvoice, w.supplier, w.d1,
                                                 {at(line(w.m, 2, 2, 60.125), 10, 1.5), line(w.other, 3, 1.25, 7.333),
                                                  line(w.m, 1, 5, 9.999, 2, w.d2)}));
        const SavedInvoice sold = w.save(draft(DocumentKind::SalesInvoice, w.customer, w.d1,
                                               {line(w.m, 1, 4, 12, 1), at(line(w.other, 2, 1, 70), 5)}));
        w.save(draft(DocumentKind::SalesReturn, {}, w.d1, {line(w.m, 1, 1, 12)}));
        w.save(draft(DocumentKind::PurchaseReturn, {}, w.d2, {line(w.m, 1, 2, 10, 1)}));
        w.save(draft(DocumentKind::OpeningStock, {}, w.d1, {line(w.other, 1, 100, 3)}));
        CHECK_KEPT(w.db);
        QVERIFY(keptSums(w.db).size() >= 8);

        // A correction: an amount, a price, a unit and a depot changed, a line removed,
        // a line added.
        InvoiceDraft d = w.load(bought.guid);
        d.lines[0].amount = 3.5;
        d.lines[0].price = 61.5;
        d.lines[1].unit = w.other.u1;
        d.lines[2].depot = w.d1;
        w.save(d);
        CHECK_KEPT(w.db);
        d = w.load(sold.guid);
        d.removed << d.lines[1].guid;
        d.lines.removeAt(1);
        InvoiceLine added = line(w.other, 3, 0.5, 280, 2);
        added.row = 9;
        d.lines << added;
        w.save(d);
        CHECK_KEPT(w.db);

        // An order counts nothing until it is converted.
        const Sums beforeOrder = keptSums(w.db);
        const SavedInvoice order =
            w.save(draft(DocumentKind::PurchaseOrder, w.supplier, w.d1, {line(w.m, 3, 1, 240), line(w.other, 1, 2, 3)}));
        QCOMPARE(keptSums(w.db), beforeOrder);
        w.store.convertOrder(order.guid, w.user);
        QVERIFY(keptSums(w.db) != beforeOrder);
        CHECK_KEPT(w.db);

        // Behind the program's back: a header that changes side, counterparty, number or
        // kind, a line changed or deleted, a document deleted.
        const QList<std::pair<QString, QVariantList>> changes = {
            {QStringLiteral("UPDATE Au00 SET cguid = ? WHERE guid = ?"), {reserved::salesReturn(), bought.guid}},
            {QStringLiteral("UPDATE Au00 SET cguid = ? WHERE guid = ?"), {w.supplier, bought.guid}},
            {QStringLiteral("UPDATE Au00 SET num = ? WHERE guid = ?"), {kTransferLegNumber, bought.guid}},
            {QStringLiteral("UPDATE Au00 SET num = 1 WHERE guid = ?"), {bought.guid}},
            {QStringLiteral("UPDATE Au00 SET typef = 1 WHERE guid = ?"), {bought.guid}},
            {QStringLiteral("UPDATE Au00 SET typef = 0, ch = 0 WHERE guid = ?"), {bought.guid}},
            {QStringLiteral("UPDATE Au00 SET ch = 1 WHERE guid = ?"), {bought.guid}},
            {QStringLiteral("UPDATE pu00 SET price = 1.001, bdisc = 3, currval = NULL WHERE pguid = ?"), {bought.guid}},
            {QStringLiteral("UPDATE pu00 SET geft = 4, depGuid = ? WHERE pguid = ?"), {w.d2, sold.guid}},
            {QStringLiteral("UPDATE pu00 SET pguid = ? WHERE pguid = ?"), {sold.guid, bought.guid}},
            {QStringLiteral("DELETE FROM pu00 WHERE guid = (SELECT MIN(guid) FROM pu00 WHERE pguid = ?)"), {sold.guid}},
            {QStringLiteral("DELETE FROM Au00 WHERE guid = ?"), {order.guid}},
            {QStringLiteral("DELETE FROM pu00 WHERE pguid = ?"), {sold.guid}},
        };
        for (const auto& [sql, params] : changes) {
            w.db.exec(sql, params);
            const Sums kept = keptSums(w.db), lines = linesSums(w.db);
            QVERIFY2(kept == lines, qPrintable(sql));
        }
    }

    // A bulk writer takes the triggers off for its unit of work and then adds its
    // documents at once, or rebuilds every sum: either way the kept sums equal the lines'.
    void bulkWritersKeepThem_data() {
        QTest::addColumn<bool>("rebuild");
        QTest::newRow("documents added at the end") << false;
        QTest::newRow("sums rebuilt") << true;
    }
    void bulkWritersKeepThem() {
        QFETCH(bool, rebuild);
        InvoiceWorld w;
        const SavedInvoice before = w.save(draft(DocumentKind::SalesInvoice, w.customer, w.d1, {line(w.m, 1, 2, 12, 1)}));
        writeTransaction(w.db, [&] {
            KeptSumTriggersOff off(w.db);
            QList<Guid> written;
            written << w.save(draft(DocumentKind::PurchaseInvoice, w.supplier, w.d1,
                                    {at(line(w.m, 2, 2, 60.125), 10, 1.5), line(w.other, 3, 1.25, 7.333),
                                     line(w.m, 1, 5, 9.999, 2, w.d2)}))
                           .guid;
            written << w.save(draft(DocumentKind::SalesInvoice, w.customer, w.d1,
                                    {line(w.m, 1, 4, 12, 1), at(line(w.other, 2, 1, 70), 5)}))
                           .guid;
            written << w.save(draft(DocumentKind::SalesReturn, {}, w.d1, {line(w.m, 1, 1, 12)})).guid;
            written << w.save(draft(DocumentKind::PurchaseOrder, w.supplier, w.d1, {line(w.m, 3, 1, 240)})).guid;
            w.db.exec(QStringLiteral("DELETE FROM pu00 WHERE pguid = ?"), {before.guid});
            // The triggers are off: nothing of this counts yet.
            QVERIFY(keptSums(w.db) != linesSums(w.db));
            if (rebuild)
                off.rebuild();
            else {
                written << before.guid;  // its lines are gone: nothing to add, nothing taken out
                off.addDocuments(written);
            }
        });
        // Added at the end, the lines deleted meanwhile were never taken out: exactly
        // their sale stays kept. Rebuilt, the sums are the lines'.
        auto expected = [&] {
            Sums lines = linesSums(w.db);
            if (!rebuild) {
                const QString sale = QStringLiteral("sale %1 %2 %3 ").arg(w.m.guid.text(), w.d1.text(), w.m.u1.text());
                lines[sale + u"amount"] += 2000;
                lines[sale + u"gifts"] += 1000;
            }
            return lines;
        };
        QCOMPARE(keptSums(w.db), expected());
        // The triggers are back.
        w.save(draft(DocumentKind::PurchaseInvoice, w.supplier, w.d2, {line(w.other, 1, 3, 4)}));
        QCOMPARE(keptSums(w.db), expected());
    }

    // A shop whose schema went past this version's number before the sums existed gets
    // them on its next start, filled from its lines.
    void aShopPastTheVersionGetsThem() {
        InvoiceWorld w;
        w.save(draft(DocumentKind::PurchaseInvoice, w.supplier, w.d1, {at(line(w.m, 2, 2, 60.125), 10, 1.5)}));
        w.save(draft(DocumentKind::SalesInvoice, w.customer, w.d2, {line(w.m, 1, 4, 12, 1)}));
        const Sums before = keptSums(w.db);
        QCOMPARE(before.size(), 4);
        const QStringList triggers = {
            QStringLiteral("pu00_tradesum_insert"), QStringLiteral("pu00_tradesum_delete"),
            QStringLiteral("pu00_tradesum_update_before"), QStringLiteral("pu00_tradesum_update_after"),
            QStringLiteral("au00_tradesum_insert"), QStringLiteral("au00_tradesum_delete"),
            QStringLiteral("au00_tradesum_update_before"), QStringLiteral("au00_tradesum_update_after")};
        for (const QString& t : triggers)
            w.db.execDirect(w.db.engine() == Engine::Sqlite
                                ? QStringLiteral("DROP TRIGGER %1").arg(t)
                                : QStringLiteral("DROP TRIGGER %1 ON %2").arg(t, t.startsWith(u'p') ? u"pu00" : u"Au00"));
        if (w.db.engine() == Engine::Sqlite) w.db.execDirect(QStringLiteral("DROP VIEW TradeSumLines"));
        w.db.execDirect(QStringLiteral("DROP TABLE PurchaseSums00"));
        w.db.execDirect(QStringLiteral("DROP TABLE SoldSums00"));
        w.db.exec(QStringLiteral("DELETE FROM schema_migrations WHERE version = 35"));
        const int latest = schema::latestVersion();
        QVERIFY(latest > 35);
        QCOMPARE(schema::currentVersion(w.db), latest);

        QCOMPARE(schema::apply(w.db, schema::loadBootScript(bootScriptPath())), latest);
        QCOMPARE(keptSums(w.db), before);
        w.save(draft(DocumentKind::PurchaseInvoice, w.supplier, w.d1, {line(w.m, 3, 1, 240)}));
        CHECK_KEPT(w.db);
        QCOMPARE(w.db.scalar(QStringLiteral("SELECT COUNT(*) FROM schema_migrations WHERE version = 35")).toInt(), 1);
    }

    // A save that fails half way leaves the kept sums as they were, still right.
    void failedSaveLeavesThemAlone_data() {
        QTest::addColumn<bool>("edit");
        QTest::newRow("new document") << false;
        QTest::newRow("changed document") << true;
    }
    void failedSaveLeavesThemAlone() {
        QFETCH(bool, edit);
        QTest::failOnWarning(QRegularExpression(QStringLiteral("Unable to free statement")));
        InvoiceWorld w;
        const SavedInvoice saved =
            w.save(draft(DocumentKind::PurchaseInvoice, w.supplier, w.d1, {line(w.m, 2, 2, 60), line(w.other, 1, 3, 10)}));
        w.save(draft(DocumentKind::SalesInvoice, w.customer, w.d1, {line(w.m, 1, 4, 12, 1)}));
        const Sums before = keptSums(w.db);
        addFailureTrigger(w.db, QStringLiteral("pu00"), QStringLiteral("NEW.amount = 777"));
        InvoiceDraft d = edit ? w.load(saved.guid)
                              : draft(DocumentKind::PurchaseInvoice, w.supplier, w.d1, {line(w.m, 3, 5, 99)});
        d.lines[0].amount = 5;
        d.lines[0].price = 99;
        InvoiceLine failing = line(w.other, 1, 777, 1);
        failing.row = 3;
        d.lines << failing;
        if (edit) {
            d.removed << d.lines[1].guid;
            d.lines.removeAt(1);
        }
        QVERIFY_THROWS_EXCEPTION(InvoiceSaveError, w.save(d));
        QCOMPARE(keptSums(w.db), before);
        CHECK_KEPT(w.db);
    }
};

QTEST_GUILESS_MAIN(TradeSums)
#include "tst_tradesums.moc"
