// The banded report engine without a database: layout, pagination, totals, page sizes,
// right-to-left order, and the PDF text read back.
#include "PdfText.h"
#include "print/PrintFormat.h"
#include "print/ReportLayout.h"
#include "print/ReportRenderer.h"

#include <QFontMetricsF>
#include <QPdfWriter>
#include <QTemporaryDir>

using namespace tavrix::print;
using namespace tavrix::test;

Q_DECLARE_METATYPE(tavrix::print::Paper)

namespace {

QString pdfOf(const Report& report, const QString& name) {
    static QTemporaryDir dir;
    const QString file = dir.filePath(name + QStringLiteral(".pdf"));
    if (!writePdf(report, file)) return {};
    if (!qEnvironmentVariableIsEmpty("TAVRIX_KEEP_PDF")) QFile::copy(file, QDir(qEnvironmentVariable("TAVRIX_KEEP_PDF")).filePath(name + QStringLiteral(".pdf")));
    return file;
}

// Depots with materials: a grouped report with a per-group and a grand total.
Report stockReport(int groups, int rowsPerGroup) {
    Report r;
    r.title = QStringLiteral("تقرير الكميات");
    r.header.append(textLine(QStringLiteral("تقرير الكميات"), Style::title()));
    r.printedAt = QDateTime(QDate(2026, 5, 4), QTime(9, 8, 7));
    r.headingsInGroups = true;
    r.columns = {{QStringLiteral("م"), 0.5, Align::Center, Column::Counter::Group},
                 {QStringLiteral("اسم المادة"), 3},
                 {QStringLiteral("الكمية"), 1, Align::Center}};
    r.totals = {{QStringLiteral("depot"), 2, false, true}, {QStringLiteral("all"), 2}};
    for (int g = 0; g < groups; ++g) {
        Group group;
        group.heading.append(textLine(QStringLiteral("مستودع %1").arg(g + 1), Style::label()));
        for (int i = 0; i < rowsPerGroup; ++i)
            group.rows.append({{QVariant(), QStringLiteral("مادة %1").arg(100 * (g + 1) + i + 1), double(i + 1)}});
        group.footer.append(Line{Cell(QStringLiteral("مجموع المستودع"), 1, Style::label()),
                                 Cell::totalOf(QStringLiteral("depot"))});
        r.groups.append(group);
    }
    r.summary.append(Line{Cell(QStringLiteral("المجموع الكلي"), 1, Style::label()),
                          Cell::totalOf(QStringLiteral("all"))});
    return r;
}

int countLinesWith(const QStringList& lines, const QString& needle) {
    int n = 0;
    for (const QString& l : lines) n += l.contains(needle) ? 1 : 0;
    return n;
}

}  // namespace

