// Orders: saved like invoices but never moving stock, converted into invoices exactly
// once, numbered in one sequence with the invoices of their side.
#include "FailureTrigger.h"
#include "InvoiceFixture.h"
#include "InvoiceWorld.h"
#include "ReferenceStock.h"
#include "core/Users.h"
#include "support/TestShop.h"
#include "trading/InvoiceEntry.h"
#include "trading/InvoiceJson.h"
#include "trading/InvoiceStore.h"
#include "trading/InvoiceTotals.h"
#include "trading/StockQuantity.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace tavrix;
using namespace tavrix::test;

namespace {

struct World : InvoiceWorld {
    SavedInvoice order(DocumentKind kind, QList<InvoiceLine> lines, const QString& number = {}) {
        InvoiceDraft d = draft(kind, counterpartyFor(kind), d1, std::move(lines));
        if (!number.isEmpty()) d.number = number;
        return save(d);
    }
    int balanceRows() { return count(db, QStringLiteral("MaterialAmounts00")); }
};

QStringList snapshot(Database& db) {
    return tableRows(db, {QStringLiteral("SELECT guid, ordernum, num, typef, ch, cguid, depGuid, notes, userguid FROM Au00"),
          QStringLiteral("SELECT guid, pguid, matguid, unitguid, amount, geft, depGuid, price FROM pu00"),
          QStringLiteral("SELECT matguid, depotguid, amount FROM MaterialAmounts00"),
          QStringLiteral("SELECT guid, price1, price2, price3 FROM mat00")});
}

void expectMessage(const std::function<void()>& work, const QString& message) {
    try {
        work();
        QFAIL("it was not refused");
    } catch (const UserError& e) {
        QCOMPARE(e.message(), message);
    }
}

DocumentKind invoiceOf(DocumentKind order) {
    return order == DocumentKind::PurchaseOrder ? DocumentKind::PurchaseInvoice : DocumentKind::SalesInvoice;
}

}  // namespace

