// Document values and account balances on both engines: the worked cases, and random
// shops compared with the literal query-per-document reference.
#include <QRandomGenerator>

#include "AccountFixture.h"
#include "ReferenceBalance.h"
#include "trading/DocumentSums.h"
#include "accounts/AccountBalance.h"
#include "core/Transaction.h"
#include "support/TestShop.h"
#include "trading/DocumentKind.h"

using namespace tavrix;
using test::TestShop;

using test::addAccount;
using test::addDocument;
using test::addLine;
using test::near;

namespace {

void addPayment(Database& db, const Guid& account, double amount, int kind) {
    test::addPayment(db, account, amount, kind);
}

}  // namespace

class TestAccountBalance : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TAVRIX_REQUIRE_ENGINE(); }

    // Opening balance 100, a credit sale of 2 x 60 with 10 % off the line and 5 % off the
    // bill, payments of 50 and 20. A cash sale, a sales return, a sales order and a
    // purchase of the same account change nothing.
    void workedExample() {
        TestShop shop;
        Database& db = shop.db();
        const Guid customer = addAccount(db, 1, 100);
        const Guid sale = addDocument(db, 1, customer, 1, 5);
        addLine(db, sale, 2, 60, 10, 1, 3);                    // the gift carries no value
        addLine(db, addDocument(db, 1, customer, 0), 1, 500);  // cash
        addLine(db, addDocument(db, 0, reserved::salesReturn(), 1), 1, 500);  // its return
        addLine(db, addDocument(db, 1, customer, 1, 0, 0, 0), 1, 500);        // an order
        addLine(db, addDocument(db, 0, customer, 1), 1, 500);                 // the other side
        addPayment(db, customer, 50, 1);
        addPayment(db, customer, 20, 0);  // every payment counts, whatever its kind

        AccountBalances balances(db);
        QVERIFY(near(balances.documentValue(sale), 102.6));
        const AccountBalance b = balances.balance(AccountKind::Customer, customer);
        QVERIFY(near(b.opening, 100));
        QVERIFY(near(b.documents, 102.6));
        QVERIFY(near(b.total, 202.6));
        QVERIFY(near(b.paid, 70));
        QVERIFY(near(b.balance, 132.6));
        QCOMPARE(b.rounded(), 132.6);
        // As a supplier the same account holds only its purchase.
        QVERIFY(near(balances.balance(AccountKind::Supplier, customer).balance, 100 + 500 - 70));
    }

    // A line is worth lineNet, the discount taken on the converted amount: 3 x 10 at
    // rate 2 with 10 % off is worth 60 - 6 = 54 (the invoice prints the same); an empty
    // rate counts as 1; a document without lines is worth minus its discount.
    void documentValues_data() {
        QTest::addColumn<QList<double>>("line");  // amount, price, discount, rate; empty: no line
        QTest::addColumn<double>("percent");
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("value");
        QTest::newRow("discount on the converted amount")
            << QList<double>{3, 10, 10, 2} << 0.0 << 0.0 << 54.0;
        QTest::newRow("local money") << QList<double>{30, 1500, 10, 1} << 0.0 << 0.0 << 40500.0;
        QTest::newRow("line rounded to 3 decimals")
            << QList<double>{1, 0.0015, 0, 1} << 0.0 << 0.0 << 0.002;
        QTest::newRow("empty rate") << QList<double>{3, 10, 10, -1} << 0.0 << 0.0 << 27.0;
        QTest::newRow("bill discounts") << QList<double>{2, 60, 10, 1} << 5.0 << 2.0 << 100.6;
        QTest::newRow("no lines") << QList<double>{} << 5.0 << 2.0 << -2.0;
    }
    void documentValues() {
        QFETCH(QList<double>, line);
        QFETCH(double, percent);
        QFETCH(double, discount);
        QFETCH(double, value);
        TestShop shop;
        Database& db = shop.db();
        const Guid doc = addDocument(db, 1, Guid::zero(), 1, percent, discount);
        if (!line.isEmpty()) {
            addLine(db, doc, line[0], line[1], line[2], line[3] < 0 ? 1 : line[3]);
            if (line[3] < 0)
                db.exec(QStringLiteral("UPDATE pu00 SET currval = NULL WHERE pguid = ?"), {doc});
        }
        const Guid unknown = Guid::fromText(u"{12345678-1234-1234-1234-123456789012}");
        const QHash<Guid, double> values = AccountBalances(db).documentValues({doc, unknown});
        QCOMPARE(values.size(), 1);
        QVERIFY(near(values.value(doc), value));
    }

    // The statement's rounding: 3 decimals, halves to the even neighbour.
    void rounded_data() {
        QTest::addColumn<double>("balance");
        QTest::addColumn<double>("shown");
        QTest::newRow("half up") << 0.0015 << 0.002;
        QTest::newRow("half down") << 0.0025 << 0.002;
        QTest::newRow("long") << 132.60049 << 132.6;
        QTest::newRow("negative") << -7.12351 << -7.124;
    }
    void rounded() {
        QFETCH(double, balance);
        QFETCH(double, shown);
        AccountBalance b;
        b.balance = balance;
        QCOMPARE(b.rounded(), shown);
    }

    // Every account of a kind is answered, also one that stands at 0; an account key
    // without a row stands at what its documents and payments make.
    void accountsOfAKind() {
        TestShop shop;
        Database& db = shop.db();
        const Guid a = addAccount(db, 0, 0), b = addAccount(db, 0, 15), c = addAccount(db, 1, 99);
        addLine(db, addDocument(db, 0, b, 1), 1, 5);
        const auto suppliers = AccountBalances(db).balancesOfKind(AccountKind::Supplier);
        QCOMPARE(suppliers.size(), 2);
        QVERIFY(suppliers.contains(a) && suppliers.contains(b) && !suppliers.contains(c));
        QCOMPARE(suppliers.value(a).balance, 0.0);
        QVERIFY(near(suppliers.value(b).balance, 20));
        const Guid stray = reserved::purchaseReturn();
        addLine(db, addDocument(db, 1, stray, 1), 2, 3);
        addPayment(db, stray, 1, 1);
        QVERIFY(near(AccountBalances(db).balance(AccountKind::Customer, stray).balance, 5));
    }

    // Random shops: every account of both kinds and every document equals the
    // query-per-document reference; more keys than one statement takes go in parts.
    void equalsTheReference() {
        TestShop shop;
        Database& db = shop.db();
        auto* rng = QRandomGenerator::global();
        QList<Guid> accounts, documents;
        writeTransaction(db, [&] {
            for (int i = 0; i < 24; ++i)
                accounts << addAccount(db, rng->bounded(2), rng->bounded(5000) / 7.0);
            accounts << reserved::salesReturn() << reserved::purchaseReturn() << Guid::zero();
            for (int d = 0; d < 320; ++d) {
                const Guid account = accounts[rng->bounded(int(accounts.size()))];
                const Guid doc = addDocument(db, rng->bounded(2), account, rng->bounded(2),
                                             rng->bounded(4) ? 0 : rng->bounded(300) / 10.0,
                                             rng->bounded(3) ? 0 : rng->bounded(100) / 3.0,
                                             rng->bounded(6) ? 1 : 0);
                documents << doc;
                for (int l = rng->bounded(5); l > 0; --l)
                    addLine(db, doc, rng->bounded(1000) / 8.0, rng->bounded(100000) / 100.0,
                            rng->bounded(3) ? 0 : rng->bounded(50),
                            rng->bounded(3) ? 1 : 1 + rng->bounded(1500), rng->bounded(4));
            }
            for (int p = 0; p < 60; ++p)
                addPayment(db, accounts[rng->bounded(int(accounts.size()))],
                           rng->bounded(100000) / 9.0, rng->bounded(2));
        });
        AccountBalances balances(db);
        for (AccountKind kind : {AccountKind::Supplier, AccountKind::Customer}) {
            const auto all = balances.balances(kind, accounts);
            QCOMPARE(all.size(), accounts.size());
            for (const Guid& g : accounts) {
                const test::ReferenceBalance ref = test::referenceBalance(db, g, int(kind));
                const AccountBalance& got = all[g];
                QVERIFY2(near(got.total, ref.total) && near(got.paid, ref.paid) &&
                             near(got.balance, ref.balance),
                         qPrintable(QStringLiteral("%1: %2 / %3")
                                        .arg(g.text())
                                        .arg(got.balance)
                                        .arg(ref.balance)));
            }
            const auto ofKind = balances.balancesOfKind(kind);
            for (auto it = ofKind.begin(); it != ofKind.end(); ++it)
                QVERIFY(near(it.value().balance, all.value(it.key()).balance));
        }
        const auto values = balances.documentValues(documents);
        QCOMPARE(values.size(), documents.size());
        for (const Guid& d : documents)
            QVERIFY(near(values.value(d), test::referenceDocumentValue(db, d)));

        // Kept line sums give exactly what summing the lines gives: with some
        // documents kept, with all, and after lines changed behind the save's back.
        const auto customers = balances.balancesOfKind(AccountKind::Customer);
        auto sameFigures = [&] {
            const auto now = balances.documentValues(documents);
            for (const Guid& d : documents) QCOMPARE(now.value(d), values.value(d));
            // One document at a time: on SQLite its kept row is looked up by its key
            // instead of the whole table being read.
            for (qsizetype i = 0; i < documents.size(); i += 29)
                QCOMPARE(balances.documentValue(documents[i]), values.value(documents[i]));
            const auto nowCustomers = balances.balancesOfKind(AccountKind::Customer);
            for (auto it = customers.begin(); it != customers.end(); ++it)
                QCOMPARE(nowCustomers.value(it.key()).balance, it.value().balance);
        };
        writeTransaction(db, [&] { keepDocumentLineSums(db, documents.mid(0, documents.size() / 2)); });
        sameFigures();
        int filled = 0;
        writeTransaction(db, [&] { filled = fillDocumentLineSums(db); });
        QCOMPARE(filled, int(documents.size() - documents.size() / 2));
        sameFigures();
        db.exec(QStringLiteral("UPDATE pu00 SET price = price + 1"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM DocumentSums00 s WHERE EXISTS "
                                          "(SELECT 1 FROM pu00 p WHERE p.pguid = s.guid)")).toInt(), 0);
        const auto changed = balances.documentValues(documents);
        for (const Guid& d : documents)
            QVERIFY(near(changed.value(d), test::referenceDocumentValue(db, d)));
    }
};

QTEST_GUILESS_MAIN(TestAccountBalance)
#include "tst_accountbalance.moc"
