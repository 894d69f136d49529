// The report windows offscreen: what showing resets, the messages of missing input,
// the grids, their sorting and export, and the reports the print buttons preview.
#include "../../reports/ReportShop.h"
#include "../catalogue/Answers.h"
#include "print/Workbook.h"
#include "support/Modal.h"
#include "support/TestShop.h"
#include "ui/core/WindowModes.h"
#include "ui/print/ReportPreview.h"
#include "ui/reports/MovementWindows.h"
#include "ui/reports/SalesWindows.h"
#include "ui/reports/StockWindows.h"
#include "ui/widgets/EditGrid.h"
#include "ui/widgets/LookupField.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>

using namespace tavrix;
using namespace tavrix::ui;
using test::ShopLine;

// Every slot shares one test shop and one session, built once in initTestCase with a purchase and
// a sale dated today, so the expected figures in the slots depend on that data. Exported workbooks
// are written into the session home, so the export slots remove their file first.
class TestReportWindows : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestShop> m_shop;
    // Points into m_shop. It is valid from initTestCase until cleanupTestCase resets the shop.
    Session* m_session = nullptr;
    test::ShopMaterial m_a, m_b;
    Guid m_depot, m_depot2;
    // The date both documents carry, and the date that showing a window is expected to put back
    // into its date fields.
    const QDate m_today = QDate::currentDate();

    // Aborts the whole run with qFatal when no child has that object name, so callers can
    // dereference the result without checking.
    template <class T>
    static T* child(QWidget* w, const char* name) {
        T* c = w->findChild<T*>(QLatin1String(name));
        if (!c) qFatal("no control %s", name);
        return c;
    }
    static void click(QWidget* w, const char* name) { QTest::mouseClick(child<QPushButton>(w, name), Qt::LeftButton); }
    // Builds the window with default WindowModes, passes it through test::shown, and returns it
    // owned by the caller.
    template <class W>
    std::unique_ptr<W> open() {
        return test::shown(std::make_unique<W>(*m_session, WindowModes{}));
    }
    // Reads the text of one cell from the model of the named EditGrid.
    static QString cell(QWidget* w, const char* grid, int row, int column) {
        return child<EditGrid>(w, grid)->gridModel()->text(row, column);
    }

