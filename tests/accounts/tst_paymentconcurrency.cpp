// Several workstations (separate processes) add and correct payments of the same
// accounts at once: nothing is lost, and every account's paid total is exactly what
// the workstations say they added and changed.
#include <QProcess>
#include <memory>
#include <vector>

#include "AccountFixture.h"
#include "accounts/AccountBalance.h"
#include "support/TestShop.h"

using namespace tavrix;
using namespace tavrix::test;

// Each test slot starts its own TestShop, so runs share no data, and initTestCase stops the whole
// run early through TAVRIX_REQUIRE_ENGINE when no engine is available.
class TestPaymentConcurrency : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TAVRIX_REQUIRE_ENGINE(); }

    void workstationsAtOnce() {
        // Four worker processes each told to add 30 payments, so exactly 120 added lines are
        // expected across all outputs.
        constexpr int kWorkers = 4, kEach = 30;
        TestShop shop;
        Database& db = shop.db();
        QStringList accounts;
        // i % 2 alternates the kind argument 0, 1, 0 over the three accounts, each starting at 0.
        for (int i = 0; i < 3; ++i) accounts << addAccount(db, i % 2, 0).text();

        std::vector<std::unique_ptr<QProcess>> workers;
        for (int w = 0; w < kWorkers; ++w) {
            auto p = std::make_unique<QProcess>();
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            // Arguments per worker: the shop's home directory, a number unique to that worker (500
            // to 503), the count kEach, then every account key; all workers start before any is
            // awaited so they overlap.
            p->start(
                QCoreApplication::applicationDirPath() + QStringLiteral("/tavrix-payment-worker"),
                QStringList{shop.home().dir(), QString::number(500 + w), QString::number(kEach)} +
                    accounts);
            workers.push_back(std::move(p));
        }
        QHash<Guid, double> expected;
        int added = 0, corrected = 0;
        for (auto& p : workers) {
            // Waits up to 300000 ms for each worker; a timeout or a non-zero exit fails the test.
            QVERIFY(p->waitForFinished(300000));
            QCOMPARE(p->exitCode(), 0);
            for (const QString& line :
                 QString::fromUtf8(p->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
                QVERIFY2(!line.startsWith(u"refused"), qPrintable(line));
                const QStringList parts = line.split(u' ');
                // The third field of both "added" and "corrected" lines is summed into that
                // account's expected paid total; lines of any other kind are ignored.
                if (parts[0] == u"added" || parts[0] == u"corrected") {
                    expected[Guid::fromText(parts[1])] += parts[2].toDouble();
                    (parts[0] == u"added" ? added : corrected) += 1;
                }
            }
        }
        QCOMPARE(added, kWorkers * kEach);
        QVERIFY(corrected > 0);
        // Corrections rewrite existing rows, so the table holds one row per reported add and no
        // more.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM PayT00")).toInt(), added);
        for (const QString& a : accounts) {
            const Guid g = Guid::fromText(a);
            const AccountBalance b = AccountBalances(db).balance(AccountKind::Supplier, g);
            QCOMPARE(b.paid, expected.value(g));
        }
    }
};

QTEST_GUILESS_MAIN(TestPaymentConcurrency)
#include "tst_paymentconcurrency.moc"
