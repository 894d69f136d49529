// The printed food bill read back from its PDF: the customer's copy with names,
// quantities, prices and the net and without notes; the kitchen's with the notes and
// without prices or total; both on the 80 mm roll, from the stored bill.
#include "../print/PdfText.h"
#include "RestaurantFixture.h"
#include "print/ReportRenderer.h"
#include "restaurant/FoodBillPrint.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tavrix;
using namespace tavrix::restaurant;
using namespace tavrix::test;

namespace {

// Matches a substring on a single extracted line only, so text the layout wraps onto two lines is
// found only piece by piece; the kitchen checks below therefore look for two words of the long
// note separately.
bool anyLineHas(const QStringList& lines, const QString& text) {
    for (const QString& l : lines)
        if (l.contains(text)) return true;
    return false;
}

}  // namespace

class TestFoodBillPrint : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase() {
        TAVRIX_REQUIRE_ENGINE();
        QVERIFY(m_dir.isValid());
    }

    // Four runs cross a seated table (4) with take-away (-1), and the customer copy with the
    // kitchen copy; every run saves the same three-line bill with discount 1.
    void copies_data() {
        QTest::addColumn<int>("table");
        QTest::addColumn<bool>("customer");
        QTest::newRow("table, customer") << 4 << true;
        QTest::newRow("table, kitchen") << 4 << false;
        QTest::newRow("take-away, customer") << -1 << true;
        QTest::newRow("take-away, kitchen") << -1 << false;
    }
    void copies() {
        QFETCH(int, table);
        QFETCH(bool, customer);
        Restaurant r;
        const SavedFoodBill saved = r.bills.save(
            r.draft(table, {foodLine(r.kebab, 2, 3.5, QStringLiteral("بدون بصل")), foodLine(r.hummus, 1, 4),
                            foodLine(r.tea, 3, 1.25, QStringLiteral("سكر قليل جدا مع النعناع الطازج من فضلك"))},
                    1));
        // A line written by another workstation after the window showed the bill: the
        // print follows the stored bill.
        r.db.exec(QStringLiteral("UPDATE FoodBu00 SET amount = 4 WHERE matguid = ?"), {r.kebab});
        // The report is built from the bill's guid alone, so the amount 4 written straight into
        // FoodBu00 above must show instead of the saved 2.
        const std::optional<print::Report> report =
            foodBillReport(r.db, saved.guid, customer ? FoodBillCopy::Customer : FoodBillCopy::Kitchen);
        QVERIFY(report);
        // A file name per data row keeps the four PDFs apart in the shared temporary directory.
        const QString pdf = m_dir.filePath(QStringLiteral("bill%1%2.pdf").arg(table).arg(customer));
        QString error;
        QVERIFY2(print::writePdf(*report, pdf, &error), qPrintable(error));
        // The first page must be 80 mm wide, within half a millimetre.
        QVERIFY(qAbs(pdfPageSizeMm(pdf, 1).width() - 80) < 0.5);
        const QStringList lines = pdfLines(pdf);
        const QString all = lines.join(u'\n');
        QVERIFY2(anyLineHas(lines, QStringLiteral("زبون المطعم")), qPrintable(all));
        QVERIFY(anyLineHas(lines, QStringLiteral("اسم الزبون")));
        QVERIFY(anyLineHas(lines, QStringLiteral("2026-05-04")));
        QVERIFY(anyLineHas(lines, QStringLiteral("رقم الفاتورة")));
        // Table 4 prints its table number, while -1 prints the take-away label instead.
        QVERIFY(anyLineHas(lines, table > 0 ? QStringLiteral("الطاولة رقم 4") : QStringLiteral("مبيع مباشر")));
        QVERIFY(anyLineHas(lines, QStringLiteral("كباب حلبي")));
        QVERIFY(anyLineHas(lines, QStringLiteral("حمص بطحينة")));
        QVERIFY(anyLineHas(lines, QStringLiteral("الكمية")));
        if (customer) {
            QVERIFY(anyLineHas(lines, QStringLiteral("السعر")));
            QVERIFY(anyLineHas(lines, QStringLiteral("3.5")));
            QVERIFY(anyLineHas(lines, QStringLiteral("1.25")));
            QVERIFY(anyLineHas(lines, QStringLiteral("اجمالي الفاتورة")));
            // 4 x 3.5 + 4 + 3 x 1.25 - 1: the stored lines, not the window's.
            QVERIFY2(anyLineHas(lines, QStringLiteral("20.75")), qPrintable(all));
            QVERIFY(!anyLineHas(lines, QStringLiteral("ملاحظات")));
            QVERIFY(!anyLineHas(lines, QStringLiteral("بدون بصل")));
        } else {
            QVERIFY(anyLineHas(lines, QStringLiteral("ملاحظات")));
            QVERIFY(anyLineHas(lines, QStringLiteral("بدون بصل")));
            QVERIFY(anyLineHas(lines, QStringLiteral("النعناع")));  // a long note wraps, all of it printed
            QVERIFY(anyLineHas(lines, QStringLiteral("فضلك")));
            QVERIFY(!anyLineHas(lines, QStringLiteral("السعر")));
            QVERIFY(!anyLineHas(lines, QStringLiteral("اجمالي الفاتورة")));
            // 3.5 is the kebab's line price, so its absence shows the kitchen copy prints no price
            // column at all, not just no total.
            QVERIFY(!anyLineHas(lines, QStringLiteral("3.5")));
            QVERIFY(!anyLineHas(lines, QStringLiteral("20.75")));
        }
    }

    // A reserved guid that no saved bill carries yields an empty optional rather than a report.
    void missingBill() { Restaurant r; QVERIFY(!foodBillReport(r.db, Guid::reserved(5), FoodBillCopy::Customer)); }
};

QTEST_MAIN(TestFoodBillPrint)
#include "tst_foodbillprint.moc"
