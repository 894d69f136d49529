// The supplier-customer report on both engines: the first link made, the linked-supplier
// lookup, the boxes on both accounts, orders never listed, the payments and the net.
#include "AccountFixture.h"
#include "accounts/SupplierCustomerReport.h"
#include "catalogue/Lookups.h"
#include "core/UserError.h"
#include "support/TestShop.h"

using namespace tavrix;
using test::addAccount;
using test::addDocument;
using test::addLine;
using test::addPayment;
using test::TestShop;

namespace {

void link(Database& db, const Guid& supplier, const Guid& customer, int num) {
    db.exec(QStringLiteral("INSERT INTO Connect_Table(SupGuid, CoustGuid, num) VALUES(?, ?, ?)"),
            {supplier, customer, num});
}

Guid addValued(Database& db, int typef, const Guid& account, int typepay, double value,
               const QDate& date, int num, int ch = 1) {
    const Guid doc = addDocument(db, typef, account, typepay, 0, 0, ch, date, num);
    addLine(db, doc, 1, value);
    return doc;
}

QString refusal(const std::function<void()>& work) {
    try {
        work();
    } catch (const UserError& e) {
        return e.message();
    }
    return QString();
}

const QDate kDay(2026, 4, 1);

}  // namespace

class TestSupplierCustomer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TAVRIX_REQUIRE_ENGINE(); }

    // Two links: the one made first (lowest num) is the customer, whatever order the
    // rows were written in; the lookup offers linked suppliers only, each once.
    void linksAndLookup() {
        TestShop shop;
        Database& db = shop.db();
        const Guid supplier = addAccount(db, 0, 0, QStringLiteral("أحمد مورد"), 12);
        const Guid lonely = addAccount(db, 0, 0, QStringLiteral("أحمد آخر"), 13);
        const Guid later = addAccount(db, 1, 0, QStringLiteral("زبون ثان"), 30);
        const Guid first = addAccount(db, 1, 0, QStringLiteral("أحمد زبون"), 31);
        link(db, supplier, later, 5);
        link(db, supplier, first, 2);
        QCOMPARE(linkedCustomer(db, supplier)->guid, first);
        QCOMPARE(linkedCustomer(db, supplier)->name, QStringLiteral("أحمد زبون"));
        QVERIFY(!linkedCustomer(db, lonely));

        const auto lookup = catalogue::lookups::linkedSuppliersByNumberOrName(db);
        const auto byName = lookup(QStringLiteral("أحمد"));
        QCOMPARE(byName.size(), 1);
        QCOMPARE(byName[0].guid, supplier);
        QCOMPARE(catalogue::displayRow(byName[0], catalogue::RowDisplay::NumberSpacedDashName),
                 QStringLiteral("12 - أحمد مورد"));
        QCOMPARE(lookup(QStringLiteral("12")).size(), 1);
        QVERIFY(lookup(QStringLiteral("13")).isEmpty());
        addValued(db, 0, lonely, 1, 5, kDay, 1);
        QCOMPARE(refusal([&] {
                     SupplierCustomerReport(db).compute(lonely, StatementInvoices::Both, kDay, kDay);
                 }),
                 supplier_customer_messages::noLink());
        QCOMPARE(supplier_customer_messages::noLink(), QStringLiteral("لا يوجد حساب مشترك"));
        QCOMPARE(refusal([&] {
                     SupplierCustomerReport(db).compute(Guid(), StatementInvoices::Both, kDay, kDay);
                 }),
                 QStringLiteral("ادخل اسم العميل"));
    }

    // The boxes choose the invoices of both accounts, each on its side; orders, the
    // supplier's sales and the customer's purchases are never listed.
    void documents_data() {
        QTest::addColumn<int>("invoices");
        QTest::addColumn<QList<int>>("nums");
        QTest::newRow("both") << int(StatementInvoices::Both) << QList<int>{1, 2, 3, 4};
        QTest::newRow("cash") << int(StatementInvoices::Cash) << QList<int>{1, 3};
        QTest::newRow("credit") << int(StatementInvoices::Credit) << QList<int>{2, 4};
    }
    void documents() {
        QFETCH(int, invoices);
        QFETCH(QList<int>, nums);
        TestShop shop;
        Database& db = shop.db();
        const Guid supplier = addAccount(db, 0, 0), customer = addAccount(db, 1, 0);
        link(db, supplier, customer, 1);
        addValued(db, 0, supplier, 0, 10, kDay, 1);               // supplier, cash
        addValued(db, 0, supplier, 1, 20, kDay.addDays(1), 2);    // supplier, credit
        addValued(db, 1, customer, 0, 30, kDay.addDays(2), 3);    // customer, cash
        addValued(db, 1, customer, 1, 40, kDay.addDays(2), 4);    // customer, credit
        addValued(db, 1, customer, 1, 50, kDay, 5, 0);            // a customer's sales order
        addValued(db, 0, supplier, 1, 60, kDay, 6, 0);            // a purchase order
        addValued(db, 1, supplier, 1, 70, kDay, 7);               // a sale to the supplier's account
        addValued(db, 0, customer, 1, 80, kDay, 8);               // a purchase on the customer's
        const SupplierCustomerData d = SupplierCustomerReport(db).compute(
            supplier, StatementInvoices(invoices), kDay, kDay);
        QList<int> got;
        for (const SupplierCustomerEntry& e : d.documents) {
            got << e.num;
            QCOMPARE(e.value, double(e.num * 10));
            QCOMPARE(e.account == SupplierCustomerEntry::Account::Supplier, e.side == 0);
        }
        QCOMPARE(got, nums);
    }

    // Net = the supplier's balance less the customer's: 90 is owed to the party as
    // "90 مدين"; equal balances give "0 دائن", a larger customer balance "دائن".
    void net_data() {
        QTest::addColumn<double>("customerInvoice");
        QTest::addColumn<double>("net");
        QTest::addColumn<QString>("text");
        QTest::newRow("90") << 60.0 << 90.0 << QStringLiteral("90 مدين");
        QTest::newRow("0") << 150.0 << 0.0 << QStringLiteral("0 دائن");
        QTest::newRow("owed to the shop") << 175.5 << -25.5 << QStringLiteral("25.5 دائن");
    }
    void net() {
        QFETCH(double, customerInvoice);
        QFETCH(double, net);
        QFETCH(QString, text);
        TestShop shop;
        Database& db = shop.db();
        const Guid supplier = addAccount(db, 0, 20), customer = addAccount(db, 1, 0);
        link(db, supplier, customer, 1);
        addValued(db, 0, supplier, 1, 200, kDay, 1);
        addValued(db, 1, customer, 1, customerInvoice + 10, kDay, 2);
        const Guid pay = addPayment(db, supplier, 70, 0, kDay.addDays(3));
        const Guid receipt = addPayment(db, customer, 10, 1, kDay.addDays(1));
        const SupplierCustomerData d =
            SupplierCustomerReport(db).compute(supplier, StatementInvoices::Both, kDay, kDay);
        QCOMPARE(d.supplierBalance, 150.0);
        QCOMPARE(d.customerBalance, customerInvoice);
        QCOMPARE(d.net, net);
        QCOMPARE(d.netText(), text);
        QCOMPARE(d.payments.size(), 2);
        QCOMPARE(d.payments[0].guid, receipt);
        QCOMPARE(d.payments[0].account, SupplierCustomerEntry::Account::Customer);
        QCOMPARE(d.payments[1].guid, pay);
        QCOMPARE(d.payments[1].account, SupplierCustomerEntry::Account::Supplier);
    }
};

QTEST_GUILESS_MAIN(TestSupplierCustomer)
#include "tst_suppliercustomer.moc"
