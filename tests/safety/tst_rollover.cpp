#include "SafetyWorld.h"
#include "accounts/AccountBalance.h"
#include "accounts/BalanceRollover.h"
#include "accounts/CashBox.h"
#include "core/DbError.h"
#include "core/Numbers.h"
#include "core/Users.h"
#include "safety/BackupFile.h"
#include "trading/StockQuantity.h"

#include <QDir>
#include <QtTest>

using namespace tavrix;
using namespace tavrix::test;

namespace {

const QDate kDay(2021, 3, 3);

// The figures a rollover must carry: balances, cash, stock (with gifts).
struct Figures {
    std::map<Guid, double> balances;
    double cash = 0;
    std::map<std::pair<Guid, Guid>, double> stock;
    bool operator==(const Figures&) const = default;
};

Figures figures(Database& db) {
    Figures f;
    for (AccountKind kind : {AccountKind::Supplier, AccountKind::Customer}) {
        const auto all = AccountBalances(db).balancesOfKind(kind);
        for (auto it = all.cbegin(); it != all.cend(); ++it) f.balances[it.key()] = it.value().rounded();
    }
    CashBox box(db);
    const CashFlows flows = box.flows(cashBoxEpoch(), QDate(9999, 1, 1));
    f.cash = roundHalfEven(flows.received() - flows.paid() + box.allAdjustments().net, 3);
    StockFilter withGifts;
    withGifts.gifts = true;
    const auto q = StockQuantities(db).byMaterialAndDepot(withGifts);
    for (auto it = q.cbegin(); it != q.cend(); ++it) f.stock[it.key()] = it.value();
    return f;
}

struct RolloverWorld : InvoiceWorld {
    Guid owing = addCounterparty(db, 1, 2, QStringLiteral("زبون مدين"));
    Guid openCard, deliveredCard, order;
    User admin = UserStore(db).list().first();

    RolloverWorld() {
        fillShop(*this);  // cash purchase 4 x 7 + 10 x 5 + 2 x 30, cash sale 3 x 9, an order
        // The account owing 150: a credit sale of 150.
        InvoiceDraft credit = draft(DocumentKind::SalesInvoice, owing, d1, {line(m, 1, 10, 15)});
        credit.payment = 1;
        save(credit);
        // The customer of the payments: opening 100, a credit sale of 102.6, paid 50 and 20.
        db.exec(QStringLiteral("UPDATE Customer00 SET AmountTadoer = 100 WHERE guid = ?"), {customer});
        InvoiceDraft sale = draft(DocumentKind::SalesInvoice, customer, d2, {line(other, 1, 1, 102.6)});
        sale.payment = 1;
        save(sale);
        for (double paid : {50.0, 20.0})
            db.exec(QStringLiteral("INSERT INTO PayT00(pguid, customer, amount, pdate) VALUES(?, 1, ?, ?)"),
                    {customer, paid, kDay});
        // A cash sale dated after the rollover day and a cash adjustment.
        InvoiceDraft later = draft(DocumentKind::SalesInvoice, customer, d1, {line(m, 1, 1, 40)});
        later.date = kDay.addDays(30);
        save(later);
        db.exec(QStringLiteral("INSERT INTO UpBox00(DecOrInc, Amount, NowAmount, DateUp, Notes) VALUES(1, 12.5, 0, ?, '')"),
                {kDay});
        openCard = insertReturningGuid(db, QStringLiteral("INSERT INTO Conserving00(Num, WorkStat) VALUES(1, 1)"), {});
        deliveredCard = insertReturningGuid(db, QStringLiteral("INSERT INTO Conserving00(Num, WorkStat) VALUES(2, 3)"), {});
        for (const Guid& card : {openCard, deliveredCard}) {
            db.exec(QStringLiteral("INSERT INTO Charges00(pguid, amount) VALUES(?, 5)"), {card});
            db.exec(QStringLiteral("INSERT INTO ConvPart00(pguid, matguid, amount) VALUES(?, ?, 1)"), {card, m.guid});
        }
        order = Guid::fromText(db.scalar(QStringLiteral("SELECT guid FROM Au00 WHERE ch = 0")).toString());
    }
    BalanceRollover rollover() { return BalanceRollover(db, shop.home().backupDir()); }
};

}  // namespace

