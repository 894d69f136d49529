// Several workstations saving invoices of the same side and materials at the same
// time, each its own process: numbers stay unique per side and every stock balance
// ends equal to the lines that were saved.
#include "InvoiceFixture.h"
#include "core/Numbers.h"
#include "support/TestShop.h"
#include "trading/InvoiceStore.h"
#include "trading/StockQuantity.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryFile>

#include <map>

using namespace tavrix;
using namespace tavrix::test;

namespace {

// Helper executables are looked up in the directory of the running test binary.
QString program(const QString& name) { return QCoreApplication::applicationDirPath() + u'/' + name; }

// The balance every material and depot should have, line by line as the stock
// adjustment moves it: quantity by its unit's factor plus the gift, in or out.
std::map<std::pair<Guid, Guid>, double> expectedBalances(Database& db) {
    std::map<std::pair<Guid, Guid>, double> result;
    // Only lines whose header has ch 1 move stock, so orders that are not converted (ch 0) count
    // for nothing.
    QSqlQuery lines = db.exec(QStringLiteral("select pu00.matguid, pu00.depguid, pu00.unitguid, pu00.amount, pu00.geft, au00.typef "
                                             "from pu00, au00 where pu00.pguid = au00.guid and ch = 1"));
    while (lines.next()) {
        const Guid m = Guid::fromText(lines.value(0).toString());
        QSqlQuery u = db.exec(QStringLiteral("select u1guid, u2guid, u3guid, fact2, fact3 from mat00 where guid = ?"),
                              {m});
        u.next();
        const QString unit = lines.value(2).toString();
        // Unit guids are compared as raw text; a unit matching none of the three gives factor 0,
        // so only the gift is moved.
        const double factor = unit == u.value(0).toString()   ? 1
                              : unit == u.value(1).toString() ? u.value(3).toDouble()
                              : unit == u.value(2).toString() ? u.value(4).toDouble()
                                                              : 0;
        // Example: 3 in unit 2 with fact2 6 and a gift of 5 moves 23, added on a typef 0 header
        // and subtracted on typef 1.
        const double moved = lines.value(3).toDouble() * factor + lines.value(4).toDouble();
        result[{m, Guid::fromText(lines.value(1).toString())}] += lines.value(5).toInt() == 0 ? moved : -moved;
    }
    return result;
}

// One entry per MaterialAmounts00 row as stored; if a pair appeared twice the later row would win.
std::map<std::pair<Guid, Guid>, double> storedBalances(Database& db) {
    std::map<std::pair<Guid, Guid>, double> result;
    QSqlQuery q = db.exec(QStringLiteral("SELECT matguid, depotguid, amount FROM MaterialAmounts00"));
    while (q.next())
        result[{Guid::fromText(q.value(0).toString()), Guid::fromText(q.value(1).toString())}] =
            q.value(2).toDouble();
    return result;
}

}  // namespace

