// "Printer.txt": what the invoice printing and the print settings window read from it.
#include "core/ProgramHome.h"
#include "core/TextFiles.h"
#include "print/PrintSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tavrix;
using namespace tavrix::print;

Q_DECLARE_METATYPE(tavrix::print::InvoiceLayout)

class TestPrintSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // One reading for the invoice printing and the window: line 1 for typef 0, line 2
    // for typef 1; 0 numbered lines, 1 receipt, 2 full page. A missing file, line or
    // index falls back to what the window shows without a file: numbered lines for
    // purchases, the receipt for sales.
    void layoutBySide_data() {
        QTest::addColumn<QStringList>("file");  // {"<missing>"} for no file
        QTest::addColumn<InvoiceLayout>("purchases");
        QTest::addColumn<InvoiceLayout>("sales");
        using L = InvoiceLayout;
        QTest::newRow("no file") << QStringList{QStringLiteral("<missing>")} << L::NumberedLines << L::Receipt;
        QTest::newRow("empty file") << QStringList{} << L::NumberedLines << L::Receipt;
        QTest::newRow("receipts and full pages") << QStringList{"1", "2"} << L::Receipt << L::FullPage;
        QTest::newRow("full pages and receipts") << QStringList{"2", "1"} << L::FullPage << L::Receipt;
        QTest::newRow("both full pages") << QStringList{"2", "2"} << L::FullPage << L::FullPage;
        QTest::newRow("numbered for both") << QStringList{"0", "0"} << L::NumberedLines << L::NumberedLines;
        QTest::newRow("one line") << QStringList{"2"} << L::FullPage << L::Receipt;
        QTest::newRow("blanks around") << QStringList{" 1 ", "2\r"} << L::Receipt << L::FullPage;
        QTest::newRow("no numbers") << QStringList{"x", "7"} << L::NumberedLines << L::Receipt;
        QTest::newRow("out of range") << QStringList{"5", "-1"} << L::NumberedLines << L::Receipt;
    }
    void layoutBySide() {
        QFETCH(QStringList, file);
        QFETCH(InvoiceLayout, purchases);
        QFETCH(InvoiceLayout, sales);
        QTemporaryDir dir;
        const ProgramHome home(dir.path());
        if (file != QStringList{QStringLiteral("<missing>")})
            QVERIFY(writeTextLines(home.filePath(QStringLiteral("Printer.txt")), file));
        QCOMPARE(invoiceLayoutFor(home, 0), purchases);
        QCOMPARE(invoiceLayoutFor(home, 1), sales);
        // The window shows what printing uses.
        const PrinterChoice choice = readPrinterChoice(home);
        QCOMPARE(choice.purchases, int(purchases));
        QCOMPARE(choice.sales, int(sales));
    }

    // Saving writes the two indexes as the two lines, replacing the file; a file
    // written by hand as "printer.txt" is found and replaced under its own name.
    void saving() {
        QTemporaryDir dir;
        const ProgramHome home(dir.path());
        QVERIFY(writePrinterChoice(home, {2, 2}));
        QCOMPARE(readTextLines(home.filePath(QStringLiteral("Printer.txt"))), (QStringList{"2", "2"}));
        QFile::remove(home.filePath(QStringLiteral("Printer.txt")));
        QVERIFY(writeTextLines(home.filePath(QStringLiteral("printer.txt")), {"1", "2"}));
        QCOMPARE(invoiceLayoutFor(home, 0), InvoiceLayout::Receipt);
        QVERIFY(writePrinterChoice(home, {0, 1}));
        QCOMPARE(readTextLines(home.filePath(QStringLiteral("printer.txt"))), (QStringList{"0", "1"}));
        QVERIFY(!QFile::exists(home.filePath(QStringLiteral("Printer.txt"))));
    }
};

QTEST_GUILESS_MAIN(TestPrintSettings)
#include "tst_printsettings.moc"