class TestOrders : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TAVRIX_REQUIRE_ENGINE(); }

    // 10 x 2 at 5 % is 19; with 10 % and 1 off the bill the total is 16.1. The order is
    // ch 0 of its side and moves nothing, and its total reads back the same.
    void totalAndNoStock() {
        World w;
        InvoiceLine l = line(w.m, 1, 10, 2);
        l.discount = 5;
        QCOMPARE(lineNet({10, 2, 1, 5}), 19.0);
        InvoiceDraft d = draft(DocumentKind::PurchaseOrder, w.supplier, w.d1, {l});
        d.discountPercent = 10;
        d.discountAmount = 1;
        const SavedInvoice saved = w.save(d);
        const LoadedInvoice back = *w.store.load(saved.guid);
        QCOMPARE(back.ch, 0);
        QCOMPARE(back.typef, 0);
        QCOMPARE(back.draft.kind, DocumentKind::PurchaseOrder);
        QCOMPARE(documentTotal(back), 16.1);
        QCOMPARE(invoiceToJson(back).value(QStringLiteral("total")).toDouble(), 16.1);
        QCOMPARE(invoiceToJson(back).value(QStringLiteral("kind")).toString(), QStringLiteral("purchase-order"));
        QCOMPARE(w.balanceRows(), 0);
        // No purchase price changes either.
        QCOMPARE(materialColumn(w.db, w.m.guid, QStringLiteral("price1")), 10.0);
    }

    void editingNeverMovesStock_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("purchase order") << int(DocumentKind::PurchaseOrder);
        QTest::newRow("sales order") << int(DocumentKind::SalesOrder);
    }
    // Saving, changing, adding and removing lines of an order leaves the balances and
    // the computed quantity alone.
    void editingNeverMovesStock() {
        QFETCH(int, kind);
        World w;
        const auto k = DocumentKind(kind);
        const SavedInvoice saved = w.order(k, {line(w.m, 2, 2, 60, 1), line(w.other, 1, 4, 10)});
        InvoiceDraft d = w.load(saved.guid);
        d.lines[0].amount = 7;
        d.lines[0].depot = w.d2;
        d.removed << d.lines.takeLast().guid;
        d.lines << line(w.other, 3, 1, 240);
        d.lines.last().row = 3;
        w.save(d);
        const LoadedInvoice back = *w.store.load(saved.guid);
        QCOMPARE(back.lines.size(), 2);
        QCOMPARE(back.lines[0].line.amount, 7.0);
        QCOMPARE(back.ch, 0);
        QCOMPARE(w.balanceRows(), 0);
        QCOMPARE(StockQuantities(w.db).of(w.m.guid), 0.0);
        QCOMPARE(StockQuantities(w.db).of(w.other.guid), 0.0);
    }

    void conversion_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("expected");
        QTest::newRow("purchase order") << int(DocumentKind::PurchaseOrder) << 13.0;
        QTest::newRow("sales order") << int(DocumentKind::SalesOrder) << -13.0;
    }
    // 2 of unit 2 (6 base units) with a gift of 1 moves 13; the computed quantity, which
    // leaves gifts out, moves 12. The order becomes an invoice of its side with its
    // number, num and lines, leaves the order list and keeps the next number; a second
    // conversion is refused and moves nothing.
    void conversion() {
        QFETCH(int, kind);
        QFETCH(double, expected);
        World w;
        const auto k = DocumentKind(kind);
        const SavedInvoice saved = w.order(k, {line(w.m, 2, 2, 60, 1)});
        const QString next = w.store.nextNumber(sideOf(k));
        QCOMPARE(w.store.navigate(k, NavigationMove::First)->guid, saved.guid);
        QCOMPARE(w.store.findByNumber(k, saved.number)->guid, saved.guid);

        const SavedInvoice converted = w.store.convertOrder(saved.guid, w.user);
        QCOMPARE(converted.guid, saved.guid);
        QCOMPARE(balance(w.db, w.m.guid, w.d1), expected);
        QCOMPARE(StockQuantities(w.db).of(w.m.guid, w.d1), expected > 0 ? 12.0 : -12.0);
        const LoadedInvoice back = *w.store.load(saved.guid);
        QCOMPARE(back.ch, 1);
        QCOMPARE(back.draft.kind, invoiceOf(k));
        QCOMPARE(back.draft.number.value_or(QString()), saved.number);
        QCOMPARE(back.num, saved.num);
        QCOMPARE(back.lines.size(), 1);
        QVERIFY(!w.store.navigate(k, NavigationMove::First));
        QVERIFY(!w.store.findByNumber(k, saved.number));
        QCOMPARE(w.store.findByNumber(invoiceOf(k), saved.number)->guid, saved.guid);
        QCOMPARE(w.store.nextNumber(sideOf(k)), next);
        QCOMPARE(materialColumn(w.db, w.m.guid, QStringLiteral("price2")), 60.0);

        const QStringList before = snapshot(w.db);
        expectMessage([&] { w.store.convertOrder(saved.guid, w.user); }, invoice_messages::orderGone());
        QCOMPARE(snapshot(w.db), before);
    }

    // The order path refuses invoices, transfer legs and converted orders; the invoice
    // path refuses orders. Nothing changes.
    void crossKindSavesAreRefused() {
        World w;
        const SavedInvoice order = w.order(DocumentKind::SalesOrder, {line(w.m, 1, 1, 12)});
        const SavedInvoice invoice =
            w.save(draft(DocumentKind::SalesInvoice, w.customer, w.d1, {line(w.m, 1, 1, 12)}));
        const Guid leg = insertReturningGuid(
            w.db, QStringLiteral("INSERT INTO Au00(typef, num, ordernum, ch, cguid) VALUES(1, -4, '-4', 1, ?)"),
            {w.customer});
        const QStringList before = snapshot(w.db);

        InvoiceDraft asInvoice = w.load(order.guid);
        asInvoice.kind = DocumentKind::SalesInvoice;
        QVERIFY_THROWS_EXCEPTION(UserError, w.save(asInvoice));
        for (const Guid& g : {invoice.guid, leg}) {
            InvoiceDraft asOrder = w.load(invoice.guid);
            asOrder.guid = g;
            asOrder.kind = DocumentKind::SalesOrder;
            expectMessage([&] { w.save(asOrder); }, invoice_messages::orderGone());
            expectMessage([&] { w.store.convertOrder(g, w.user); }, invoice_messages::orderGone());
        }
        QCOMPARE(snapshot(w.db), before);

        // Converted on another workstation: this window's copy is refused.
        const InvoiceDraft stale = w.load(order.guid);
        w.store.convertOrder(order.guid, w.user);
        const QStringList converted = snapshot(w.db);
        expectMessage([&] { w.save(stale); }, invoice_messages::orderGone());
        expectMessage([&] { w.store.convertOrder(order.guid, w.user, stale); }, invoice_messages::orderGone());
        QCOMPARE(snapshot(w.db), converted);
    }

    // One sequence of numbers per side: a new order, a new invoice and a conversion are
    // refused a number another document of the side holds; the other side is free.
    void numbersAreOneSequencePerSide() {
        World w;
        w.save([&] {
            InvoiceDraft d = draft(DocumentKind::PurchaseInvoice, w.supplier, w.d1, {line(w.m, 1, 1, 1)});
            d.number = QStringLiteral("5");
            return d;
        }());
        const QString taken = invoice_messages::numberExistsAlready();
        expectMessage([&] { w.order(DocumentKind::PurchaseOrder, {line(w.m, 1, 1, 1)}, QStringLiteral("5")); },
                      taken);
        const SavedInvoice six = w.order(DocumentKind::PurchaseOrder, {line(w.m, 1, 1, 1)}, QStringLiteral("6"));
        expectMessage([&] {
            InvoiceDraft d = draft(DocumentKind::PurchaseInvoice, w.supplier, w.d1, {line(w.m, 1, 1, 1)});
            d.number = QStringLiteral("6");
            w.save(d);
        }, taken);
        w.order(DocumentKind::SalesOrder, {line(w.m, 1, 1, 1)}, QStringLiteral("5"));

        // A number shared from before (written around the checks) stops the conversion.
        w.db.exec(QStringLiteral("INSERT INTO Au00(typef, num, ordernum, ch, cguid) VALUES(0, 90, '6', 1, ?)"),
                  {w.supplier});
        const QStringList before = snapshot(w.db);
        expectMessage([&] { w.store.convertOrder(six.guid, w.user); }, taken);
        QCOMPARE(snapshot(w.db), before);
        // Renumbered in the same step ("*" then the conversion), it converts.
        InvoiceDraft renumbered = w.load(six.guid);
        renumbered.number = w.store.nextNumber(0);
        const SavedInvoice converted = w.store.convertOrder(six.guid, w.user, renumbered);
        QCOMPARE(converted.number, *renumbered.number);
        QCOMPARE(balance(w.db, w.m.guid, w.d1), 2.0);  // the purchase invoice 5 and the order
    }

    // The window's pending changes are saved with the conversion: a line removed on
    // screen moves nothing. A pending draft that a check refuses ends everything.
    void conversionSavesPendingChanges() {
        World w;
        const SavedInvoice saved =
            w.order(DocumentKind::SalesOrder, {line(w.m, 1, 3, 12), line(w.other, 1, 4, 12)});
        InvoiceDraft d = w.load(saved.guid);
        d.removed << d.lines.takeLast().guid;
        d.lines[0].amount = 5;

        InvoiceDraft refused = d;
        refused.depot = Guid::zero();
        const QStringList before = snapshot(w.db);
        expectMessage([&] { w.store.convertOrder(saved.guid, w.user, refused); }, invoice_messages::noDepot());
        QCOMPARE(snapshot(w.db), before);

        w.store.convertOrder(saved.guid, w.user, d);
        QCOMPARE(balance(w.db, w.m.guid, w.d1), -5.0);
        QVERIFY(!hasBalanceRow(w.db, w.other.guid, w.d1));
        QCOMPARE(w.store.load(saved.guid)->lines.size(), 1);
    }

    // Whichever statement of the conversion fails, the order stays an order and every
    // balance stays as it was.
    void failedConversionLeavesNoTrace_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("condition");
        QTest::newRow("pending header") << "Au00" << "NEW.notes = 'fail'";
        QTest::newRow("pending line") << "pu00" << "NEW.amount = 99";
        QTest::newRow("conversion") << "Au00" << "NEW.ch = 1";
        QTest::newRow("second stock adjustment") << "MaterialAmounts00" << "NEW.depotguid = '%D2%'";
    }
    void failedConversionLeavesNoTrace() {
        QFETCH(QString, table);
        QFETCH(QString, condition);
        World w;
        const SavedInvoice saved = w.order(DocumentKind::PurchaseOrder,
                                           {line(w.m, 1, 3, 10), line(w.other, 2, 1, 60, 0, w.d2)});
        addFailureTrigger(w.db, table, condition.replace(QStringLiteral("%D2%"), w.d2.text()));
        InvoiceDraft d = w.load(saved.guid);
        d.notes = QTest::currentDataTag() == QByteArray("pending header") ? QStringLiteral("fail")
                                                                           : QStringLiteral("ok");
        d.lines << line(w.m, 1, 99, 1);
        d.lines.last().row = 3;
        const QStringList before = snapshot(w.db);
        QVERIFY_THROWS_EXCEPTION(UserError, w.store.convertOrder(saved.guid, w.user, d));
        QCOMPARE(snapshot(w.db), before);
        QCOMPARE(w.store.load(saved.guid)->ch, 0);
        QCOMPARE(w.balanceRows(), 0);
    }

    // Without the side's flag (ch31, ch32) neither saving nor converting is allowed.
    void permissionFlags() {
        World w;
        const SavedInvoice purchase = w.order(DocumentKind::PurchaseOrder, {line(w.m, 1, 1, 1)});
        const SavedInvoice sale = w.order(DocumentKind::SalesOrder, {line(w.m, 1, 1, 1)});
        UserDraft clerk;
        clerk.username = QStringLiteral("clerk");
        clerk.password = QStringLiteral("secret");
        clerk.permissions.set(Permission::SalesOrder);
        const Guid clerkGuid = UserStore(w.db).save(clerk);
        const QStringList before = snapshot(w.db);
        const QString refused = invoice_messages::noPermission();
        expectMessage([&] { w.store.save(w.load(purchase.guid), clerkGuid); }, refused);
        expectMessage([&] { w.store.convertOrder(purchase.guid, clerkGuid); }, refused);
        expectMessage([&] { w.store.save(w.load(sale.guid), Guid::zero()); }, refused);
        QCOMPARE(snapshot(w.db), before);
        w.store.convertOrder(sale.guid, clerkGuid);
        QCOMPARE(w.db.scalar(QStringLiteral("SELECT userguid FROM Au00 WHERE guid = ?"), {sale.guid}).toString(),
                 clerkGuid.text());
    }

    // After orders of every unit (a foreign one included) are converted or left, the
    // computed quantity equals the per-line reference and the balances follow the
    // converted lines with their gifts.
    void computedQuantityMatchesReference() {
        World w;
        const Guid foreign = w.other.u2;
        QList<SavedInvoice> orders;
        // A line in a unit the material does not have (the save refuses one now; older
        // data may hold it) has no unit name, which the computed quantity reads as base
        // units; its stock adjustment at the conversion moves the gift only.
        double foreignAmounts = 0;
        for (int i = 0; i < 6; ++i) {
            const auto k = i % 2 ? DocumentKind::SalesOrder : DocumentKind::PurchaseOrder;
            orders << w.order(k, {line(w.m, 1 + i % 3, 2 + i, 10, i), line(w.other, 3, 1, 10, 1, w.d2)});
            w.db.exec(QStringLiteral("INSERT INTO pu00(pguid, num, matguid, unitguid, nunit, amount, price, geft, "
                                     "depGuid) VALUES(?, 3, ?, ?, '', ?, 10, ?, ?)"),
                      {QVariant(orders.last().guid), QVariant(w.m.guid), QVariant(foreign), 1.5 + i, i % 3,
                       QVariant(w.d1)});
            if (i < 5) foreignAmounts += (i % 2 ? -1 : 1) * (1.5 + i);
        }
        for (int i = 0; i < 5; ++i) w.store.convertOrder(orders[i].guid, w.user);
        for (const TestMaterial& mat : {w.m, w.other})
            for (const Guid& depot : {w.d1, w.d2}) {
                QCOMPARE(StockQuantities(w.db).of(mat.guid, depot), referenceStock(w.db, mat.guid, depot, false));
                const double foreign = mat.guid == w.m.guid && depot == w.d1 ? foreignAmounts : 0;
                QCOMPARE(balance(w.db, mat.guid, depot), referenceStock(w.db, mat.guid, depot, true) - foreign);
            }
        QVERIFY(balance(w.db, w.m.guid, w.d1) != 0);
    }

    // The stock flags read the balance (0 without a row); a zero limit is unset.
    void orderEntryMessages_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("stock");  // no row when negative
        QTest::addColumn<int>("maxm");
        QTest::addColumn<int>("minm");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("limitMessage");
        const int sale = int(DocumentKind::SalesOrder), purchase = int(DocumentKind::PurchaseOrder);
        const QString negative = entry_messages::balanceNegative(), above = entry_messages::balanceAboveUpper(),
                      below = entry_messages::balanceBelowLower();
        QTest::newRow("sale, no row") << sale << -1.0 << 0 << 0 << negative << negative;
        QTest::newRow("sale, no limits") << sale << 5.0 << 0 << 0 << QString() << QString();
        QTest::newRow("sale, below minimum") << sale << 5.0 << 0 << 10 << below << below;
        QTest::newRow("sale, above maximum") << sale << 50.0 << 10 << 60 << QString() << above;
        QTest::newRow("purchase, no maximum") << purchase << 5.0 << 0 << 0 << QString() << QString();
        QTest::newRow("purchase, above maximum") << purchase << 20.0 << 10 << 0 << above << above;
        QTest::newRow("purchase, nothing in stock") << purchase << 0.0 << 0 << 0 << QString() << negative;
    }
    void orderEntryMessages() {
        QFETCH(int, kind);
        QFETCH(double, stock);
        QFETCH(int, maxm);
        QFETCH(int, minm);
        QFETCH(QString, message);
        QFETCH(QString, limitMessage);
        World w;
        MaterialSpec card;
        card.number = QStringLiteral("300");
        card.maxm = maxm;
        card.minm = minm;
        const TestMaterial mat = addMaterial(w.db, card);
        if (stock >= 0)
            w.db.exec(QStringLiteral("INSERT INTO MaterialAmounts00(matguid, depotguid, amount) VALUES(?, ?, ?)"),
                      {mat.guid, w.d1, stock});
        InvoiceEntry entry(w.db, DocumentKind(kind));
        QCOMPARE(entry.orderEntryMessage(mat.guid, w.d1), message);
        QCOMPARE(entry.stockLimitMessage(mat.guid, w.d1), limitMessage);
    }

    // The lists of both kinds for the command line and the number search.
    void listsInNumberOrder() {
        World w;
        const SavedInvoice a = w.order(DocumentKind::SalesOrder, {line(w.m, 1, 1, 1)});
        const SavedInvoice b = w.order(DocumentKind::SalesOrder, {line(w.m, 1, 1, 1)}, QStringLiteral("x7"));
        w.order(DocumentKind::PurchaseOrder, {line(w.m, 1, 1, 1)});
        w.save(draft(DocumentKind::SalesInvoice, w.customer, w.d1, {line(w.m, 1, 1, 1)}));
        const auto listed = w.store.list(DocumentKind::SalesOrder);
        QCOMPARE(listed.size(), 2);
        QCOMPARE(listed[0].guid, a.guid);
        QCOMPARE(listed[1].guid, b.guid);
        QCOMPARE(listed[1].number, QStringLiteral("x7"));
        QCOMPARE(listed[1].depot, w.d1);
        QCOMPARE(listed[1].counterparty, w.customer);
        const auto found = w.store.list(DocumentKind::SalesOrder, QStringLiteral("x7"));
        QCOMPARE(found.size(), 1);
        QCOMPARE(found[0].guid, b.guid);
        w.store.convertOrder(a.guid, w.user);
        QCOMPARE(w.store.list(DocumentKind::SalesOrder).size(), 1);
        QCOMPARE(w.store.list(DocumentKind::SalesInvoice).size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestOrders)
#include "tst_orders.moc"
