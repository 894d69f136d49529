// The account statement and the credit bills on both engines: the worked figures, the
// boxes, the refusals, and random histories whose running balance equals the literal
// reference as of every day.
#include <QRandomGenerator>

#include "AccountFixture.h"
#include "ReferenceBalance.h"
#include "accounts/AccountStatement.h"
#include "core/Transaction.h"
#include "core/UserError.h"
#include "support/TestShop.h"
#include "trading/DocumentKind.h"

using namespace tavrix;
using namespace tavrix::test;

namespace {

const QDate kDay(2026, 1, 1);

QDate day(int n) {
    return kDay.addDays(n);
}

AccountStatementData statementOf(Database& db, AccountKind kind, const Guid& account,
                                 StatementInvoices which = StatementInvoices::Both) {
    return AccountStatement(db).compute(kind, account, which, kDay, kDay);
}

QString refusal(const std::function<void()>& work) {
    try {
        work();
    } catch (const UserError& e) {
        return e.message();
    }
    return {};
}

}  // namespace

class TestAccountStatement : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TAVRIX_REQUIRE_ENGINE(); }

    // Opening 100, a credit sale of 2 x 60 with 10 % off the line and 5 % off the bill
    // (102.6), a sale at rate 2 of 3 x 10 with 10 % off (54), a cash sale, payments of
    // 50 and 20: the running balance goes 100, 202.6, 256.6, 206.6, 186.6.
    void workedExample() {
        TestShop shop;
        Database& db = shop.db();
        const Guid c = addAccount(db, 1, 100, QStringLiteral("زبون"), 12);
        const Guid sale = addDocument(db, 1, c, 1, 5, 0, 1, day(1), 7);
        addLine(db, sale, 2, 60, 10, 1, 3);
        const Guid foreign = addDocument(db, 1, c, 1, 0, 0, 1, day(2), 8);
        addLine(db, foreign, 3, 10, 10, 2);
        addLine(db, addDocument(db, 1, c, 0, 0, 0, 1, day(2), 9), 1, 500);  // cash
        addLine(db, addDocument(db, 0, reserved::salesReturn(), 1, 0, 0, 1, day(2), 3), 1, 500);
        const Guid p50 = addPayment(db, c, 50, 1, day(2));
        const Guid p20 = addPayment(db, c, 20, 1, day(4));

        const AccountStatementData s = statementOf(db, AccountKind::Customer, c);
        QCOMPARE(s.name, QStringLiteral("زبون"));
        QCOMPARE(s.opening, 100.0);
        QCOMPARE(s.entries.size(), 5);
        const QList<Guid> order{sale, foreign, s.entries[2].guid, p50, p20};
        const QList<double> values{102.6, 54, 500, 50, 20};
        const QList<double> running{202.6, 256.6, 256.6, 206.6, 186.6};
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(s.entries[i].guid, order[i]);
            QVERIFY2(near(s.entries[i].value, values[i]),
                     qPrintable(QString::number(s.entries[i].value)));
            QVERIFY(near(s.entries[i].balance, running[i]));
        }
        QCOMPARE(s.entries[2].typepay, 0);
        QVERIFY(near(s.balance, 186.6));
        QCOMPARE(s.listedInvoices().size(), 3);
        QCOMPARE(s.payments().size(), 2);
        const AccountBalance b = AccountBalances(db).balance(AccountKind::Customer, c);
        QVERIFY(near(b.documents, 156.6) && near(b.paid, 70) && near(b.balance, 186.6));
        // As of the sale's day only the sale counts; as of day 2 the second sale and the
        // first payment too.
        QVERIFY(near(AccountBalances(db).balance(AccountKind::Customer, c, day(1)).balance, 202.6));
        QVERIFY(near(AccountBalances(db).balance(AccountKind::Customer, c, day(2)).balance, 206.6));
        QVERIFY(near(AccountBalances(db).balance(AccountKind::Customer, c, day(0)).balance, 100));
    }

    // The boxes choose the listed invoices; a hidden credit invoice still counts.
    void boxes_data() {
        QTest::addColumn<int>("which");
        QTest::addColumn<int>("listed");
        QTest::addColumn<int>("entries");
        QTest::newRow("both") << int(StatementInvoices::Both) << 2 << 3;
        QTest::newRow("cash") << int(StatementInvoices::Cash) << 1 << 3;  // the credit one counted
        QTest::newRow("credit") << int(StatementInvoices::Credit) << 1 << 2;
    }
    void boxes() {
        QFETCH(int, which);
        QFETCH(int, listed);
        QFETCH(int, entries);
        TestShop shop;
        Database& db = shop.db();
        const Guid supplier = addAccount(db, 0, 0);
        addLine(db, addDocument(db, 0, supplier, 1, 0, 0, 1, day(1), 1), 1, 40);
        addLine(db, addDocument(db, 0, supplier, 0, 0, 0, 1, day(1), 2), 1, 70);
        addPayment(db, supplier, 15, 0, day(3));
        const AccountStatementData s =
            statementOf(db, AccountKind::Supplier, supplier, StatementInvoices(which));
        QCOMPARE(s.listedInvoices().size(), listed);
        QCOMPARE(s.entries.size(), entries);
        QCOMPARE(s.entries.last().balance, 25.0);
        QCOMPARE(s.balance, 25.0);
    }

    // No invoice of the chosen kinds, no statement, even with payments and an opening; a
    // supplier's statement never lists a purchase return (it carries the reserved
    // counterparty); no account or an unknown one is refused.
    void refusals() {
        TestShop shop;
        Database& db = shop.db();
        const Guid supplier = addAccount(db, 0, 80);
        addPayment(db, supplier, 5, 0);
        QCOMPARE(refusal([&] { statementOf(db, AccountKind::Supplier, supplier); }),
                 statement_messages::noInvoices());
        addLine(db, addDocument(db, 0, supplier, 0, 0, 0, 1, day(1), 1), 1, 10);
        QCOMPARE(refusal([&] {
                     statementOf(db, AccountKind::Supplier, supplier, StatementInvoices::Credit);
                 }),
                 statement_messages::noInvoices());
        addLine(db, addDocument(db, 1, reserved::purchaseReturn(), 1, 0, 0, 1, day(1), 1), 1, 10);
        QCOMPARE(statementOf(db, AccountKind::Supplier, supplier).listedInvoices().size(), 1);
        QCOMPARE(refusal([&] { statementOf(db, AccountKind::Supplier, Guid()); }),
                 statement_messages::accountMissing());
        QVERIFY(!refusal([&] {
                     statementOf(db, AccountKind::Supplier,
                                 Guid::fromText(u"{12345678-1234-1234-1234-123456789012}"));
                 }).isEmpty());
    }

    // Random histories: every kind of document, discounts, rates, same-day and future
    // payments. After the last entry of every day the running balance equals the literal
    // reference as of that day, and so does AccountBalances with the day; at the end it
    // equals the whole balance.
    void randomHistories() {
        TestShop shop;
        Database& db = shop.db();
        auto* rng = QRandomGenerator::global();
        QList<QPair<Guid, int>> accounts;
        writeTransaction(db, [&] {
            for (int i = 0; i < 10; ++i) {
                const int kind = rng->bounded(2);
                accounts.append(
                    {addAccount(db, kind, rng->bounded(3) ? rng->bounded(5000) / 7.0 : 0), kind});
            }
            const QList<Guid> strays{reserved::salesReturn(), reserved::purchaseReturn(),
                                     Guid::zero()};
            for (int d = 0; d < 160; ++d) {
                const Guid account = rng->bounded(8)
                                         ? accounts[rng->bounded(int(accounts.size()))].first
                                         : strays[rng->bounded(int(strays.size()))];
                const Guid doc = addDocument(db, rng->bounded(2), account, rng->bounded(2),
                                             rng->bounded(4) ? 0 : rng->bounded(300) / 10.0,
                                             rng->bounded(3) ? 0 : rng->bounded(100) / 3.0,
                                             rng->bounded(6) ? 1 : 0, day(rng->bounded(20)), d);
                for (int l = rng->bounded(5); l > 0; --l)
                    addLine(db, doc, rng->bounded(1000) / 8.0, rng->bounded(100000) / 100.0,
                            rng->bounded(3) ? 0 : rng->bounded(50),
                            rng->bounded(3) ? 1 : 1 + rng->bounded(1500) / 7.0, rng->bounded(4));
            }
            for (int p = 0; p < 80; ++p)
                addPayment(db, accounts[rng->bounded(int(accounts.size()))].first,
                           rng->bounded(100000) / 9.0, rng->bounded(2),
                           day(rng->bounded(25)));  // some after every invoice
        });
        AccountBalances balances(db);
        int checked = 0;
        for (const auto& [account, kindIndex] : accounts) {
            const AccountKind kind = AccountKind(kindIndex);
            AccountStatementData s;
            try {
                s = statementOf(db, kind, account);
            } catch (const UserError&) {
                continue;  // no invoice on its side
            }
            for (qsizetype i = 0; i < s.entries.size(); ++i) {
                const StatementEntry& e = s.entries[i];
                if (i + 1 < s.entries.size() && s.entries[i + 1].date == e.date) continue;
                const double reference = referenceBalance(db, account, kindIndex, e.date).balance;
                QVERIFY2(near(e.balance, reference),
                         qPrintable(QStringLiteral("%1 on %2: %3 / %4")
                                        .arg(account.text(), e.date.toString())
                                        .arg(e.balance)
                                        .arg(reference)));
                QVERIFY(near(balances.balance(kind, account, e.date).balance, reference));
                ++checked;
            }
            QVERIFY(
                near(s.entries.last().balance, referenceBalance(db, account, kindIndex).balance));
            QVERIFY(near(s.balance, s.entries.last().balance));
            for (int d = 0; d < 26; d += 5) {
                const ReferenceBalance r = referenceBalance(db, account, kindIndex, day(d));
                const AccountBalance b = balances.balance(kind, account, day(d));
                QVERIFY(near(b.total, r.total) && near(b.paid, r.paid) &&
                        near(b.balance, r.balance));
            }
        }
        QVERIFY(checked > 10);
    }

    // Zero balances are not listed; an opening balance alone and a negative balance are;
    // by number.
    void creditBillsList() {
        TestShop shop;
        Database& db = shop.db();
        const Guid paidUp = addAccount(db, 1, 0, QStringLiteral("a"), 1);
        addLine(db, addDocument(db, 1, paidUp, 1), 2, 10.0005);  // 20.001
        addPayment(db, paidUp, 20.001, 1);
        const Guid overpaid = addAccount(db, 1, 0, QStringLiteral("b"), 3);
        addPayment(db, overpaid, 7.5, 1);
        const Guid opening = addAccount(db, 1, 12.25, QStringLiteral("c"), 2);
        const Guid almost = addAccount(db, 1, 0.0004, QStringLiteral("d"), 4);  // rounds to 0
        const Guid supplier = addAccount(db, 0, 5, QStringLiteral("e"), 1);
        const QList<CreditBill> customers = creditBills(db, AccountKind::Customer);
        QCOMPARE(customers.size(), 2);
        QCOMPARE(customers[0].guid, opening);
        QCOMPARE(customers[0].balance, 12.25);
        QCOMPARE(customers[1].guid, overpaid);
        QCOMPARE(customers[1].balance, -7.5);
        Q_UNUSED(almost);
        const QList<CreditBill> suppliers = creditBills(db, AccountKind::Supplier);
        QCOMPARE(suppliers.size(), 1);
        QCOMPARE(suppliers[0].guid, supplier);
        QCOMPARE(suppliers[0].name, QStringLiteral("e"));
    }
};

QTEST_GUILESS_MAIN(TestAccountStatement)
#include "tst_accountstatement.moc"