class TestReportEngine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readableNumbers_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("binary noise") << 0.1 + 0.2 << "0.3";
        QTest::newRow("converted amount") << 132.6 * 1500 << "198900";
        QTest::newRow("negative") << -2.5 << "-2.5";
        QTest::newRow("large") << 12345678.0 << "12345678";
        QTest::newRow("thousandths") << 1234567.891 << "1234567.891";
        QTest::newRow("third") << 1.0 / 3 << "0.333333333333333";
        QTest::newRow("negative zero") << -0.0 << "0";
    }
    void readableNumbers() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(readableNumber(value), text);
    }

    // Each page repeats the page header (title, box, date and time) and the column
    // headings of the group that goes on; rows keep their order over the pages.
    void pageHeaderOnEveryPage() {
        const QString pdf = pdfOf(stockReport(3, 40), QStringLiteral("pages"));
        const int pages = pdfPageCount(pdf);
        QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
        QStringList materials;
        for (int p = 1; p <= pages; ++p) {
            const QStringList page = pdfPageLines(pdf, p);
            QCOMPARE(countLinesWith(page, QStringLiteral("تقرير الكميات")), 1);
            QVERIFY(!lineWith(page, QStringLiteral("Tavrix")).isEmpty());
            QVERIFY(!lineWith(page, QStringLiteral("QELM")).isEmpty());
            QVERIFY(!lineWith(page, QStringLiteral("2026-05-04")).isEmpty());
            QVERIFY(!lineWith(page, QStringLiteral("09:08:07")).isEmpty());
            QVERIFY(!lineWith(page, QStringLiteral("اسم المادة")).isEmpty());
            // "n / N" at the foot (pdftotext may drop the blanks around the stroke).
            QVERIFY(QString(page.last()).remove(u' ') == QStringLiteral("%1/%2").arg(p).arg(pages));
            for (const QString& l : page)
                if (l.contains(QStringLiteral("مادة ")) && !l.contains(QStringLiteral("اسم المادة"))) materials << l;
        }
        QCOMPARE(materials.size(), 120);
        for (int i = 0; i < 120; ++i) {
            const QString name = QString::number(100 * (i / 40 + 1) + i % 40 + 1);
            QVERIFY2(wordsOf(materials[i]).contains(name), qPrintable(materials[i] + u" / " + name));
            // The running number starts again in every depot.
            QVERIFY(wordsOf(materials[i]).contains(QString::number(i % 40 + 1)));
        }
    }

    // Totals start from 0 at every print: printing the same report twice gives the
    // same totals; the depot's total starts again in each depot.
    void runningTotalsStartFromZeroAtEveryPrint() {
        const Report report = stockReport(2, 4);
        for (int print = 1; print <= 2; ++print) {
            const QStringList text = pdfLines(pdfOf(report, QStringLiteral("totals%1").arg(print)));
            QCOMPARE(countLinesWith(text, QStringLiteral("مجموع المستودع")), 2);
            for (const QString& l : text)
                if (l.contains(QStringLiteral("مجموع المستودع"))) QVERIFY2(wordsOf(l).contains(QStringLiteral("10")), qPrintable(l));
            QVERIFY(wordsOf(lineWith(text, QStringLiteral("المجموع الكلي"))).contains(QStringLiteral("20")));
        }
    }

    // A group without rows prints its heading, and its column headings only when the
    // report does not hide them.
    void headingsOfEmptyGroups_data() {
        QTest::addColumn<bool>("hide");
        QTest::addColumn<int>("headings");
        QTest::newRow("hidden") << true << 1;
        QTest::newRow("shown") << false << 2;
    }
    void headingsOfEmptyGroups() {
        QFETCH(bool, hide);
        QFETCH(int, headings);
        Report report = stockReport(2, 3);
        report.groups[1].rows.clear();
        report.hideHeadingsOfEmptyGroups = hide;
        const QStringList text = pdfLines(pdfOf(report, QStringLiteral("empty%1").arg(hide)));
        QVERIFY(!lineWith(text, QStringLiteral("مستودع 2")).isEmpty());
        QCOMPARE(countLinesWith(text, QStringLiteral("اسم المادة")), headings);
    }

    // Long texts wrap inside their cells; every cell stays on the page, the first
    // column at the right edge (right to left), numbers read left to right.
    void wrapsInsideColumnsRightToLeft() {
        Report report;
        report.brandBox = false;
        report.columns = {{QStringLiteral("البيان"), 1}, {QStringLiteral("القيمة"), 1, Align::Center}};
        const QString longText = QStringLiteral("نص طويل جدا ").repeated(30).trimmed();
        report.rows().append({{longText, -2.5}});
        report.rows().append({{QStringLiteral("قصير"), 1500.0}});
        QPdfWriter device(QStringLiteral("/dev/null"));
        device.setResolution(300);
        device.setPageLayout(report.page.pageLayout());
        const LaidOutReport laid = layOutReport(report, device, device.width(), device.height());
        QCOMPARE(laid.pages.size(), 1);
        const QList<PlacedBlock>& blocks = laid.pages.first().blocks;
        QCOMPARE(blocks.size(), 3);  // headings, two rows
        const PlacedText& wrapped = blocks[1].block.items[0];
        const PlacedText& shortCell = blocks[2].block.items[0];
        QVERIFY(wrapped.textRect.height() > 3 * shortCell.textRect.height());
        QCOMPARE(wrapped.rect.right(), qreal(device.width()));  // first column on the right
        QVERIFY(blocks[1].block.items[1].rect.right() <= wrapped.rect.left());
        for (const PlacedBlock& b : blocks)
            for (const PlacedText& t : b.block.items)
                QVERIFY(t.rect.left() >= 0 && t.rect.right() <= device.width() + 0.01);
        QCOMPARE(wrapped.option.textDirection(), Qt::RightToLeft);
        QCOMPARE(blocks[1].block.items[1].option.textDirection(), Qt::LeftToRight);

        const QStringList text = pdfLines(pdfOf(report, QStringLiteral("wrap")));
        QVERIFY(!lineWith(text, QStringLiteral("-2.5")).isEmpty());
        QCOMPARE(text.join(u' ').count(QStringLiteral("طويل")), 30);
    }

    // Figures never break over two lines: the columns are sized from their content, the
    // name column wraps in what is left, and on a narrow roll the figures' font steps
    // down. Read back from the layout (one line per figure, inside its cell) and from
    // the PDF (every figure whole).
    void figuresNeverWrap_data() {
        QTest::addColumn<Paper>("page");
        QTest::addColumn<int>("smaller");  // the figures' font steps down: 0 no, 1 yes, -1 either
        QTest::newRow("A4") << Paper::a4Portrait() << 0;
        QTest::newRow("A4/2") << Paper::a4Half() << 0;
        QTest::newRow("80 mm roll") << Paper::receiptRoll(80) << -1;
        QTest::newRow("58 mm roll") << Paper::receiptRoll(58) << 1;
    }
    void figuresNeverWrap() {
        QFETCH(Paper, page);
        QFETCH(int, smaller);
        Report report;
        report.page = page;
        report.brandBox = false;
        report.columns = {{QStringLiteral("اسم المادة"), 2.3},
                          {QStringLiteral("الكمية"), 0.9, Align::Center},
                          {QStringLiteral("افرادي"), 1.1, Align::Center},
                          {QStringLiteral("المجموع"), 1.3, Align::Center},
                          {QStringLiteral("الوحدة"), 1}};
        const QList<double> figures = {2036525, 12345678, 15432093.75, 987654.125};
        for (double f : figures)
            report.rows().append({{QStringLiteral("رز مصري حبة طويلة ممتاز وزن خمسة كيلو"), 1000.0, f, f * 3,
                                   QStringLiteral("كرتونة كبيرة")}});
        report.summary.append(Line{Cell(QStringLiteral("اجمالي الفاتورة"), 1, Style::label()),
                                   Cell(1234567890.125, 1, Style::label())});

        QPdfWriter device(QStringLiteral("/dev/null"));
        device.setResolution(300);
        device.setPageLayout(report.page.pageLayout(report.page.roll ? 1000 : 0));
        const LaidOutReport laid = layOutReport(report, device, device.width(), device.height());
        const qreal base = report.page.baseFontPt;
        bool stepped = false;
        int nameLines = 0;
        for (const LaidOutPage& p : laid.pages)
            for (const PlacedBlock& b : p.blocks)
                for (const PlacedText& t : b.block.items) {
                    if (t.text.isEmpty()) continue;
                    QVERIFY(t.rect.left() >= -0.01 && t.rect.right() <= device.width() + 0.01);
                    const QFontMetricsF metrics(t.font, &device);
                    const bool figure = t.text.front().isDigit();
                    if (figure) {
                        // One line, wide enough, never clipped.
                        QVERIFY2(t.textRect.height() < 1.5 * metrics.height(), qPrintable(t.text));
                        QVERIFY2(metrics.horizontalAdvance(t.text) <= t.textRect.width() + 0.5, qPrintable(t.text));
                        stepped = stepped || t.font.pointSizeF() < base - 0.01;
                    } else if (t.text.startsWith(QStringLiteral("رز"))) {
                        nameLines = std::max(nameLines, int(t.textRect.height() / metrics.height() + 0.5));
                    } else if (t.text == QStringLiteral("كرتونة كبيرة") && !report.page.roll) {
                        // A short text stays on one line where the page has room.
                        QVERIFY(t.textRect.height() < 1.5 * metrics.height());
                    }
                }
        if (smaller >= 0) QCOMPARE(stepped, smaller == 1);
        if (report.page.roll) QVERIFY(nameLines >= 2);  // the name takes what is left and wraps

        QStringList words;
        for (const QString& l : pdfLines(pdfOf(report, QStringLiteral("figures-") + QString::fromLatin1(QTest::currentDataTag()).replace(u'/', u'-'))))
            words += wordsOf(l);
        for (double f : figures) {
            QVERIFY2(words.contains(readableNumber(f)), qPrintable(readableNumber(f)));
            QVERIFY(words.contains(readableNumber(f * 3)));
        }
        QVERIFY(words.contains(QStringLiteral("1234567890.125")));
    }

    // Sub-detail rows without their own columns print in the detail's columns: the
    // value of a sub-row stands under the column it belongs to.
    void subRowsInTheDetailColumns() {
        Report report;
        report.brandBox = false;
        report.page = Paper::receiptRoll(80);
        report.columns = {{QStringLiteral("اسم المادة"), 2}, {QStringLiteral("المجموع"), 1, Align::Center}};
        report.totals = {{QStringLiteral("off"), 1, true}};
        report.rows().append({{QStringLiteral("سكر"), 30.0}, {{QStringLiteral("حسم 10 %"), -3.0}}});
        report.summary.append(Line{Cell(QStringLiteral("الحسومات")), Cell::totalOf(QStringLiteral("off"))});
        QPdfWriter device(QStringLiteral("/dev/null"));
        device.setResolution(300);
        device.setPageLayout(report.page.pageLayout(1000));
        const LaidOutReport laid = layOutReport(report, device, device.width(), device.height());
        const QList<PlacedBlock>& blocks = laid.pages.first().blocks;
        QVERIFY(blocks.size() >= 3);  // headings, the row, its sub-row
        const Block& row = blocks[1].block;
        const Block& sub = blocks[2].block;
        QCOMPARE(sub.items.size(), row.items.size());
        for (qsizetype i = 0; i < row.items.size(); ++i) QCOMPARE(sub.items[i].rect.left(), row.items[i].rect.left());
        QCOMPARE(sub.items[1].text, QStringLiteral("-3"));
        QVERIFY(wordsOf(lineWith(pdfLines(pdfOf(report, QStringLiteral("subrows"))), QStringLiteral("الحسومات")))
                    .contains(QStringLiteral("-3")));
    }

    void pageSizes_data() {
        QTest::addColumn<Paper>("page");
        QTest::addColumn<QSizeF>("size");
        QTest::newRow("A4 portrait") << Paper::a4Portrait() << QSizeF(210, 297);
        QTest::newRow("A4 landscape") << Paper::a4Landscape() << QSizeF(297, 210);
        QTest::newRow("A4/2") << Paper::a4Half() << QSizeF(210, 150);
        QTest::newRow("envelope No. 9") << Paper::envelope9() << QSizeF(98.43, 225.4);
    }
    void pageSizes() {
        QFETCH(Paper, page);
        QFETCH(QSizeF, size);
        Report report = stockReport(1, 3);
        report.page = page;
        const QString pdf = pdfOf(report, QStringLiteral("size"));
        const QSizeF got = pdfPageSizeMm(pdf, 1);
        QVERIFY2(qAbs(got.width() - size.width()) < 0.6 && qAbs(got.height() - size.height()) < 0.6,
                 qPrintable(QStringLiteral("%1 x %2").arg(got.width()).arg(got.height())));
        QVERIFY(!lineWith(pdfLines(pdf), QStringLiteral("مادة 103")).isEmpty());
    }

    // A roll is as long as what it prints.
    void rollGrowsWithItsContent() {
        Report small = stockReport(1, 2), large = stockReport(1, 50);
        small.page = large.page = Paper::receiptRoll(80);
        const QString a = pdfOf(small, QStringLiteral("roll-small")), b = pdfOf(large, QStringLiteral("roll-large"));
        QCOMPARE(pdfPageCount(b), 1);
        QVERIFY(qAbs(pdfPageSizeMm(a, 1).width() - 80) < 0.5);
        QVERIFY(pdfPageSizeMm(b, 1).height() > pdfPageSizeMm(a, 1).height() + 100);
        QVERIFY(!lineWith(pdfLines(b), QStringLiteral("مادة 150")).isEmpty());
    }

    // Sub-detail rows follow their row, indented from the right, under their headings.
    void subDetail() {
        Report report;
        report.columns = {{QStringLiteral("الفاتورة")}, {QStringLiteral("القيمة")}};
        report.subColumns = {{QStringLiteral("الدفعة")}, {QStringLiteral("المبلغ")}};
        report.totals = {{QStringLiteral("paid"), 1, true}};
        report.rows().append({{QStringLiteral("فاتورة 1"), 10.0}, {{QStringLiteral("دفعة أ"), 4.0}, {QStringLiteral("دفعة ب"), 5.0}}});
        report.rows().append({{QStringLiteral("فاتورة 2"), 20.0}, {}});
        report.summary.append(Line{Cell(QStringLiteral("المدفوع")), Cell::totalOf(QStringLiteral("paid"))});
        const QStringList text = pdfLines(pdfOf(report, QStringLiteral("sub")));
        const qsizetype first = text.indexOf(lineWith(text, QStringLiteral("فاتورة 1")));
        QVERIFY(first >= 0);
        QVERIFY(text.indexOf(lineWith(text, QStringLiteral("الدفعة"))) == first + 1);
        QVERIFY(text.indexOf(lineWith(text, QStringLiteral("دفعة أ"))) == first + 2);
        QVERIFY(text.indexOf(lineWith(text, QStringLiteral("فاتورة 2"))) > first + 2);
        QCOMPARE(countLinesWith(text, QStringLiteral("الدفعة")), 1);  // none under an invoice without payments
        QVERIFY(wordsOf(lineWith(text, QStringLiteral("المدفوع"))).contains(QStringLiteral("9")));
    }

    // A group that starts a section opens a new page (unless the page holds only its
    // header) and prints its rows in the section's own columns, under their headings.
    void sectionsOnTheirOwnPages_data() {
        QTest::addColumn<bool>("newPage");
        QTest::addColumn<int>("pages");
        QTest::newRow("new page") << true << 2;
        QTest::newRow("same page") << false << 1;
    }
    void sectionsOnTheirOwnPages() {
        QFETCH(bool, newPage);
        QFETCH(int, pages);
        Report report;
        report.headingsInGroups = true;
        report.columns = {{QStringLiteral("اسم القطعة"), 2}, {QStringLiteral("العدد"), 1, Align::Center}};
        report.otherColumns = {{{QStringLiteral("فني الصيانة"), 2},
                                {QStringLiteral("العمل"), 2},
                                {QStringLiteral("اجور"), 1, Align::Center}}};
        Group parts;
        parts.newPage = true;  // the first page holds only its header: no empty page
        parts.heading.append(textLine(QStringLiteral("القطع المستبدلة"), Style::label()));
        parts.rows.append({{QStringLiteral("بطارية"), 2.0}});
        Group works;
        works.newPage = newPage;
        works.columnSet = 0;
        works.heading.append(textLine(QStringLiteral("الاعمال المنجزة"), Style::label()));
        works.rows.append({{QStringLiteral("احمد"), QStringLiteral("تبديل شاشة"), 15.0}});
        report.groups = {parts, works};
        const QString pdf = pdfOf(report, QStringLiteral("sections"));
        QCOMPARE(pdfPageCount(pdf), pages);
        const QStringList last = pdfPageLines(pdf, pages);
        QVERIFY(!lineWith(last, QStringLiteral("فني الصيانة")).isEmpty());
        const QString work = lineWith(last, QStringLiteral("احمد"));
        QVERIFY(work.contains(QStringLiteral("تبديل شاشة")) && wordsOf(work).contains(QStringLiteral("15")));
        QVERIFY(!lineWith(pdfPageLines(pdf, 1), QStringLiteral("اسم القطعة")).isEmpty());
        QCOMPARE(lineWith(pdfPageLines(pdf, 1), QStringLiteral("فني الصيانة")).isEmpty(), newPage);
        // The works' columns are sized from the works: the wage stands in the third cell.
        QPdfWriter device(QStringLiteral("/dev/null"));
        device.setResolution(300);
        device.setPageLayout(report.page.pageLayout(1000));
        const LaidOutReport laid = layOutReport(report, device, device.width(), device.height());
        const Block& row = laid.pages.last().blocks.last().block;
        QCOMPARE(row.items.size(), 3);
        QCOMPARE(row.items[2].text, QStringLiteral("15"));
    }

    void pdfFiles() {
        QTemporaryDir dir;
        // A path whose parent is a file cannot be written, whoever runs the program.
        QFile blocker(dir.filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QString error;
        QVERIFY(!writePdf(stockReport(1, 1), dir.filePath(QStringLiteral("file/report.pdf")), &error));
        QVERIFY(!error.isEmpty());
        // An existing file is replaced.
        const QString path = dir.filePath(QStringLiteral("report.pdf"));
        QVERIFY(writePdf(stockReport(1, 1), path));
        Report other = stockReport(1, 1);
        other.groups[0].rows[0].values[1] = QStringLiteral("مادة بديلة");
        QVERIFY(writePdf(other, path));
        QVERIFY(!lineWith(pdfLines(path), QStringLiteral("مادة بديلة")).isEmpty());
        QVERIFY(pdfBytes(other).startsWith("%PDF"));
    }
};

QTEST_MAIN(TestReportEngine)
#include "tst_reportengine.moc"
