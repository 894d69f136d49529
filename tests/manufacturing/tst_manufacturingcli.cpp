// tavrix-cli for manufacturing: bills of materials, the manufacturing depot,
// conversions with their refusals, the documents they write, the report, and several
// workstations converting at once.
#include "ManufacturingFixture.h"

#include "manufacturing/ConversionReport.h"
#include "support/TestShop.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace tavrix;
using namespace tavrix::test;

namespace {

// Result of one CLI run; code stays -1 unless finish reads an exit code, and both output streams
// are kept as decoded text.
struct Run {
    int code = -1;
    QString out, err;
};

// Starts tavrix-cli from the test binary's directory with --home set to the shop's home, so the
// CLI works on the same data the test then queries; it returns without waiting, which lets several
// processes run at once, and the caller owns the QProcess until finish deletes it.
QProcess* start(TestShop& shop, const QStringList& args) {
    auto* p = new QProcess;
    p->start(QCoreApplication::applicationDirPath() + QStringLiteral("/tavrix-cli"),
             QStringList{QStringLiteral("--home"), shop.home().dir()} + args);
    return p;
}

Run finish(QProcess* p) {
    // Waits at most 120000 ms, two minutes, before the exit code and output are read.
    p->waitForFinished(120000);
    Run r{p->exitCode(), QString::fromUtf8(p->readAllStandardOutput()), QString::fromUtf8(p->readAllStandardError())};
    // Ends the ownership handed over by start.
    delete p;
    return r;
}

// Synchronous form: start, wait, collect.
Run cli(TestShop& shop, const QStringList& args) { return finish(start(shop, args)); }

QString writeJson(const QTemporaryDir& dir, const QJsonObject& o) {
    // Counts across every call in the process, so each file gets a new name such as f1.json,
    // f2.json, even when tests reuse one directory or write the same object twice.
    static int n = 0;
    const QString path = dir.filePath(QStringLiteral("f%1.json").arg(++n));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(QJsonDocument(o).toJson());
    return path;
}

// Builds the conversion file the CLI reads: material and amount of the first side in
// matguid1/amount1, of the second in matguid2/amount2; amounts are QJsonValue so tests can pass
// numbers, numeric strings or an empty string, and the default condate lies inside the period the
// report test asks for.
QJsonObject conversionJson(const TestMaterial& raw, const QJsonValue& rawQty, const TestMaterial& product,
                           const QJsonValue& productQty, const QString& date = QStringLiteral("2024-03-05")) {
    return QJsonObject{{QStringLiteral("matguid1"), raw.guid.text()}, {QStringLiteral("amount1"), rawQty},
                       {QStringLiteral("matguid2"), product.guid.text()}, {QStringLiteral("amount2"), productQty},
                       {QStringLiteral("condate"), date}};
}

}  // namespace

