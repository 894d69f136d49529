// tavrix-cli prices ... and report price-list: the change list, the batch key, the
// record, undo, the stored rate's refusal of --old, and the price list's CSV.
#include "PricingFixture.h"
#include "support/TestShop.h"

#include <QProcess>
#include <QTemporaryDir>

using namespace tavrix;
using namespace tavrix::test;

class TestPricesCli : public QObject {
    Q_OBJECT

    std::unique_ptr<TestShop> m_shop;

    // code stays -1 unless the process reports an exit code. out holds the non-empty stdout lines
    // and err the whole of stderr.
    struct Result {
        int code = -1;
        QStringList out;
        QString err;
    };
    // Starts tavrix-cli from the test binary's own directory, always putting --home with the
    // shop's directory before the given arguments. It waits up to 60 seconds. Empty lines are
    // dropped, so out.value(n) is empty when a line is missing.
    Result cli(const QStringList& args) {
        QProcess p;
        p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tavrix-cli"),
                QStringList{QStringLiteral("--home"), m_shop->home().dir()} + args);
        p.waitForFinished(60000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts),
                QString::fromUtf8(p.readAllStandardError())};
    }

private Q_SLOTS:
    void initTestCase() {
        TAVRIX_REQUIRE_ENGINE();
        m_shop = std::make_unique<TestShop>();
    }

    void changeUndoAndRecord() {
        Database& db = m_shop->db();
        // Material a: prices 1, 2, 3, sale prices 0.25, 0.35, 0, and 5 in the last three columns.
        // Material b has 100 in every column.
        const Guid a = addPricedMaterial(db, QStringLiteral("2"), Prices{1, 2, 3, 0.25, 0.35, 0, 5, 5, 5}, {}, 2);
        const Guid b = addPricedMaterial(db, QStringLiteral("1"), samePrice(100), {}, 1);

        Result r = cli({QStringLiteral("prices"), QStringLiteral("change"), QStringLiteral("--raise"),
                        QStringLiteral("--percent"), QStringLiteral("1"), QStringLiteral("--levels"),
                        QStringLiteral("retail"), QStringLiteral("--preview")});
        QCOMPARE(r.code, 0);
        // Only the retail columns salp, salp2 and salp3 appear. Material a's zero salp3 gets no
        // row. A 1% raise gives 0.2525, shown as 0.252, and 0.3535, shown as 0.354.
        QCOMPARE(r.out, (QStringList{
                            QStringLiteral("matguid,matnum,column,old,new,status"),
                            b.text() + QStringLiteral(",1,salp,100,101,change"),
                            b.text() + QStringLiteral(",1,salp2,100,101,change"),
                            b.text() + QStringLiteral(",1,salp3,100,101,change"),
                            a.text() + QStringLiteral(",2,salp,0.25,0.252,change"),
                            a.text() + QStringLiteral(",2,salp2,0.35,0.354,change"),
                        }));
        // Index 3 is salp.
        QCOMPARE(pricesOf(db, a)[3], 0.25);  // a preview writes nothing

        r = cli({QStringLiteral("prices"), QStringLiteral("change"), QStringLiteral("--raise"),
                 QStringLiteral("--percent"), QStringLiteral("1")});
        // Without --levels the command exits with 1 and names the missing level.
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(pricing::pricing_messages::noLevel()));
        // An unparsable amount such as "1.2.3" is reported as a missing amount.
        r = cli({QStringLiteral("prices"), QStringLiteral("change"), QStringLiteral("--lower"),
                 QStringLiteral("--amount"), QStringLiteral("1.2.3"), QStringLiteral("--levels"),
                 QStringLiteral("retail")});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(pricing::pricing_messages::amountMissing()));

        r = cli({QStringLiteral("prices"), QStringLiteral("change"), QStringLiteral("--lower"),
                 QStringLiteral("--amount"), QStringLiteral("5"), QStringLiteral("--levels"),
                 QStringLiteral("wholesale,half-wholesale"), QStringLiteral("--material"), a.text()});
        QCOMPARE(r.code, 0);
        const Guid batch = Guid::fromText(r.out.value(0));
        QVERIFY(!batch.isNull());
        // Lowering by 5 on wholesale and half-wholesale touches price1..price3 and the last three
        // columns: 1 becomes -4 and 5 becomes 0. The results may go below zero. That is six cells,
        // matching the ",6,,," of the batch row.
        QCOMPARE(pricesOf(db, a), (Prices{-4, -3, -2, 0.25, 0.35, 0, 0, 0, 0}));

        r = cli({QStringLiteral("prices"), QStringLiteral("batches")});
        QCOMPARE(r.out.value(0), QStringLiteral("num,guid,kind,cdate,userguid,cells,undoes,oldrate,newrate"));
        // The first batch gets num 1, and a change batch has kind 0.
        QVERIFY(r.out.value(1).startsWith(QStringLiteral("1,") + batch.text() + QStringLiteral(",0,")));
        QVERIFY(r.out.value(1).endsWith(QStringLiteral(",6,,,")));

        QTemporaryDir dir;
        const QString csv = dir.filePath(QStringLiteral("undo.csv"));
        // Undo puts back every cell of the batch and writes one restore row per cell, for example
        // price1 going from -4 back to 1.
        r = cli({QStringLiteral("prices"), QStringLiteral("undo"), batch.text(), QStringLiteral("--csv"), csv});
        QCOMPARE(r.code, 0);
        QCOMPARE(pricesOf(db, a), (Prices{1, 2, 3, 0.25, 0.35, 0, 5, 5, 5}));
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(file.readAll()).contains(a.text() + QStringLiteral(",2,price1,-4,1,restore")));
        r = cli({QStringLiteral("prices"), QStringLiteral("undo"), batch.text()});
        // Undoing the same batch a second time is refused.
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(pricing::pricing_messages::undoneAlready()));
    }

    void repriceRates() {
        Database& db = m_shop->db();
        emptyTables(db, {"mat00"});
        const Guid m = addPricedMaterial(db, QStringLiteral("9"), samePrice(1000));
        // Without a stored rate, --old is required.
        Result r = cli({QStringLiteral("prices"), QStringLiteral("reprice"), QStringLiteral("--new"),
                        QStringLiteral("1650")});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(pricing::pricing_messages::oldRateMissing()));
        r = cli({QStringLiteral("prices"), QStringLiteral("reprice"), QStringLiteral("--new"), QStringLiteral("1650"),
                 QStringLiteral("--old"), QStringLiteral("1500")});
        QCOMPARE(r.code, 0);
        // 1650 / 1500 = 1.1, so each sale column and each of the last three goes from 1000 to
        // 1100, while price1..price3 stay at 1000.
        QCOMPARE(pricesOf(db, m), (Prices{1000, 1000, 1000, 1100, 1100, 1100, 1100, 1100, 1100}));
        r = cli({QStringLiteral("prices"), QStringLiteral("reprice"), QStringLiteral("--new"), QStringLiteral("1800"),
                 QStringLiteral("--old"), QStringLiteral("1500")});
        // Once a rate is stored, passing --old again exits with 2 and changes nothing.
        QCOMPARE(r.code, 2);
        QCOMPARE(pricesOf(db, m)[3], 1100.0);
    }

    void priceListCsv() {
        Database& db = m_shop->db();
        emptyTables(db, {"mat00", "Category00"});
        const Guid c = addPricingCategory(db, 1, QStringLiteral("دهانات, وعدد"));
        addPricedMaterial(db, QStringLiteral("5"), Prices{1.5, 2, 3, 4, 5, 6.25, 0, 0, 0}, c);
        const Result r = cli({QStringLiteral("report"), QStringLiteral("price-list"), QStringLiteral("--csv"),
                              QStringLiteral("-")});
        QCOMPARE(r.code, 0);
        // "--csv -" writes to standard output. A category name containing a comma is quoted.
        // Values print without trailing zeros: 2 stays "2" and 1.5 stays "1.5".
        QCOMPARE(r.out, (QStringList{QStringLiteral("category,matnum,matname,price1,salp,price2,salp2,price3,salp3"),
                                     QStringLiteral("\"دهانات, وعدد\",5,مادة 5,1.5,4,2,5,3,6.25")}));
    }
};

QTEST_GUILESS_MAIN(TestPricesCli)
#include "tst_pricescli.moc"
