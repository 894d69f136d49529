// The same catalogue number typed on several workstations at once, each its own
// process: one save wins, the others are refused with the card's duplicate message,
// and the table holds the number once.
#include <QProcess>

#include "NumberedSave.h"
#include "core/Transaction.h"
#include "core/UserError.h"
#include "support/TestShop.h"

using namespace tavrix;
using namespace tavrix::test;

namespace {

std::unique_ptr<QProcess> startWorkstation(const TestShop& shop, const QString& table) {
    auto p = std::make_unique<QProcess>();
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(QCoreApplication::applicationDirPath() + QStringLiteral("/tavrix-catalogue-worker"),
             {shop.home().dir(), table, QStringLiteral("77")});
    return p;
}

bool connected(QProcess& p) {
    while (!p.canReadLine())
        if (!p.waitForReadyRead(120000)) return false;
    return p.readLine().trimmed() == "ready";
}

QString outcome(QProcess& p) {
    if (!p.waitForFinished(120000) || p.exitCode() != 0) return QStringLiteral("no outcome");
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

}  // namespace

class TestCatalogueConcurrency : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TAVRIX_REQUIRE_ENGINE(); }

    void tables_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("material") << "material"
                                  << "SELECT COUNT(*) FROM mat00 WHERE matnum = '77'"
                                  << "هذا الباركود موجود";
        QTest::newRow("category") << "category"
                                  << "SELECT COUNT(*) FROM Category00 WHERE cnum = '77'"
                                  << "This Number Is Existing";
        QTest::newRow("customer") << "customer"
                                  << "SELECT COUNT(*) FROM Customer00 WHERE num = '77'"
                                  << "This Number Is Existing";
        QTest::newRow("depot") << "depot"
                               << "SELECT COUNT(*) FROM Depot00 WHERE num = '77'"
                               << "This Number Is Existing";
    }

    // Six workstations on a shop whose database does not exist yet: they create it and
    // its schema at the same moment, then all save the same number at once.
    void sameNumberSavedOnce_data() { tables_data(); }
    void sameNumberSavedOnce() {
        QFETCH(QString, table);
        QFETCH(QString, count);
        QFETCH(QString, refusal);
        TestShop shop;
        std::vector<std::unique_ptr<QProcess>> runs;
        for (int i = 0; i < 6; ++i) runs.push_back(startWorkstation(shop, table));
        for (auto& p : runs) QVERIFY(connected(*p));
        for (auto& p : runs) p->write("go\n");
        int saved = 0;
        for (auto& p : runs) {
            const QString out = outcome(*p);
            if (out.startsWith(u"saved"))
                ++saved;
            else
                QCOMPARE(out, QStringLiteral("refused ") + refusal);
        }
        QCOMPARE(saved, 1);
        QCOMPARE(shop.db().scalar(count).toInt(), 1);
    }

    // The decisive interleaving, made certain: this workstation has checked the number
    // and written it but not yet committed when another one saves the same number. The
    // other must wait, then see the number taken.
    void saveWaitsForUncommittedNumber_data() { tables_data(); }
    void saveWaitsForUncommittedNumber() {
        QFETCH(QString, table);
        QFETCH(QString, count);
        QFETCH(QString, refusal);
        TestShop shop;
        Database& db = shop.db();
        auto other = startWorkstation(shop, table);
        QVERIFY(connected(*other));
        {
            Transaction tx(db);
            saveNumbered(db, table, QStringLiteral("77"));
            other->write("go\n");
            QVERIFY2(!other->waitForFinished(1500), "the other workstation did not wait");
            tx.commit();
        }
        QCOMPARE(outcome(*other), QStringLiteral("refused ") + refusal);
        QCOMPARE(db.scalar(count).toInt(), 1);
    }

    // Categories added from the material tree on two workstations at once take the
    // next numbers one after the other: no category number or tree row number twice.
    void treeCategoriesNumberedInTurn() {
        TestShop shop;
        Database& db = shop.db();
        auto other = startWorkstation(shop, QStringLiteral("tree"));
        QVERIFY(connected(*other));
        {
            Transaction tx(db);
            saveNumbered(db, QStringLiteral("tree"), {});
            other->write("go\n");
            QVERIFY2(!other->waitForFinished(1500), "the other workstation did not wait");
            tx.commit();
        }
        QVERIFY(outcome(*other).startsWith(u"saved"));
        // Root and the two new categories, each with its own number.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Category00")).toInt(), 3);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(DISTINCT cnum) FROM Category00")).toInt(), 3);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(DISTINCT num) FROM TreeView")).toInt(),
                 db.scalar(QStringLiteral("SELECT COUNT(*) FROM TreeView")).toInt());
    }
};

QTEST_GUILESS_MAIN(TestCatalogueConcurrency)
#include "tst_catalogueconcurrency.moc"
