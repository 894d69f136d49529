// Saving invoices: the stock effect of every kind of change, purchase prices,
// numbering, the checks, the lists of each kind, loading, and saves that fail.
#include "FailureTrigger.h"
#include "InvoiceFixture.h"
#include "InvoiceWorld.h"
#include "core/Numbers.h"
#include "support/TestShop.h"
#include "trading/InvoiceStore.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace tavrix;
using namespace tavrix::test;

namespace {

using World = InvoiceWorld;

// Every row of the tables a save writes, sorted, to compare before and after.
QStringList snapshot(Database& db) {
    return tableRows(db, {QStringLiteral("SELECT guid, ordernum, num, typef, cguid, depGuid, notes FROM Au00"),
          QStringLiteral("SELECT guid, pguid, matguid, unitguid, amount, geft, depGuid, price FROM pu00"),
          QStringLiteral("SELECT matguid, depotguid, amount FROM MaterialAmounts00"),
          QStringLiteral("SELECT guid, price1, price2, price3 FROM mat00"),
          QStringLiteral("SELECT guid, lines FROM DocumentSums00")});
}

}  // namespace

class TestInvoiceStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TAVRIX_REQUIRE_ENGINE(); }

    // 2 units of unit 2 (6 base units each) with a gift of 1 move 13 in or out of the
    // line's depot, creating its balance row.
    void newLineMovesQuantityAndGift_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("expected");
        QTest::newRow("purchase") << int(DocumentKind::PurchaseInvoice) << 13.0;
        QTest::newRow("sale") << int(DocumentKind::SalesInvoice) << -13.0;
        QTest::newRow("sales return") << int(DocumentKind::SalesReturn) << 13.0;
        QTest::newRow("purchase return") << int(DocumentKind::PurchaseReturn) << -13.0;
        QTest::newRow("opening stock") << int(DocumentKind::OpeningStock) << 13.0;
    }
    void newLineMovesQuantityAndGift() {
        QFETCH(int, kind);
        QFETCH(double, expected);
        World w;
        const auto k = DocumentKind(kind);
        QVERIFY(!hasBalanceRow(w.db, w.m.guid, w.d1));
        const SavedInvoice saved =
            w.save(draft(k, w.counterpartyFor(k), w.d1, {line(w.m, 2, 2, 60, 1)}));
        QCOMPARE(balance(w.db, w.m.guid, w.d1), expected);
        QVERIFY(!hasBalanceRow(w.db, w.m.guid, w.d2));
        const LoadedInvoice back = *w.store.load(saved.guid);
        QCOMPARE(int(back.draft.kind), kind);
        QCOMPARE(back.typef, sideOf(k));
        QCOMPARE(back.user, w.user);
        QCOMPARE(back.lines.size(), 1);
        QCOMPARE(back.lines[0].line.depot, w.d1);  // the header's depot written on the line
        QCOMPARE(back.lines[0].unitName, QStringLiteral("علبة"));
        QCOMPARE(w.db.scalar(QStringLiteral("SELECT nunit FROM pu00")).toString(), QStringLiteral("علبة"));
    }

    // Changing the saved line to 3 units moves 6 more; saving again unchanged moves
    // nothing.
    void changedLineMovesOnlyTheDifference() {
        World w;
        const SavedInvoice saved =
            w.save(draft(DocumentKind::SalesInvoice, w.customer, w.d1, {line(w.m, 2, 2, 70, 1)}));
        InvoiceDraft d = w.load(saved.guid);
        d.lines[0].amount = 3;
        w.save(d);
        QCOMPARE(balance(w.db, w.m.guid, w.d1), -19.0);
        w.save(w.load(saved.guid));
        w.save(w.load(saved.guid));
        QCOMPARE(balance(w.db, w.m.guid, w.d1), -19.0);
        QCOMPARE(count(w.db, QStringLiteral("pu00")), 1);
        QCOMPARE(count(w.db, QStringLiteral("Au00")), 1);
    }

    // Every save keeps the document's line sum; a line changed by any other way drops
    // it, so it is never stale.
    void keptLineSumFollowsEverySave() {
        World w;
        auto kept = [&w](const Guid& doc) {
            QSqlQuery q = w.db.exec(QStringLiteral("SELECT lines FROM DocumentSums00 WHERE guid = ?"), {doc});
            return q.next() ? std::optional<double>(q.value(0).toDouble()) : std::nullopt;
        };
        const SavedInvoice saved = w.save(draft(DocumentKind::SalesInvoice, w.customer, w.d1,
                                                {line(w.m, 2, 2, 70.25, 1), line(w.other, 1, 3, 10)}));
        QCOMPARE(kept(saved.guid), std::optional<double>(170.5));
        InvoiceDraft d = w.load(saved.guid);
        d.lines[0].amount = 3;
        d.removed << d.lines[1].guid;
        w.save(d);
        QCOMPARE(kept(saved.guid), std::optional<double>(210.75));
        w.db.exec(QStringLiteral("UPDATE pu00 SET price = 1 WHERE pguid = ?"), {saved.guid});
        QCOMPARE(kept(saved.guid), std::nullopt);
        w.save(w.load(saved.guid));
        QCOMPARE(kept(saved.guid), std::optional<double>(3.0));
    }

    void movedLineGoesBackToItsOldDepot() {
        World w;
        const SavedInvoice saved =
            w.save(draft(DocumentKind::SalesInvoice, w.customer, w.d1, {line(w.m, 2, 2, 70, 1)}));
        InvoiceDraft d = w.load(saved.guid);
        d.lines[0].depot = w.d2;
        d.lines[0].amount = 1;
        w.save(d);
        QCOMPARE(balance(w.db, w.m.guid, w.d1), 0.0);
        QCOMPARE(balance(w.db, w.m.guid, w.d2), -7.0);
    }

    void changingOnlyTheUnitMovesTheDifference() {
        World w;
        const SavedInvoice saved =
            w.save(draft(DocumentKind::PurchaseInvoice, w.supplier, w.d1, {line(w.m, 1, 2, 10)}));
        QCOMPARE(balance(w.db, w.m.guid, w.d1), 2.0);
        InvoiceDraft d = w.load(saved.guid);
        d.lines[0].unit = w.m.u2;
        w.save(d);
        QCOMPARE(balance(w.db, w.m.guid, w.d1), 12.0);
    }

    // A saved line that now holds another material gives the first one its stock back.
    void lineChangedToAnotherMaterial() {
        World w;
        const SavedInvoice saved =
            w.save(draft(DocumentKind::PurchaseInvoice, w.supplier, w.d1, {line(w.m, 2, 1, 60, 2)}));
        InvoiceDraft d = w.load(saved.guid);
        d.lines[0].material = w.other.guid;
        d.lines[0].unit = w.other.u1;
        w.save(d);
        QCOMPARE(balance(w.db, w.m.guid, w.d1), 0.0);
        QCOMPARE(balance(w.db, w.other.guid, w.d1), 3.0);
    }

    void deletedSavedLineIsTakenBack() {
        World w;
        const SavedInvoice saved = w.save(draft(DocumentKind::PurchaseInvoice, w.supplier, w.d1,
                                                {line(w.m, 2, 2, 60, 1), line(w.other, 1, 4, 10)}));
        InvoiceDraft d = w.load(saved.guid);
        const Guid gone = d.lines[0].guid;
        d.removed << gone;
        d.lines.removeFirst();
        w.save(d);
        QCOMPARE(balance(w.db, w.m.guid, w.d1), 0.0);
        QCOMPARE(balance(w.db, w.other.guid, w.d1), 4.0);
        QVERIFY(!w.db.exec(QStringLiteral("SELECT 1 FROM pu00 WHERE guid = ?"), {gone}).next());
        // A removed key that is gone already, or belongs to another document, is skipped.
        const SavedInvoice second =
            w.save(draft(DocumentKind::PurchaseInvoice, w.supplier, w.d1, {line(w.m, 1, 1, 10)}));
        d = w.load(saved.guid);
        d.removed << gone << w.load(second.guid).lines[0].guid;
        w.save(d);
        QCOMPARE(count(w.db, QStringLiteral("pu00")), 2);
        QCOMPARE(balance(w.db, w.m.guid, w.d1), 1.0);
    }

    // A line key of another document cannot be changed through this one.
    void lineOfAnotherDocumentIsRefused() {
        World w;
        const SavedInvoice a = w.save(draft(DocumentKind::SalesInvoice, w.customer, w.d1, {line(w.m, 1, 1, 12)}));
        const SavedInvoice b = w.save(draft(DocumentKind::SalesInvoice, w.customer, w.d1, {line(w.m, 1, 5, 12)}));
        InvoiceDraft d = w.load(a.guid);
        d.lines[0].guid = w.load(b.guid).lines[0].guid;
        const QStringList before = snapshot(w.db);
        QVERIFY_THROWS_EXCEPTION(UserError, w.save(d));
        QCOMPARE(snapshot(w.db), before);
    }

    // Two workstations change the same document: the second one's copy still holds a
    // line the first deleted, and is refused; a line both changed ends as the last
    // save has it, with the stock following the stored line, not the stale copy.
    void staleCopies() {
        World w;
        const SavedInvoice saved = w.save(draft(DocumentKind::SalesInvoice, w.customer, w.d1,
                                                {line(w.m, 1, 2, 12), line(w.other, 1, 3, 12)}));
        InvoiceDraft first = w.load(saved.guid), second = w.load(saved.guid);
        first.lines[0].amount = 5;
        first.removed << first.lines.takeLast().guid;
        w.save(first);
        const QStringList before = snapshot(w.db);
        second.lines[1].amount = 4;
        QVERIFY_THROWS_EXCEPTION(UserError, w.save(second));
        QCOMPARE(snapshot(w.db), before);
        second.lines.removeLast();
        second.lines[0].amount = 7;
        w.save(second);
        QCOMPARE(balance(w.db, w.m.guid, w.d1), -7.0);
        QCOMPARE(balance(w.db, w.other.guid, w.d1), 0.0);
    }

    // Purchase prices follow the lines row by row, so the later row wins.
    void purchasePricesFollowTheLastRow() {
        World w;
        w.save(draft(DocumentKind::PurchaseInvoice, w.supplier, w.d1,
                     {line(w.m, 2, 1, 12), line(w.m, 2, 1, 15), line(w.m, 1, 1, 3)}));
        QCOMPARE(materialColumn(w.db, w.m.guid, QStringLiteral("price2")), 15.0);
        QCOMPARE(materialColumn(w.db, w.m.guid, QStringLiteral("price1")), 3.0);
        QCOMPARE(materialColumn(w.db, w.m.guid, QStringLiteral("price3")), 240.0);
        w.save(draft(DocumentKind::PurchaseInvoice, w.supplier, w.d1, {line(w.m, 2, 1, 12)}));
        QCOMPARE(materialColumn(w.db, w.m.guid, QStringLiteral("price2")), 12.0);
    }

    void otherKindsLeavePricesAlone_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("purchase return") << int(DocumentKind::PurchaseReturn);
        QTest::newRow("opening stock") << int(DocumentKind::OpeningStock);
        QTest::newRow("sales return") << int(DocumentKind::SalesReturn);
        QTest::newRow("sale") << int(DocumentKind::SalesInvoice);
    }
    void otherKindsLeavePricesAlone() {
        QFETCH(int, kind);
        World w;
        const auto k = DocumentKind(kind);
        w.save(draft(k, w.counterpartyFor(k), w.d1, {line(w.m, 2, 1, 1), line(w.m, 1, 1, 1)}));
        QCOMPARE(materialColumn(w.db, w.m.guid, QStringLiteral("price1")), 10.0);
        QCOMPARE(materialColumn(w.db, w.m.guid, QStringLiteral("price2")), 60.0);
    }

    // The checks run in the window's order and write nothing.
    void refusals_data() {
        QTest::addColumn<QString>("missing");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("dialog");
        using D = InvoiceCheckError::Dialog;
        QTest::newRow("number") << "number" << invoice_messages::noNumber() << int(D::Information);
        QTest::newRow("counterparty") << "counterparty" << invoice_messages::noCounterparty()
                                      << int(D::PlatformInformation);
        QTest::newRow("unknown counterparty") << "unknown counterparty" << invoice_messages::noCounterparty()
                                              << int(D::PlatformInformation);
        QTest::newRow("depot") << "depot" << invoice_messages::noDepot() << int(D::PlatformInformation);
        QTest::newRow("lines") << "lines" << invoice_messages::noLines() << int(D::PlatformQuestion);
    }
    void refusals() {
        QFETCH(QString, missing);
        QFETCH(QString, message);
        QFETCH(int, dialog);
        World w;
        InvoiceDraft d = draft(DocumentKind::SalesInvoice, w.customer, w.d1, {line(w.m, 1, 1, 1)});
        d.number = QStringLiteral("5");
        if (missing == u"number") d.number = QStringLiteral("  ");
        if (missing == u"counterparty") d.counterparty = Guid();
        if (missing == u"unknown counterparty") d.counterparty = w.d2;
        if (missing == u"depot") d.depot = Guid::zero();
        if (missing == u"lines") d.lines.clear();
        try {
            w.save(d);
            QFAIL("the save was not refused");
        } catch (const InvoiceCheckError& e) {
            QCOMPARE(e.message(), message);
            QCOMPARE(int(e.dialog()), dialog);
        }
        QCOMPARE(count(w.db, QStringLiteral("Au00")), 0);
    }

    void unknownMaterialIsRefused() {
        World w;
        InvoiceDraft d = draft(DocumentKind::SalesInvoice, w.customer, w.d1, {line(w.m, 1, 1, 1)});
        d.lines[0].material = w.d1;
        QVERIFY_THROWS_EXCEPTION(UserError, w.save(d));
        QCOMPARE(count(w.db, QStringLiteral("Au00")), 0);
    }

    // Two purchase invoices and a purchase order: the next purchase number is 4. Transfer
    // legs do not count; the other side counts alone.
    void nextNumberCountsEveryDocumentOfTheSide() {
        World w;
        QCOMPARE(w.store.nextNumber(0), QStringLiteral("1"));
        w.save(draft(DocumentKind::PurchaseInvoice, w.supplier, w.d1, {line(w.m, 1, 1, 1)}));
        InvoiceDraft second = draft(DocumentKind::PurchaseInvoice, w.supplier, w.d1, {line(w.m, 1, 1, 1)});
        second.number = QStringLiteral("2");
        w.save(second);
        w.db.exec(QStringLiteral("INSERT INTO Au00(typef, num, ordernum, ch, cguid) VALUES(0, 3, '1', 0, ?)"),
                  {w.supplier});
        w.db.exec(QStringLiteral("INSERT INTO Au00(typef, num, ordernum, ch) VALUES(0, -4, '-4', 1)"));
        QCOMPARE(w.store.nextNumber(0), QStringLiteral("4"));
        QCOMPARE(w.store.nextNumber(1), QStringLiteral("1"));
        // Left to the program, the number is that proposal.
        QCOMPARE(w.save(draft(DocumentKind::PurchaseInvoice, w.supplier, w.d1, {line(w.m, 1, 1, 1)})).number,
                 QStringLiteral("4"));
    }

    // A new document whose number a document of the side already has is refused, and
    // so is an invoice renumbered onto one.
    void duplicateNumbers() {
        World w;
        InvoiceDraft first = draft(DocumentKind::SalesInvoice, w.customer, w.d1, {line(w.m, 1, 1, 1)});
        first.number = QStringLiteral("7");
        const SavedInvoice saved = w.save(first);
        try {
            w.save(first);
            QFAIL("a second document number 7 was saved");
        } catch (const InvoiceCheckError& e) {
            QCOMPARE(e.message(), QStringLiteral("الرقم موجود مسبقا"));
        }
        // The same number on the other side is free.
        InvoiceDraft purchase = draft(DocumentKind::PurchaseInvoice, w.supplier, w.d1, {line(w.m, 1, 1, 1)});
        purchase.number = QStringLiteral("7");
        w.save(purchase);
        // Orders and invoices share the side's numbers: an order numbered 9 blocks a new
        // invoice 9 ...
        w.db.exec(QStringLiteral("INSERT INTO Au00(typef, num, ordernum, ch, cguid) VALUES(1, 50, '9', 0, ?)"),
                  {w.customer});
        InvoiceDraft nine = first;
        nine.number = QStringLiteral("9");
        QVERIFY_THROWS_EXCEPTION(InvoiceCheckError, w.save(nine));
        w.db.exec(QStringLiteral("UPDATE Au00 SET ordernum = '90' WHERE num = 50"));
        w.save(nine);
        // ... but renumbering a saved invoice onto 9 is refused, keeping its own passes.
        InvoiceDraft again = w.load(saved.guid);
        again.number = QStringLiteral("9");
        try {
            w.save(again);
            QFAIL("renumbered onto an existing number");
        } catch (const InvoiceCheckError& e) {
            QCOMPARE(e.message(), QStringLiteral("هذا الرقم موجود"));
        }
        again.number = QStringLiteral("7");
        w.save(again);
        QCOMPARE(count(w.db, QStringLiteral("Au00")), 4);
    }

    // Opening stock is numbered -1, so a second one is refused.
    void secondOpeningStockIsRefused() {
        World w;
        InvoiceDraft d = draft(DocumentKind::OpeningStock, Guid(), w.d1, {line(w.m, 1, 5, 1)});
        d.number = QStringLiteral("3");  // the window hides the number: it is always -1
        const SavedInvoice saved = w.save(d);
        QCOMPARE(saved.number, QStringLiteral("-1"));
        QVERIFY_THROWS_EXCEPTION(InvoiceCheckError, w.save(d));
        QCOMPARE(w.store.navigate(DocumentKind::OpeningStock, NavigationMove::First)->guid, saved.guid);
    }

    // Each kind's list, in number order; conversions and transfer legs are in none,
    // maintenance invoices and restaurant postings are with the sales invoices.
    void listsOfEachKind() {
        World w;
        auto doc = [&](int typef, const Guid& cguid, int num, const QString& notes, int ch = 1) {
            return insertReturningGuid(w.db,
                                       QStringLiteral("INSERT INTO Au00(typef, cguid, num, ordernum, notes, ch) "
                                                      "VALUES(?, ?, ?, ?, ?, ?)"),
                                       {typef, cguid, num, QString::number(num), notes, ch});
        };
        const Guid p2 = doc(0, w.supplier, 2, {}), p1 = doc(0, w.supplier, 1, {});
        doc(0, w.supplier, 3, {}, 0);                                 // purchase order
        doc(0, w.supplier, -4, {});                                   // transfer leg
        const Guid sr = doc(0, reserved::salesReturn(), 4, {});
        doc(0, reserved::salesReturn(), 5, conversionNote());         // conversion in
        const Guid open = doc(0, Guid::zero(), 6, {});
        const Guid s1 = doc(1, w.customer, 1, {});
        const Guid maint = doc(1, w.customer, 2, maintenanceNotePrefix() + QStringLiteral("4"));
        const Guid rest = doc(1, reserved::restaurantPosting(), 3, restaurantNote());
        const Guid pr = doc(1, reserved::purchaseReturn(), 4, {});
        doc(1, reserved::purchaseReturn(), 5, conversionNote());      // conversion out

        auto list = [&](DocumentKind k) {
            QList<Guid> all;
            auto p = w.store.navigate(k, NavigationMove::First);
            while (p && !all.contains(p->guid)) {
                all << p->guid;
                p = w.store.navigate(k, NavigationMove::Next, p);
            }
            return all;
        };
        QCOMPARE(list(DocumentKind::PurchaseInvoice), (QList<Guid>{p1, p2}));
        QCOMPARE(list(DocumentKind::SalesInvoice), (QList<Guid>{s1, maint, rest}));
        QCOMPARE(list(DocumentKind::SalesReturn), QList<Guid>{sr});
        QCOMPARE(list(DocumentKind::PurchaseReturn), QList<Guid>{pr});
        QCOMPARE(list(DocumentKind::OpeningStock), QList<Guid>{open});
        QCOMPARE(w.store.navigate(DocumentKind::SalesInvoice, NavigationMove::Last)->guid, rest);
        const auto first = w.store.navigate(DocumentKind::SalesInvoice, NavigationMove::First);
        QCOMPARE(w.store.navigate(DocumentKind::SalesInvoice, NavigationMove::Previous, first)->guid, s1);
        const auto last = w.store.navigate(DocumentKind::SalesInvoice, NavigationMove::Last);
        QCOMPARE(w.store.navigate(DocumentKind::SalesInvoice, NavigationMove::Next, last)->guid, rest);
        QCOMPARE(w.store.navigate(DocumentKind::SalesInvoice, NavigationMove::Previous, last)->guid, maint);
        QCOMPARE(w.store.findByNumber(DocumentKind::PurchaseInvoice, QStringLiteral(" 2 "))->guid, p2);
        QVERIFY(!w.store.findByNumber(DocumentKind::PurchaseInvoice, QStringLiteral("3")));  // the order
        QVERIFY(!w.store.findByNumber(DocumentKind::SalesReturn, QStringLiteral("5")));      // conversion
    }

    // Loading reads the names beside the keys with one query per document where the
    // window read one per line; the literal per-line reading agrees.
    void loadEqualsTheLineByLineReading() {
        World w;
        const Guid dollar = addCurrency(w.db, 1, QStringLiteral("دولار"), 1500);
        InvoiceLine withAll = line(w.m, 3, 1, 240, 2, w.d2);
        withAll.currency = dollar;
        withAll.rate = 1500;
        withAll.discount = 5;
        withAll.validity = QDate(2027, 5, 1);
        const SavedInvoice saved = w.save(draft(DocumentKind::PurchaseInvoice, w.supplier, w.d1,
                                                {line(w.m, 2, 2, 60), withAll, line(w.other, 1, 4, 10)}));
        // A line in a unit of another material, and one whose currency was removed.
        w.db.exec(QStringLiteral("UPDATE pu00 SET unitguid = ? WHERE num = 3"), {w.m.u2});
        const LoadedInvoice doc = *w.store.load(saved.guid);
        QCOMPARE(doc.counterpartyName, QStringLiteral("مورد"));
        QCOMPARE(doc.depotName, QStringLiteral("مستودع 1"));
        QCOMPARE(doc.draft.number, std::optional<QString>(QStringLiteral("1")));
        QCOMPARE(doc.lines.size(), 3);
        QVERIFY(!doc.lines[0].line.validity);  // stored as 1800-01-01
        QCOMPARE(*doc.lines[1].line.validity, QDate(2027, 5, 1));
        QCOMPARE(doc.lines[1].line.rate, 1500.0);
        for (const LoadedLine& l : doc.lines) {
            const QString matname = w.db.scalar(QStringLiteral("select matname from mat00 where guid= ?"),
                                                {l.line.material}).toString().trimmed();
            QSqlQuery u = w.db.exec(QStringLiteral("select u1guid,u2guid,u3guid,unit1,unit2,unit3 from mat00 "
                                                   "where guid= ?"),
                                    {l.line.material});
            u.next();
            QString unitName;
            for (int i = 0; i < 3; ++i)
                if (Guid::fromText(u.value(i).toString()) == l.line.unit) unitName = u.value(3 + i).toString();
            const QString dname = w.db.scalar(QStringLiteral("select dname from depot00 where guid= ?"),
                                              {l.line.depot}).toString();
            const QString curname =
                l.line.currency.isZero()
                    ? QString()
                    : w.db.scalar(QStringLiteral("select curname from Currency00 where guid= ?"), {l.line.currency})
                          .toString();
            QCOMPARE(l.materialName, matname);
            QCOMPARE(l.unitName, unitName);
            QCOMPARE(l.depotName, dname);
            QCOMPARE(l.currencyName, curname);
        }
        QCOMPARE(doc.lines[2].unitName, QString());
        QCOMPARE(doc.lines[1].currencyName, QStringLiteral("دولار"));
    }

    // A save that fails at any point (a line, a stock balance) leaves nothing behind,
    // whether the document was new or changed, and says so in the fixed message.
    void failureHalfWayLeavesNothing_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("edit");
        QTest::newRow("line, new document") << "pu00" << false;
        QTest::newRow("stock balance, new document") << "MaterialAmounts00" << false;
        QTest::newRow("line, changed document") << "pu00" << true;
        QTest::newRow("stock balance, changed document") << "MaterialAmounts00" << true;
    }
    void failureHalfWayLeavesNothing() {
        QFETCH(QString, table);
        QFETCH(bool, edit);
        // Only the failure itself reaches the user, not the driver's echoes of it.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("Unable to free statement")));
        World w;
        const Guid bad = addDepot(w.db, 3);
        const SavedInvoice saved = w.save(draft(DocumentKind::PurchaseInvoice, w.supplier, w.d1,
                                                {line(w.m, 2, 2, 60, 1), line(w.other, 1, 3, 10)}));
        if (table == u"pu00")
            addFailureTrigger(w.db, table, QStringLiteral("NEW.amount = 777"));
        else
            addFailureTrigger(w.db, table, QStringLiteral("NEW.depotguid = '%1'").arg(bad.text()));
        InvoiceDraft d = edit ? w.load(saved.guid)
                              : draft(DocumentKind::PurchaseInvoice, w.supplier, w.d1,
                                      {line(w.m, 2, 5, 99), line(w.other, 1, 1, 7)});
        d.lines[0].amount = 5;
        d.lines[0].price = 99;
        InvoiceLine failing = table == u"pu00" ? line(w.m, 1, 777, 1) : line(w.other, 1, 1, 1, 0, bad);
        failing.row = 3;
        d.lines << failing;
        if (edit) d.removed << d.lines[1].guid;
        const QStringList before = snapshot(w.db);
        try {
            w.save(d);
            QFAIL("the failing save succeeded");
        } catch (const InvoiceSaveError& e) {
            QCOMPARE(e.message(), QStringLiteral("حدث خطأ في حفظ الفاتورة تأكد من الفاتورة"));
            QVERIFY(e.detail().contains(QStringLiteral("injected failure")));
        }
        QCOMPARE(snapshot(w.db), before);
        // The connection is usable again afterwards.
        w.save(draft(DocumentKind::PurchaseInvoice, w.supplier, w.d1, {line(w.m, 1, 1, 1)}));
    }
};

QTEST_GUILESS_MAIN(TestInvoiceStore)
#include "tst_invoicestore.moc"
