// Grid-to-workbook export: the written .xlsx read back (unzip and its XML parts).
#include "print/Workbook.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using namespace tavrix::print;

Q_DECLARE_METATYPE(tavrix::print::WorkbookVariant)

using CellMap = QMap<QString, QString>;

namespace {

QByteArray zipPart(const QString& xlsx, const QString& part) {
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, part});
    p.waitForFinished(30000);
    return p.readAllStandardOutput();
}

// The workbook as its reader sees it: the sheet names, and the text of every cell by
// its address ("D2").
struct Xlsx {
    QStringList sheets;
    QMap<QString, QString> cells;
};

Xlsx readXlsx(const QString& path) {
    Xlsx book;
    QXmlStreamReader wb(zipPart(path, QStringLiteral("xl/workbook.xml")));
    while (!wb.atEnd())
        if (wb.readNext() == QXmlStreamReader::StartElement && wb.name() == u"sheet")
            book.sheets << wb.attributes().value(QStringLiteral("name")).toString();

    QStringList shared;
    QXmlStreamReader ss(zipPart(path, QStringLiteral("xl/sharedStrings.xml")));
    while (!ss.atEnd()) {
        ss.readNext();
        if (ss.isStartElement() && ss.name() == u"si") shared << QString();
        if (ss.isStartElement() && ss.name() == u"t") shared.last() += ss.readElementText();
    }

    QXmlStreamReader sheet(zipPart(path, QStringLiteral("xl/worksheets/sheet1.xml")));
    QString ref, type;
    while (!sheet.atEnd()) {
        sheet.readNext();
        if (sheet.isStartElement() && sheet.name() == u"c") {
            ref = sheet.attributes().value(QStringLiteral("r")).toString();
            type = sheet.attributes().value(QStringLiteral("t")).toString();
        } else if (sheet.isStartElement() && sheet.name() == u"v") {
            const QString v = sheet.readElementText();
            book.cells[ref] = type == u"s" ? shared.value(v.toInt()) : v;
        } else if (sheet.isStartElement() && sheet.name() == u"t" && type == u"inlineStr") {
            book.cells[ref] = sheet.readElementText();
        }
    }
    return book;
}

// A report grid as the windows hold it: headings in row 0, row numbers in column 0,
// an empty separator row 1, a row 3 without a number that must not be exported.
GridRows sampleGrid() {
    return {
        {QString(), QStringLiteral("المادة"), QStringLiteral("الكمية"), QStringLiteral("السعر")},
        {QString(), QStringLiteral("-----"), QString(), QString()},
        {QStringLiteral("1"), QStringLiteral(" سكر "), QStringLiteral("12"), QStringLiteral("1500.5")},
        {QString(), QStringLiteral("يتيم"), QStringLiteral("99"), QStringLiteral("99")},
        {QStringLiteral("2"), QStringLiteral("رز"), QStringLiteral("3"), QStringLiteral("0.25")},
    };
}

}  // namespace

class TestWorkbook : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void variants_data() {
        QTest::addColumn<WorkbookVariant>("variant");
        QTest::addColumn<CellMap>("cells");
        QTest::newRow("purchases / price list")
            << WorkbookVariant::StoresIssue
            << CellMap{{"D2", "STORES ISSUE SHEET"}, {"D3", "DUTY PAID ITEMS - CONSUMABLES"},
                                      {"A4", "المادة"}, {"B4", "الكمية"}, {"C4", "السعر"},
                                      {"A5", "سكر"}, {"B5", "12"}, {"C5", "1500.5"},
                                      {"A7", "رز"}, {"B7", "3"}, {"C7", "0.25"}};
        QTest::newRow("yearly sales")
            << WorkbookVariant::YearlySales
            << CellMap{{"D2", "STORES ISSUE SHEET"}, {"D3", "DUTY PAID ITEMS - CONSUMABLES"},
                                      {"B6", "1"}, {"C6", "سكر"}, {"D6", "12"}, {"E6", "1500.5"},
                                      {"B8", "2"}, {"C8", "رز"}, {"D8", "3"}, {"E8", "0.25"}};
        QTest::newRow("reorder list")
            << WorkbookVariant::ToOrder
            << CellMap{{"C2", "Inventory To Order"},
                                      {"A6", "1"}, {"B6", "سكر"}, {"C6", "12"}, {"D6", "1500.5"},
                                      {"A8", "2"}, {"B8", "رز"}, {"C8", "3"}, {"D8", "0.25"}};
    }
    // Every cell of the sheet, and nothing else (grid columns count from 0, sheet
    // columns from 1, so grid column 0 moved by 2 lands in B): a row with an empty column 0 stays out
    // although its other cells hold values; so do the headings of the two variants whose
    // headings row has an empty column 0.
    void variants() {
        QFETCH(WorkbookVariant, variant);
        QFETCH(CellMap, cells);
        QTemporaryDir dir;
        const QString path = dir.filePath(workbook::yearlySalesFile());
        QString error;
        QVERIFY2(writeWorkbook(sampleGrid(), variant, path, &error), qPrintable(error));
        const Xlsx book = readXlsx(path);
        QCOMPARE(book.sheets, QStringList{QStringLiteral("Data")});
        QCOMPARE(book.cells, cells);
    }

    // The cell list itself, row and column counted from 1.
    void cellAddresses() {
        const QList<SheetCell> cells = workbookCells({{QStringLiteral("x"), QStringLiteral("y")}},
                                                     WorkbookVariant::ToOrder);
        QCOMPARE(cells, (QList<SheetCell>{{2, 3, QStringLiteral("Inventory To Order")},
                                          {4, 1, QStringLiteral("x")},
                                          {4, 2, QStringLiteral("y")}}));
    }

    void fileNames() {
        QCOMPARE(workbook::purchasesFile(), QStringLiteral("MD_Delivering.xlsx"));
        QCOMPARE(workbook::priceListFile(), QStringLiteral("PriceMat.xlsx"));
        QCOMPARE(workbook::yearlySalesFile(), QStringLiteral("MD_Year.xlsx"));
        QCOMPARE(workbook::toOrderFile(), QStringLiteral("MD_Toorder.xlsx"));
    }

    void replacesAnExistingFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(workbook::toOrderFile());
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an old workbook");
        old.close();
        QVERIFY(writeWorkbook(sampleGrid(), WorkbookVariant::ToOrder, path));
        QCOMPARE(readXlsx(path).cells.value(QStringLiteral("B6")), QStringLiteral("سكر"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{workbook::toOrderFile()});
    }

    // A folder that cannot be written (here its "folder" is a regular file, which stops
    // root too): the write fails and an existing file elsewhere is untouched.
    void unwritableFolder() {
        QTemporaryDir dir;
        QFile blocker(dir.filePath(QStringLiteral("home")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QString error;
        QVERIFY(!writeWorkbook(sampleGrid(), WorkbookVariant::StoresIssue,
                               dir.filePath(QStringLiteral("home/MD_Delivering.xlsx")), &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(workbook::saveFailedMessage(), QStringLiteral("Error....Dont Save"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("home")});
    }
};

QTEST_GUILESS_MAIN(TestWorkbook)
#include "tst_workbook.moc"
