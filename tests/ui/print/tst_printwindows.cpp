// The print button's checks and messages, the report preview, and the workbook export
// helper, on both engines.
#include "print/PdfText.h"
#include "print/ShopFixture.h"
#include "core/TextFiles.h"
#include "support/Modal.h"
#include "support/TestShop.h"
#include "ui/print/InvoicePrinting.h"
#include "ui/print/ReportPreview.h"
#include "ui/print/WorkbookExport.h"
#include "ui/widgets/GridModel.h"
#include "ui/widgets/MessageBox.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QStandardItemModel>
#include <QTemporaryDir>

using namespace tavrix;
using namespace tavrix::ui;
using namespace tavrix::test;

namespace {

// What appeared, in order: message texts, "preview" (with the report's lines), "save".
struct Seen {
    QStringList events;
    print::Report report;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Answers the next `remaining` modal windows: message boxes are noted and closed, the
// preview's report kept and the preview closed.
void watch(Seen& seen, int remaining) {
    onNextModal([&seen, remaining](QWidget* w) {
        if (auto* preview = qobject_cast<ReportPreview*>(w)) {
            seen.events << QStringLiteral("preview");
            seen.report = preview->report();
            preview->reject();
        } else if (auto* box = qobject_cast<QMessageBox*>(w)) {
            seen.events << box->text();
            seen.icon = box->icon();
            box->button(QMessageBox::Ok)->click();
        } else if (auto* own = qobject_cast<MessageBox*>(w)) {
            const auto labels = own->findChildren<QLabel*>();
            for (QLabel* l : labels)
                if (!l->text().isEmpty()) seen.events << l->text();
            own->accept();
        } else {
            qobject_cast<QDialog*>(w)->reject();
        }
        if (remaining > 1) watch(seen, remaining - 1);
    });
}

struct Shop {
    explicit Shop(TestShop& t) : session(t.session()), db(*session.db) {
        customer = addAccount(db, 1, QStringLiteral("زبون"));
        supplier = addAccount(db, 0, QStringLiteral("مورد"), 0, 2);
        depot = addDepot(db, QStringLiteral("مستودع"));
        sugar = addMaterial(db, QStringLiteral("سكر"));
    }
    Guid invoice(int typef, const QString& notes, bool withLine = true) {
        Header h;
        h.typef = typef;
        h.counterparty = typef ? customer : supplier;
        h.depot = depot;
        h.notes = notes;
        const Guid doc = addDocument(db, h);
        if (withLine) addLine(db, doc, {1, sugar.guid, sugar.u1, 2, 3, 0, depot, 1, 0});
        return doc;
    }
    Session& session;
    Database& db;
    Guid customer, supplier, depot;
    Material sugar;
};

double firstPrice(const print::Report& r) { return r.groups.value(0).rows.value(0).values.value(3).toDouble(); }

}  // namespace

class TestPrintWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        TAVRIX_REQUIRE_ENGINE();
        QApplication::setLayoutDirection(Qt::RightToLeft);
    }

    // A document never saved: the question box "يجب حفظ الفاتورة" and nothing more, the
    // save not even tried.
    void neverSaved() {
        TestShop t;
        Shop shop(t);
        Seen seen;
        bool saved = false;
        watch(seen, 1);
        InvoicePrintRequest request;
        request.saveAndReload = [&] { saved = true; };
        QVERIFY(!printInvoice(shop.session, request, nullptr));
        QCOMPARE(seen.events, QStringList{QStringLiteral("يجب حفظ الفاتورة")});
        QCOMPARE(seen.icon, QMessageBox::Question);
        QVERIFY(!saved);
    }

    // Saved, then reloaded; without lines the error "فاتورة من دون اقلام".
    void withoutLines() {
        TestShop t;
        Shop shop(t);
        Seen seen;
        QStringList order;
        watch(seen, 1);
        InvoicePrintRequest request;
        request.document = shop.invoice(1, QString(), false);
        request.saveAndReload = [&] { order << QStringLiteral("save"); };
        QVERIFY(!printInvoice(shop.session, request, nullptr));
        QCOMPARE(order, QStringList{QStringLiteral("save")});
        QCOMPARE(seen.events, QStringList{QStringLiteral("فاتورة من دون اقلام")});
        QCOMPARE(seen.icon, QMessageBox::Critical);
    }

    // Converting with notes "1500" prints 4500; with notes "abc" the short message comes
    // first (before the save) and the amounts stay as stored.
    void conversion_data() {
        QTest::addColumn<QString>("notes");
        QTest::addColumn<bool>("convert");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<double>("price");
        const QString message = QStringLiteral("الملاحظة يجب ان تكون رقم في هذه الطباعة");
        QTest::newRow("1500") << "1500" << true << QStringList{"save", "preview"} << 4500.0;
        QTest::newRow("abc") << "abc" << true << QStringList{message, "save", "preview"} << 3.0;
        QTest::newRow("not converting") << "abc" << false << QStringList{"save", "preview"} << 3.0;
    }
    void conversion() {
        QFETCH(QString, notes);
        QFETCH(bool, convert);
        QFETCH(QStringList, events);
        QFETCH(double, price);
        TestShop t;
        Shop shop(t);
        Seen seen;
        watch(seen, int(events.size()) - 1);  // every event but the save is a window
        InvoicePrintRequest request;
        request.document = shop.invoice(1, notes);
        request.convert = convert;
        request.notes = notes;
        request.saveAndReload = [&] { seen.events << QStringLiteral("save"); };
        QVERIFY(printInvoice(shop.session, request, nullptr));
        QCOMPARE(seen.events, events);
        QCOMPARE(firstPrice(seen.report), price);
    }

    // The layout follows "Printer.txt" per side: "1" purchases on the receipt roll,
    // "2" sales on full A4 pages.
    void layoutOfTheSide() {
        TestShop t;
        Shop shop(t);
        QVERIFY(writeTextLines(shop.session.home.filePath(QStringLiteral("Printer.txt")), {"1", "2"}));
        Seen purchase, sale;
        watch(purchase, 1);
        QVERIFY(printInvoice(shop.session, shop.invoice(0, QString()), nullptr));
        QVERIFY(purchase.report.page.roll);
        watch(sale, 1);
        QVERIFY(printInvoice(shop.session, shop.invoice(1, QString()), nullptr));
        QCOMPARE(sale.report.page.sizeMm, QSizeF(210, 297));
        QCOMPARE(sale.report.columns.size(), 9);
    }

    // The preview saves its report as a PDF file and shows the done notice; its tool
    // bar holds the command.
    void previewSavesPdf() {
        TestShop t;
        Shop shop(t);
        QTemporaryDir out;
        const QString path = out.filePath(QStringLiteral("invoice.pdf"));
        bool hasAction = false, saved = false;
        QString notice;
        onNextModal([&](QWidget* w) {
            auto* preview = qobject_cast<ReportPreview*>(w);
            QVERIFY(preview);
            hasAction = preview->findChild<QAction*>(QStringLiteral("SavePdf")) != nullptr;
            onNextModal([&](QWidget* n) { notice = n->metaObject()->className(); }, preview);
            saved = preview->savePdf(path);
            preview->reject();
        });
        QVERIFY(printInvoice(shop.session, shop.invoice(1, QString()), nullptr));
        QVERIFY(hasAction);
        QVERIFY(saved);
        QCOMPARE(notice, QStringLiteral("tavrix::ui::DoneNotice"));
        // Without Printer.txt a sale prints as the print settings window shows it: a receipt.
        QVERIFY(!lineWith(pdfLines(path), QStringLiteral("اجمالي الفاتورة")).isEmpty());
    }

    // The export helper writes the workbook into the program home with the done
    // notice, or shows "Error....Dont Save" when it cannot.
    void workbookExport() {
        TestShop t;
        Session& session = t.session();
        QStandardItemModel model(3, 3);
        model.setHorizontalHeaderLabels({QString(), QStringLiteral("المادة"), QStringLiteral("الكمية")});
        const QList<QStringList> cells = {{"1", "سكر", "4"}, {"", "x", "x"}, {"2", "رز", "5"}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) model.setItem(r, c, new QStandardItem(cells[r][c]));
        const print::GridRows rows = gridRowsOf(model);
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[0], (QStringList{QString(), QStringLiteral("المادة"), QStringLiteral("الكمية")}));
        QCOMPARE(rows[3], (QStringList{"2", "رز", "5"}));

        // The program's editable grid: headings in the header, row 1 of the old string
        // grid is the model's row 0.
        GridModel grid({GridColumn::readOnly(QString()), GridColumn::text(QStringLiteral("المادة"))}, 2);
        grid.setText(0, 0, QStringLiteral("7"));
        grid.setText(0, 1, QStringLiteral("شاي"));
        QCOMPARE(gridRowsOf(grid), (print::GridRows{{QString(), QStringLiteral("المادة")},
                                                   {QStringLiteral("7"), QStringLiteral("شاي")},
                                                   {QString(), QString()}}));
        QCOMPARE(gridRowsOf(grid, false).size(), 2);

        QString notice;
        onNextModal([&](QWidget* n) { notice = n->metaObject()->className(); });
        QVERIFY(exportGridToWorkbook(session, rows, print::WorkbookVariant::ToOrder,
                                     print::workbook::toOrderFile(), nullptr));
        QVERIFY(QFile::exists(session.home.filePath(QStringLiteral("MD_Toorder.xlsx"))));
        QCOMPARE(notice, QStringLiteral("tavrix::ui::DoneNotice"));

        // A home that cannot be written: its path runs through a regular file.
        QTemporaryDir dir;
        QFile blocker(dir.filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        Session broken{ProgramHome(dir.filePath(QStringLiteral("file/home")))};
        Seen seen;
        watch(seen, 1);
        QVERIFY(!exportGridToWorkbook(broken, rows, print::WorkbookVariant::YearlySales,
                                      print::workbook::yearlySalesFile(), nullptr));
        QCOMPARE(seen.events, QStringList{QStringLiteral("Error....Dont Save")});
        QCOMPARE(seen.icon, QMessageBox::Critical);
    }
};

QTEST_MAIN(TestPrintWindows)
#include "tst_printwindows.moc"