class TestInvoiceConcurrency : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TAVRIX_REQUIRE_ENGINE(); }

    void workstationsSavingAtOnce() {
        TestShop shop;
        Database& db = shop.db();
        const QList<TestMaterial> mats = addFactoredMaterials(db, 4);
        const Guid d1 = addDepot(db, 1);
        addDepot(db, 2);
        addDepot(db, 3);
        const Guid customer = addCounterparty(db, 1, 1, QStringLiteral("زبون"));
        const Guid supplier = addCounterparty(db, 0, 1, QStringLiteral("مورد"));
        const Guid user = Guid::fromText(db.scalar(QStringLiteral("SELECT guid FROM users")).toString());
        InvoiceStore store(db);
        QStringList shared;
        // The two invoices saved here, one per side, are shared with every worker by guid.
        shared << store.save(draft(DocumentKind::SalesInvoice, customer, d1,
                                   {line(mats[0], 1, 3, 5), line(mats[1], 2, 1, 5), line(mats[2], 3, 2, 5)}),
                             user)
                      .guid.text();
        shared << store.save(draft(DocumentKind::PurchaseInvoice, supplier, d1,
                                   {line(mats[3], 1, 3, 5), line(mats[0], 2, 1, 5)}),
                             user)
                      .guid.text();

        // 4 workers of 12 rounds; the checks below expect one save and one changed or stale report
        // per round.
        constexpr int kWorkers = 4, kEach = 12;
        std::vector<std::unique_ptr<QProcess>> workers;
        for (int w = 0; w < kWorkers; ++w) {
            auto p = std::make_unique<QProcess>();
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p->start(program(QStringLiteral("tavrix-invoice-worker")),
                     QStringList{shop.home().dir(), QString::number(1000 + w), QString::number(kEach)} + shared);
            workers.push_back(std::move(p));
        }
        int saved = 0, changed = 0, stale = 0;
        for (auto& p : workers) {
            // Each worker gets up to 300000 ms and must exit with 0.
            QVERIFY(p->waitForFinished(300000));
            QCOMPARE(p->exitCode(), 0);
            const QStringList out = QString::fromUtf8(p->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
            for (const QString& line : out) {
                // Each stdout line starts with its outcome; refused fails at once, and stale is
                // accepted only with the message the store gives for lines that no longer exist.
                QVERIFY2(!line.startsWith(u"refused"), qPrintable(line));
                saved += line.startsWith(u"saved");
                changed += line.startsWith(u"changed");
                if (line.startsWith(u"stale")) {
                    ++stale;
                    QVERIFY2(line.contains(QStringLiteral("لم يعد من اسطر هذه الفاتورة")), qPrintable(line));
                }
            }
        }
        QCOMPARE(saved, kWorkers * kEach);
        QCOMPARE(changed + stale, kWorkers * kEach);
        // At least one edit of a shared invoice must go through, so a run where every edit was
        // stale does not pass.
        QVERIFY(changed > 0);
        // Au00 holds the two shared invoices plus one row per save; a lost or doubled insert
        // changes the count.
        QCOMPARE(count(db, QStringLiteral("Au00")), 2 + saved);

        // Numbers: unique per side, and since the program took them all, 1, 2, 3, ...
        for (int side : {0, 1}) {
            // ordernum and num are sorted apart, so each on its own must be 1..n for that typef,
            // with no gap or repeat.
            QList<int> numbers, nums;
            QSqlQuery q = db.exec(QStringLiteral("SELECT ordernum, num FROM Au00 WHERE typef = ?"), {side});
            while (q.next()) {
                numbers << q.value(0).toInt();
                nums << q.value(1).toInt();
            }
            std::sort(numbers.begin(), numbers.end());
            std::sort(nums.begin(), nums.end());
            QVERIFY(!numbers.isEmpty());
            for (int i = 0; i < numbers.size(); ++i) {
                QCOMPARE(numbers[i], i + 1);
                QCOMPARE(nums[i], i + 1);
            }
        }
        // Balances: exactly what the saved lines move, pair by pair.
        const auto expected = expectedBalances(db);
        const auto stored = storedBalances(db);
        for (const auto& [key, amount] : expected) {
            // A pair the lines move must have a row; adding 1 to both sides lets qFuzzyCompare
            // handle balances of 0.
            QVERIFY2(stored.count(key), "a material and depot with lines has no balance row");
            QVERIFY2(qFuzzyCompare(1 + stored.at(key), 1 + amount),
                     qPrintable(QStringLiteral("balance %1, lines %2").arg(stored.at(key)).arg(amount)));
        }
        // A balance row for a pair no line moves must be exactly 0.
        for (const auto& [key, amount] : stored)
            if (!expected.count(key)) QCOMPARE(amount, 0.0);
        // Every line is in one of its material's units, so the computed stock quantity
        // with gifts tells the same as the balances.
        const auto computed = StockQuantities(db).byMaterialAndDepot({std::nullopt, {}, true});
        for (const auto& [key, amount] : expected)
            QVERIFY2(qFuzzyCompare(1 + computed.value(key), 1 + amount),
                     qPrintable(QStringLiteral("computed %1, lines %2").arg(computed.value(key)).arg(amount)));
    }

    // Workstations converting the same orders while others save orders of both sides:
    // each order is converted exactly once, the balances follow the converted lines and
    // the numbers stay one sequence per side.
    void workstationsConvertingOrders() {
        TestShop shop;
        Database& db = shop.db();
        const QList<TestMaterial> mats = addFactoredMaterials(db, 3);
        const Guid d1 = addDepot(db, 1), d2 = addDepot(db, 2);
        const Guid customer = addCounterparty(db, 1, 1, QStringLiteral("زبون"));
        const Guid supplier = addCounterparty(db, 0, 1, QStringLiteral("مورد"));
        const Guid user = Guid::fromText(db.scalar(QStringLiteral("SELECT guid FROM users")).toString());
        InvoiceStore store(db);
        QStringList shared;
        // Eight orders alternate sides, odd i for sales orders to the customer; the header depot
        // is d2 when i is a multiple of 3, and each order's second line gets d2 as its last
        // argument.
        for (int i = 0; i < 8; ++i) {
            const bool sale = i % 2;
            shared << store.save(draft(sale ? DocumentKind::SalesOrder : DocumentKind::PurchaseOrder,
                                       sale ? customer : supplier, i % 3 ? d1 : d2,
                                       {line(mats[i % 3], 1 + i % 3, 1 + i, 5, i % 2),
                                        line(mats[(i + 1) % 3], 2, 2, 5, 1, d2)}),
                                 user)
                          .guid.text();
        }

        constexpr int kWorkers = 4, kEach = 6;
        std::vector<std::unique_ptr<QProcess>> workers;
        for (int w = 0; w < kWorkers; ++w) {
            auto p = std::make_unique<QProcess>();
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            // With --orders the worker reports, besides saved, converted followed by an order guid
            // or gone for each shared order.
            p->start(program(QStringLiteral("tavrix-invoice-worker")),
                     QStringList{QStringLiteral("--orders"), shop.home().dir(), QString::number(2000 + w),
                                 QString::number(kEach)} +
                         shared);
            workers.push_back(std::move(p));
        }
        QHash<QString, int> conversions;
        int saved = 0, gone = 0;
        for (auto& p : workers) {
            QVERIFY(p->waitForFinished(300000));
            QCOMPARE(p->exitCode(), 0);
            for (const QString& line : QString::fromUtf8(p->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
                QVERIFY2(!line.startsWith(u"refused"), qPrintable(line));
                saved += line.startsWith(u"saved");
                gone += line.startsWith(u"gone");
                // The second space-separated word of a converted line is the order's guid, counted
                // per order.
                if (line.startsWith(u"converted")) ++conversions[line.section(u' ', 1, 1)];
            }
        }
        QCOMPARE(saved, kWorkers * kEach);
        // Each order is converted by one worker and reported gone by the other three: 3 × 8 = 24.
        QCOMPARE(gone, (kWorkers - 1) * int(shared.size()));
        for (const QString& order : shared) {
            QCOMPARE(conversions.value(order), 1);
            // A converted order ends with ch 1, which is what brings its lines into
            // expectedBalances.
            QCOMPARE(db.scalar(QStringLiteral("SELECT ch FROM Au00 WHERE guid = ?"), {order}).toInt(), 1);
        }
        // With all 8 shared orders converted, the only ch 0 rows left are the orders the workers
        // saved.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Au00 WHERE ch = 0")).toInt(), saved);

        for (int side : {0, 1}) {
            QList<int> numbers;
            QSqlQuery q = db.exec(QStringLiteral("SELECT ordernum FROM Au00 WHERE typef = ?"), {side});
            while (q.next()) numbers << q.value(0).toInt();
            std::sort(numbers.begin(), numbers.end());
            // Only ordernum is checked here, over every row of the side, orders and invoices
            // together.
            for (int i = 0; i < numbers.size(); ++i) QCOMPARE(numbers[i], i + 1);
        }
        const auto expected = expectedBalances(db);
        const auto stored = storedBalances(db);
        // At least one converted line must move stock, or the loops below would check nothing.
        QVERIFY(!expected.empty());
        for (const auto& [key, amount] : expected) {
            QVERIFY2(stored.count(key), "a material and depot with converted lines has no balance row");
            QVERIFY2(qFuzzyCompare(1 + stored.at(key), 1 + amount),
                     qPrintable(QStringLiteral("balance %1, lines %2").arg(stored.at(key)).arg(amount)));
        }
        for (const auto& [key, amount] : stored)
            if (!expected.count(key)) QCOMPARE(amount, 0.0);
    }

    // The same number typed on several workstations at once: one save wins, the others
    // are refused with the duplicate message.
    void sameNumberSavedOnce() {
        TestShop shop;
        Database& db = shop.db();
        const TestMaterial m = addMaterial(db, QStringLiteral("1"));
        const Guid depot = addDepot(db, 1);
        const Guid customer = addCounterparty(db, 1, 1, QStringLiteral("زبون"));
        QTemporaryFile file;
        QVERIFY(file.open());
        // One sale draft with ordernum 777 and one line of 1 in unit 2, written once for all
        // processes to save.
        file.write(QJsonDocument(QJsonObject{
                                     {QStringLiteral("kind"), QStringLiteral("sale")},
                                     {QStringLiteral("ordernum"), QStringLiteral("777")},
                                     {QStringLiteral("cguid"), customer.text()},
                                     {QStringLiteral("depguid"), depot.text()},
                                     {QStringLiteral("lines"),
                                      QJsonArray{QJsonObject{{QStringLiteral("matguid"), m.guid.text()},
                                                             {QStringLiteral("unitguid"), m.u2.text()},
                                                             {QStringLiteral("amount"), 1}}}},
                                 })
                       .toJson());
        file.close();
        constexpr int kProcesses = 5;
        std::vector<std::unique_ptr<QProcess>> runs;
        for (int i = 0; i < kProcesses; ++i) {
            auto p = std::make_unique<QProcess>();
            // --home points each process at the test shop; document save reads the draft from the
            // file.
            p->start(program(QStringLiteral("tavrix-cli")),
                     {QStringLiteral("--home"), shop.home().dir(), QStringLiteral("document"),
                      QStringLiteral("save"), file.fileName()});
            runs.push_back(std::move(p));
        }
        int ok = 0;
        for (auto& p : runs) {
            QVERIFY(p->waitForFinished(300000));
            // A failed process must report the duplicate-number message; any other error fails the
            // test.
            if (p->exitCode() == 0) {
                ++ok;
            } else {
                const QString err = QString::fromUtf8(p->readAllStandardError());
                QVERIFY2(err.contains(QStringLiteral("الرقم موجود مسبقا")), qPrintable(err));
            }
        }
        QCOMPARE(ok, 1);
        QCOMPARE(count(db, QStringLiteral("Au00")), 1);
        // -6 is the single sale of 1 in unit 2 leaving the depot; a second save would have made it
        // -12.
        QCOMPARE(balance(db, m.guid, depot), -6.0);
    }
};

QTEST_GUILESS_MAIN(TestInvoiceConcurrency)
#include "tst_invoiceconcurrency.moc"