class TestManufacturingCli : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TAVRIX_REQUIRE_ENGINE(); }

    void billsOfMaterials() {
        InvoiceWorld w;
        const TestMaterial dish = addMaterial(w.db, QStringLiteral("300"));
        QTemporaryDir dir;
        const QJsonObject def{{QStringLiteral("matguid"), dish.guid.text()},
                              {QStringLiteral("components"),
                               QJsonArray{QJsonObject{{QStringLiteral("row"), 1}, {QStringLiteral("matguid"), w.m.guid.text()},
                                                      {QStringLiteral("amount"), 2}},
                                          QJsonObject{{QStringLiteral("row"), 3},
                                                      {QStringLiteral("matguid"), w.other.guid.text()},
                                                      {QStringLiteral("amount"), 0.5}}}}};
        // On success stdout holds only the new bill's guid and a newline, hence the trim.
        Run r = cli(w.shop, {QStringLiteral("bom"), QStringLiteral("save"), writeJson(dir, def)});
        QCOMPARE(r.code, 0);
        const QString key = r.out.trimmed();
        QVERIFY(!Guid::fromText(key).isNull());
        // The same material again: refused, nothing written.
        r = cli(w.shop, {QStringLiteral("bom"), QStringLiteral("save"), writeJson(dir, def)});
        QVERIFY(r.code != 0);
        QCOMPARE(r.err.trimmed(), manufacturing::bom_messages::alreadyManufactured());
        // The refused save left BuildMat with the single row from the first save.
        QCOMPARE(count(w.db, QStringLiteral("BuildMat")), 1);

        r = cli(w.shop, {QStringLiteral("bom"), QStringLiteral("show"), dish.guid.text()});
        QCOMPARE(r.code, 0);
        const QJsonObject shown = QJsonDocument::fromJson(r.out.toUtf8()).object();
        QCOMPARE(shown.value(QStringLiteral("guid")).toString(), key);
        const QJsonArray components = shown.value(QStringLiteral("components")).toArray();
        QCOMPARE(components.size(), 2);
        // Row numbers given in the file are kept: the second component was saved as row 3, not
        // renumbered to 2.
        QCOMPARE(components[1].toObject().value(QStringLiteral("num")).toInt(), 3);
        QCOMPARE(components[1].toObject().value(QStringLiteral("matname")).toString(), QStringLiteral("مادة 200"));

        r = cli(w.shop, {QStringLiteral("bom"), QStringLiteral("list")});
        // The last CSV column counts the bill's components, 2 here.
        QCOMPARE(r.out, QStringLiteral("num,guid,matguid,matname,components\n1,%1,%2,مادة 300,2\n").arg(key, dish.guid.text()));
        // Needs multiply each component amount by the quantity: 2 × 3 = 6 and 0.5 × 3 = 1.5.
        r = cli(w.shop, {QStringLiteral("bom"), QStringLiteral("needs"), dish.guid.text(), QStringLiteral("--quantity"),
                         QStringLiteral("3")});
        QCOMPARE(r.out, QStringLiteral("matguid,matname,amount\n%1,مادة 100,6\n%2,مادة 200,1.5\n")
                            .arg(w.m.guid.text(), w.other.guid.text()));
    }

    void conversionsAndTheirDocuments() {
        InvoiceWorld w;
        QTemporaryDir dir;
        // No depot yet: refused with the settings message, nothing written.
        Run r = cli(w.shop, {QStringLiteral("conversion"), QStringLiteral("save"),
                             writeJson(dir, conversionJson(w.m, 10, w.other, 4))});
        QVERIFY(r.code != 0);
        QCOMPARE(r.err.trimmed(), manufacturing::conversion_messages::noDepot());
        QCOMPARE(count(w.db, QStringLiteral("Au00")), 0);

        // Sets the depot conversions use; with no argument the same command prints that depot as
        // guid,name.
        r = cli(w.shop, {QStringLiteral("conversion"), QStringLiteral("depot"), w.d1.text()});
        QCOMPARE(r.code, 0);
        QCOMPARE(cli(w.shop, {QStringLiteral("conversion"), QStringLiteral("depot")}).out,
                 w.d1.text() + QStringLiteral(",مستودع 1\n"));

        // The second amount is given as the string "1.25" and is still accepted as a number.
        r = cli(w.shop, {QStringLiteral("conversion"), QStringLiteral("save"),
                         writeJson(dir, conversionJson(w.m, 2.5, w.other, QStringLiteral("1.25")))});
        QCOMPARE(r.code, 0);
        const QJsonObject saved = QJsonDocument::fromJson(r.out.toUtf8()).object();
        QCOMPARE(saved.value(QStringLiteral("num")).toInt(), 1);
        // billguid1 is the document written for the first side; document show reports it as
        // conversion-out, with its line quantity equal to amount1, 2.5.
        const QString out = saved.value(QStringLiteral("billguid1")).toString();

        r = cli(w.shop, {QStringLiteral("conversion"), QStringLiteral("show"), saved.value(QStringLiteral("guid")).toString()});
        const QJsonObject row = QJsonDocument::fromJson(r.out.toUtf8()).object();
        QCOMPARE(row.value(QStringLiteral("amount1")).toDouble(), 2.5);
        QCOMPARE(row.value(QStringLiteral("condate")).toString(), QStringLiteral("2024-03-05"));

        r = cli(w.shop, {QStringLiteral("document"), QStringLiteral("show"), out});
        QCOMPARE(r.code, 0);
        QJsonObject doc = QJsonDocument::fromJson(r.out.toUtf8()).object();
        QCOMPARE(doc.value(QStringLiteral("kind")).toString(), QStringLiteral("conversion-out"));
        QCOMPARE(doc.value(QStringLiteral("lines")).toArray()[0].toObject().value(QStringLiteral("geft")).toDouble(), 2.5);
        // The invoice path does not save conversion legs.
        const QStringList before = conversionTables(w.db);
        // Saving the shown document back, first with its own guid and then as a new document
        // without one, must both fail and leave the conversion tables as snapshot before.
        r = cli(w.shop, {QStringLiteral("document"), QStringLiteral("save"), writeJson(dir, doc)});
        QVERIFY(r.code != 0);
        doc.remove(QStringLiteral("guid"));
        r = cli(w.shop, {QStringLiteral("document"), QStringLiteral("save"), writeJson(dir, doc)});
        QVERIFY(r.code != 0);
        QCOMPARE(conversionTables(w.db), before);

        // Refusals of the file's values.
        for (const QJsonObject& bad : {conversionJson(w.m, QStringLiteral(""), w.other, 1),
                                       conversionJson(w.m, -1, w.other, 1)}) {
            // An empty amount and a negative amount both end with the same badQuantity message.
            r = cli(w.shop, {QStringLiteral("conversion"), QStringLiteral("save"), writeJson(dir, bad)});
            QVERIFY(r.code != 0);
            QCOMPARE(r.err.trimmed(), manufacturing::conversion_messages::badQuantity());
        }
        QCOMPARE(conversionTables(w.db), before);

        // The report: CSV, PDF, and no file for an empty period.
        const QString csv = dir.filePath(QStringLiteral("c.csv")), pdf = dir.filePath(QStringLiteral("c.pdf"));
        // "--csv -" sends the CSV to stdout; filtering by w.other finds the conversion, in which
        // that material is matguid2.
        r = cli(w.shop, {QStringLiteral("report"), QStringLiteral("conversions"), QStringLiteral("--from"),
                         QStringLiteral("2024-03-01"), QStringLiteral("--to"), QStringLiteral("2024-03-31"),
                         QStringLiteral("--material"), w.other.guid.text(), QStringLiteral("--csv"), QStringLiteral("-")});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("serial,condate,matguid1,matname1,amount1,matguid2,matname2,amount2\n"
                                       "1,2024-03-05,%1,مادة 100,2.5,%2,مادة 200,1.25\n")
                            .arg(w.m.guid.text(), w.other.guid.text()));
        // The same period filtered by w.m, which appears in the saved conversion only as matguid1,
        // is expected to find nothing: exit code 1 exactly, the noConversions message, and neither
        // output file created.
        r = cli(w.shop, {QStringLiteral("report"), QStringLiteral("conversions"), QStringLiteral("--from"),
                         QStringLiteral("2024-03-01"), QStringLiteral("--to"), QStringLiteral("2024-03-31"),
                         QStringLiteral("--material"), w.m.guid.text(), QStringLiteral("--csv"), csv,
                         QStringLiteral("--pdf"), pdf});
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err.trimmed(), manufacturing::noConversionsMessage());
        QVERIFY(!QFile::exists(csv));
        QVERIFY(!QFile::exists(pdf));
    }

    // Several workstations converting at once: numbers stay unique and every row has
    // its two one-line documents.
    void severalWorkstationsAtOnce() {
        InvoiceWorld w;
        QTemporaryDir dir;
        // The depot must be set first, or every save would be refused with noDepot.
        QCOMPARE(cli(w.shop, {QStringLiteral("conversion"), QStringLiteral("depot"), w.d1.text()}).code, 0);
        constexpr int kProcesses = 6;
        QList<QProcess*> running;
        // All six processes are started before any is waited on, so their saves overlap on the
        // same home; each uses a different first amount, 1 to 6.
        for (int i = 0; i < kProcesses; ++i)
            running << start(w.shop, {QStringLiteral("conversion"), QStringLiteral("save"),
                                      writeJson(dir, conversionJson(w.m, i + 1, w.other, 1))});
        for (QProcess* p : running) {
            const Run r = finish(p);
            // QVERIFY2 shows the failing process's stderr.
            QVERIFY2(r.code == 0, qPrintable(r.err));
        }
        QCOMPARE(count(w.db, QStringLiteral("Convert_Table")), kProcesses);
        // Distinct num equal to the row count means no two concurrent saves took the same number.
        QCOMPARE(w.db.scalar(QStringLiteral("SELECT COUNT(DISTINCT num) FROM Convert_Table")).toInt(), kProcesses);
        // Document numbers must also be unique within each typef value, 0 and 1, the two legs
        // joined below.
        for (int side : {0, 1})
            QCOMPARE(w.db.scalar(QStringLiteral("SELECT COUNT(DISTINCT ordernum) FROM Au00 WHERE typef = ?"), {side}).toInt(),
                     kProcesses);
        // Counts conversions whose billguid1 is a typef 1 document with exactly one line carrying
        // matguid1 and amount1, and whose billguid2 is a typef 0 document with exactly one line;
        // all six must qualify.
        QCOMPARE(w.db.scalar(QStringLiteral("SELECT COUNT(*) FROM Convert_Table c "
                                            "JOIN Au00 o ON o.guid = c.billguid1 AND o.typef = 1 "
                                            "JOIN Au00 i ON i.guid = c.billguid2 AND i.typef = 0 "
                                            "WHERE (SELECT COUNT(*) FROM pu00 WHERE pguid = o.guid AND matguid = c.matguid1 "
                                            "AND geft = c.amount1) = 1 "
                                            "AND (SELECT COUNT(*) FROM pu00 WHERE pguid = i.guid) = 1"))
                     .toInt(),
                 kProcesses);
        // Twelve lines in all means no stray lines exist beyond these twelve documents.
        QCOMPARE(count(w.db, QStringLiteral("pu00")), 2 * kProcesses);
    }
};

// The GUI-less main creates a QCoreApplication, which start needs for applicationDirPath.
QTEST_GUILESS_MAIN(TestManufacturingCli)
#include "tst_manufacturingcli.moc"
