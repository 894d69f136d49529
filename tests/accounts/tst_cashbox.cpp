// The cash box on both engines: the flows of a period by kind of document, payment,
// expense and adjustment; the balance; recording an adjustment; random shops compared
// with the literal query-per-document reference.
#include <QRandomGenerator>

#include "AccountFixture.h"
#include "ReferenceBalance.h"
#include "accounts/CashBox.h"
#include "core/Transaction.h"
#include "core/UserError.h"
#include "support/TestShop.h"
#include "trading/DocumentKind.h"

using namespace tavrix;
using test::TestShop;

using test::addAccount;
using test::addDocument;
using test::addLine;
using test::addPayment;
using test::near;

namespace {

// The flow cases run over the whole of March; kInside lies strictly between the ends and is the
// default day, so only cases that want an edge pass kFrom or kTo.
const QDate kFrom(2026, 3, 1), kTo(2026, 3, 31), kInside(2026, 3, 15);

// Writes the UpBox00 row directly, without CashBox::adjust and its checks, and leaves NowAmount at
// 0. DecOrInc 1 adds the amount to the box and 0 takes it out: the "two adjustments" case expects
// +100 - 150 = -50.
void addAdjustment(Database& db, int decOrInc, double amount, const QDate& date) {
    db.exec(QStringLiteral("INSERT INTO UpBox00(DecOrInc, Amount, NowAmount, DateUp, Notes) "
                           "VALUES(?, ?, 0, ?, '')"),
            {decOrInc, amount, date});
}

// Every expense goes in with snum 1; only amount and date matter to the flows.
void addExpense(Database& db, double amount, const QDate& date) {
    db.exec(QStringLiteral("INSERT INTO Sundres_Pay00(snum, amount, sdate, notes) VALUES(1, ?, ?, '')"),
            {amount, date});
}

// A cash or credit document of one line worth `value`.
Guid addValued(Database& db, int typef, const Guid& account, int typepay, double value,
               const QDate& date = kInside, int ch = 1) {
    // No percent or bill discount, so the document is worth its single line.
    const Guid doc = addDocument(db, typef, account, typepay, 0, 0, ch, date);
    // The line is two units at half the value each: value 100 gives 2 x 50.
    addLine(db, doc, 2, value / 2);
    return doc;
}

// Writes the shop a case of flowCases names.
void setUp(Database& db, const QString& name) {
    // Each case gets a fresh customer and supplier with opening 0. Cases that need no account
    // leave them unused, and a name matching no branch writes only these two.
    const Guid customer = addAccount(db, 1, 0), supplier = addAccount(db, 0, 0);
    // The names are compared with the data tags of flows_data, so a row added there must be
    // spelled the same here or its shop stays empty.
    if (name == u"empty period") {
        // Everything outside the period.
        addValued(db, 1, customer, 0, 100, kFrom.addDays(-1));
        addValued(db, 0, supplier, 0, 100, kTo.addDays(1));
        addPayment(db, customer, 5, 1, kFrom.addDays(-1));
        addExpense(db, 5, kTo.addDays(1));
        addAdjustment(db, 1, 5, kTo.addDays(1));
    } else if (name == u"two adjustments") {
        // Both period ends are inclusive: +100 on kFrom and -150 on kTo give -50. The 999 dated a
        // day after kTo is left out.
        addAdjustment(db, 1, 100, kFrom);
        addAdjustment(db, 0, 150, kTo);
        addAdjustment(db, 1, 999, kTo.addDays(1));
    } else if (name == u"an adjustment of 0") {
        // An adjustment of 0 leaves net at 0 but still makes `any` true.
        addAdjustment(db, 1, 0, kInside);
    } else if (name == u"cash sale, both ends of the period") {
        // Both end days count, so cash sales are 100 + 20 = 120.
        addValued(db, 1, customer, 0, 100, kFrom);
        addValued(db, 1, customer, 0, 20, kTo);
    } else if (name == u"cash sales return goes out") {
        // A cash document with typef 0 against the sales-return counterparty is money going out,
        // so its 30 is expected under purchases.
        addValued(db, 0, reserved::salesReturn(), 0, 30);
    } else if (name == u"cash purchase return comes in") {
        // Mirror of the sales return: typef 1 against the purchase-return counterparty lands in
        // sales (40).
        addValued(db, 1, reserved::purchaseReturn(), 0, 40);
    } else if (name == u"restaurant posting comes in") {
        addValued(db, 1, reserved::restaurantPosting(), 0, 60);
    } else if (name == u"cash purchase") {
        addValued(db, 0, supplier, 0, 70);
    } else if (name == u"credit invoices and their payments") {
        // The credit invoices move no cash; only the payments count. The customer's 70 is paid
        // with kind 1 and the supplier's 20 with kind 0.
        addValued(db, 1, customer, 1, 500);
        addValued(db, 0, supplier, 1, 800);
        addPayment(db, customer, 70, 1, kInside);
        addPayment(db, supplier, 20, 0, kInside);
    } else if (name == u"opening stock, orders and transfer legs") {
        // None of these may reach the figures: opening stock, documents with ch 0, and transfer
        // legs.
        addValued(db, 0, reserved::openingStock(), 0, 500);
        addValued(db, 1, customer, 0, 500, kInside, 0);  // a cash sales order
        addValued(db, 0, supplier, 0, 500, kInside, 0);  // a cash purchase order
        // The two legs of a depot transfer: cash, ch 1, the transfer as counterparty, no price.
        const Guid transfer = Guid::reserved(77);
        // The two legs share one counterparty and carry kTransferLegNumber. Their lines have price
        // 0 on both the sales and the purchase side.
        for (int side : {0, 1}) {
            const Guid leg = addDocument(db, side, transfer, 0, 0, 0, 1, kInside, kTransferLegNumber);
            addLine(db, leg, 9, 0);
        }
    } else if (name == u"sundry expenses") {
        // Only the 12.5 counts: the 0 adds nothing and the 99 is a day past kTo.
        addExpense(db, 12.5, kInside);
        addExpense(db, 0, kInside);
        addExpense(db, 99, kTo.addDays(1));
    }
}

}  // namespace

