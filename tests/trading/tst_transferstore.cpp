// Depot transfers: the record and its two legs, the stock they move on every kind of
// change, line numbers for life, the checks, and saves that fail half way.
#include "FailureTrigger.h"
#include "TransferFixture.h"
#include "ReferenceStock.h"
#include "core/Users.h"
#include "support/TestShop.h"
#include "trading/InvoiceStore.h"
#include "trading/StockQuantity.h"

#include <QRandomGenerator>
#include <QSqlRecord>

using namespace tavrix;
using namespace tavrix::test;

namespace {

// A shop with a material whose second unit is 12 base units and third 24, another
// material, and three depots.
struct World {
    TestShop shop;
    Database& db = shop.db();
    TransferStore store{db};
    TestMaterial m = addMaterial(db, MaterialSpec{QStringLiteral("100"), {}, 12, 24});
    TestMaterial other = addMaterial(db, QStringLiteral("200"));
    Guid d1 = addDepot(db, 1), d2 = addDepot(db, 2), d3 = addDepot(db, 3);
    Guid user = Guid::fromText(db.scalar(QStringLiteral("SELECT guid FROM users")).toString());

    SavedTransfer save(const TransferDraft& d) { return store.save(d, user); }
    TransferDraft load(const Guid& g) { return store.load(g)->draft(); }
    double at(const TestMaterial& mat, const Guid& depot) { return balance(db, mat.guid, depot); }
};

QStringList snapshot(Database& db) {
    return tableRows(db, {QStringLiteral("SELECT guid, num, DepGuid1, DepGuid2, datetrans, notes FROM Au00Trans"),
          QStringLiteral("SELECT guid, PGuid, num, matguid, unitguid, amount, notes FROM pu00Trans"),
          QStringLiteral("SELECT guid, ordernum, num, typef, cguid, depGuid, chdate FROM Au00"),
          QStringLiteral("SELECT guid, pguid, num, matguid, unitguid, amount, nunit, depGuid FROM pu00"),
          QStringLiteral("SELECT matguid, depotguid, amount FROM MaterialAmounts00")});
}

}  // namespace

class TestTransferStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TAVRIX_REQUIRE_ENGINE(); }

    // 5 of unit 2 (12 base units each): 60 out and 60 in; changed to 4: 12 back to the
    // source and 12 out of the destination; the source changed: 48 back to the old
    // source and out of the new one, the destination untouched.
    void figuresOfAQuantityAndASourceChange() {
        World w;
        const SavedTransfer saved = w.save(transferDraft(w.d1, w.d2, {transferLine(w.m, 2, QStringLiteral("5"))}));
        QCOMPARE(saved.num, 1);
        QCOMPARE(w.at(w.m, w.d1), -60.0);
        QCOMPARE(w.at(w.m, w.d2), 60.0);
        verifyLegs(w.db, saved.guid, w.user);
        QCOMPARE(w.db.scalar(QStringLiteral("SELECT nunit FROM pu00 WHERE pguid = ?"), {saved.outLeg}).toString(),
                 QStringLiteral("علبة"));

        TransferDraft d = w.load(saved.guid);
        d.lines[0].amount = QStringLiteral("4");
        QCOMPARE(w.save(d).guid, saved.guid);
        QCOMPARE(w.at(w.m, w.d1), -48.0);
        QCOMPARE(w.at(w.m, w.d2), 48.0);

        d = w.load(saved.guid);
        d.source = w.d3;
        d.date = QDate(2026, 4, 1);
        w.save(d);
        QCOMPARE(w.at(w.m, w.d1), 0.0);
        QCOMPARE(w.at(w.m, w.d3), -48.0);
        QCOMPARE(w.at(w.m, w.d2), 48.0);
        verifyLegs(w.db, saved.guid, w.user);
        // The legs keep their first tdate and valdate; chdate follows the transfer.
        QCOMPARE(w.db.scalar(QStringLiteral("SELECT tdate FROM Au00 WHERE guid = ?"), {saved.inLeg})
                     .toString()
                     .left(10),
                 QStringLiteral("2026-03-14"));
        QCOMPARE(count(w.db, QStringLiteral("Au00")), 2);
    }

    // Each change of a stored line, and a line added, on both engines: the legs hold
    // the transfer's lines and the balances follow the transfer.
    void changesOfALoadedTransfer_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<double>("mSource");  // balance of m in d1 afterwards
        QTest::addColumn<double>("mDestination");
        QTest::addColumn<double>("otherDestination");
        QTest::newRow("unit") << "unit" << -72.0 << 72.0 << 0.0;               // 3 x 24
        QTest::newRow("material") << "material" << 0.0 << 0.0 << 3.0;         // 3 of unit 1
        QTest::newRow("destination") << "destination" << -36.0 << 0.0 << 0.0;  // to d3
        QTest::newRow("added line") << "added" << -36.0 << 36.0 << 12.0;       // 2 x 6
    }
    void changesOfALoadedTransfer() {
        QFETCH(QString, change);
        QFETCH(double, mSource);
        QFETCH(double, mDestination);
        QFETCH(double, otherDestination);
        World w;
        const SavedTransfer saved = w.save(transferDraft(w.d1, w.d2, {transferLine(w.m, 2, QStringLiteral("3"))}));
        TransferDraft d = w.load(saved.guid);
        if (change == u"unit") d.lines[0].unit = w.m.u3;
        if (change == u"material") {
            d.lines[0].material = w.other.guid;
            d.lines[0].unit = w.other.u1;
        }
        if (change == u"destination") d.destination = w.d3;
        if (change == u"added") d.lines << transferLine(w.other, 2, QStringLiteral("2"), 2);
        w.save(d);
        QCOMPARE(w.at(w.m, w.d1), mSource);
        QCOMPARE(w.at(w.m, w.d2), mDestination);
        QCOMPARE(w.at(w.other, w.d2), otherDestination);
        if (change == u"destination") QCOMPARE(w.at(w.m, w.d3), 36.0);
        verifyLegs(w.db, saved.guid, w.user);
        verifyBalancesFollowTransfers(w.db);
    }

    // An empty quantity saves 0 everywhere; a unit that is none of the material's
    // moves nothing.
    void quantitiesThatMoveNothing_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("foreignUnit");
        QTest::newRow("empty quantity") << "" << false;
        QTest::newRow("unit of no material") << "5" << true;
    }
    void quantitiesThatMoveNothing() {
        QFETCH(QString, amount);
        QFETCH(bool, foreignUnit);
        World w;
        TransferLine l = transferLine(w.m, 2, amount);
        if (foreignUnit) l.unit = w.other.u2;
        const SavedTransfer saved = w.save(transferDraft(w.d1, w.d2, {l}));
        QCOMPARE(w.at(w.m, w.d1), 0.0);
        QCOMPARE(w.at(w.m, w.d2), 0.0);
        const double stored = foreignUnit ? 5.0 : 0.0;
        QCOMPARE(w.db.scalar(QStringLiteral("SELECT amount FROM pu00Trans")).toDouble(), stored);
        QCOMPARE(w.store.load(saved.guid)->lines.value(0).amount, stored);
        verifyLegs(w.db, saved.guid);
    }

    // Each check, in its order, with its message; nothing is written.
    void refusals_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("no source") << "no source" << "ادخل المستودع الأول";
        QTest::newRow("no destination, no lines") << "no destination" << "ادخل المستودع الثاني";
        QTest::newRow("same depot") << "same depot" << "لا يسمح بالمناقلة ضمن نفس المستودع";
        QTest::newRow("no material") << "no lines" << "يجب ادخال مناقلة مواد";
        QTest::newRow("unknown depot") << "unknown depot" << "المستودع الثاني غير موجود";
        QTest::newRow("unknown material") << "unknown material" << "مادة السطر 2 غير موجودة";
        QTest::newRow("quantity not a number") << "bad amount" << "الكمية في السطر 2 ليست رقماً";
        QTest::newRow("quantity with a comma") << "comma" << "الكمية في السطر 2 ليست رقماً";
        QTest::newRow("user without the flag") << "no permission" << "ليس لديك صلاحية لتنفيذ هذا الأمر";
    }
    void refusals() {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        World w;
        const SavedTransfer first = w.save(transferDraft(w.d1, w.d2, {transferLine(w.m, 1, QStringLiteral("1"))}));
        TransferDraft d = transferDraft(w.d1, w.d2, {transferLine(w.m, 2, QStringLiteral("5")),
                                                     transferLine(w.other, 1, QStringLiteral("2"))});
        Guid user = w.user;
        if (kind == u"no source") d.source = Guid();
        if (kind == u"no destination") {
            d.destination = Guid();
            d.lines.clear();
        }
        if (kind == u"same depot") d.destination = d.source;
        if (kind == u"no lines") {
            for (TransferLine& l : d.lines) l.material = Guid();
        }
        if (kind == u"unknown depot") d.destination = Guid::reserved(77);
        if (kind == u"unknown material") d.lines[1].material = Guid::reserved(78);
        if (kind == u"bad amount") d.lines[1].amount = QStringLiteral("اثنان");
        if (kind == u"comma") d.lines[1].amount = QStringLiteral("1,5");
        if (kind == u"no permission") {
            UserDraft u;
            u.username = QStringLiteral("clerk");
            u.password = QStringLiteral("x");
            u.permissions = Permissions::all();
            u.permissions.set(Permission::DepotTransfer, false);
            user = UserStore(w.db).save(u);
        }
        // Also as a change of the stored transfer.
        for (bool edit : {false, true}) {
            if (edit) d.guid = first.guid;
            const QStringList before = snapshot(w.db);
            try {
                w.store.save(d, user);
                QFAIL("the transfer was saved");
            } catch (const TransferCheckError& e) {
                QCOMPARE(e.message(), message);
            }
            QCOMPARE(snapshot(w.db), before);
        }
    }

    // A line keeps its number for life: loaded, a transfer with a gap in its numbers puts
    // its lines on rows 1 and 2, yet the legs follow each line by its number; a new line
    // takes the number it comes with unless a line holds it, else the next after the
    // largest. A line left out of the save stays as stored.
    void numbersForLife() {
        World w;
        const SavedTransfer saved =
            w.save(transferDraft(w.d1, w.d2, {transferLine(w.m, 1, QStringLiteral("1"), 1),
                                              transferLine(w.other, 1, QStringLiteral("2"), 3)}));
        TransferDraft d = w.load(saved.guid);
        QCOMPARE(d.lines.size(), 2);
        QCOMPARE(d.lines[1].num, 3);
        // The window: row 2 holds the line numbered 3; new lines on rows 3 and 2 (row 2
        // emptied and entered again), and one with no number.
        d.lines[1].amount = QStringLiteral("7");
        d.lines[1].num = 2;  // the row it stands on; a stored line keeps its own number
        d.lines << transferLine(w.m, 2, QStringLiteral("1"), 3) << transferLine(w.m, 3, QStringLiteral("1"), 2);
        TransferLine unnumbered = transferLine(w.other, 2, QStringLiteral("1"));
        d.lines << unnumbered;
        w.save(d);
        const LoadedTransfer t = *w.store.load(saved.guid);
        QList<int> nums;
        for (const LoadedTransferLine& l : t.lines) nums << l.num;
        QCOMPARE(nums, (QList<int>{1, 2, 3, 4, 5}));
        QCOMPARE(t.lines[2].amount, 7.0);        // the stored line numbered 3
        QCOMPARE(t.lines[2].material, w.other.guid);
        QCOMPARE(t.lines[1].unit, w.m.u3);       // the new line of row 2
        QCOMPARE(t.lines[3].unit, w.m.u2);       // row 3 was held: next after the largest
        QCOMPARE(t.lines[4].unit, w.other.u2);
        verifyLegs(w.db, saved.guid);
        verifyBalancesFollowTransfers(w.db);

        // Only the first line comes back (the others' rows were emptied): they stay.
        d = w.load(saved.guid);
        d.lines = {d.lines[0]};
        d.lines[0].amount = QStringLiteral("9");
        w.save(d);
        QCOMPARE(w.store.load(saved.guid)->lines.size(), 5);
        QCOMPARE(w.at(w.m, w.d1), -(9.0 + 24 + 12));
        verifyLegs(w.db, saved.guid);
        verifyBalancesFollowTransfers(w.db);

        // A line of another transfer is refused.
        const SavedTransfer second = w.save(transferDraft(w.d2, w.d3, {transferLine(w.m, 1, QStringLiteral("1"))}));
        d.lines[0].guid = w.load(second.guid).lines[0].guid;
        QVERIFY_THROWS_EXCEPTION(TransferCheckError, w.save(d));
    }

    // Loading shows the stored date and notes, so saving a loaded transfer keeps them;
    // the list and navigation go by number.
    void loadListAndNavigation() {
        World w;
        QVERIFY(!w.store.navigate(NavigationMove::First));
        TransferDraft d = transferDraft(w.d1, w.d2, {transferLine(w.m, 1, QStringLiteral("1"))}, QDate(2025, 12, 30));
        d.notes = QStringLiteral("  إلى الفرع  ");
        const SavedTransfer a = w.save(d);
        const SavedTransfer b = w.save(transferDraft(w.d2, w.d3, {transferLine(w.m, 1, QStringLiteral("1"))}));
        const SavedTransfer c = w.save(transferDraft(w.d3, w.d1, {transferLine(w.m, 1, QStringLiteral("1"))}));
        QCOMPARE((QList<int>{a.num, b.num, c.num}), (QList<int>{1, 2, 3}));
        const LoadedTransfer t = *w.store.load(a.guid);
        QCOMPARE(t.date, QDate(2025, 12, 30));
        QCOMPARE(t.notes, QStringLiteral("إلى الفرع"));
        QCOMPARE(t.sourceName, QStringLiteral("مستودع 1"));
        QCOMPARE(t.lines[0].unitName, QStringLiteral("قطعة"));
        QCOMPARE(t.outLeg, a.outLeg);
        w.save(t.draft());
        QCOMPARE(w.store.load(a.guid)->date, QDate(2025, 12, 30));
        QCOMPARE(w.store.load(a.guid)->notes, QStringLiteral("إلى الفرع"));

        auto first = w.store.navigate(NavigationMove::First);
        QCOMPARE(first->guid, a.guid);
        QCOMPARE(w.store.navigate(NavigationMove::Next, first)->guid, b.guid);
        auto last = w.store.navigate(NavigationMove::Last);
        QCOMPARE(last->guid, c.guid);
        QCOMPARE(w.store.navigate(NavigationMove::Next, last)->guid, c.guid);
        QCOMPARE(w.store.navigate(NavigationMove::Previous, last)->guid, b.guid);
        QCOMPARE(w.store.navigate(NavigationMove::Previous, first)->guid, a.guid);
        const QList<TransferListRow> list = w.store.list();
        QCOMPARE(list.size(), 3);
        QCOMPARE(list[0].guid, a.guid);
        QCOMPARE(list[2].source, w.d3);
        QCOMPARE(w.store.transferOfLeg(a.inLeg), std::optional<Guid>(a.guid));
        QVERIFY(!w.store.transferOfLeg(a.guid));
    }

    // The legs are in none of the invoice window's lists and count towards no number;
    // the first invoice of a side that holds only legs is numbered 1 inside too.
    void legsStayOutOfInvoices() {
        World w;
        w.save(transferDraft(w.d1, w.d2, {transferLine(w.m, 1, QStringLiteral("1"))}));
        InvoiceStore invoices(w.db);
        QCOMPARE(invoices.nextNumber(0), QStringLiteral("1"));
        QCOMPARE(invoices.nextNumber(1), QStringLiteral("1"));
        for (DocumentKind kind : {DocumentKind::PurchaseInvoice, DocumentKind::SalesInvoice, DocumentKind::SalesReturn,
                                  DocumentKind::PurchaseReturn, DocumentKind::OpeningStock})
            QVERIFY(!invoices.navigate(kind, NavigationMove::First));
        const Guid customer = addCounterparty(w.db, 1, 1, QStringLiteral("زبون"));
        const SavedInvoice sale =
            invoices.save(draft(DocumentKind::SalesInvoice, customer, w.d1, {line(w.m, 1, 1, 5)}), w.user);
        QCOMPARE(sale.num, 1);
        QCOMPARE(sale.number, QStringLiteral("1"));
    }

    // A save that fails at any of its statements leaves no trace, new or changed.
    void failureAtEachStatementLeavesNothing_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<bool>("edit");
        for (bool edit : {false, true}) {
            const char* how = edit ? "changed" : "new";
            QTest::addRow("record, %s", how) << "Au00Trans" << "NEW.notes = 'fail'" << edit;
            QTest::addRow("record line, %s", how) << "pu00Trans" << "NEW.amount = 777" << edit;
            QTest::addRow("leg, %s", how) << "Au00" << "NEW.chdate = '2027-07-07'" << edit;
            QTest::addRow("leg line, %s", how) << "pu00" << "NEW.amount = 778" << edit;
            QTest::addRow("stock balance, %s", how) << "MaterialAmounts00" << "NEW.amount < -20" << edit;
        }
    }
    void failureAtEachStatementLeavesNothing() {
        QFETCH(QString, table);
        QFETCH(QString, condition);
        QFETCH(bool, edit);
        World w;
        const SavedTransfer saved = w.save(transferDraft(w.d1, w.d2, {transferLine(w.m, 1, QStringLiteral("1"))}));
        addFailureTrigger(w.db, table, condition);
        TransferDraft d = edit ? w.load(saved.guid)
                               : transferDraft(w.d1, w.d2, {transferLine(w.m, 1, QStringLiteral("1"))});
        d.notes = table == u"Au00Trans" ? QStringLiteral("fail") : QString();
        if (table == u"Au00") d.date = QDate(2027, 7, 7);
        const QString amount = table == u"pu00Trans" ? QStringLiteral("777")
                               : table == u"pu00"    ? QStringLiteral("778")
                                                     : QStringLiteral("1");
        d.lines << transferLine(w.m, 3, amount, 2);  // 24 base units when it is 1
        const QStringList before = snapshot(w.db);
        try {
            w.save(d);
            QFAIL("the failing save succeeded");
        } catch (const TransferSaveError& e) {
            QCOMPARE(e.message(), QStringLiteral("حدث خطأ في حفظ المناقلة"));
            QVERIFY(e.detail().contains(QStringLiteral("injected failure")));
        }
        QCOMPARE(snapshot(w.db), before);
    }

    // Random saves and changes (units among each material's three): the balances, the
    // computed stock quantity and the line-by-line reference agree, and every transfer's
    // legs hold its lines.
    void randomSequencesAgree() {
        World w;
        const QList<TestMaterial> materials{w.m, w.other, addMaterial(w.db, QStringLiteral("300"))};
        const QList<Guid> depots{w.d1, w.d2, w.d3};
        QRandomGenerator rng(20261213);
        QList<Guid> saved;
        auto randomLine = [&](int num) {
            return transferLine(materials[rng.bounded(3)], 1 + rng.bounded(3),
                                rng.bounded(5) == 0 ? QString() : formatNumber(rng.bounded(40) / 4.0), num);
        };
        for (int step = 0; step < 40; ++step) {
            const int from = rng.bounded(3);
            const int to = (from + 1 + rng.bounded(2)) % 3;
            if (saved.isEmpty() || rng.bounded(3) == 0) {
                QList<TransferLine> lines;
                for (int i = 0, n = 1 + rng.bounded(4); i < n; ++i) lines << randomLine(1 + rng.bounded(6));
                saved << w.save(transferDraft(depots[from], depots[to], lines)).guid;
                continue;
            }
            TransferDraft d = w.load(saved[rng.bounded(int(saved.size()))]);
            if (rng.bounded(3) == 0) d.source = depots[from];
            if (rng.bounded(3) == 0) d.destination = depots[to];
            if (d.source == d.destination) d.destination = depots[(depots.indexOf(d.source) + 1) % 3];
            QList<TransferLine> kept;
            for (TransferLine& l : d.lines) {
                switch (rng.bounded(4)) {
                    case 0: continue;  // the row emptied: the line stays as stored
                    case 1: l.amount = formatNumber(rng.bounded(40) / 4.0); break;
                    case 2: {
                        const TestMaterial& mat = materials[rng.bounded(3)];
                        l.material = mat.guid;
                        l.unit = mat.unit(1 + rng.bounded(3));
                        break;
                    }
                    default:
                        for (const TestMaterial& mat : materials)
                            if (mat.guid == l.material) l.unit = mat.unit(1 + rng.bounded(3));
                }
                kept << l;
            }
            if (rng.bounded(2)) kept << randomLine(rng.bounded(8));
            if (kept.isEmpty()) kept << randomLine(0);
            d.lines = kept;
            w.save(d);
        }
        for (const Guid& g : saved) verifyLegs(w.db, g);
        verifyBalancesFollowTransfers(w.db);
        StockQuantities quantities(w.db);
        for (const TestMaterial& mat : materials)
            for (const Guid& depot : depots) {
                const double kept = roundHalfEven(balance(w.db, mat.guid, depot), 6);
                QCOMPARE(roundHalfEven(quantities.of(mat.guid, depot, true), 6), kept);
                QCOMPARE(roundHalfEven(referenceStock(w.db, mat.guid, depot, true), 6), kept);
            }
    }
};

QTEST_GUILESS_MAIN(TestTransferStore)
#include "tst_transferstore.moc"
