// tavrix-cli with orders: document save and show of the order kinds with the total,
// document list, next-number and convert with its refusals.
#include "InvoiceFixture.h"
#include "support/TestShop.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

using namespace tavrix;
using namespace tavrix::test;

namespace {

struct Run {
    int code = -1;
    QString out, err;
};

// Runs the tavrix-cli binary that sits beside the test binary and always passes --home with the
// shop's home directory, so the process works on the same database that shop.db() reads. It waits
// up to 60 seconds and then returns whatever output was captured.
Run cli(TestShop& shop, const QStringList& args) {
    QProcess p;
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tavrix-cli"),
            QStringList{QStringLiteral("--home"), shop.home().dir()} + args);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// The static counter gives each written document its own file (doc1.json, doc2.json, ...), so a
// later save never overwrites the file of an earlier one in the same directory.
QString writeJson(const QTemporaryDir& dir, const QJsonObject& o) {
    static int n = 0;
    const QString path = dir.filePath(QStringLiteral("doc%1.json").arg(++n));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(QJsonDocument(o).toJson());
    return path;
}

}  // namespace

class TestOrderCli : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TAVRIX_REQUIRE_ENGINE(); }

    // Drives one purchase order through the command line: save, show, save again, list,
    // next-number, convert, and a refused second convert. The database is checked directly after
    // the steps that should or should not move stock.
    void ordersThroughTheCommandLine() {
        TestShop shop;
        Database& db = shop.db();
        const TestMaterial m = addMaterial(db, QStringLiteral("100"));
        const Guid depot = addDepot(db, 1);
        const Guid supplier = addCounterparty(db, 0, 1, QStringLiteral("مورد"));
        QTemporaryDir dir;

        // 10 x 2 at 5 % less 10 % less 1: 16.1.
        const QJsonObject order{
            {QStringLiteral("kind"), QStringLiteral("purchase-order")},
            {QStringLiteral("cguid"), supplier.text()},
            {QStringLiteral("depguid"), depot.text()},
            {QStringLiteral("bdisc"), 10},
            {QStringLiteral("pr"), 1},
            {QStringLiteral("lines"),
             QJsonArray{QJsonObject{{QStringLiteral("matguid"), m.guid.text()},
                                    {QStringLiteral("unitguid"), m.u2.text()},
                                    {QStringLiteral("amount"), 10},
                                    {QStringLiteral("price"), 2},
                                    {QStringLiteral("bdisc"), 5},
                                    {QStringLiteral("geft"), 1}}}}};
        Run r = cli(shop, {QStringLiteral("document"), QStringLiteral("save"), writeJson(dir, order)});
        QCOMPARE(r.code, 0);
        // On success, save prints only the document's guid on stdout.
        const QString guid = r.out.trimmed();
        QVERIFY(!Guid::fromText(guid).isNull());

        r = cli(shop, {QStringLiteral("document"), QStringLiteral("show"), guid});
        QCOMPARE(r.code, 0);
        QJsonObject shown = QJsonDocument::fromJson(r.out.toUtf8()).object();
        QCOMPARE(shown.value(QStringLiteral("kind")).toString(), QStringLiteral("purchase-order"));
        // 20 less 5 % is 19, less 10 % is 17.1, and less 1 is 16.1.
        QCOMPARE(shown.value(QStringLiteral("total")).toDouble(), 16.1);
        // The saved order has not created any balance rows.
        QCOMPARE(count(db, QStringLiteral("MaterialAmounts00")), 0);
        // What show prints saves back unchanged, its total ignored.
        shown.insert(QStringLiteral("total"), 5);
        r = cli(shop, {QStringLiteral("document"), QStringLiteral("save"), writeJson(dir, shown)});
        QCOMPARE(r.code, 0);
        // The JSON carries the same guid, so this save updates the order instead of creating a new
        // one.
        QCOMPARE(r.out.trimmed(), guid);

        r = cli(shop, {QStringLiteral("document"), QStringLiteral("list"), QStringLiteral("purchase-order")});
        QCOMPARE(r.code, 0);
        const QStringList rows = r.out.split(u'\n', Qt::SkipEmptyParts);
        // The first row is the CSV header, so one saved order gives two rows.
        QCOMPARE(rows.value(0), QStringLiteral("guid,num,ordernum,chdate,cguid,depguid"));
        QCOMPARE(rows.size(), 2);
        QVERIFY(rows[1].startsWith(guid + QStringLiteral(",1,1,")));
        QVERIFY(rows[1].endsWith(supplier.text() + u',' + depot.text()));
        // No order has number 7, so only the header is printed.
        r = cli(shop, {QStringLiteral("document"), QStringLiteral("list"), QStringLiteral("purchase-order"),
                       QStringLiteral("--number"), QStringLiteral("7")});
        QCOMPARE(r.out.split(u'\n', Qt::SkipEmptyParts).size(), 1);
        r = cli(shop, {QStringLiteral("document"), QStringLiteral("next-number"), QStringLiteral("purchase-order")});
        // The order holds number 1, so the next number of its side is 2.
        QCOMPARE(r.out.trimmed(), QStringLiteral("2"));

        r = cli(shop, {QStringLiteral("document"), QStringLiteral("convert"), guid});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out.trimmed(), guid);
        // The balance moves only at conversion.
        QCOMPARE(balance(db, m.guid, depot), 61.0);
        r = cli(shop, {QStringLiteral("document"), QStringLiteral("show"), guid});
        QCOMPARE(QJsonDocument::fromJson(r.out.toUtf8()).object().value(QStringLiteral("kind")).toString(),
                 QStringLiteral("purchase"));
        r = cli(shop, {QStringLiteral("document"), QStringLiteral("next-number"), QStringLiteral("purchase")});
        // The invoice keeps number 1 in the shared sequence of its side, so the next purchase
        // number is still 2.
        QCOMPARE(r.out.trimmed(), QStringLiteral("2"));

        // Converting again is refused on stderr and moves nothing.
        r = cli(shop, {QStringLiteral("document"), QStringLiteral("convert"), guid});
        // A refusal exits with 1, prints the message on stderr and leaves stdout empty.
        QCOMPARE(r.code, 1);
        QCOMPARE(r.out, QString());
        QCOMPARE(r.err.trimmed(), QStringLiteral("لم تعد هذه الطلبية موجودة او انها حولت الى فاتورة"));
        QCOMPARE(balance(db, m.guid, depot), 61.0);
        r = cli(shop, {QStringLiteral("document"), QStringLiteral("list"), QStringLiteral("purchase-order")});
        // The converted order has left the order list, so only the header remains.
        QCOMPARE(r.out.split(u'\n', Qt::SkipEmptyParts).size(), 1);
    }
};

// QTEST_GUILESS_MAIN creates the QCoreApplication that cli() needs for applicationDirPath().
QTEST_GUILESS_MAIN(TestOrderCli)
#include "tst_ordercli.moc"
