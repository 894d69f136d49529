// What the save refuses and what it keeps exact: figures beyond a shop's bounds, texts
// the engines cannot keep alike, units that are not the material's, counterparties of
// the other side; kept stock figures equal to the decimal sum of the lines after any
// sequence of saves, corrections and deletions; numbers proposed past those taken.
#include "InvoiceFixture.h"
#include "InvoiceWorld.h"
#include "core/Numbers.h"
#include "support/TestShop.h"
#include "trading/InvoiceStore.h"

#include <QProcess>
#include <QSqlQuery>

#include <cmath>
#include <limits>

using namespace tavrix;
using namespace tavrix::test;

namespace {

using World = InvoiceWorld;

// Thousandths, so that sums in the test are exact integers.
qint64 milli(double v) { return std::llround(v * 1000); }

// The figures the lines of a material in a depot add up to, summed line by line in
// exact thousandths: the three unit sums, the gifts, and the balance in base units.
struct LineSums {
    qint64 q[4] = {0, 0, 0, 0};
    qint64 gifts = 0;
    qint64 base = 0;
};

LineSums sumLines(Database& db, const TestMaterial& m, const Guid& depot) {
    LineSums s;
    QSqlQuery q = db.exec(QStringLiteral("SELECT p.amount, p.unitguid, p.geft, a.typef FROM pu00 p "
                                         "JOIN Au00 a ON a.guid = p.pguid "
                                         "WHERE a.ch = 1 AND p.matguid = ? AND p.depGuid = ?"),
                          {m.guid, depot});
    while (q.next()) {
        const int sign = q.value(3).toInt() == 0 ? 1 : -1;
        const Guid unit = Guid::fromText(q.value(1).toString());
        const int index = unit == m.u1 ? 1 : unit == m.u2 ? 2 : 3;
        const qint64 amount = sign * milli(q.value(0).toDouble());
        const qint64 gift = sign * milli(q.value(2).toDouble());
        s.q[index] += amount;
        s.gifts += gift;
        s.base += amount * (index == 1 ? 1 : index == 2 ? 6 : 24) + gift;
    }
    return s;
}

// Every kept figure equals the lines' exact sum, as a double read back exactly.
void compareKeptFigures(Database& db, const TestMaterial& m, const Guid& depot) {
    const LineSums lines = sumLines(db, m, depot);
    QCOMPARE(balance(db, m.guid, depot), double(lines.base) / 1000);
    QSqlQuery q = db.exec(QStringLiteral("SELECT q1, q2, q3, gifts FROM StockSums00 WHERE matguid = ? AND "
                                         "depguid = ?"),
                          {m.guid, depot});
    QVERIFY(q.next());
    for (int i = 1; i <= 3; ++i) QCOMPARE(q.value(i - 1).toDouble(), double(lines.q[i]) / 1000);
    QCOMPARE(q.value(3).toDouble(), double(lines.gifts) / 1000);
}

}  // namespace

