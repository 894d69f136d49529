// The price list: its rows in one query, the printed report read back from the PDF,
// and the export grid written to the workbook and read back.
#include "PricingFixture.h"
#include "../print/PdfText.h"
#include "pricing/PriceList.h"
#include "print/ReportRenderer.h"
#include "support/TestShop.h"

#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

using namespace tavrix;
using namespace tavrix::pricing;
using namespace tavrix::test;

namespace {

// Runs the unzip tool with -p, which prints the named archive member's bytes to standard output.
// It waits up to 30 seconds and returns whatever was printed, so a missing member yields empty
// bytes and the readers below find no elements.
QByteArray zipPart(const QString& xlsx, const QString& part) {
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, part});
    p.waitForFinished(30000);
    return p.readAllStandardOutput();
}

// The text of every cell of the first sheet by its address ("B5").
QMap<QString, QString> sheetCells(const QString& path) {
    // Builds the shared string table. Each si element starts a new entry and every t inside it is
    // appended, so a string stored in several runs comes back whole; an entry's position is the
    // index that cells of type "s" hold.
    QStringList shared;
    QXmlStreamReader ss(zipPart(path, QStringLiteral("xl/sharedStrings.xml")));
    while (!ss.atEnd()) {
        ss.readNext();
        if (ss.isStartElement() && ss.name() == u"si") shared << QString();
        if (ss.isStartElement() && ss.name() == u"t") shared.last() += ss.readElementText();
    }
    QMap<QString, QString> cells;
    QXmlStreamReader sheet(zipPart(path, QStringLiteral("xl/worksheets/sheet1.xml")));
    QString ref, type;
    while (!sheet.atEnd()) {
        sheet.readNext();
        // A c element opens a cell: its r gives the address and its t the cell type, and both are
        // kept until that cell's v or inline t is read.
        if (sheet.isStartElement() && sheet.name() == u"c") {
            ref = sheet.attributes().value(QStringLiteral("r")).toString();
            type = sheet.attributes().value(QStringLiteral("t")).toString();
        } else if (sheet.isStartElement() && sheet.name() == u"v") {
            const QString v = sheet.readElementText();
            // For type "s" the value is an index into the shared table ("3" gives the fourth
            // entry); any other type keeps the value text as written, such as "7.25".
            cells[ref] = type == u"s" ? shared.value(v.toInt()) : v;
        } else if (sheet.isStartElement() && sheet.name() == u"t" && type == u"inlineStr") {
            cells[ref] = sheet.readElementText();
        }
    }
    return cells;
}

}  // namespace

class TestPriceList : public QObject {
    Q_OBJECT

    std::unique_ptr<TestShop> m_shop;
    // Points into m_shop's database, so it is valid only while m_shop is alive.
    Database* m_db = nullptr;
    // Holds the PDF and the workbook the tests write; the directory goes away with the test
    // object.
    QTemporaryDir m_dir;

private Q_SLOTS:
    // The three categories are added in the order 2, 1, 3, while rowsByCategoryAndMn expects them
    // in the order 1, 2, 3. Within the category of materials 20 and 21, the last argument (2 for
    // 20, 1 for 21) matches the expected order 21 before 20.
    void initTestCase() {
        TAVRIX_REQUIRE_ENGINE();
        m_shop = std::make_unique<TestShop>();
        m_db = &m_shop->db();
        emptyTables(*m_db, {"mat00", "Category00"});
        const Guid tools = addPricingCategory(*m_db, 2, QStringLiteral("عدد"));
        const Guid paint = addPricingCategory(*m_db, 1, QStringLiteral("دهانات"));
        addPricingCategory(*m_db, 3, QStringLiteral("فارغ"));
        addPricedMaterial(*m_db, QStringLiteral("20"), Prices{10, 60, 240, 12, 70, 281.5, 0, 0, 0}, tools, 2);
        addPricedMaterial(*m_db, QStringLiteral("21"), Prices{1, 2, 3, 4, 5, 6, 0, 0, 0}, tools, 1);
        addPricedMaterial(*m_db, QStringLiteral("10"), Prices{5, 0, 0, 7.25, 0, 0, 0, 0, 0}, paint, 1);
        addPricedMaterial(*m_db, QStringLiteral("99"), samePrice(1));  // no category: left out
        addPricedMaterial(*m_db, QStringLiteral("98"), samePrice(1),
                          Guid::fromText(u"{11111111-2222-3333-4444-555555555555}"));  // category gone
    }