class TestCashBox : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TAVRIX_REQUIRE_ENGINE(); }

    void flows_data() {
        // The five figures are listed in the order of `got`, which is built from the CashFlows
        // fields.
        QTest::addColumn<QList<double>>("figures");  // sales, customers, purchases, suppliers, sundry
        QTest::addColumn<double>("net");
        QTest::addColumn<bool>("any");
        // The defaults are net 0 and any false, so only the adjustment rows pass the last two
        // columns.
        const auto row = [](const char* name, QList<double> f, double net = 0, bool any = false) {
            QTest::newRow(name) << f << net << any;
        };
        row("empty period", {0, 0, 0, 0, 0});
        row("two adjustments", {0, 0, 0, 0, 0}, -50, true);
        row("an adjustment of 0", {0, 0, 0, 0, 0}, 0, true);
        row("cash sale, both ends of the period", {120, 0, 0, 0, 0});
        row("cash sales return goes out", {0, 0, 30, 0, 0});
        row("cash purchase return comes in", {40, 0, 0, 0, 0});
        row("restaurant posting comes in", {60, 0, 0, 0, 0});
        row("cash purchase", {0, 0, 70, 0, 0});
        row("credit invoices and their payments", {0, 70, 0, 20, 0});
        row("opening stock, orders and transfer legs", {0, 0, 0, 0, 0});
        row("sundry expenses", {0, 0, 0, 0, 12.5});
    }
    void flows() {
        QFETCH(QList<double>, figures);
        QFETCH(double, net);
        QFETCH(bool, any);
        TestShop shop;
        Database& db = shop.db();
        // The row's data tag picks the setUp branch that writes this shop.
        setUp(db, QString::fromUtf8(QTest::currentDataTag()));
        const CashFlows f = CashBox(db).flows(kFrom, kTo);
        const QList<double> got{f.cashSales, f.customerPayments, f.cashPurchases,
                                f.supplierPayments, f.sundryExpenses};
        // The comparison is exact; every expected figure is a sum of short decimal values.
        QCOMPARE(got, figures);
        // received is cash sales plus customer payments; paid is purchases plus supplier payments
        // plus sundry expenses.
        QCOMPARE(f.received(), figures[0] + figures[1]);
        QCOMPARE(f.paid(), figures[2] + figures[3] + figures[4]);
        QCOMPARE(f.adjustments.net, net);
        QCOMPARE(f.adjustments.any, any);
    }

    // The balance counts every adjustment, also one dated later, but only the documents,
    // payments and expenses up to today.
    void balance() {
        TestShop shop;
        Database& db = shop.db();
        const QDate today(2026, 6, 10);
        const Guid customer = addAccount(db, 1, 0), supplier = addAccount(db, 0, 0);
        // The 1990 invoice still counts toward today's balance, because balance has no start day.
        addValued(db, 1, customer, 0, 1000, QDate(1990, 1, 1));
        addValued(db, 1, customer, 0, 300, today.addDays(1));  // tomorrow's cash invoice
        addValued(db, 0, supplier, 0, 200, today);
        addPayment(db, customer, 50, 1, today);
        addPayment(db, supplier, 25, 0, today.addDays(1));
        addExpense(db, 5, today);
        addAdjustment(db, 1, 40, today.addDays(30));  // a future adjustment
        addAdjustment(db, 0, 10, QDate(1700, 1, 1));
        CashBox box(db);
        // As of today: 1000 - 200 + 50 - 5 = 845, plus both adjustments (+40 dated in the future,
        // -10 in 1700), gives 875.
        QVERIFY(near(box.balance(today), 1000 - 200 + 50 - 5 + 40 - 10));
        // A day later, tomorrow's invoice (+300) and supplier payment (-25) join, giving 1150.
        QVERIFY(near(box.balance(today.addDays(1)), 1000 + 300 - 200 + 50 - 25 - 5 + 40 - 10));
        // allAdjustments ignores dates entirely: 40 - 10 = 30.
        QCOMPARE(box.allAdjustments().net, 30.0);
    }

    // An adjustment stores its way, amount, date, notes and the balance before it.
    void adjust() {
        TestShop shop;
        Database& db = shop.db();
        const QDate today(2026, 6, 10);
        addValued(db, 1, addAccount(db, 1, 0), 0, 80, today);
        CashBox box(db);
        // The padded amount " 100.5 " must be read as 100.5. The last argument, today, is the day
        // whose balance is stored as NowAmount: 80, from the cash sale.
        const Guid up = box.adjust(CashAdjustment::Increase, QStringLiteral(" 100.5 "), today,
                                   QStringLiteral(" بداية الدوام "), test::cashier(), today);
        // This row is dated three days back, yet its NowAmount is taken as of today, after the
        // increase: 80 + 100.5 = 180.5.
        const Guid down = box.adjust(CashAdjustment::Decrease, QStringLiteral("30"),
                                     today.addDays(-3), QString(), test::cashier(), today);
        QVERIFY(up != down);
        // Ordering by NowAmount puts the increase (80) before the decrease (180.5).
        QSqlQuery q = db.exec(QStringLiteral("SELECT guid, DecOrInc, Amount, NowAmount, DateUp, Notes "
                                             "FROM UpBox00 ORDER BY NowAmount"));
        QVERIFY(q.next());
        QCOMPARE(Guid::fromText(q.value(0).toString()), up);
        QCOMPARE(q.value(1).toInt(), 1);
        QCOMPARE(q.value(2).toDouble(), 100.5);
        QCOMPARE(q.value(3).toDouble(), 80.0);
        QCOMPARE(q.value(4).toDate(), today);
        // The notes are compared trimmed, so only the text between the spaces is checked.
        QCOMPARE(q.value(5).toString().trimmed(), QStringLiteral("بداية الدوام"));
        QVERIFY(q.next());
        QCOMPARE(Guid::fromText(q.value(0).toString()), down);
        QCOMPARE(q.value(1).toInt(), 0);
        QCOMPARE(q.value(3).toDouble(), 180.5);
        // The balance is 80 + 100.5 - 30 = 150.5.
        QVERIFY(near(box.balance(today), 150.5));
    }

    void adjustRefused_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QString>("message");
        // A blank amount, an unparsable one, and a valid one from a cashier without permission are
        // each refused with their own message.
        QTest::newRow("empty") << QStringLiteral("  ") << true << cashbox_messages::amountMissing();
        QTest::newRow("not a number") << QStringLiteral("1.2.3") << true
                                      << cashbox_messages::notNumber();
        QTest::newRow("without the flag") << QStringLiteral("5") << false
                                          << cashbox_messages::notAllowed();
    }
    void adjustRefused() {
        QFETCH(QString, amount);
        QFETCH(bool, allowed);
        QFETCH(QString, message);
        TestShop shop;
        Database& db = shop.db();
        try {
            CashBox(db).adjust(CashAdjustment::Increase, amount, QDate(2026, 1, 1), QString(),
                               test::cashier(allowed));
            // Reaching this line means adjust accepted input that should have thrown.
            QFAIL("the adjustment was accepted");
        } catch (const UserError& e) {
            QCOMPARE(e.message(), message);
        }
        // A refusal must leave no row behind.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM UpBox00")).toInt(), 0);
        // Pins the Arabic wording of the blank-amount message itself, not only its identity.
        QCOMPARE(cashbox_messages::amountMissing(), QStringLiteral("ادخل المبلغ"));
    }

    // Random shops: the flows of random periods equal the literal computation, a
    // query per document as the old program read them.
    void equalsTheReference() {
        TestShop shop;
        Database& db = shop.db();
        auto* rng = QRandomGenerator::global();
        const QDate base(2026, 1, 1);
        // Each call draws a fresh day within 120 days of base, shared by the records and the
        // periods.
        auto day = [&] { return base.addDays(rng->bounded(120)); };
        writeTransaction(db, [&] {
            QList<Guid> accounts;
            for (int i = 0; i < 12; ++i) accounts << addAccount(db, rng->bounded(2), 0);
            // The reserved counterparties and the zero key are included so that the return and
            // stray rules are exercised.
            accounts << reserved::salesReturn() << reserved::purchaseReturn() << Guid::zero();
            for (int d = 0; d < 300; ++d) {
                const Guid doc = addDocument(
                    db, rng->bounded(2), accounts[rng->bounded(int(accounts.size()))],
                    rng->bounded(2), rng->bounded(4) ? 0 : rng->bounded(300) / 10.0,
                    rng->bounded(3) ? 0 : rng->bounded(100) / 3.0, rng->bounded(6) ? 1 : 0, day());
                for (int l = rng->bounded(5); l > 0; --l)
                    addLine(db, doc, rng->bounded(1000) / 8.0, rng->bounded(100000) / 100.0,
                            rng->bounded(3) ? 0 : rng->bounded(50),
                            rng->bounded(3) ? 1 : 1 + rng->bounded(1500), rng->bounded(4));
            }
            for (int p = 0; p < 80; ++p)
                addPayment(db, accounts[rng->bounded(int(accounts.size()))],
                           rng->bounded(100000) / 9.0, rng->bounded(2), day());
            for (int s = 0; s < 40; ++s) addExpense(db, rng->bounded(10000) / 7.0, day());
            for (int a = 0; a < 20; ++a) addAdjustment(db, rng->bounded(2), rng->bounded(5000) / 3.0, day());
        });
        CashBox box(db);
        for (int run = 0; run < 6; ++run) {
            // Two random days, swapped so that from <= to; they may be the same day.
            QDate from = day(), to = day();
            if (to < from) std::swap(from, to);
            const CashFlows f = box.flows(from, to);
            // The reference sums, one query per document, the cash documents with ch 1 and a
            // counterparty other than the zero key dated within the period.
            auto documents = [&](int typef) {
                QSqlQuery q = db.exec(
                    QStringLiteral("select BDisc,pr,guid from au00 where ch=1 and typef=? and "
                                   "typepay=0 and cguid<> ? and ChDate between ? and ?"),
                    {typef, Guid::zero(), from, to});
                double s = 0;
                while (q.next())
                    s += test::referenceDocumentValue(db, Guid::fromText(q.value(2).toString()),
                                                      q.value(0).toDouble(), q.value(1).toDouble());
                return s;
            };
            // Each reference query takes the period ends as its two placeholders.
            auto sum = [&](const QString& sql) { return db.scalar(sql, {from, to}).toDouble(); };
            QVERIFY(near(f.cashSales, documents(1)));
            QVERIFY(near(f.cashPurchases, documents(0)));
            // Payments are split by their customer column: 1 for customer payments, 0 for supplier
            // payments.
            QVERIFY(near(f.customerPayments,
                         sum(QStringLiteral("select coalesce(sum(amount),0) from payt00 where "
                                            "customer=1 and PDate between ? and ?"))));
            QVERIFY(near(f.supplierPayments,
                         sum(QStringLiteral("select coalesce(sum(amount),0) from payt00 where "
                                            "customer=0 and PDate between ? and ?"))));
            QVERIFY(near(f.sundryExpenses,
                         sum(QStringLiteral("select coalesce(sum(amount),0) from Sundres_Pay00 "
                                            "where sDate between ? and ?"))));
            double net = 0;
            QSqlQuery q = db.exec(
                QStringLiteral("select amount,DecOrInc from upbox00 where dateup between ? and ?"),
                {from, to});
            while (q.next()) net += q.value(1).toInt() == 1 ? q.value(0).toDouble() : -q.value(0).toDouble();
            QVERIFY(near(f.adjustments.net, net));
        }
    }
};

QTEST_GUILESS_MAIN(TestCashBox)
#include "tst_cashbox.moc"
