// The restaurant's reports (sold quantities, bills with their nets) against per-bill
// references, their printed forms read back, and the restaurant's settings.
#include "../print/PdfText.h"
#include "../trading/FailureTrigger.h"
#include "RestaurantFixture.h"
#include "core/TextFiles.h"
#include "core/UserError.h"
#include "print/ReportRenderer.h"
#include "restaurant/FoodReports.h"
#include "restaurant/RestaurantSettings.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace tavrix;
using namespace tavrix::restaurant;
using namespace tavrix::test;

namespace {

// Every ReportWorld bill is dated kDay except the closed one, dated the day after.
const QDate kDay(2026, 5, 4);

// Bills of every state on one day: 3 x 5 with discount 1 on an open table, 2 x 10
// take-away and posted, and a closed table of kebab and tea the day after.
struct ReportWorld : Restaurant {
    Guid open, away, closed;
    ReportWorld() {
        // Open bill on table 1: 3 x 5 - 1 = 14; take-away: 2 x 10 = 20, then posted by setting
        // IsTravel; closed bill on table 2: 4 x 1.25 + 3.5 = 8.5.
        open = bills.save(draft(1, {foodLine(kebab, 3, 5)}, 1)).guid;
        away = bills.save(draft(-1, {foodLine(hummus, 2, 10)})).guid;
        db.exec(QStringLiteral("UPDATE FoodAu00 SET IsTravel = 1 WHERE guid = ?"), {away});
        restaurant::FoodBillDraft d = draft(2, {foodLine(tea, 4, 1.25), foodLine(kebab, 1, 3.5)});
        d.date = kDay.addDays(1);
        closed = bills.save(d).guid;
        // The bill just saved is the only open bill of table 2, so this closes exactly it.
        bills.closeTable(2);
    }
};

// The net of each bill as the old report read it: a query per bill.
double referenceNet(Database& db, const Guid& bill) {
    // COALESCE turns a bill without lines into a sum of 0 instead of NULL, so only its discount is
    // subtracted.
    return db.scalar(QStringLiteral("SELECT COALESCE(SUM(amount * price), 0) FROM FoodBu00 WHERE ParentGuid = ?"),
                     {bill}).toDouble() -
           db.scalar(QStringLiteral("SELECT DisAmount FROM FoodAu00 WHERE guid = ?"), {bill}).toDouble();
}

bool anyLineHas(const QStringList& lines, const QString& text) {
    for (const QString& l : lines)
        if (l.contains(text)) return true;
    return false;
}

}  // namespace

