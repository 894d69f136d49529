// The invoice print on both engines: documents written by small statements, printed in
// each layout to PDF and read back as text.
#include "PdfText.h"
#include "ShopFixture.h"
#include "core/Startup.h"
#include "core/TextFiles.h"
#include "print/InvoiceReport.h"
#include "print/PrintFormat.h"
#include "print/ReportRenderer.h"
#include "support/TestShop.h"
#include "trading/DocumentKind.h"
#include "trading/InvoiceTotals.h"

#include <QCoreApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

using namespace tavrix;
using namespace tavrix::print;
using namespace tavrix::test;

Q_DECLARE_METATYPE(tavrix::print::InvoiceLayout)

namespace {

const QString kSugar = QStringLiteral("سكر");
const QString kRice = QStringLiteral("رز");
const QString kTea = QStringLiteral("شاي");

// A customer, a supplier, a depot, three materials and the shop's own lines.
struct Shop {
    explicit Shop(Database& d) : db(d) {
        customer = addAccount(db, 1, QStringLiteral("زبون تجريبي"), 100);
        supplier = addAccount(db, 0, QStringLiteral("مورد تجريبي"), 0, 2);
        depot = addDepot(db, QStringLiteral("المستودع الرئيسي"));
        sugar = addMaterial(db, kSugar, QStringLiteral("1"));
        rice = addMaterial(db, kRice, QStringLiteral("2"));
        tea = addMaterial(db, kTea, QStringLiteral("3"));
        setStore(db, QStringLiteral("محلات النور"), QStringLiteral("دمشق الحميدية"),
                 QStringLiteral("شكرا لزيارتكم"), QStringLiteral("البضاعة المباعة لا ترد"));
        store = readStoreInfo(db);
    }

    // A sales invoice (or the given header) with one line of 2 x 3.
    Guid simple(Header h = {}) {
        // A header whose counterparty is null gets the shop's customer, but the depot is always
        // replaced by the shop's depot. A caller's own depot is therefore never kept.
        if (h.counterparty.isNull()) h.counterparty = customer;
        h.depot = depot;
        const Guid doc = addDocument(db, h);
        // The fields, as the other tests trace them, start with the line number, material, unit,
        // quantity, price and a percent discount. So this line is 2 at 3, an amount of 6.
        addLine(db, doc, {1, sugar.guid, sugar.u1, 2, 3, 0, depot, 1, 0});
        return doc;
    }

    // This is a reference to the TestShop's database. A Shop must not outlive the TestShop it was
    // built on, which is why each test creates the TestShop first.
    Database& db;
    Guid customer, supplier, depot;
    Material sugar, rice, tea;
    StoreInfo store;
};

// Renders the data in the given layout at a fixed print time, which the title and receipt tests
// look for as 14:05:09. It returns the PDF's text lines, or an empty list when writePdf reports
// failure. The static directory and counter give every call in the run its own file invoice-N.pdf.
// A path handed out through path therefore stays readable until the process exits, even after
// later prints.
QStringList printed(const InvoicePrintData& data, InvoiceLayout layout, QString* path = nullptr) {
    static QTemporaryDir dir;
    static int n = 0;
    const QString file = dir.filePath(QStringLiteral("invoice-%1.pdf").arg(++n));
    // When TAVRIX_KEEP_PDF is set, a copy goes to that folder, named by the layout's integer value
    // and the counter. For example, a layout of value 2 on the fifth call gives invoice-2-5.pdf. A
    // failed copy is ignored.
    const QString keep = qEnvironmentVariable("TAVRIX_KEEP_PDF");  // a folder to look at them
    if (!writePdf(invoiceReport(data, layout, QDateTime(QDate(2026, 3, 1), QTime(14, 5, 9))), file))
        return {};
    if (!keep.isEmpty())
        QFile::copy(file, QDir(keep).filePath(QStringLiteral("invoice-%1-%2.pdf").arg(int(layout)).arg(n)));
    // The path is set only after writePdf succeeded, so callers get no name of an unwritten file.
    if (path) *path = file;
    return pdfLines(file);
}

// The command-line program is expected in the same folder as this test binary.
QString cli() { return QCoreApplication::applicationDirPath() + QStringLiteral("/tavrix-cli"); }

// Where the first page of a PDF is pure red, as fractions of the page (0,0 the top
// left); a null rectangle when nothing is.
QRectF redArea(const QString& pdf) {
    // The page is rasterised by pdftoppm at 40 dpi. With -singlefile it writes prefix plus ".png"
    // rather than a numbered file per page.
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), pdf, prefix});
    const QImage page(prefix + QStringLiteral(".png"));
    // A missing image, from an absent pdftoppm or a failed render, returns a rectangle that fails
    // both checks in commandLine. It is not null, so it cannot pass as "no logo", and its left
    // edge of 0 fails the right-side test.
    if (page.isNull()) return QRectF(0, 0, -1, -1);  // not null, and inside no bound
    QRect red;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            // A pixel counts as red only when its red channel is above 230 and green and blue are
            // below 30. Each such pixel is united into one bounding box, so scattered red marks
            // widen the box.
            if (c.red() > 230 && c.green() < 30 && c.blue() < 30) red |= QRect(x, y, 1, 1);
        }
    // When no pixel qualified, the box stays null and the default QRectF returned is null too.
    if (red.isNull()) return {};
    // Pixel coordinates are scaled to fractions of the page. For example, a box starting at x 264
    // on a page 330 pixels wide has left 0.8.
    return QRectF(qreal(red.left()) / page.width(), qreal(red.top()) / page.height(),
                  qreal(red.width()) / page.width(), qreal(red.height()) / page.height());
}

}  // namespace

