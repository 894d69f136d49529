/*
 * Tests the demo shop builder. buildDemoShop fills an empty TestShop database with materials,
 * counterparties, depots, a year of documents and transfers at the given sizes, reporting its
 * progress by stage. The main test checks the counts and that every kind of document appears,
 * dated within the last year. It also checks that the kept sums (stock balances, stock sums,
 * purchase and sale sums, per-document sums) equal what a full rebuild recomputes from the lines.
 * Two smaller tests check that the builder refuses a database that already holds data and that
 * ean13 appends a check digit.
 */
#include "core/Transaction.h"
#include "core/UserError.h"
#include "core/Users.h"
#include "demo/DemoNames.h"
#include "demo/DemoShop.h"
#include "support/TestShop.h"
#include "trading/DocumentKind.h"
#include "trading/StockQuantity.h"

#include <QSqlQuery>

using namespace tavrix;
using test::TestShop;

namespace {
// Runs a query that yields one value and reads it as an int; the COUNT(*) checks use it.
int count(Database& db, const QString& sql) { return db.scalar(sql).toInt(); }
}  // namespace

class TestDemoShop : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TAVRIX_REQUIRE_ENGINE(); }

    void buildsABelievableShop() {
        TestShop shop;
        Database& db = shop.db();
        // The builder is given the first user's guid, the only user in a fresh shop.
        const Guid admin = UserStore(db).list().first().guid;
        demo::DemoSize size;
        size.materials = 60;
        size.customers = 12;
        size.suppliers = 4;
        size.depots = 2;
        size.documents = 300;
        size.linesPerDocument = 5;
        QStringList stages;
        // The progress callback records each stage name once, in the order first reported, and
        // checks that done never exceeds total.
        const auto summary = demo::buildDemoShop(db, admin, size, [&](const QString& stage, qint64 done, qint64 total) {
            QVERIFY(done <= total);
            if (!stages.contains(stage)) stages << stage;
        });
        // The stages must be reported in exactly this order, with no others.
        QCOMPARE(stages, (QStringList{QStringLiteral("materials"), QStringLiteral("documents"),
                                      QStringLiteral("transfers")}));

        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM mat00")), 60);
        // One barcode row per material.
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM Barcode00")), 60);
        // The 12 rows with Customer = 1 match size.customers, and the 4 rows with Customer = 0
        // match size.suppliers.
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM Customer00 WHERE Customer = 1")), 12);
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM Customer00 WHERE Customer = 0")), 4);
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM Depot00")), 2);
        // With two depots the builder made three transfers; each adds one Au00Trans row and two
        // Au00 documents, so Au00 holds 300 + 2 × 3 = 306 documents.
        QCOMPARE(summary.transfers, 3);
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM Au00Trans")), 3);
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM Au00")), 300 + 2 * summary.transfers);
        QCOMPARE(summary.documents, 300);
        // Lines of documents with num -4 (transfer legs) are left out; all other document lines
        // must add up to summary.lines.
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM pu00 p JOIN Au00 a ON a.guid = p.pguid WHERE a.num <> -4")),
                 int(summary.lines));
        QVERIFY(summary.payments > 0);
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM PayT00")), summary.payments);
        // A category tree below the root, every material in one of its leaves.
        QVERIFY(count(db, QStringLiteral("SELECT COUNT(*) FROM TreeView WHERE levl = 2")) > 5);
        // All 60 materials must join a level-2 tree node through their category.
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM mat00 m JOIN TreeView t ON "
                                          "t.CatGuidGuid = m.catguid AND t.levl = 2")),
                 60);
        // Every kind of the year's trade is there, dated within the last year.
        QHash<DocumentKind, int> kinds;
        for (QSqlQuery q = db.exec(QStringLiteral("SELECT typef, cguid, ch, num, notes, chdate FROM Au00")); q.next();) {
            // classifyDocument decides each header's kind from five of its columns; the counts per
            // kind are tallied here.
            ++kinds[classifyDocument(q.value(0).toInt(), Guid::fromText(q.value(1).toString()), q.value(2).toInt(),
                                     q.value(3).toInt(), q.value(4).toString())];
            // The window runs from 364 days back through today.
            QVERIFY(q.value(5).toDate() >= QDate::currentDate().addDays(-364));
            QVERIFY(q.value(5).toDate() <= QDate::currentDate());
        }
        // Exactly one opening-stock document is expected; each other kind need only appear.
        QCOMPARE(kinds.value(DocumentKind::OpeningStock), 1);
        for (DocumentKind k : {DocumentKind::PurchaseInvoice, DocumentKind::SalesInvoice, DocumentKind::SalesReturn,
                               DocumentKind::PurchaseReturn, DocumentKind::PurchaseOrder, DocumentKind::SalesOrder,
                               DocumentKind::TransferOut, DocumentKind::TransferIn})
            QVERIFY2(kinds.value(k) > 0, qPrintable(kindName(k)));
        // Invoices with ch = 1 must come with both typepay values, 1 and 0.
        QVERIFY(count(db, QStringLiteral("SELECT COUNT(*) FROM Au00 WHERE ch = 1 AND typepay = 1")) > 0);
        QVERIFY(count(db, QStringLiteral("SELECT COUNT(*) FROM Au00 WHERE ch = 1 AND typepay = 0")) > 0);

        // The invoices went through the invoice store: every stock balance equals the
        // quantity summed from the lines, gifts included; orders moved nothing.
        const auto computed = StockQuantities(db).byMaterialAndDepot({std::nullopt, {}, true});
        int balances = 0;
        for (QSqlQuery q = db.exec(QStringLiteral("SELECT matguid, depotguid, amount FROM MaterialAmounts00")); q.next();) {
            const MaterialDepot key{Guid::fromText(q.value(0).toString()), Guid::fromText(q.value(1).toString())};
            // Each stored balance must match the computed one within 1e-6; a pair missing from
            // computed reads as 0 through value().
            QVERIFY(qAbs(computed.value(key) - q.value(2).toDouble()) < 1e-6);
            ++balances;
        }
        QVERIFY(balances > 0);
        // Purchases keep ahead of sales: hardly any depot runs short.
        int negative = 0;
        for (double v : computed) negative += v < 0;
        // Fewer than one pair in ten may be negative, e.g. 40 pairs allow at most 3; on failure
        // the message shows the negative count.
        QVERIFY2(negative * 10 < computed.size(), qPrintable(QString::number(negative)));

        // A few sales lines are priced in dollars at the day's rate.
        QVERIFY(count(db, QStringLiteral("SELECT COUNT(*) FROM pu00 p JOIN Currency00 c ON c.guid = p.guidcurr "
                                         "WHERE p.currval = 14500")) > 0);
        // The documents' lines were summed once per unit of work: the kept stock sums equal,
        // to the bit, the sums recomputed from every line, and every document's line sum
        // is kept (transfer legs, num -4, carry no value).
        auto keptSums = [&] {
            QMap<QString, QList<double>> out;
            // Keys each row by the material and depot texts joined, with its four quantities as
            // the value, so two snapshots can be compared key by key.
            for (QSqlQuery q = db.exec(QStringLiteral("SELECT matguid, depguid, q1, q2, q3, gifts FROM StockSums00"));
                 q.next();)
                out.insert(q.value(0).toString() + q.value(1).toString(),
                           {q.value(2).toDouble(), q.value(3).toDouble(), q.value(4).toDouble(), q.value(5).toDouble()});
            return out;
        };
        const auto kept = keptSums();
        // rebuild recomputes StockSums00 from the lines; the snapshots from before and after are
        // compared with ==, with no tolerance.
        StockQuantities(db).rebuild();
        const auto rebuilt = keptSums();
        QCOMPARE(kept.keys(), rebuilt.keys());
        for (auto it = kept.cbegin(); it != kept.cend(); ++it)
            QVERIFY2(it.value() == rebuilt.value(it.key()), qPrintable(it.key()));
        // So are the purchase and sale sums.
        auto tradeSums = [&] {
            QMap<QString, QList<double>> out;
            // Purchase keys get a p prefix and sale keys an s prefix, so rows of the two tables
            // can share one map without clashing.
            for (QSqlQuery q = db.exec(QStringLiteral("SELECT matguid, unitguid, amount, value FROM PurchaseSums00"));
                 q.next();)
                out.insert(u'p' + q.value(0).toString() + q.value(1).toString(), {q.value(2).toDouble(), q.value(3).toDouble()});
            for (QSqlQuery q = db.exec(QStringLiteral("SELECT matguid, depguid, unitguid, amount, gifts FROM SoldSums00"));
                 q.next();)
                out.insert(u's' + q.value(0).toString() + q.value(1).toString() + q.value(2).toString(),
                           {q.value(3).toDouble(), q.value(4).toDouble()});
            return out;
        };
        const auto keptTrade = tradeSums();
        // The purchase and sale sums are rebuilt through a KeptSumTriggersOff object inside
        // writeTransaction.
        writeTransaction(db, [&] { KeptSumTriggersOff(db).rebuild(); });
        const auto rebuiltTrade = tradeSums();
        // Keeps the comparison from passing on nothing: the demo data must have produced trade
        // sums.
        QVERIFY(!keptTrade.isEmpty());
        QCOMPARE(keptTrade.keys(), rebuiltTrade.keys());
        for (auto it = keptTrade.cbegin(); it != keptTrade.cend(); ++it)
            QVERIFY2(it.value() == rebuiltTrade.value(it.key()), qPrintable(it.key()));
        // Every document except a transfer leg must have its DocumentSums00 row.
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM Au00 a WHERE NOT EXISTS "
                                          "(SELECT 1 FROM DocumentSums00 s WHERE s.guid = a.guid) AND a.num <> -4")),
                 0);
    }

    void refusesADatabaseThatHoldsData() {
        TestShop shop;
        Database& db = shop.db();
        // A single material row is enough to make the database count as holding data.
        db.exec(QStringLiteral("INSERT INTO mat00(matnum, matname) VALUES('1', 'سكر')"));
        // The builder must throw UserError, and the depot count below shows it refused before
        // writing any depot.
        QVERIFY_THROWS_EXCEPTION(UserError, demo::buildDemoShop(db, Guid::zero(), demo::DemoSize{}));
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM Depot00")), 0);
    }

    void barcodesCarryACheckDigit() {
        // The expected values follow the EAN-13 rule: for 400638133393 the odd positions sum to
        // 4+0+3+1+3+9 = 20 and the even ones to 0+6+8+3+3+3 = 23, and 20 + 3 × 23 = 89 needs 1 to
        // reach 90, so 1 is appended.
        QCOMPARE(demo::ean13(QStringLiteral("621000000001")), QStringLiteral("6210000000014"));
        QCOMPARE(demo::ean13(QStringLiteral("400638133393")), QStringLiteral("4006381333931"));
    }
};

QTEST_GUILESS_MAIN(TestDemoShop)
#include "tst_demoshop.moc"