class TestFoodReports : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase() {
        TAVRIX_REQUIRE_ENGINE();
        QVERIFY(m_dir.isValid());
    }

    void billNets() {
        ReportWorld w;
        // On kDay only the open and take-away bills fall in range, 14 + 20 = 34; they come by date
        // and number, so the open bill, saved first, is index 0.
        const FoodBillsData one = foodBillsReport(w.db, kDay, kDay);
        QCOMPARE(one.bills.size(), 2);
        QCOMPARE(one.bills[0].guid, w.open);
        QCOMPARE(one.bills[0].net, 14.0);
        QCOMPARE(one.bills[0].table, 1);
        QCOMPARE(one.bills[1].net, 20.0);
        QCOMPARE(one.bills[1].table, -1);
        QCOMPARE(one.totalSales, 34.0);
        QCOMPARE(one.bills[1].lines.size(), 1);
        QCOMPARE(one.bills[1].lines[0].name, QStringLiteral("حمص بطحينة"));
        QCOMPARE(one.bills[1].lines[0].total(), 20.0);

        // With the next day included the closed bill comes third, after the two of kDay, its lines
        // numbered 1 and 2 in saved order.
        const FoodBillsData both = foodBillsReport(w.db, kDay, kDay.addDays(1));
        QCOMPARE(both.bills.size(), 3);
        double total = 0;
        for (const FoodReportBill& b : both.bills) {
            QCOMPARE(b.net, referenceNet(w.db, b.guid));
            total += b.net;
        }
        QCOMPARE(both.totalSales, total);
        QCOMPARE(both.bills[2].lines[0].serial, 1);
        QCOMPARE(both.bills[2].lines[1].serial, 2);
        QCOMPARE(both.bills[2].lines[1].material, w.kebab);
        QVERIFY(foodBillsReport(w.db, kDay.addDays(2), kDay.addDays(9)).bills.isEmpty());
    }

    // Few bills of many (read by their keys) and most of them (one pass over the
    // lines) give the same nets as the per-bill query.
    void manyBillsAgainstReference() {
        Restaurant r;
        QList<Guid> dishes{r.kebab, r.hummus, r.tea};
        // Thirty bills over ten days: bill i has discount i % 4, i % 3 + 1 lines, quantities 1 + k
        // + i % 5 and price 0.5 x (i % 7). For i = 7: discount 3, hummus 3 and tea 4, both at
        // price 0, so the net is -3.
        for (int i = 0; i < 30; ++i) {
            restaurant::FoodBillDraft d = r.draft(-1, {}, i % 4);
            for (int k = 0; k <= i % 3; ++k) d.lines << foodLine(dishes[(i + k) % 3], 1 + k + i % 5, 0.5 * (i % 7));
            d.date = kDay.addDays(i % 10);
            r.bills.save(d);
        }
        // kDay alone holds bills 0, 10 and 20; the ten-day range holds all thirty.
        for (const auto& [from, to] : {std::pair{kDay, kDay}, std::pair{kDay, kDay.addDays(9)}}) {
            const FoodBillsData data = foodBillsReport(r.db, from, to);
            QVERIFY(!data.bills.isEmpty());
            for (const FoodReportBill& b : data.bills) QCOMPARE(b.net, referenceNet(r.db, b.guid));
            // Bills must come strictly ordered by date, then number.
            for (int i = 1; i < data.bills.size(); ++i)
                QVERIFY(std::pair(data.bills[i - 1].date, data.bills[i - 1].num) <
                        std::pair(data.bills[i].date, data.bills[i].num));
            // The quantities per dish agree with the bills' lines.
            double amounts = 0, lines = 0;
            // Both sums add the same quantities in different orders; exact equality holds because
            // every quantity here is a whole number.
            for (const FoodAmountRow& a : foodAmounts(r.db, from, to).rows) amounts += a.amount;
            for (const FoodReportBill& b : data.bills)
                for (const FoodReportLine& l : b.lines) lines += l.amount;
            QCOMPARE(amounts, lines);
        }
    }

    // A bill whose customer is gone is listed, with an empty name, and counts.
    void goneCustomerListed() {
        ReportWorld w;
        w.db.exec(QStringLiteral("DELETE FROM Customer00 WHERE guid = ?"), {w.customer});
        const FoodBillsData data = foodBillsReport(w.db, kDay, kDay);
        QCOMPARE(data.bills.size(), 2);
        // With the customer deleted, bills[0] keeps its place and net, and the total stays 34.
        QVERIFY(data.bills[0].customerName.isEmpty());
        QCOMPARE(data.totalSales, 34.0);
    }

    void soldAmounts() {
        ReportWorld w;
        const FoodAmountsData all = foodAmounts(w.db, kDay, kDay.addDays(1));
        QCOMPARE(all.rows.size(), 3);
        // By name: hummus, tea, kebab.
        QCOMPARE(all.rows[0].material, w.hummus);
        QCOMPARE(all.rows[0].amount, 2.0);
        QCOMPARE(all.rows[1].material, w.tea);
        QCOMPARE(all.rows[2].material, w.kebab);
        QCOMPARE(all.rows[2].amount, 4.0);  // open and closed bills alike
        // Filtered to kebab on kDay only the open bill's 3 counts; tea is sold only the next day,
        // so its kDay list is empty.
        const FoodAmountsData kebab = foodAmounts(w.db, kDay, kDay, w.kebab);
        QCOMPARE(kebab.rows.size(), 1);
        QCOMPARE(kebab.rows[0].amount, 3.0);
        QVERIFY(foodAmounts(w.db, kDay, kDay, w.tea).rows.isEmpty());
    }

    void printedForms() {
        ReportWorld w;
        const QString bills = m_dir.filePath(QStringLiteral("bills.pdf"));
        const QString amounts = m_dir.filePath(QStringLiteral("amounts.pdf"));
        // Both reports are rendered to PDF and read back as text lines; each check prints the
        // wanted text and all lines on failure.
        QVERIFY(print::writePdf(foodBillsPrint(foodBillsReport(w.db, kDay, kDay)), bills));
        QVERIFY(print::writePdf(foodAmountsPrint(foodAmounts(w.db, kDay, kDay.addDays(1))), amounts));
        const QStringList b = pdfLines(bills);
        // 34 and 14 are the day's total sales and the open bill's net from ReportWorld.
        for (const QString& text : {QStringLiteral("الفواتير"), QStringLiteral("اجمالي المبيعات"),
                                    QStringLiteral("صافي الفاتورة"), QStringLiteral("مبيع مباشر"),
                                    QStringLiteral("الطاولة رقم"), QStringLiteral("كباب حلبي"),
                                    QStringLiteral("حمص بطحينة"), QStringLiteral("34"), QStringLiteral("14")})
            QVERIFY2(anyLineHas(b, text), qPrintable(text + u'\n' + b.join(u'\n')));
        const QStringList a = pdfLines(amounts);
        for (const QString& text : {QStringLiteral("الكميات المباعة من المواد"), QStringLiteral("اسم المادة"),
                                    QStringLiteral("الكمية"), QStringLiteral("شاي")})
            QVERIFY2(anyLineHas(a, text), qPrintable(text + u'\n' + a.join(u'\n')));
    }

    // Printers 2, 0, 1 are written as the six lines; a Printers.txt already there is the
    // same file.
    void settingsSaved() {
        Restaurant r;
        const ProgramHome& home = r.shop.home();
        // A one-line Printers.txt already exists; the save must overwrite it, so the lowercase
        // lookup through homeFileNoCase finds the same file and the directory holds one printers
        // file of any case.
        QVERIFY(writeTextLines(home.filePath(QStringLiteral("Printers.txt")), {QStringLiteral("old")}));
        // Tables 25, the tea as profit material, and printers 2, 0, 1 written as the pairs p1 to
        // p3.
        saveRestaurantSettings(r.db, home, QStringLiteral("25"), r.tea, {2, 0, 1});
        QCOMPARE(readTextLines(homeFileNoCase(home, QStringLiteral("printers.txt"))),
                 (QStringList{"p1", "2", "p2", "0", "p3", "1"}));
        QCOMPARE(QDir(home.dir()).entryList({QStringLiteral("*.txt")}, QDir::Files).filter(
                     QStringLiteral("printers"), Qt::CaseInsensitive).size(),
                 1);
        const RestaurantSettings s = readRestaurantSettings(r.db, home);
        QCOMPARE(s.tables, 25);
        QCOMPARE(s.profitMaterial, r.tea);
        QCOMPARE(s.profitName, QStringLiteral("شاي"));
        QCOMPARE(s.printers.first, 2);
        QCOMPARE(s.printers.third, 1);
        // Saving 0 tables and Guid::zero() reads back a profit material for which isZero holds.
        saveRestaurantSettings(r.db, home, QStringLiteral("0"), Guid::zero(), {0, 0, 0});
        QVERIFY(readRestaurantSettings(r.db, home).profitMaterial.isZero());
    }

    void settingsRefused_data() {
        QTest::addColumn<QString>("tables");
        QTest::addColumn<bool>("badMaterial");
        QTest::addColumn<QString>("message");
        // All five table texts fail with the same badTables message: empty, not a number, a
        // fraction, 1000 and -1. Only a dish guid that no material carries gives unknownMaterial.
        const QString tables = settings_text::badTables();
        QTest::newRow("empty") << "" << false << tables;
        QTest::newRow("not a number") << "abc" << false << tables;
        QTest::newRow("fraction") << "2.5" << false << tables;
        QTest::newRow("too many") << "1000" << false << tables;
        QTest::newRow("negative") << "-1" << false << tables;
        QTest::newRow("material gone") << "5" << true << settings_text::unknownMaterial();
    }
    void settingsRefused() {
        QFETCH(QString, tables);
        QFETCH(bool, badMaterial);
        QFETCH(QString, message);
        Restaurant r;
        // NumTables and winingsAcountGuid must read the same after the refusal.
        const QStringList before = tableRows(r.db, {QStringLiteral("SELECT NumTables, winingsAcountGuid FROM Option_Table")});
        try {
            saveRestaurantSettings(r.db, r.shop.home(), tables, badMaterial ? Guid::reserved(99) : Guid::zero(), {1, 1, 1});
            QFAIL("the settings were saved");
        } catch (const UserError& e) {
            QCOMPARE(e.message(), message);
        }
        QCOMPARE(tableRows(r.db, {QStringLiteral("SELECT NumTables, winingsAcountGuid FROM Option_Table")}), before);
        // The refused save leaves no printers.txt behind, so the printers {1, 1, 1} were not
        // written.
        QVERIFY(!QFile::exists(r.shop.home().filePath(QStringLiteral("printers.txt"))));
        // A missing printers.txt reads as printers 0.
        QCOMPARE(readRestaurantSettings(r.db, r.shop.home()).printers.second, 0);
    }
};

QTEST_MAIN(TestFoodReports)
#include "tst_foodreports.moc"