// Every slot builds its own TestShop and Shop. The only state shared across slots is the temporary
// folder and counter inside printed.
class TestInvoicePrint : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TAVRIX_REQUIRE_ENGINE(); }

    // The counterparty column indexes the list built in titleBySideAndKind, in the order its
    // comment gives. Each kind pairs the typef with the title expected and a name that must appear
    // somewhere in the text.
    void titleBySideAndKind_data() {
        QTest::addColumn<int>("typef");
        QTest::addColumn<int>("counterparty");  // 0 supplier, 1 customer, 2 sales return, 3 purchase return, 4 none
        QTest::addColumn<InvoiceLayout>("layout");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        const QString purchases = QStringLiteral("فاتورة مشتريات");
        const QString sales = QStringLiteral("فاتورة مبيعات");
        // Only FullPage and NumberedLines are covered here, so every kind runs twice.
        for (InvoiceLayout layout : {InvoiceLayout::FullPage, InvoiceLayout::NumberedLines}) {
            const char* l = layout == InvoiceLayout::FullPage ? "invoice" : "numbered";
            QTest::addRow("purchase %s", l) << 0 << 0 << layout << purchases << "مورد تجريبي";
            QTest::addRow("sale %s", l) << 1 << 1 << layout << sales << "زبون تجريبي";
            QTest::addRow("sales return %s", l) << 0 << 2 << layout << purchases << "مرتجع مبيع";
            // A purchase return takes goods out: it prints as a sales invoice.
            QTest::addRow("purchase return %s", l) << 1 << 3 << layout << sales << "مرتجع شراء";
            QTest::addRow("opening stock %s", l) << 0 << 4 << layout << "بضاعة اول مدة" << "بضاعة اول مدة";
        }
    }
    void titleBySideAndKind() {
        QFETCH(int, typef);
        QFETCH(int, counterparty);
        QFETCH(InvoiceLayout, layout);
        QFETCH(QString, title);
        QFETCH(QString, name);
        TestShop test;
        Shop shop(test.db());
        Header h;
        h.typef = typef;
        // The int picks from a list in the same order as the data column's comment. Adding a kind
        // means appending at the same position in both places.
        h.counterparty = QList<Guid>{shop.supplier, shop.customer, reserved::salesReturn(),
                                     reserved::purchaseReturn(), Guid::zero()}[counterparty];
        // Opening stock carries the number "-1". The invoice-number line must then contain it as a
        // word, so it has to print as stored.
        h.number = counterparty == 4 ? QStringLiteral("-1") : QStringLiteral("15");
        const Guid doc = shop.simple(h);
        const QStringList text = printed(loadInvoicePrint(shop.db, doc, shop.store), layout);
        // On failure the whole extracted text is shown, which is the only way to see what the PDF
        // held.
        QVERIFY2(!lineWith(text, title).isEmpty(), qPrintable(text.join(u'\n')));
        QVERIFY(!lineWith(text, name).isEmpty());
        QVERIFY(!lineWith(text, QStringLiteral("رقم الفاتورة")).isEmpty());
        QVERIFY(wordsOf(lineWith(text, QStringLiteral("رقم الفاتورة"))).contains(h.number));
        // The framed box and the date and time of printing.
        QVERIFY(!lineWith(text, QStringLiteral("Tavrix")).isEmpty());
        QVERIFY(!lineWith(text, QStringLiteral("QELM")).isEmpty());
        QVERIFY(!lineWith(text, QStringLiteral("2026-03-01")).isEmpty());
        QVERIFY(!lineWith(text, QStringLiteral("14:05:09")).isEmpty());
    }

    // The numbered flag says whether running numbers 1 to 3 are checked. The receipt row is not
    // checked for them.
    void linesInOrderWithRunningNumbers_data() {
        QTest::addColumn<InvoiceLayout>("layout");
        QTest::addColumn<bool>("numbered");
        QTest::newRow("invoice") << InvoiceLayout::FullPage << true;
        QTest::newRow("numbered lines") << InvoiceLayout::NumberedLines << true;
        QTest::newRow("receipt") << InvoiceLayout::Receipt << false;
    }
    void linesInOrderWithRunningNumbers() {
        QFETCH(InvoiceLayout, layout);
        QFETCH(bool, numbered);
        TestShop test;
        Shop shop(test.db());
        Header h;
        h.counterparty = shop.customer;
        h.depot = shop.depot;
        // addDocument is used instead of simple so the three lines below are the only ones on the
        // invoice.
        const Guid doc = addDocument(shop.db, h);
        // Stored out of order: the print follows the lines' own numbers 4, 9, 12.
        addLine(shop.db, doc, {9, shop.rice.guid, shop.rice.u2, 6, 12, 0, shop.depot, 1, 0});
        addLine(shop.db, doc, {12, shop.tea.guid, shop.tea.u3, 7, 13, 0, shop.depot, 1, 0});
        addLine(shop.db, doc, {4, shop.sugar.guid, shop.sugar.u1, 5, 11, 0, shop.depot, 1, 0});
        const QStringList text = printed(loadInvoicePrint(shop.db, doc, shop.store), layout);
        // Rows are listed in print order. The amounts are quantity times price: 5 x 11 = 55, 6 x
        // 12 = 72 and 7 x 13 = 91, and each material uses a different unit.
        const QList<std::tuple<QString, QString, QString, QString>> expected = {
            {kSugar, QStringLiteral("قطعة"), QStringLiteral("11"), QStringLiteral("55")},
            {kRice, QStringLiteral("علبة"), QStringLiteral("12"), QStringLiteral("72")},
            {kTea, QStringLiteral("كرتونة"), QStringLiteral("13"), QStringLiteral("91")}};
        // This holds the text index of the previous match. Each row must come strictly later, so
        // the order 4, 9, 12 is proven against the insertion order 9, 12, 4.
        qsizetype previous = -1;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            const auto& [name, unit, price, amount] = expected[i];
            const QString line = lineWith(text, name);
            QVERIFY2(!line.isEmpty(), qPrintable(text.join(u'\n')));
            QVERIFY(text.indexOf(line) > previous);
            previous = text.indexOf(line);
            const QStringList words = wordsOf(line);
            QVERIFY2(words.contains(unit) && words.contains(price) && words.contains(amount), qPrintable(line));
            // The expected running number is the position i + 1, not the stored line number. The
            // sugar row, stored as 4, must therefore carry 1.
            if (numbered) QVERIFY2(words.contains(QString::number(i + 1)), qPrintable(line));
        }
        // A second print numbers from 1 again.
        const QStringList again = printed(loadInvoicePrint(shop.db, doc, shop.store), layout);
        // The whole sugar line must be identical. A counter that carried over between prints would
        // change its running number.
        QCOMPARE(lineWith(again, kSugar), lineWith(text, kSugar));
    }

    // Notes "1500": a line of 2 at price 3 prints the price 4500 and the amount 9000.
    void convertedByTheNotes_data() { linesInOrderWithRunningNumbers_data(); }
    void convertedByTheNotes() {
        QFETCH(InvoiceLayout, layout);
        TestShop test;
        Shop shop(test.db());
        Header h;
        h.notes = QStringLiteral("1500");
        h.discount = 0.5;
        const Guid doc = shop.simple(h);
        // conversionRate parses the notes. The rate then goes to loadInvoicePrint, so conversion
        // happens at load: data already holds 3 x 1500 = 4500 and 6 x 1500 = 9000 before printing.
        const std::optional<double> rate = conversionRate(QStringLiteral("1500"));
        QCOMPARE(rate.value_or(0), 1500.0);
        // The dereference is reached only with a rate of 1500, because a failing QCOMPARE above
        // returns from the slot.
        const InvoicePrintData data = loadInvoicePrint(shop.db, doc, shop.store, *rate);
        QCOMPARE(data.lines.first().price, 4500.0);
        QCOMPARE(data.lines.first().lineAmount, 9000.0);
        QCOMPARE(data.billTotal, 8250.0);  // (6 - 0.5) x 1500
        const QStringList text = printed(data, layout);
        const QStringList words = wordsOf(lineWith(text, kSugar));
        QVERIFY2(words.contains(QStringLiteral("4500")) && words.contains(QStringLiteral("9000")),
                 qPrintable(text.join(u'\n')));
        QVERIFY(wordsOf(lineWith(text, QStringLiteral("اجمالي الفاتورة"))).contains(QStringLiteral("8250")));
    }

    // Notes that are no number leave the amounts as stored.
    void unconvertedWhenTheNotesAreNoNumber_data() {
        QTest::addColumn<QString>("notes");
        // The rows cover letters, an empty string and a number with two decimal points;
        // conversionRate must reject each.
        QTest::newRow("abc") << "abc";
        QTest::newRow("empty") << "";
        QTest::newRow("two dots") << "1.2.3";
    }
    void unconvertedWhenTheNotesAreNoNumber() {
        QFETCH(QString, notes);
        QVERIFY(!conversionRate(notes));
        TestShop test;
        Shop shop(test.db());
        Header h;
        h.notes = notes;
        const Guid doc = shop.simple(h);
        // No rate is passed, and the sugar row must show the stored price 3 and amount 6.
        const QStringList text = printed(loadInvoicePrint(shop.db, doc, shop.store), InvoiceLayout::FullPage);
        const QStringList words = wordsOf(lineWith(text, kSugar));
        QVERIFY2(words.contains(QStringLiteral("3")) && words.contains(QStringLiteral("6")),
                 qPrintable(text.join(u'\n')));
        QVERIFY(!words.contains(QStringLiteral("4500")));
        // Empty notes print as ".".
        const QStringList noteWords = wordsOf(lineWith(text, QStringLiteral("ملاحظات")));
        QVERIFY(noteWords.contains(notes.isEmpty() ? QStringLiteral(".") : notes));
    }

    // The counterparty's balance, rounded as the statement rounds it: opening 100, this
    // credit sale of 2 x 60 with 10 % off the line and 5 % off the bill, paid 50 and 20.
    void remainingBalance_data() {
        QTest::addColumn<QString>("notes");
        QTest::addColumn<bool>("convert");
        QTest::addColumn<QString>("remaining");
        // The balance is opening 100 plus the sale's total less both payments. The sale is 2 x 60
        // = 120, 10 % off the line gives 108, and 5 % off the bill gives 102.6. So 100 + 102.6 -
        // 50 - 20 = 132.6. Converted at 2, the whole balance doubles to 265.2.
        QTest::newRow("as stored") << "2" << false << "132.6";
        QTest::newRow("converted") << "2" << true << "265.2";
    }
    void remainingBalance() {
        QFETCH(QString, notes);
        QFETCH(bool, convert);
        QFETCH(QString, remaining);
        TestShop test;
        Shop shop(test.db());
        Header h;
        h.counterparty = shop.customer;
        h.depot = shop.depot;
        h.percent = 5;
        h.notes = notes;
        const Guid doc = addDocument(shop.db, h);
        addLine(shop.db, doc, {1, shop.sugar.guid, shop.sugar.u1, 2, 60, 10, shop.depot, 1, 0});
        addPayment(shop.db, shop.customer, 50);
        addPayment(shop.db, shop.customer, 20);
        // A cash sale of the same customer changes nothing.
        Header cash = h;
        cash.typepay = 0;
        cash.number = QStringLiteral("8");
        shop.simple(cash);
        // Without conversion the rate is 1. The notes "2" parse as a number, so the dereference
        // has a value.
        const double rate = convert ? *conversionRate(notes) : 1;
        for (InvoiceLayout layout : {InvoiceLayout::FullPage, InvoiceLayout::NumberedLines}) {
            const QStringList text = printed(loadInvoicePrint(shop.db, doc, shop.store, rate), layout);
            const QString line = lineWith(text, QStringLiteral("المبلغ المتبقي"));
            QVERIFY2(wordsOf(line).contains(remaining), qPrintable(text.join(u'\n')));
        }
    }

    // A purchase return shows the balance of the purchase-return account.
    void purchaseReturnBalance() {
        TestShop test;
        Shop shop(test.db());
        Header h;
        h.typef = 1;
        h.counterparty = reserved::purchaseReturn();
        const Guid doc = shop.simple(h);  // 6 on credit
        addPayment(shop.db, reserved::purchaseReturn(), 1.5);
        const InvoicePrintData data = loadInvoicePrint(shop.db, doc, shop.store);
        QCOMPARE(data.title, QStringLiteral("فاتورة مبيعات"));
        // The credit sale of 6 on the reserved purchase-return account less the payment of 1.5
        // leaves 4.5.
        QCOMPARE(data.remaining, 4.5);
    }

    // The bill total as the invoice window computes it, with its roundings.
    void billTotal_data() {
        QTest::addColumn<QList<double>>("line");  // amount, price, rate, discount
        QTest::addColumn<double>("percent");
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("total");
        QTest::newRow("plain") << QList<double>{2, 3, 1, 0} << 0.0 << 0.0 << 6.0;
        // The line's discount is taken after the rate, as the invoice window shows it.
        QTest::newRow("discount after the rate") << QList<double>{3, 10, 2, 10} << 0.0 << 0.0 << 54.0;
        // 2 x 60 = 120, less 10 % is 108, less the bill's 5 % is 102.6, and less the bill's
        // discount of 1 is 101.6.
        QTest::newRow("bill discounts") << QList<double>{2, 60, 1, 10} << 5.0 << 1.0 << 101.6;
        // 0.0015 rounds to 0.002 and 0.0025 to 0.002: halves go to the even neighbour.
        QTest::newRow("half up to even") << QList<double>{1, 0.0015, 1, 0} << 0.0 << 0.0 << 0.002;
        QTest::newRow("half down to even") << QList<double>{1, 0.0025, 1, 0} << 0.0 << 0.0 << 0.002;
    }
    void billTotal() {
        QFETCH(QList<double>, line);
        QFETCH(double, percent);
        QFETCH(double, discount);
        QFETCH(double, total);
        // The call is qualified with tavrix:: because an unqualified billTotal inside this class
        // would find the slot of the same name.
        QCOMPARE(tavrix::billTotal({{line[0], line[1], line[2], line[3]}}, percent, discount), total);
    }

    void shopLinesAndFooter() {
        TestShop test;
        Shop shop(test.db());
        const Guid doc = shop.simple();
        InvoicePrintData data = loadInvoicePrint(shop.db, doc, shop.store);
        const QStringList full = printed(data, InvoiceLayout::FullPage);
        // Each of the four stored shop strings must appear on some line of the full page.
        for (const QString& s : {shop.store.name, shop.store.address, shop.store.footer1, shop.store.footer2})
            QVERIFY2(!lineWith(full, s).isEmpty(), qPrintable(s));
        const QStringList receipt = printed(data, InvoiceLayout::Receipt);
        // The receipt joins the shop's name and address on one line, separated by " / ".
        QVERIFY(!lineWithCompact(receipt, QStringLiteral("محلات النور / دمشق الحميدية")).isEmpty());
        QVERIFY(!lineWith(receipt, QStringLiteral("Tavrix/QELM")).isEmpty());
        QVERIFY(!lineWith(receipt, QStringLiteral("14:05:09")).isEmpty());
        // Without the shop's lines the receipt keeps its default heading.
        data.store = {};
        const QStringList plain = printed(data, InvoiceLayout::Receipt);
        QVERIFY(!lineWith(plain, QStringLiteral("مركز بيع بالجملة")).isEmpty());
    }

    // The receipt is one strip of an 80 mm roll, as long as what it prints.
    void receiptOnTheRoll() {
        TestShop test;
        Shop shop(test.db());
        const Guid small = shop.simple();
        Header h;
        h.counterparty = shop.customer;
        h.number = QStringLiteral("9");
        // This header sets no depot; the lines below carry the shop's depot themselves.
        const Guid large = addDocument(shop.db, h);
        // The sixty lines have quantity i at price 2. The total is 2 x (1 + ... + 60) = 2 x 1830 =
        // 3660, which is checked at the end.
        for (int i = 1; i <= 60; ++i)
            addLine(shop.db, large, {i, shop.tea.guid, shop.tea.u1, double(i), 2, 0, shop.depot, 1, 0});
        QString smallPdf, largePdf;
        printed(loadInvoicePrint(shop.db, small, shop.store), InvoiceLayout::Receipt, &smallPdf);
        const QStringList text = printed(loadInvoicePrint(shop.db, large, shop.store), InvoiceLayout::Receipt, &largePdf);
        // Sixty lines still make one page, because the receipt page grows in length instead of
        // breaking.
        QCOMPARE(pdfPageCount(largePdf), 1);
        const QSizeF a = pdfPageSizeMm(smallPdf, 1), b = pdfPageSizeMm(largePdf, 1);
        QVERIFY(qAbs(a.width() - 80) < 0.5);
        QVERIFY(qAbs(b.width() - 80) < 0.5);
        // The one-line receipt must be between 40 and 150 mm long, and the sixty-line one at least
        // 150 mm longer.
        QVERIFY2(a.height() > 40 && a.height() < 150, qPrintable(QString::number(a.height())));
        QVERIFY(b.height() > a.height() + 150);
        QVERIFY(wordsOf(lineWith(text, QStringLiteral("اجمالي الفاتورة"))).contains(QStringLiteral("3660")));
    }

    // The receipt prints each line's discount under it and the bill's discounts above
    // the total: read back from the PDF, the line amounts and the discounts add up to
    // the sum of the lines, and that less the bill's discounts to the total.
    void receiptAddsUp_data() {
        QTest::addColumn<double>("percent");
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("rate");  // the conversion of the print
        // The rows are both kinds of bill discount, none, and an amount discount alone with the
        // print converted at 1500.
        QTest::newRow("line and bill discounts") << 2.0 << 1000.0 << 1.0;
        QTest::newRow("line discounts only") << 0.0 << 0.0 << 1.0;
        QTest::newRow("amount only, converted") << 0.0 << 0.5 << 1500.0;
    }
    void receiptAddsUp() {
        QFETCH(double, percent);
        QFETCH(double, discount);
        QFETCH(double, rate);
        TestShop test;
        Shop shop(test.db());
        Header h;
        h.counterparty = shop.customer;
        h.depot = shop.depot;
        h.percent = percent;
        h.discount = discount;
        const Guid doc = addDocument(shop.db, h);
        // The three lines are sugar 3 x 10 = 30 with 10 % off, a discount of 3; rice 2 x 2036525 =
        // 4073050 with none; and tea 1 x 12345678 with 5 % off, a discount of 617283.9.
        addLine(shop.db, doc, {1, shop.sugar.guid, shop.sugar.u1, 3, 10, 10, shop.depot, 1, 0});
        addLine(shop.db, doc, {2, shop.rice.guid, shop.rice.u1, 2, 2036525, 0, shop.depot, 1, 0});
        addLine(shop.db, doc, {3, shop.tea.guid, shop.tea.u1, 1, 12345678, 5, shop.depot, 1, 0});
        const InvoicePrintData data = loadInvoicePrint(shop.db, doc, shop.store, rate);
        const QStringList text = printed(data, InvoiceLayout::Receipt);
        // Collects, in order, every word of a line that parses as a double.
        auto numbers = [](const QString& line) {
            QList<double> found;
            for (const QString& w : wordsOf(line)) {
                bool ok = false;
                const double v = w.toDouble(&ok);
                if (ok) found << v;
            }
            return found;
        };
        // A line's amount is its largest figure (quantity x price, the quantity at least 1).
        double lines = 0;
        qsizetype last = -1;
        for (const QString& name : {kSugar, kRice, kTea}) {
            const QString line = lineWith(text, name);
            const QList<double> figures = numbers(line);
            QVERIFY2(!figures.isEmpty(), qPrintable(text.join(u'\n')));
            lines += *std::max_element(figures.cbegin(), figures.cend());
            // last ends as the index of the lowest item row; the discounts and total must come
            // after it.
            last = std::max(last, text.indexOf(line));
        }
        // The subtotal is the last line naming "المجموع" (the first is the heading).
        qsizetype subtotalAt = -1;
        for (qsizetype i = 0; i < text.size(); ++i)
            if (text[i].contains(QStringLiteral("المجموع"))) subtotalAt = i;
        const bool billDiscounts = percent != 0 || discount != 0;
        // A subtotal after the items exists only when there is a bill discount. Otherwise the last
        // match is the heading, which precedes the items.
        QCOMPARE(subtotalAt > last, billDiscounts);
        const qsizetype totalAt = text.indexOf(lineWith(text, QStringLiteral("اجمالي الفاتورة")));
        QVERIFY(totalAt > last);
        double lineDiscounts = 0, billOff = 0;
        int negatives = 0;
        // Every printed discount reads back negative. The ones after the subtotal are the bill's,
        // and all earlier ones are line discounts.
        for (qsizetype i = 0; i < totalAt; ++i)
            for (double v : numbers(text[i]))
                if (v < 0) {
                    ++negatives;
                    (billDiscounts && i > subtotalAt ? billOff : lineDiscounts) += v;
                }
        // Sugar and tea give two line discounts, and each non-zero bill discount adds one. For
        // example, the converted row with only 0.5 off expects 3.
        QCOMPARE(negatives, 2 + (percent != 0) + (discount != 0));
        QCOMPARE(lineDiscounts, (-3 - 617283.9) * rate);
        const QList<double> totalFigures = numbers(text[totalAt]);
        QCOMPARE(totalFigures.size(), 1);
        // A tolerance of 0.001 absorbs the rounding of printed figures. The printed total must
        // also equal data.billTotal exactly, as checked next.
        QVERIFY2(qAbs(lines + lineDiscounts + billOff - totalFigures.first()) < 0.001,
                 qPrintable(text.join(u'\n')));
        QCOMPARE(totalFigures.first(), data.billTotal);
        if (billDiscounts) {
            // The subtotal must carry one figure, the item amounts less their own discounts.
            const QList<double> subtotal = numbers(text[subtotalAt]);
            QCOMPARE(subtotal.size(), 1);
            QVERIFY(qAbs(lines + lineDiscounts - subtotal.first()) < 0.001);
        }
    }

    // A full-page invoice of 40 lines with amounts of seven and eight digits: every
    // figure prints whole, the depot's name on the line of its row, in two pages at
    // most; on the receipt every figure prints whole too.
    void largeAmountsPrintWhole() {
        TestShop test;
        Shop shop(test.db());
        Header h;
        h.counterparty = shop.customer;
        h.depot = shop.depot;
        h.discount = 125.5;
        const Guid doc = addDocument(shop.db, h);
        const QList<double> prices = {2036525, 12345678, 15432093.75, 1234567.5};
        // The quantity cycles 1 to 3 and the price through four seven- and eight-digit values.
        // Every fifth line takes 2.5 off, and every seventh sets the last field to 3.
        for (int i = 1; i <= 40; ++i)
            addLine(shop.db, doc, {i, shop.rice.guid, shop.rice.u2, double(i % 3 + 1), prices[i % 4],
                                   i % 5 == 0 ? 2.5 : 0, shop.depot, 1, i % 7 == 0 ? 3 : 0});
        const InvoicePrintData data = loadInvoicePrint(shop.db, doc, shop.store);
        QString pdf;
        const QStringList text = printed(data, InvoiceLayout::FullPage, &pdf);
        QVERIFY2(pdfPageCount(pdf) <= 2, qPrintable(QString::number(pdfPageCount(pdf))));
        QStringList rows;
        for (const QString& l : text)
            if (wordsOf(l).contains(kRice)) rows << l;
        QCOMPARE(rows.size(), 40);
        for (int i = 1; i <= 40; ++i) {
            const QStringList words = wordsOf(rows[i - 1]);
            // Despite its name, amount holds the line's quantity; the expected line amount is
            // price times it.
            const double price = prices[i % 4], amount = double(i % 3 + 1);
            QVERIFY2(words.contains(readableNumber(price)) && words.contains(readableNumber(price * amount)),
                     qPrintable(rows[i - 1]));
            QVERIFY2(words.contains(QStringLiteral("المستودع")) && words.contains(QStringLiteral("الرئيسي")),
                     qPrintable(rows[i - 1]));
        }
        QVERIFY(wordsOf(lineWith(text, QStringLiteral("اجمالي الفاتورة"))).contains(readableNumber(data.billTotal)));
        // A total above 1e8 makes sure nine-digit figures are exercised, not only the seven- and
        // eight-digit prices.
        QVERIFY(data.billTotal > 1e8);

        const QStringList receipt = printed(data, InvoiceLayout::Receipt);
        QStringList words;
        for (const QString& l : receipt) words += wordsOf(l);
        for (double price : prices) {
            QVERIFY2(words.contains(readableNumber(price)), qPrintable(readableNumber(price)));
            QVERIFY(words.contains(readableNumber(price * 3)));
        }
        QVERIFY(words.contains(readableNumber(data.billTotal)));
    }

    // A long invoice on A4/2 goes on over several pages, each with the header and the
    // column headings; the running numbers go on across the pages.
    void longInvoiceOnHalfSheets() {
        TestShop test;
        Shop shop(test.db());
        Header h;
        h.counterparty = shop.customer;
        const Guid doc = addDocument(shop.db, h);
        for (int i = 1; i <= 45; ++i)
            addLine(shop.db, doc, {i, shop.rice.guid, shop.rice.u1, double(100 + i), 1, 0, shop.depot, 1, 0});
        QString pdf;
        printed(loadInvoicePrint(shop.db, doc, shop.store), InvoiceLayout::NumberedLines, &pdf);
        const int pages = pdfPageCount(pdf);
        QVERIFY(pages >= 2);
        const QSizeF size = pdfPageSizeMm(pdf, 1);
        // The numbered layout prints on a 210 x 150 mm page.
        QVERIFY(qAbs(size.width() - 210) < 0.5 && qAbs(size.height() - 150) < 0.5);
        QStringList seen;
        for (int p = 1; p <= pages; ++p) {
            const QStringList page = pdfPageLines(pdf, p);
            QVERIFY(!lineWith(page, QStringLiteral("فاتورة مبيعات")).isEmpty());
            QVERIFY(!lineWith(page, QStringLiteral("مسلسل")).isEmpty());
            // A page's last line, with its spaces removed, must read page/total, such as 2/3.
            QVERIFY(QString(page.last()).remove(u' ') == QStringLiteral("%1/%2").arg(p).arg(pages));
            for (const QString& l : page)
                if (l.contains(kRice)) seen << l;
        }
        QCOMPARE(seen.size(), 45);
        // Rows are gathered page by page. Row i must carry running number i + 1 and quantity 101 +
        // i, so numbering continues rather than restarting per page.
        for (int i = 0; i < 45; ++i) {
            const QStringList words = wordsOf(seen[i]);
            QVERIFY2(words.contains(QString::number(i + 1)) && words.contains(QString::number(101 + i)),
                     qPrintable(seen[i]));
        }
    }

    // tavrix-cli writes the same document without windows, the layout of its side read
    // from Printer.txt ("1" purchases as receipts, "2" sales as full pages). The shop's
    // Logo.png stands at the right of the full page's header; a receipt has no picture.
    void commandLine() {
        TestShop test;
        Shop shop(test.db());
        Header sale;
        sale.notes = QStringLiteral("1500");
        const Guid saleDoc = shop.simple(sale);
        Header purchase;
        purchase.typef = 0;
        purchase.counterparty = shop.supplier;
        purchase.notes = QStringLiteral("abc");
        const Guid purchaseDoc = shop.simple(purchase);
        // This document has a default header and no lines; the program must refuse it.
        const Guid empty = addDocument(shop.db, Header{});
        QVERIFY(writeTextLines(test.home().filePath(QStringLiteral("Printer.txt")),
                               {QStringLiteral("1"), QStringLiteral("2")}));
        // The logo is filled pure red so that redArea can find where it was drawn.
        QImage logo(90, 60, QImage::Format_RGB32);
        logo.fill(QColor(255, 0, 0));
        QVERIFY(logo.save(test.home().filePath(QStringLiteral("Logo.png"))));
        QTemporaryDir out;

        // Runs the program on the test's home folder with "print invoice" and the given arguments.
        // It waits up to 120 s, captures stderr only when asked, and returns the exit code.
        auto run = [&](const QStringList& args, QString* err = nullptr) {
            QProcess p;
            p.start(cli(), QStringList{QStringLiteral("--home"), test.home().dir(), QStringLiteral("print"),
                                       QStringLiteral("invoice")} + args);
            p.waitForFinished(120000);
            if (err) *err = QString::fromUtf8(p.readAllStandardError());
            return p.exitCode();
        };
        const QString salePdf = out.filePath(QStringLiteral("sale.pdf"));
        QCOMPARE(run({saleDoc.text(), QStringLiteral("--pdf"), salePdf, QStringLiteral("--convert")}), 0);
        QVERIFY(qAbs(pdfPageSizeMm(salePdf, 1).width() - 210) < 0.5);
        QVERIFY(!lineWith(pdfLines(salePdf), QStringLiteral("الهدايا")).isEmpty());  // the full page
        QVERIFY(wordsOf(lineWith(pdfLines(salePdf), kSugar)).contains(QStringLiteral("9000")));
        const QRectF logoOnSale = redArea(salePdf);
        // The logo must lie in the right 30 % of the page and end within its top 20 %.
        QVERIFY2(logoOnSale.left() > 0.7 && logoOnSale.bottom() < 0.2,
                 qPrintable(QStringLiteral("logo at %1,%2 to %3,%4")
                                .arg(logoOnSale.left()).arg(logoOnSale.top())
                                .arg(logoOnSale.right()).arg(logoOnSale.bottom())));

        QString err;
        const QString purchasePdf = out.filePath(QStringLiteral("purchase.pdf"));
        // Notes that are no number still exit with 0. A message goes to stderr and the amounts
        // stay as stored, so the sugar row shows 6.
        QCOMPARE(run({purchaseDoc.text(), QStringLiteral("--pdf"), purchasePdf, QStringLiteral("--convert")}, &err), 0);
        QVERIFY2(normalizedText(err).contains(QStringLiteral("الملاحظة يجب ان تكون رقم في هذه الطباعة")), qPrintable(err));
        QVERIFY(qAbs(pdfPageSizeMm(purchasePdf, 1).width() - 80) < 0.5);  // a receipt
        QVERIFY(wordsOf(lineWith(pdfLines(purchasePdf), kSugar)).contains(QStringLiteral("6")));

        // A document without lines exits with 1 and must leave no PDF behind.
        QCOMPARE(run({empty.text(), QStringLiteral("--pdf"), out.filePath(QStringLiteral("empty.pdf"))}, &err), 1);
        QVERIFY(err.contains(QStringLiteral("فاتورة من دون اقلام")));
        QVERIFY(!QFile::exists(out.filePath(QStringLiteral("empty.pdf"))));
        // A GUID with no document behind it exits with 1 as well.
        QCOMPARE(run({QStringLiteral("{11111111-2222-3333-4444-555555555555}"), QStringLiteral("--pdf"),
                      out.filePath(QStringLiteral("none.pdf"))}, &err), 1);
        // --layout receipt overrides the full page that Printer.txt sets for sales.
        QCOMPARE(run({saleDoc.text(), QStringLiteral("--pdf"), out.filePath(QStringLiteral("r.pdf")),
                      QStringLiteral("--layout"), QStringLiteral("receipt")}), 0);
        QVERIFY(qAbs(pdfPageSizeMm(out.filePath(QStringLiteral("r.pdf")), 1).width() - 80) < 0.5);
        // A receipt must show no red. A render failure would return the non-null rectangle and
        // fail here.
        QVERIFY(redArea(out.filePath(QStringLiteral("r.pdf"))).isNull());
    }
};

QTEST_MAIN(TestInvoicePrint)
#include "tst_invoiceprint.moc"
