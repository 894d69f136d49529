// Several workstations saving depot transfers both ways between the same two depots
// and changing one shared transfer, each its own process: numbers 1..n, two legs per
// transfer holding its lines, and every balance equal to what the stored transfers say.
#include "TransferFixture.h"
#include "support/TestShop.h"
#include "trading/StockQuantity.h"

#include <QProcess>

using namespace tavrix;
using namespace tavrix::test;

class TestTransferConcurrency : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TAVRIX_REQUIRE_ENGINE(); }

    void workstationsTransferringAtOnce() {
        TestShop shop;
        Database& db = shop.db();
        const QList<TestMaterial> mats = addFactoredMaterials(db, 3);
        const Guid d1 = addDepot(db, 1), d2 = addDepot(db, 2);
        // A fresh shop holds one user, and every save in this test is made in that user's name.
        const Guid user = Guid::fromText(db.scalar(QStringLiteral("SELECT guid FROM users")).toString());
        // Two workers can change the same stored transfer at once, because this one exists before
        // any of them starts.
        const Guid shared = TransferStore(db)
                                .save(transferDraft(d1, d2, {transferLine(mats[0], 2, QStringLiteral("3")),
                                                             transferLine(mats[1], 1, QStringLiteral("4"))}),
                                      user)
                                .guid;

        constexpr int kWorkers = 4, kEach = 10;
        std::vector<std::unique_ptr<QProcess>> workers;
        for (int w = 0; w < kWorkers; ++w) {
            auto p = std::make_unique<QProcess>();
            // Worker stderr is forwarded to the test log, while stdout is kept back to be parsed
            // below.
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            // Each worker gets the shop home, its own number, the count of operations and the
            // shared transfer's guid.
            p->start(QCoreApplication::applicationDirPath() + QStringLiteral("/tavrix-invoice-worker"),
                     {QStringLiteral("--transfers"), shop.home().dir(), QString::number(2000 + w),
                      QString::number(kEach), shared.text()});
            workers.push_back(std::move(p));
        }
        int saved = 0, changed = 0;
        for (auto& p : workers) {
            QVERIFY(p->waitForFinished(300000));
            QCOMPARE(p->exitCode(), 0);
            // Each output line reports one operation as saved, changed or refused; any refusal
            // fails the test.
            for (const QString& line : QString::fromUtf8(p->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
                QVERIFY2(!line.startsWith(u"refused"), qPrintable(line));
                saved += line.startsWith(u"saved");
                changed += line.startsWith(u"changed");
            }
        }
        // Four workers with ten of each give 40 saves and 40 changes.
        QCOMPARE(saved, kWorkers * kEach);
        QCOMPARE(changed, kWorkers * kEach);

        QList<int> nums;
        QList<Guid> transfers;
        for (QSqlQuery q = db.exec(QStringLiteral("SELECT num, guid FROM Au00Trans ORDER BY num")); q.next();) {
            nums << q.value(0).toInt();
            transfers << Guid::fromText(q.value(1).toString());
        }
        // The shared transfer plus 40 new ones must carry exactly the numbers 1 to 41, with no gap
        // and no repeat, though the saves ran at the same time.
        QCOMPARE(nums.size(), 1 + saved);
        for (int i = 0; i < nums.size(); ++i) QCOMPARE(nums[i], i + 1);
        // Every transfer has exactly two legs in Au00: 41 transfers give 82 rows.
        QCOMPARE(count(db, QStringLiteral("Au00")), 2 * nums.size());
        for (const Guid& t : transfers) verifyLegs(db, t);
        verifyBalancesFollowTransfers(db);
        StockQuantities quantities(db);
        for (const TestMaterial& m : mats)
            for (const Guid& d : {d1, d2})
                QCOMPARE(roundHalfEven(quantities.of(m.guid, d, true), 6), roundHalfEven(balance(db, m.guid, d), 6));
    }
};

QTEST_GUILESS_MAIN(TestTransferConcurrency)
#include "tst_transferconcurrency.moc"