class TestRollover : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TAVRIX_REQUIRE_ENGINE(); }

    void carriesBalancesCashAndStock() {
        RolloverWorld w;
        const Figures before = figures(w.db);
        QCOMPARE(before.balances.at(w.owing), 150.0);
        QCOMPARE(before.balances.at(w.customer), 132.6);
        QList<int> steps;
        const RolloverResult r = w.rollover().run(kDay, w.admin, [&](int p) { steps << p; });
        for (int p : {10, 50, 75, 90, 100}) QVERIFY2(steps.contains(p), qPrintable(QString::number(p)));
        QCOMPARE(QFileInfo(r.backupFile).fileName(), QStringLiteral("تدوير ارصدة بتاريخ 3-9-2021"));
        QCOMPARE(safety::inspectBackup(r.backupFile).manifest.tables.value(QStringLiteral("pu00")), 8);

        QCOMPARE(figures(w.db), before);
        QCOMPARE(w.db.scalar(QStringLiteral("SELECT AmountTadoer FROM Customer00 WHERE guid = ?"), {w.owing}).toDouble(),
                 150.0);
        QCOMPARE(w.db.scalar(QStringLiteral("SELECT AmountTadoer FROM Customer00 WHERE guid = ?"), {w.customer}).toDouble(),
                 132.6);
        QCOMPARE(count(w.db, QStringLiteral("PayT00")), 0);
        // What stays: the order with its line, the opening stock that carries the stock,
        // the open repair card with its work and part.
        QCOMPARE(count(w.db, QStringLiteral("Au00")), 2);
        QVERIFY(w.db.scalar(QStringLiteral("SELECT 1 FROM Au00 WHERE guid = ?"), {w.order}).isValid());
        QCOMPARE(w.db.scalar(QStringLiteral("SELECT ordernum FROM Au00 WHERE guid = ?"), {r.openingStock}).toString(),
                 QStringLiteral("-1"));
        QCOMPARE(r.openingLines, int(before.stock.size()));
        QCOMPARE(w.db.scalar(QStringLiteral("SELECT COUNT(*) FROM pu00 WHERE pguid = ?"), {w.order}).toInt(), 1);
        QCOMPARE(count(w.db, QStringLiteral("Conserving00")), 1);
        QCOMPARE(w.db.scalar(QStringLiteral("SELECT COUNT(*) FROM Charges00 WHERE pguid = ?"), {w.openCard}).toInt(), 1);
        QCOMPARE(count(w.db, QStringLiteral("ConvPart00")), 1);
        QCOMPARE(count(w.db, QStringLiteral("UpBox00")), 1);
        QCOMPARE(r.cash, before.cash);
        QString why;
        QVERIFY2(allOk(w.db, &why), qPrintable(why));

        // A second run the same day: the same figures and a second backup.
        const RolloverResult again = w.rollover().run(kDay, w.admin);
        QCOMPARE(QFileInfo(again.backupFile).fileName(), QStringLiteral("تدوير ارصدة بتاريخ 3-9-2021 (2)"));
        QCOMPARE(figures(w.db), before);
        QCOMPARE(QDir(w.shop.home().backupDir()).count(), 2u + 2u);  // with "." and ".."
    }

    void failureChangesNothing_data() {
        QTest::addColumn<QString>("table");
        QTest::newRow("opening balances") << "Customer00";
        QTest::newRow("cash row") << "UpBox00";
        QTest::newRow("opening stock") << "MaterialAmounts00";
    }
    void failureChangesNothing() {
        QFETCH(QString, table);
        RolloverWorld w;
        const QStringList before = shopRows(w.db);
        const Figures figuresBefore = figures(w.db);
        addFailureTrigger(w.db, table, QStringLiteral("1 = 1"));
        try {
            w.rollover().run(kDay, w.admin);
            QFAIL("the rollover went through");
        } catch (const UserError& e) {
            QVERIFY2(e.message().startsWith(rollover_messages::failed()), qPrintable(e.message()));
        }
        QCOMPARE(shopRows(w.db), before);
        QCOMPARE(figures(w.db), figuresBefore);
        QCOMPARE(count(w.db, QStringLiteral("PayT00")), 2);
    }

    void failedBackupStopsIt() {
        RolloverWorld w;
        const QStringList before = shopRows(w.db);
        // A file where the backup folder should be: no backup, no rollover.
        QFile blocker(w.shop.home().backupDir());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        try {
            w.rollover().run(kDay, w.admin);
            QFAIL("rolled over without a backup");
        } catch (const UserError& e) {
            QVERIFY2(e.message().startsWith(rollover_messages::backupFailed()), qPrintable(e.message()));
        }
        QCOMPARE(shopRows(w.db), before);
    }
};

QTEST_GUILESS_MAIN(TestRollover)
#include "tst_rollover.moc"
