// tavrix-cli report ...: the CSV of each report, refused inputs, the PDF and the workbooks.
#include "../print/PdfText.h"
#include "ReportShop.h"
#include "support/TestShop.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using namespace tavrix;
using test::ShopLine;

namespace {

// Holds what one tavrix-cli run left: its exit code (-1 until set) and its decoded standard output
// and error.
struct Run {
    int code = -1;
    QString out, err;
};

// The cells of a workbook's first sheet by address, numbers marked with a leading "#".
QMap<QString, QString> sheetCells(const QString& path) {
    // Prints one member of the xlsx archive with unzip -p and takes its standard output, waiting
    // at most 30 s. A member the run does not print yields no bytes and so no cells.
    auto part = [&path](const QString& name) {
        QProcess p;
        p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, name});
        p.waitForFinished(30000);
        return p.readAllStandardOutput();
    };
    // Shared strings are kept in file order. Each si element opens a new entry and each t element
    // inside it is appended, so text split into several runs becomes one string. The entry's
    // position is the index that cells of type s carry.
    QStringList shared;
    QXmlStreamReader ss(part(QStringLiteral("xl/sharedStrings.xml")));
    while (!ss.atEnd()) {
        ss.readNext();
        if (ss.isStartElement() && ss.name() == u"si") shared << QString();
        if (ss.isStartElement() && ss.name() == u"t") shared.last() += ss.readElementText();
    }
    QMap<QString, QString> cells;
    QXmlStreamReader sheet(part(QStringLiteral("xl/worksheets/sheet1.xml")));
    QString ref, type;
    while (!sheet.atEnd()) {
        sheet.readNext();
        // ref and type are kept from the latest c element until its v element arrives; a cell with
        // no v element writes nothing.
        if (sheet.isStartElement() && sheet.name() == u"c") {
            ref = sheet.attributes().value(QStringLiteral("r")).toString();
            type = sheet.attributes().value(QStringLiteral("t")).toString();
        } else if (sheet.isStartElement() && sheet.name() == u"v") {
            const QString v = sheet.readElementText();
            // For example, cell G2 with no type and value 20 stores #20, while a cell of type s
            // with value 3 stores shared string 3. An index past the list gives an empty string.
            cells[ref] = type == u"s" ? shared.value(v.toInt()) : QStringLiteral("#") + v;
        }
    }
    return cells;
}

}  // namespace

// All cases share one shop built in initTestCase and never cleared, so every expected figure below
// comes from its one purchase and one sale. Output files go to m_out, a temporary directory that
// is removed with the object.
class ReportCli : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestShop> m_shop;
    QTemporaryDir m_out;
    test::ShopMaterial m_box;
    Guid m_depot, m_supplier, m_customer;
    const QDate day{2026, 2, 10};

    // Starts the tavrix-cli next to the test binary with --home at the shop's directory, followed
    // by report and the case's arguments. It waits up to 120 s and collects the exit code and both
    // outputs.
    Run report(const QStringList& args) {
        QProcess cli;
        cli.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tavrix-cli"),
                  QStringList{QStringLiteral("--home"), m_shop->home().dir(), QStringLiteral("report")} + args);
        cli.waitForFinished(120000);
        return {cli.exitCode(), QString::fromUtf8(cli.readAllStandardOutput()),
                QString::fromUtf8(cli.readAllStandardError())};
    }
    QString out(const QString& name) const { return m_out.filePath(name); }