private Q_SLOTS:
    void initTestCase() {
        TAVRIX_REQUIRE_ENGINE();
        m_shop = std::make_unique<test::TestShop>();
        m_session = &m_shop->session();
        // Writes the depots, parties, materials and documents straight into the session's
        // database.
        test::ReportShop s{*m_session->db};
        m_depot = s.depot(1);
        m_depot2 = s.depot(2);
        const Guid supplier = s.party(0, 1), customer = s.party(1, 2);
        m_a = s.material(1, {}, 2, 0, 40, 5);
        m_b = s.material(2, {}, 3, 0, 40, 5);
        // A purchase (type 0) from the supplier and a sale (type 1) to the customer, both in
        // m_depot, give each of the two materials one line in each document.
        s.document(0, supplier, m_today, 1, {ShopLine{m_a, 2, 2, 24, 0, m_depot}, ShopLine{m_b, 1, 30, 3, 0, m_depot}});
        s.document(1, customer, m_today, 2, {ShopLine{m_a, 1, 5, 3, 0, m_depot}, ShopLine{m_b, 2, 1, 40, 0, m_depot}});
    }
    // The session pointer dangles after this, so no slot may run later.
    void cleanupTestCase() { m_shop.reset(); }

    // Showing empties the lookups and sets the dates to today; the depot movement keeps its depot.
    void showResets() {
        auto w = open<TAmountsPrintForm>();
        child<LookupField>(w.get(), "TDepName")->setChoice(QStringLiteral("مستودع 1"), m_depot);
        // Hiding and then showing again is what runs the window's reset on show.
        w->hide();
        w->show();
        QVERIFY(child<LookupField>(w.get(), "TDepName")->guid().isNone());
        QVERIFY(child<LookupField>(w.get(), "TDepName")->text().isEmpty());

        // Unlike the amounts window, this one keeps its depot when shown again, while the material
        // and the FromD date are reset.
        auto m = open<TMovMat_Form>();
        child<LookupField>(m.get(), "TDepName")->setChoice(QStringLiteral("مستودع 1"), m_depot);
        child<LookupField>(m.get(), "MatName")->setChoice(QStringLiteral("مادة 1"), m_a.guid);
        child<QDateEdit>(m.get(), "FromD")->setDate(QDate(2020, 1, 1));
        m->hide();
        m->show();
        QCOMPARE(child<LookupField>(m.get(), "TDepName")->guid(), m_depot);
        QVERIFY(child<LookupField>(m.get(), "MatName")->guid().isNone());
        QCOMPARE(child<QDateEdit>(m.get(), "FromD")->date(), m_today);
    }

    // Each click with input missing gives exactly one message, naming the first missing field: the
    // item, then the year, then the depot. The final count of 3 shows nothing else was said.
    void missingInputMessages() {
        test::Answers answers;
        auto card = open<TMaterMovone>();
        click(card.get(), "TeButton1");
        QTRY_COMPARE(answers.lastMessage(), QStringLiteral("Enter Item Name"));
        auto year = open<TYearRepForm>();
        click(year.get(), "TeButton1");
        QTRY_COMPARE(answers.lastMessage(), QStringLiteral("ادخل العام"));
        QTest::keyClicks(child<QLineEdit>(year.get(), "TRYear"), QStringLiteral("20a26"));
        QCOMPARE(child<QLineEdit>(year.get(), "TRYear")->text(), QStringLiteral("2026"));  // digits only
        // With a year entered, the depot is now the first missing field.
        click(year.get(), "TeButton1");
        QTRY_COMPARE(answers.lastMessage(), QStringLiteral("ادخل المستودع"));
        QCOMPARE(answers.messages.size(), 3);
    }

    // report() returns something tested for presence before use. For material 1 the amounts report
    // has two groups, and the first group holds a single row whose column 2 is 19.
    void printedReports() {
        auto amounts = open<TAmountsPrintForm>();
        child<LookupField>(amounts.get(), "MatName")->setChoice(QStringLiteral("مادة 1"), m_a.guid);
        const auto report = amounts->report();
        QVERIFY(report);
        QCOMPARE(report->groups.size(), 2);
        QCOMPARE(report->groups[0].rows.size(), 1);
        QCOMPARE(report->groups[0].rows[0].values[2].toDouble(), 19.0);
        // The preview of a report with its rows saves them as a workbook too.
        {
            // Scoped to this block, so doneNotices counts only the workbook save below.
            test::Answers answers;
            ReportPreview preview(*m_session, *report);
            preview.setWorkbookTable({{{QStringLiteral("row"), QStringLiteral("quantity")},
                                       {QStringLiteral("line"), QStringLiteral("19")}},
                                      {1}});
            QVERIFY(preview.findChild<QAction*>(QStringLiteral("SaveXlsx")));
            const QString file = m_session->home.filePath(QStringLiteral("quantities.xlsx"));
            // Saving through the preview writes the file and raises one done notice.
            QVERIFY(preview.saveXlsx(file));
            QTRY_COMPARE(answers.doneNotices, 1);
            QVERIFY(QFile::exists(file));
        }
        auto card = open<TMaterMovone>();
        child<LookupField>(card.get(), "MatName")->setChoice(QStringLiteral("مادة 1"), m_a.guid);
        // Two rows, matching the two documents set up with material 1.
        const auto lines = card->report();
        QVERIFY(lines);
        QCOMPARE(lines->groups[0].rows.size(), 2);
        auto profit = open<TWininngs_Form>();
        // The profit window builds a report even with no input given.
        QVERIFY(profit->report());
    }

    // The preview paints a long report page by page under the wait cursor, its progress
    // following the pages, and gives the cursor back afterwards.
    void longPreviewShowsProgress() {
        auto amounts = open<TAmountsPrintForm>();
        auto report = amounts->report();
        QVERIFY(report);
        // Each copy starts with the group's rows, and five more appends make six times as many.
        // With one row per group, the 40 copies add 240 rows across 40 more groups.
        const print::Group group = report->groups[0];
        for (int i = 0; i < 40; ++i) {
            print::Group g = group;
            for (int r = 0; r < 5; ++r) g.rows += group.rows;
            report->groups << g;
        }
        ReportPreview preview(*m_session, *report);
        // Painting starts only once the preview is shown.
        QVERIFY(preview.pagesPainted() == 0);
        preview.show();
        QTRY_VERIFY(preview.pagesPainted() > 1);
        // By the time a second page is painted, the override cursor must already be released and
        // the progress dialog named ReportProgress gone.
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(preview.findChild<QProgressDialog*>(QStringLiteral("ReportProgress")) == nullptr);
        preview.close();
    }

    // The year field takes the current year and the depot is chosen, then TeButton1 fills MatStr.
    // Month columns start after the name column, so for May the figures sit in column 6.
    void yearlyGridAndExport() {
        test::Answers answers;
        auto w = open<TYearRepForm>();
        QTest::keyClicks(child<QLineEdit>(w.get(), "TRYear"), QString::number(m_today.year()));
        child<LookupField>(w.get(), "TDepName")->setChoice(QStringLiteral("1 - مستودع 1"), m_depot);
        click(w.get(), "TeButton1");
        const int month = m_today.month() + 1;
        QCOMPARE(cell(w.get(), "MatStr", 0, 1), QStringLiteral("مادة 1"));
        QCOMPARE(cell(w.get(), "MatStr", 0, month), QStringLiteral("5"));
        QCOMPARE(cell(w.get(), "MatStr", 1, month), QStringLiteral("12"));  // one box of 12
        // Column 15 holds the same 12 as the month column, since only this month has movement, and
        // column 14 stays hidden.
        QCOMPARE(cell(w.get(), "MatStr", 1, 15), QStringLiteral("12"));
        QVERIFY(child<EditGrid>(w.get(), "MatStr")->isColumnHidden(14));
        const QString file = m_session->home.filePath(print::workbook::yearlySalesFile());
        // Removing the file first means the exists check proves that this click wrote it.
        QFile::remove(file);
        click(w.get(), "TeButton2");
        QTRY_COMPARE(answers.doneNotices, 1);
        QVERIFY(QFile::exists(file));
    }

    // TeButton1 lists materials by quantity sold, highest first. TeButton4 and TeButton3 reorder
    // the same rows, putting material 1 and then material 2 back on top.
    void mostSoldSorting() {
        auto w = open<TMaxMovement_Form>();
        click(w.get(), "TeButton1");
        QCOMPARE(cell(w.get(), "stmat", 0, 1), QStringLiteral("مادة 2"));  // 12 sold
        QCOMPARE(cell(w.get(), "stmat", 0, 2), QStringLiteral("12"));
        QCOMPARE(cell(w.get(), "stmat", 1, 1), QStringLiteral("مادة 1"));
        QVERIFY(cell(w.get(), "stmat", 2, 1).isEmpty());  // the empty row after the list
        click(w.get(), "TeButton4");
        QCOMPARE(cell(w.get(), "stmat", 0, 1), QStringLiteral("مادة 1"));
        QCOMPARE(cell(w.get(), "stmat", 0, 0), QStringLiteral("1"));
        click(w.get(), "TeButton3");
        QCOMPARE(cell(w.get(), "stmat", 0, 1), QStringLiteral("مادة 2"));
    }

    void reorderAndCrossTable() {
        test::Answers answers;
        auto order = open<TToOrderForm>();
        // The reorder window opens with "duty" chosen in CBLB.
        QCOMPARE(child<QComboBox>(order.get(), "CBLB")->currentText(), QStringLiteral("duty"));
        click(order.get(), "TeButton1");
        QCOMPARE(cell(order.get(), "STRGPrint", 0, 1), QStringLiteral("مادة 1"));
        QCOMPARE(cell(order.get(), "STRGPrint", 0, 2), QStringLiteral("21"));  // 40 - 19
        QCOMPARE(cell(order.get(), "STRGPrint", 1, 4), QStringLiteral("18"));  // 30 - 12
        const QString file = m_session->home.filePath(print::workbook::toOrderFile());
        QFile::remove(file);
        // TeButton3 exports the reorder grid to the workbook named by toOrderFile.
        click(order.get(), "TeButton3");
        QTRY_COMPARE(answers.doneNotices, 1);
        QVERIFY(QFile::exists(file));

        // reportMode 1 opens TPDay as the sales cross table.
        WindowModes sales;
        sales.reportMode = 1;
        auto cross = test::shown(std::make_unique<TPDay>(*m_session, sales));
        click(cross.get(), "TeButton1");
        auto* grid = child<EditGrid>(cross.get(), "STRGPrint");
        QVERIFY(grid->isRowHidden(0));
        QVERIFY(grid->isColumnHidden(0));
        // Row 1, column 4 holds the total heading "الاجمالي" in the cross table.
        QCOMPARE(grid->gridModel()->columnCount(), 5);  // key, number, name, one customer, total
        QCOMPARE(cell(cross.get(), "STRGPrint", 1, 4), QStringLiteral("الاجمالي"));
    }

    void expiringComputedFirst() {
        // Built without being shown, so computeList runs on its own rather than through showing
        // the window.
        auto w = std::make_unique<TVald_Form>(*m_session, WindowModes{});
        QVERIFY(w->computeList());
        QVERIFY(cell(w.get(), "StrVald", 0, 1).isEmpty());  // no lot has an expiry
    }
};

QTEST_MAIN(TestReportWindows)
#include "tst_reportwindows.moc"