class TestInvoiceInput : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TAVRIX_REQUIRE_ENGINE(); }

    // On top of 692 in stock, one line of a purchase is saved and corrected step by
    // step ("x": deleted); after every step the balance and the kept sums equal the
    // lines' exact sum, and at the end `tavrix-cli stock` prints it.
    void keptFiguresStayExact_data() {
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("stock");
        QTest::newRow("large corrected to 1") << 1 << "1000000000,1" << "693.2";
        QTest::newRow("0.3, then large, corrected back") << 1 << "0.3,999999999.999,0.3" << "692.5";
        QTest::newRow("unit 2: large, then fractions") << 2 << "1000000000,0.001,0.7,0.2" << "693.4";
        QTest::newRow("unit 3: large, then deleted") << 3 << "999999999.999,x" << "692.2";
        QTest::newRow("fractions") << 1 << "0.1,0.2,0.3,0.7,0.9,0.001,0.011" << "692.211";
    }
    void keptFiguresStayExact() {
        QFETCH(int, unit);
        QFETCH(QString, steps);
        QFETCH(QString, stock);
        World w;
        w.save(draft(DocumentKind::OpeningStock, Guid(), w.d1, {line(w.m, 1, 692, 1)}));
        // Fractions beside the corrected line, in and out, so sums carry binary error.
        w.save(draft(DocumentKind::PurchaseInvoice, w.supplier, w.d1, {line(w.m, 1, 0.1, 1, 0)}));
        w.save(draft(DocumentKind::SalesInvoice, w.customer, w.d1, {line(w.m, 1, 0.2, 1, 0)}));
        w.save(draft(DocumentKind::PurchaseInvoice, w.supplier, w.d1, {line(w.m, 1, 0.3, 1, 0)}));
        Guid doc;
        for (const QString& step : steps.split(u',')) {
            if (doc.isNull()) {
                doc = w.save(draft(DocumentKind::PurchaseInvoice, w.supplier, w.d1,
                                   {line(w.m, unit, step.toDouble(), 1), line(w.other, 1, 1, 1)}))
                          .guid;
            } else {
                InvoiceDraft d = w.store.load(doc)->draft;
                if (step == u"x")
                    d.removed << d.lines[0].guid;
                else
                    d.lines[0].amount = step.toDouble();
                w.save(d);
            }
            compareKeptFigures(w.db, w.m, w.d1);
        }
        QProcess cli;
        cli.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tavrix-cli"),
                  {QStringLiteral("--home"), w.shop.home().dir(), QStringLiteral("stock"),
                   QStringLiteral("--material"), w.m.guid.text(), QStringLiteral("--depot"), w.d1.text()});
        QVERIFY(cli.waitForFinished(60000));
        QCOMPARE(cli.exitCode(), 0);
        const QStringList rows = QString::fromUtf8(cli.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(rows.value(1), w.m.guid.text() + u',' + w.d1.text() + u',' + stock);
        QCOMPARE(formatNumber(double(sumLines(w.db, w.m, w.d1).base) / 1000), stock);
    }

    // Each refusal names the field (and line) and writes nothing. The second line of
    // a purchase from the supplier is the one changed.
    void refusals_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        QTest::newRow("quantity 1e17") << "amount 1e17" << "الكمية في السطر 2";
        QTest::newRow("quantity 1e308 in unit 2") << "amount 1e308 unit 2" << "الكمية في السطر 2";
        QTest::newRow("quantity infinite") << "amount inf" << "الكمية في السطر 2";
        QTest::newRow("quantity NaN") << "amount nan" << "الكمية في السطر 2";
        QTest::newRow("quantity of four decimals") << "amount 0.0005" << "ثلاث منازل عشرية";
        QTest::newRow("gift above the bound") << "gift" << "الهدية في السطر 2";
        QTest::newRow("price 1e13") << "price" << "السعر في السطر 2";
        QTest::newRow("rate 0") << "rate 0" << "سعر الصرف في السطر 2";
        QTest::newRow("rate below 0") << "rate -2" << "سعر الصرف في السطر 2";
        QTest::newRow("line discount infinite") << "discount" << "الحسم في السطر 2";
        QTest::newRow("bill discount NaN") << "bill discount" << "الحسم المئوي";
        QTest::newRow("number of 51 characters") << "number long" << "رقم الفاتورة";
        QTest::newRow("number of 1 MB") << "number huge" << "رقم الفاتورة";
        QTest::newRow("number with NUL") << "number nul" << "رقم الفاتورة";
        QTest::newRow("notes with a lone surrogate") << "notes surrogate" << "الملاحظات";
        QTest::newRow("notes with NUL") << "notes nul" << "الملاحظات";
        QTest::newRow("unit unknown") << "unit unknown" << "وحدة السطر 2";
        QTest::newRow("unit is the material's key") << "unit material" << "وحدة السطر 2";
        QTest::newRow("unit of another material") << "unit other" << "وحدة السطر 2";
        QTest::newRow("purchase from a customer") << "customer" << "ليس مورداً";
        QTest::newRow("sale to a supplier") << "sale" << "ليس زبوناً";
    }
    void refusals() {
        QFETCH(QString, change);
        QFETCH(QString, message);
        World w;
        InvoiceDraft d = draft(DocumentKind::PurchaseInvoice, w.supplier, w.d1,
                               {line(w.m, 1, 3, 10), line(w.m, 1, 2, 10)});
        InvoiceLine& l = d.lines[1];
        const double inf = std::numeric_limits<double>::infinity();
        if (change.startsWith(u"amount ")) {
            const QString v = change.section(u' ', 1, 1);
            l.amount = v == u"inf" ? inf : v == u"nan" ? std::nan("") : v.toDouble();
            if (change.endsWith(u"unit 2")) l.unit = w.m.u2;
        }
        if (change == u"gift") l.gift = 1000000001;
        if (change == u"price") l.price = 1e13;
        if (change.startsWith(u"rate ")) l.rate = change.section(u' ', 1, 1).toDouble();
        if (change == u"discount") l.discount = inf;
        if (change == u"bill discount") d.discountPercent = std::nan("");
        if (change == u"number long") d.number = QString(51, u'7');
        if (change == u"number huge") d.number = QString(1 << 20, u'7');
        if (change == u"number nul") d.number = QStringLiteral("12") + QChar(0) + QStringLiteral("3");
        if (change == u"notes surrogate") d.notes = QStringLiteral("ab") + QChar(0xD800) + QStringLiteral("cd");
        if (change == u"notes nul") d.notes = QStringLiteral("ab") + QChar(0) + QStringLiteral("cd");
        if (change == u"unit unknown") l.unit = Guid::fromText(u"{12345678-0000-4000-8000-000000000099}");
        if (change == u"unit material") l.unit = w.m.guid;
        if (change == u"unit other") l.unit = w.other.u2;
        if (change == u"customer") d.counterparty = w.customer;
        if (change == u"sale") d.kind = DocumentKind::SalesInvoice;
        try {
            w.save(d);
            QFAIL("the save was not refused");
        } catch (const UserError& e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
        QCOMPARE(count(w.db, QStringLiteral("Au00")), 0);
        QCOMPARE(count(w.db, QStringLiteral("pu00")), 0);
        QCOMPARE(count(w.db, QStringLiteral("MaterialAmounts00")), 0);
        // The bounds themselves are accepted.
        d = draft(DocumentKind::PurchaseInvoice, w.supplier, w.d1, {line(w.m, 3, 1e9, 1e12, 1000000000)});
        d.lines[0].rate = 1e-6;
        d.notes = QString(500, u'ن') + QString();
        d.number = QString(50, u'9');
        w.save(d);
        QCOMPARE(balance(w.db, w.m.guid, w.d1), 24e9 + 1e9);
    }

    // A line without a unit key is a line in the material's first unit, in the line
    // written, the balance and the computed stock alike.
    void lineWithoutUnitTakesTheFirstUnit() {
        World w;
        InvoiceDraft d = draft(DocumentKind::PurchaseInvoice, w.supplier, w.d1, {line(w.m, 1, 4, 10)});
        d.lines[0].unit = Guid();
        const Guid doc = w.save(d).guid;
        const LoadedInvoice loaded = *w.store.load(doc);
        QCOMPARE(loaded.draft.lines[0].unit, w.m.u1);
        QCOMPARE(loaded.lines[0].unitName, QStringLiteral("قطعة"));
        QCOMPARE(balance(w.db, w.m.guid, w.d1), 4.0);
        compareKeptFigures(w.db, w.m, w.d1);
    }

    // A document saved with a number the count reaches later does not block the side:
    // the proposal skips numbers taken by any document of the side, orders too. A
    // number typed by the user that is taken is still refused.
    void nextNumberSkipsNumbersTaken() {
        World w;
        auto sale = [&](std::optional<QString> number) {
            InvoiceDraft d = draft(DocumentKind::SalesInvoice, w.customer, w.d1, {line(w.m, 1, 1, 1)});
            d.number = number;
            return w.save(d).number;
        };
        QCOMPARE(sale(QStringLiteral("2")), QStringLiteral("2"));
        QCOMPARE(w.store.nextNumber(1), QStringLiteral("3"));
        QCOMPARE(sale(std::nullopt), QStringLiteral("3"));
        QCOMPARE(sale(QStringLiteral("5")), QStringLiteral("5"));
        QCOMPARE(sale(std::nullopt), QStringLiteral("4"));
        w.db.exec(QStringLiteral("INSERT INTO Au00(typef, num, ordernum, ch, cguid) VALUES(1, 90, '7', 0, ?)"),
                  {w.customer});
        QCOMPARE(sale(std::nullopt), QStringLiteral("6"));  // four invoices and an order
        QCOMPARE(sale(std::nullopt), QStringLiteral("8"));  // 7 is the order's
        // 70 orders numbered 78 to 147 make the count 77: every number from the count
        // on to 147 is taken.
        for (int n = 78; n <= 147; ++n)
            w.db.exec(QStringLiteral("INSERT INTO Au00(typef, num, ordernum, ch, cguid) VALUES(1, ?, ?, 0, ?)"),
                      {100 + n, QString::number(n), w.customer});
        QCOMPARE(w.store.nextNumber(1), QStringLiteral("148"));
        QCOMPARE(w.store.nextNumber(0), QStringLiteral("1"));
        try {
            sale(QStringLiteral("3"));
            QFAIL("a taken number typed by the user was saved");
        } catch (const InvoiceCheckError& e) {
            QCOMPARE(e.message(), QStringLiteral("الرقم موجود مسبقا"));
        }
    }
};

QTEST_GUILESS_MAIN(TestInvoiceInput)
#include "tst_invoiceinput.moc"