private Q_SLOTS:
    void initTestCase() {
        TAVRIX_REQUIRE_ENGINE();
        m_shop = std::make_unique<test::TestShop>();
        test::ReportShop s{m_shop->db()};
        m_depot = s.depot(1);
        m_supplier = s.party(0, 1);
        m_customer = s.party(1, 2);
        // price1 2.5, lbp 0, maxm 30, minm 5 and consump 2, which the reorder and supplier-stock
        // rows below reflect.
        m_box = s.material(1, {}, 2.5, 0, 30, 5, 2);
        // A purchase of 2 boxes = 24 pieces at 24 a box with a gift of 1, then a sale of 5 pieces
        // at 3.
        s.document(0, m_supplier, day, 1, {ShopLine{m_box, 2, 2, 24, 1, m_depot}});
        s.document(1, m_customer, day, 2, {ShopLine{m_box, 1, 5, 3, 0, m_depot}});
        // A name with a comma, so every CSV row must quote it.
        m_shop->db().exec(QStringLiteral("UPDATE mat00 SET matname = ? WHERE guid = ?"),
                          {QStringLiteral("سكر, ناعم"), m_box.guid});
    }
    void cleanupTestCase() { m_shop.reset(); }

    void csv_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("lines");
        const QString m = m_box.guid.text(), d = m_depot.text();
        // 24 + 1 - 5 = 20 in stock, valued at price1: 20 x 2.5 = 50.
        QTest::newRow("stock-quantities")
            << QStringList{QStringLiteral("stock-quantities")}
            << QStringList{QStringLiteral("row,depguid,depot,matguid,matnum,matname,quantity,value"),
                           QStringLiteral("line,%1,مستودع 1,%2,1,\"سكر, ناعم\",20,50").arg(d, m),
                           QStringLiteral("total,,,,,,,50")};
        // Sales are 5 x 3 = 15 and cost is 5 x (24 / 12) = 10, so the profit is 15 - 10 = 5 with
        // no expenses.
        QTest::newRow("profit")
            << QStringList{QStringLiteral("profit"), QStringLiteral("--from"), QStringLiteral("2026-02-01"),
                           QStringLiteral("--to"), QStringLiteral("2026-02-28")}
            << QStringList{QStringLiteral("from,to,sales,returns,net_sales,cost,returns_cost,net_cost,expenses,profit"),
                           QStringLiteral("2026-02-01,2026-02-28,15,0,15,10,0,10,0,5")};
        // Here stock is 24 - 5 = 19, without the gift; reorderqty is 30 - 19 = 11 and reorder is
        // minm 5.
        QTest::newRow("reorder")
            << QStringList{QStringLiteral("reorder")}
            << QStringList{QStringLiteral("matguid,matnum,matname,reorderqty,reorder,stock"),
                           QStringLiteral("%1,1,\"سكر, ناعم\",11,5,19").arg(m)};
        // reorder is 30 - 19 = 11 and period is 19 / consump 2 = 9.5.
        QTest::newRow("supplier-stock")
            << QStringList{QStringLiteral("supplier-stock")}
            << QStringList{QStringLiteral("supguid,supplier,matguid,matnum,matname,minm,reorder,maxm,stock,period"),
                           QStringLiteral("%1,مورد 1,%2,1,\"سكر, ناعم\",5,11,30,19,9.5").arg(m_supplier.text(), m)};
        QTest::newRow("most-sold")
            << QStringList{QStringLiteral("most-sold"), QStringLiteral("--from"), QStringLiteral("2026-02-10"),
                           QStringLiteral("--to"), QStringLiteral("2026-02-10")}
            << QStringList{QStringLiteral("rank,matguid,matname,quantity"),
                           QStringLiteral("1,%1,\"سكر, ناعم\",5").arg(m)};
        // The purchase shows 24 base units with its gift. The total row's sold 5 and bought 2 are
        // the amounts as entered, the purchase having been 2 boxes.
        QTest::newRow("depot-movement")
            << QStringList{QStringLiteral("depot-movement"), QStringLiteral("--from"), QStringLiteral("2026-02-10"),
                           QStringLiteral("--to"), QStringLiteral("2026-02-10")}
            << QStringList{QStringLiteral("row,depguid,depot,date,docnum,matguid,matnum,matname,quantity,gift,kind,sold,bought"),
                           QStringLiteral("line,%1,مستودع 1,2026-02-10,1,%2,1,\"سكر, ناعم\",24,1,شراء,,").arg(d, m),
                           QStringLiteral("line,%1,مستودع 1,2026-02-10,2,%2,1,\"سكر, ناعم\",5,0,مبيع,,").arg(d, m),
                           QStringLiteral("total,%1,مستودع 1,,,,,,,,,5,2").arg(d)};
        // Both lines fall on one day, so both show the balance after both of them: 24 - 5 = 19.
        QTest::newRow("stock-card")
            << QStringList{QStringLiteral("stock-card"), QStringLiteral("--material"), m, QStringLiteral("--from"),
                           QStringLiteral("2026-02-01"), QStringLiteral("--to"), QStringLiteral("2026-02-28")}
            << QStringList{QStringLiteral("date,docnum,matguid,matnum,matname,type,stock"),
                           QStringLiteral("2026-02-10,1,%1,1,\"سكر, ناعم\",Buying,19").arg(m),
                           QStringLiteral("2026-02-10,2,%1,1,\"سكر, ناعم\",Sold,19").arg(m)};
    }
    void csv() {
        QFETCH(QStringList, args);
        QFETCH(QStringList, lines);
        // --csv - sends the CSV to standard output; empty lines are dropped before comparing.
        const Run r = report(args + QStringList{QStringLiteral("--csv"), QStringLiteral("-")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(r.out.split(u'\n', Qt::SkipEmptyParts), lines);
    }

    void refused_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("card without material")
            << QStringList{QStringLiteral("stock-card")} << QStringLiteral("Enter Item Name");
        QTest::newRow("year without depot")
            << QStringList{QStringLiteral("yearly-sales"), QStringLiteral("--year"), QStringLiteral("2026")}
            << QStringLiteral("ادخل المستودع");
        QTest::newRow("depot without year")
            << QStringList{QStringLiteral("yearly-sales"), QStringLiteral("--depot"), m_depot.text()}
            << QStringLiteral("ادخل العام");
        QTest::newRow("bad year")
            << QStringList{QStringLiteral("yearly-sales"), QStringLiteral("--year"), QStringLiteral("20x6"),
                           QStringLiteral("--depot"), m_depot.text()}
            << QStringLiteral("غير صحيح");
        QTest::newRow("bad date")
            << QStringList{QStringLiteral("profit"), QStringLiteral("--from"), QStringLiteral("2026-13-01")}
            << QStringLiteral("غير صحيح");
        QTest::newRow("unknown depot")
            << QStringList{QStringLiteral("stock-quantities"), QStringLiteral("--depot"), Guid::reserved(44).text()}
            << QStringLiteral("المستودع غير موجود");
        // The customer's guid is refused as a supplier, because party(1, ...) made it a customer.
        QTest::newRow("customer as supplier")
            << QStringList{QStringLiteral("supplier-stock"), QStringLiteral("--supplier"), m_customer.text()}
            << QStringLiteral("المورد غير موجود");
    }
    void refused() {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        // Every row reuses this path, and the check at the end shows that the refused run left no
        // file there.
        const QString csv = out(QStringLiteral("refused.csv"));
        const Run r = report(args + QStringList{QStringLiteral("--csv"), csv});
        QVERIFY(r.code != 0);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY(!QFile::exists(csv));
    }

    void pdfText() {
        const QString pdf = out(QStringLiteral("quantities.pdf"));
        QCOMPARE(report({QStringLiteral("stock-quantities"), QStringLiteral("--pdf"), pdf}).code, 0);
        // Joins the PDF's text lines with newlines; each expected string goes through
        // test::normalizedText before the search.
        const QString text = test::pdfLines(pdf).join(u'\n');
        // The expected heading strings, the depot name, part of the material's comma-carrying name
        // and the total 50 from the CSV case.
        for (const QString& s : {QStringLiteral("كميات المواد"), QStringLiteral("مستودع 1"), QStringLiteral("ناعم"),
                                 QStringLiteral("القيمة الحالية للبضاعة وفق اخر سعر شراء"), QStringLiteral("50")})
            QVERIFY2(text.contains(test::normalizedText(s)), qPrintable(s + u'\n' + text));
        const QString profit = out(QStringLiteral("profit.pdf"));
        QCOMPARE(report({QStringLiteral("profit"), QStringLiteral("--from"), QStringLiteral("2026-02-01"),
                         QStringLiteral("--to"), QStringLiteral("2026-02-28"), QStringLiteral("--pdf"), profit})
                     .code,
                 0);
        const QString p = test::pdfLines(profit).join(u'\n');
        // The profit PDF must carry its heading texts and the period's end date as given.
        for (const QString& s : {QStringLiteral("تقرير بالارباح من تاريخ"), QStringLiteral("قيمة الارباح"),
                                 QStringLiteral("2026-02-28")})
            QVERIFY2(p.contains(test::normalizedText(s)), qPrintable(s + u'\n' + p));
    }

    void workbooks() {
        const QString reorder = out(QStringLiteral("reorder.xlsx"));
        QCOMPARE(report({QStringLiteral("reorder"), QStringLiteral("--xlsx"), reorder}).code, 0);
        const auto r = sheetCells(reorder);
        // In the reorder sheet the stock 19 reads without #, so it is stored as a shared string,
        // not a number.
        QCOMPARE(r.value(QStringLiteral("C2")), QStringLiteral("Inventory To Order"));
        QCOMPARE(r.value(QStringLiteral("A4")), QStringLiteral("IF-Num"));
        QCOMPARE(r.value(QStringLiteral("B5")), QStringLiteral("سكر, ناعم"));
        QCOMPARE(r.value(QStringLiteral("E5")), QStringLiteral("19"));

        const QString yearly = out(QStringLiteral("year.xlsx"));
        QCOMPARE(report({QStringLiteral("yearly-sales"), QStringLiteral("--year"), QStringLiteral("2026"),
                         QStringLiteral("--depot"), m_depot.text(), QStringLiteral("--xlsx"), yearly})
                     .code,
                 0);
        // The yearly sheet for depot 1 in 2026 holds the 5 pieces sold in February as text.
        const auto y = sheetCells(yearly);
        QCOMPARE(y.value(QStringLiteral("D2")), QStringLiteral("STORES ISSUE SHEET"));
        QCOMPARE(y.value(QStringLiteral("B4")), QStringLiteral("باركود"));
        QCOMPARE(y.value(QStringLiteral("E5")), QStringLiteral("5"));  // February

        const QString quantities = out(QStringLiteral("quantities.xlsx"));
        QCOMPARE(report({QStringLiteral("stock-quantities"), QStringLiteral("--xlsx"), quantities}).code, 0);
        const auto q = sheetCells(quantities);
        // Its columns follow the CSV header: A1 is row, E is matnum and G is quantity, holding the
        // 20 from above.
        QCOMPARE(q.value(QStringLiteral("A1")), QStringLiteral("row"));
        QCOMPARE(q.value(QStringLiteral("G2")), QStringLiteral("#20"));  // a number
        QCOMPARE(q.value(QStringLiteral("E2")), QStringLiteral("1"));    // a material number stays text
    }
};

QTEST_GUILESS_MAIN(ReportCli)
#include "tst_reportcli.moc"