    void rowsByCategoryAndMn() {
        const QList<PriceListRow> rows = priceListRows(*m_db);
        QStringList seen;
        for (const PriceListRow& r : rows) seen << r.categoryName + u':' + r.matnum;
        // The empty category still gives one row, with an empty matnum ("فارغ:"), and materials 99
        // and 98 give none.
        QCOMPARE(seen, (QStringList{u"دهانات:10"_qs, u"عدد:21"_qs, u"عدد:20"_qs, u"فارغ:"_qs}));
        // rows[2] is material 20. Prices lists price1..price3 and then salp..salp3, so 240 is its
        // third price and 281.5 its third sale price.
        QCOMPARE(rows[2].salp3, 281.5);
        QCOMPARE(rows[2].price3, 240.0);
    }

    // The third unit's prices stand under "الوحدة الثالثة", in the category's group.
    void reportPdf() {
        const QString pdf = m_dir.filePath(QStringLiteral("list.pdf"));
        QString error;
        QVERIFY2(print::writePdf(priceListReport(priceListRows(*m_db)), pdf, &error), qPrintable(error));
        const QStringList lines = pdfLines(pdf);
        const QString all = lines.join(u'\n');
        QVERIFY(all.contains(price_list_text::title()));
        // Comparing with the blanks removed lets the empty category's name match however the
        // extracted line spaces it.
        QVERIFY2(QString(all).remove(u' ').contains(QStringLiteral("فارغ")), qPrintable(all));  // a category without materials
        const qsizetype units = lines.indexOf(QRegularExpression(QStringLiteral(".*الوحدة الثالثة.*")));
        QVERIFY(units >= 0);
        // Read left to right, the third unit's pair comes first on the line of units and
        // on the material's line.
        QVERIFY(lines[units].startsWith(QStringLiteral("الوحدة الثالثة")));
        // The line reads material 20 right to left: salp3 281.5, price3 240, salp2 70, price2 60,
        // salp 12, price1 10.
        const qsizetype row = lines.indexOf(QRegularExpression(QStringLiteral("^281.5 240 70 60 12 10 .*")));
        QVERIFY2(row > units, qPrintable(all));
    }

    // Every row reaches the workbook (no cap), the headings in row 4, data from row 5.
    void workbook() {
        QList<PriceListRow> rows = priceListRows(*m_db);
        const PriceListRow model = rows[1];
        // Each copy of rows[1] (category "عدد", material 21) is inserted at index 2, ahead of the
        // one before it. rows ends as 10, 21, copies 2499 down to 0, 20, and the empty category,
        // which is 2504 rows.
        for (int i = 0; i < 2500; ++i) {
            PriceListRow r = model;
            r.matname = QStringLiteral("مادة %1").arg(i);
            r.price1 = i;
            rows.insert(2, r);
        }
        const print::GridRows grid = priceListGrid(rows);
        // 2 + 3 + 2503 = 2508 grid rows. The empty category counts once, as a category row rather
        // than a material, hence the -1.
        QCOMPARE(grid.size(), 2 + 3 + rows.size() - 1);  // headings, the empty row, 3 categories, materials
        const QString path = m_dir.filePath(QStringLiteral("PriceMat.xlsx"));
        QVERIFY(print::writeWorkbook(grid, print::WorkbookVariant::StoresIssue, path));
        const QMap<QString, QString> cells = sheetCells(path);
        QCOMPARE(cells.value(QStringLiteral("A4")), QStringLiteral("اسم المادة"));
        QCOMPARE(cells.value(QStringLiteral("G4")), QStringLiteral("وحدة3مبيع"));
        QCOMPARE(cells.value(QStringLiteral("A5")), QStringLiteral("دهانات"));
        QCOMPARE(cells.value(QStringLiteral("A6")), QStringLiteral("مادة 10"));
        // Column C holds salp: material 10 was added with a sale price of 7.25. Column B is
        // price1, and F and G are price3 and salp3.
        QCOMPARE(cells.value(QStringLiteral("C6")), QStringLiteral("7.25"));
        // With 2508 grid rows, the last sheet row is 2510.
        const int last = int(grid.size()) + 2;  // grid row r goes to sheet row r + 3
        QCOMPARE(cells.value(QStringLiteral("A%1").arg(last)), QStringLiteral("فارغ"));
        QCOMPARE(cells.value(QStringLiteral("A%1").arg(last - 1)), QStringLiteral("مادة 20"));
        QCOMPARE(cells.value(QStringLiteral("F%1").arg(last - 1)), QStringLiteral("240"));
        QCOMPARE(cells.value(QStringLiteral("G%1").arg(last - 1)), QStringLiteral("281.5"));
        QCOMPARE(cells.value(QStringLiteral("A%1").arg(last - 2)), QStringLiteral("مادة 0"));
        // Sheet row 5 is the first category, 6 is material 10, 7 is the category header for 21, 20
        // and the copies, 8 is material 21, and row 9 is the copy with price1 2499.
        QCOMPARE(cells.value(QStringLiteral("B9")), QStringLiteral("2499"));  // the last added, after 21
    }
};

QTEST_MAIN(TestPriceList)
#include "tst_pricelist.moc"
