// Material conversion: the two documents and the row it writes, the numbers it takes,
// exact fractions, its refusals, a failure at any statement, and the report.
#include "ManufacturingFixture.h"

#include "core/ProgramHome.h"
#include "manufacturing/ConversionReport.h"
#include "print/PdfText.h"
#include "print/ReportRenderer.h"
#include "trading/StockQuantity.h"

#include <QTemporaryDir>

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace tavrix;
using namespace tavrix::manufacturing;
using namespace tavrix::test;

namespace {

// Adds a Conversions store over the invoice world's database, so conversions write where the
// world's store, count and tableRows helpers read.
struct World : InvoiceWorld {
    Conversions conversions{db};
    // m is A (raw), other is B (product); d1 is the manufacturing depot.
    Conversion convert(const QString& rawQty, const QString& productQty, const QDate& date = QDate(2024, 3, 5)) {
        // Quantities go in as text so the store does the parsing and the refusals itself; when a
        // test gives no date, the conversion date is 2024-03-05.
        return conversions.convert(m.guid, rawQty, other.guid, productQty, date, d1, user);
    }
    // The gifts flag picks the computed quantity that counts gift quantities; conversions write
    // their quantity as a gift (geft) with amount 0, so 10 of m converted reads -10 with gifts and
    // 0 without.
    double stock(const TestMaterial& mat, bool gifts) { return StockQuantities(db).of(mat.guid, d1, gifts); }
};

// A row as column name -> value.
QVariantMap row(Database& db, const QString& sql, const QVariantList& params) {
    // Only the first row of the result is read; with no row the map stays empty, so every value()
    // is an invalid QVariant and the comparisons after it fail instead of crashing.
    QSqlQuery q = db.exec(sql, params);
    QVariantMap m;
    if (!q.next()) return m;
    // Field names are lowered so lookups such as "matguid1" and "billguid2" match whatever case
    // the database reports.
    for (int i = 0; i < q.record().count(); ++i) m.insert(q.record().fieldName(i).toLower(), q.value(i));
    return m;
}

QDate dateOf(const QVariant& v) {
    // A date column may come back as a QDate or as text with a time after it, such as "2024-03-05
    // 00:00:00"; the first ten characters are then the ISO date.
    return v.typeId() == QMetaType::QDate ? v.toDate() : QDate::fromString(v.toString().left(10), Qt::ISODate);
}

}  // namespace

class TestConversions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TAVRIX_REQUIRE_ENGINE(); }

    // 10 of A into 4 of B on 2024-03-05: an outgoing and an incoming document of one
    // line each and the conversion row, column by column; the stock balance stays, the
    // computed quantity with gifts moves -10 / +4.
    void convertWritesTwoDocumentsAndTheRow() {
        World w;
        // Both next numbers are read before the conversion, since it must take exactly these: the
        // outgoing document counts with type 1, the incoming one with type 0.
        const QString outNumber = w.store.nextNumber(1), inNumber = w.store.nextNumber(0);
        const Conversion c = w.convert(QStringLiteral("10"), QStringLiteral("4"));
        QCOMPARE(count(w.db, QStringLiteral("Au00")), 2);
        QCOMPARE(count(w.db, QStringLiteral("pu00")), 2);
        QCOMPARE(count(w.db, QStringLiteral("Convert_Table")), 1);
        // No row in MaterialAmounts00: the stored balance stays, and only the quantity computed
        // from the documents moves.
        QCOMPARE(count(w.db, QStringLiteral("MaterialAmounts00")), 0);

        const QVariantMap conv = row(w.db, QStringLiteral("SELECT * FROM Convert_Table WHERE guid = ?"), {c.guid});
        QCOMPARE(conv.value("num").toInt(), 1);
        QCOMPARE(Guid::fromText(conv.value("matguid1").toString()), w.m.guid);
        QCOMPARE(Guid::fromText(conv.value("matguid2").toString()), w.other.guid);
        QCOMPARE(dateOf(conv.value("condate")), QDate(2024, 3, 5));
        QCOMPARE(conv.value("amount1").toDouble(), 10.0);
        QCOMPARE(conv.value("amount2").toDouble(), 4.0);
        QCOMPARE(Guid::fromText(conv.value("billguid1").toString()), c.outgoing);
        QCOMPARE(Guid::fromText(conv.value("billguid2").toString()), c.incoming);

        // Each leg pairs one header with its single line: the outgoing one (type 1,
        // purchase-return account, m, 10) and the incoming one (type 0, sales-return account,
        // other, 4).
        struct Leg { Guid doc; int typef; Guid cguid; QString number; TestMaterial mat; double qty; };
        for (const Leg& leg : {Leg{c.outgoing, 1, reserved::purchaseReturn(), outNumber, w.m, 10},
                               Leg{c.incoming, 0, reserved::salesReturn(), inNumber, w.other, 4}}) {
            const QVariantMap h = row(w.db, QStringLiteral("SELECT * FROM Au00 WHERE guid = ?"), {leg.doc});
            QCOMPARE(h.value("typef").toInt(), leg.typef);
            QCOMPARE(Guid::fromText(h.value("cguid").toString()), leg.cguid);
            QCOMPARE(h.value("ordernum").toString().trimmed(), leg.number);
            QCOMPARE(h.value("num").toInt(), leg.number.toInt());
            QCOMPARE(Guid::fromText(h.value("depguid").toString()), w.d1);
            // The document and value dates are the day the test runs, while chdate carries the
            // conversion's own date.
            QCOMPARE(dateOf(h.value("tdate")), QDate::currentDate());
            QCOMPARE(dateOf(h.value("valdate")), QDate::currentDate());
            QCOMPARE(dateOf(h.value("chdate")), QDate(2024, 3, 5));
            QCOMPARE(h.value("pr").toDouble(), 0.0);
            QCOMPARE(h.value("po").toDouble(), 0.0);
            QCOMPARE(h.value("bdisc").toDouble(), 0.0);
            QCOMPARE(h.value("typepay").toInt(), 0);
            QCOMPARE(h.value("ch").toInt(), 1);
            QCOMPARE(h.value("notes").toString().trimmed(), conversionNote());
            QCOMPARE(Guid::fromText(h.value("userguid").toString()), w.user);
            QCOMPARE(w.store.load(leg.doc)->draft.kind, leg.typef ? DocumentKind::ConversionOut : DocumentKind::ConversionIn);

            // On the line, amount and price stay 0 and the quantity goes into geft, in the
            // material's first unit.
            const QVariantMap l = row(w.db, QStringLiteral("SELECT * FROM pu00 WHERE pguid = ?"), {leg.doc});
            QCOMPARE(Guid::fromText(l.value("matguid").toString()), leg.mat.guid);
            QCOMPARE(l.value("amount").toDouble(), 0.0);
            QCOMPARE(l.value("price").toDouble(), 0.0);
            QCOMPARE(l.value("geft").toDouble(), leg.qty);
            QCOMPARE(l.value("nunit").toString().trimmed(), QStringLiteral("قطعة"));
            QCOMPARE(Guid::fromText(l.value("unitguid").toString()), leg.mat.u1);
            QCOMPARE(l.value("bdisc").toDouble(), 0.0);
            QCOMPARE(Guid::fromText(l.value("depguid").toString()), w.d1);
            QCOMPARE(Guid::fromText(l.value("guidcurr").toString()), Guid::zero());
            QCOMPARE(l.value("num").toInt(), 1);
            QCOMPARE(l.value("currval").toDouble(), 1.0);
            QCOMPARE(dateOf(l.value("vald")), QDate(1800, 1, 1));
        }
        // With gifts, m falls by 10 and other rises by 4; without gifts, m stays at 0 because
        // amount is 0.
        QCOMPARE(w.stock(w.m, true), -10.0);
        QCOMPARE(w.stock(w.other, true), 4.0);
        QCOMPARE(w.stock(w.m, false), 0.0);
        // find rebuilds a Conversion equal to the one convert returned, documents and amounts
        // included.
        QCOMPARE(*w.conversions.find(c.guid), c);
    }

    // Each side's next number rises by one; a number taken by hand is skipped.
    void numbersOfBothSides() {
        World w;
        // A purchase invoice saved by hand as number 2: the count reaches 2 next.
        InvoiceDraft d = draft(DocumentKind::PurchaseInvoice, w.supplier, w.d1, {line(w.m, 1, 1, 1)});
        d.number = QStringLiteral("2");
        w.save(d);
        // The hand-saved number 2 on the incoming side moves its next number to 3; the outgoing
        // side keeps its own count and still gives 1.
        QCOMPARE(w.store.nextNumber(0), QStringLiteral("3"));
        QCOMPARE(w.store.nextNumber(1), QStringLiteral("1"));
        const Conversion c = w.convert(QStringLiteral("1"), QStringLiteral("1"));
        QCOMPARE(w.store.load(c.incoming)->draft.number, QStringLiteral("3"));
        QCOMPARE(w.store.load(c.outgoing)->draft.number, QStringLiteral("1"));
        QCOMPARE(w.store.nextNumber(0), QStringLiteral("4"));
        QCOMPARE(w.store.nextNumber(1), QStringLiteral("2"));
        // The conversion row's num counts conversions only: the second one gets 2, whatever
        // numbers its documents took.
        QCOMPARE(w.convert(QStringLiteral("1"), QStringLiteral("1")).num, 2);
    }

    // Fractions stay exact in the documents, the row and the stock quantity; 0 is allowed.
    void fractionsStayExact_data() {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("product");
        QTest::newRow("2.5 into 1.25") << QStringLiteral("2.5") << QStringLiteral("1.25");
        // A product quantity of 0 is accepted; only empty, non-numeric or negative text is
        // refused.
        QTest::newRow("0.001 into 0") << QStringLiteral("0.001") << QStringLiteral("0");
    }
    void fractionsStayExact() {
        QFETCH(QString, raw);
        QFETCH(QString, product);
        World w;
        const Conversion c = w.convert(raw, product);
        QCOMPARE(c.rawAmount, raw.toDouble());
        QCOMPARE(w.db.scalar(QStringLiteral("SELECT geft FROM pu00 WHERE pguid = ?"), {c.outgoing}).toDouble(), raw.toDouble());
        QCOMPARE(w.db.scalar(QStringLiteral("SELECT geft FROM pu00 WHERE pguid = ?"), {c.incoming}).toDouble(), product.toDouble());
        QCOMPARE(w.store.load(c.outgoing)->draft.lines.first().gift, raw.toDouble());
        QCOMPARE(w.stock(w.m, true), -raw.toDouble());
        QCOMPARE(w.stock(w.other, true), product.toDouble());
    }

    // Refusals come in the window's order and write nothing.
    void refusals_data() {
        QTest::addColumn<int>("situation");
        QTest::addColumn<QString>("message");
        QTest::newRow("no raw material") << 0 << conversion_messages::noRaw();
        QTest::newRow("no product") << 1 << conversion_messages::noProduct();
        QTest::newRow("no depot") << 2 << conversion_messages::noDepot();
        QTest::newRow("depot deleted") << 3 << conversion_messages::noDepot();
        QTest::newRow("quantity empty") << 4 << conversion_messages::badQuantity();
        QTest::newRow("quantity not a number") << 5 << conversion_messages::badQuantity();
        QTest::newRow("quantity negative") << 6 << conversion_messages::badQuantity();
        QTest::newRow("no manufacturing flag") << 7 << invoice_messages::noPermission();
    }
    void refusals() {
        QFETCH(int, situation);
        QFETCH(QString, message);
        World w;
        // One earlier conversion fills the tables, so the snapshot also proves that a refusal
        // leaves existing rows untouched.
        w.convert(QStringLiteral("1"), QStringLiteral("1"));
        // Each case breaks the valid inputs; cases 0 to 2 break several at once, so the expected
        // message shows which check runs first: raw before product, product before depot, depot
        // before quantity.
        Guid raw = w.m.guid, product = w.other.guid, depot = w.d1;
        QString rawQty = QStringLiteral("3"), productQty = QStringLiteral("2");
        switch (situation) {
            case 0: raw = Guid(); product = Guid(); depot = Guid(); break;
            case 1: product = Guid(); depot = Guid(); break;
            case 2: depot = Guid(); rawQty.clear(); break;
            // The depot's key is still passed, so it is refused only because the store looks the
            // depot up and finds it gone.
            case 3: w.db.exec(QStringLiteral("DELETE FROM Depot00 WHERE guid = ?"), {w.d1}); break;
            // Text of only a space counts as empty and is refused as a bad quantity.
            case 4: productQty = QStringLiteral(" "); break;
            case 5: rawQty = QStringLiteral("1.2.3"); break;
            case 6: rawQty = QStringLiteral("-4"); break;
            // ch44 is cleared for every user, so the world's user loses the right and the refusal
            // is the invoice permission message.
            case 7: w.db.exec(QStringLiteral("UPDATE users SET ch44 = 0")); break;
        }
        const QStringList before = conversionTables(w.db);
        try {
            w.conversions.convert(raw, rawQty, product, productQty, QDate(2024, 3, 6), depot, w.user);
            QFAIL("the conversion was not refused");
        } catch (const UserError& e) {
            QCOMPARE(e.message(), message);
        }
        QCOMPARE(conversionTables(w.db), before);
    }

    // A failure at any statement of the unit leaves no trace.
    void failureLeavesNoTrace_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("condition");
        // Each condition trips one statement of the unit: typef splits the two headers, and geft
        // 10 or 4 splits the two lines of the 10-into-4 conversion below.
        QTest::newRow("outgoing header") << QStringLiteral("Au00") << QStringLiteral("NEW.typef = 1");
        QTest::newRow("outgoing line") << QStringLiteral("pu00") << QStringLiteral("NEW.geft = 10");
        QTest::newRow("incoming header") << QStringLiteral("Au00") << QStringLiteral("NEW.typef = 0");
        QTest::newRow("incoming line") << QStringLiteral("pu00") << QStringLiteral("NEW.geft = 4");
        QTest::newRow("conversion row") << QStringLiteral("Convert_Table") << QStringLiteral("1 = 1");
    }
    void failureLeavesNoTrace() {
        QFETCH(QString, table);
        QFETCH(QString, condition);
        World w;
        // This conversion runs before the trigger exists, so the snapshot holds rows that the
        // failed unit must not remove or change.
        w.convert(QStringLiteral("1"), QStringLiteral("1"));
        addFailureTrigger(w.db, table, condition);
        const QStringList before = conversionTables(w.db);
        try {
            w.convert(QStringLiteral("10"), QStringLiteral("4"));
            QFAIL("the conversion did not fail");
        } catch (const UserError& e) {
            QCOMPARE(e.message(), conversion_messages::saveFailed());
        }
        QCOMPARE(conversionTables(w.db), before);
    }

    // The report by B lists what produced B, by date then number, with names.
    void reportByProduct() {
        World w;
        // Material c comes with the 1-to-1 other-into-c conversion on 03-06, where B is the raw
        // side and so stays out of the report by B; the 04-01 conversion falls outside March.
        const TestMaterial c = addMaterial(w.db, QStringLiteral("300"));
        w.conversions.convert(w.m.guid, QStringLiteral("5"), w.other.guid, QStringLiteral("2"), QDate(2024, 3, 7), w.d1, w.user);
        w.conversions.convert(w.other.guid, QStringLiteral("1"), c.guid, QStringLiteral("1"), QDate(2024, 3, 6), w.d1, w.user);
        w.conversions.convert(c.guid, QStringLiteral("3"), w.other.guid, QStringLiteral("1"), QDate(2024, 3, 6), w.d1, w.user);
        w.conversions.convert(w.m.guid, QStringLiteral("9"), w.other.guid, QStringLiteral("9"), QDate(2024, 4, 1), w.d1, w.user);

        // Rows go by date: c's 03-06 conversion (3 of c into 1 of B) comes first with serial 1,
        // then the 03-07 one from m (5 into 2).
        const ConversionReportData byB = conversionReport(w.db, QDate(2024, 3, 1), QDate(2024, 3, 31), w.other.guid);
        QCOMPARE(byB.materialName, QStringLiteral("مادة 200"));
        QCOMPARE(byB.rows.size(), 2);
        QCOMPARE(byB.rows[0].serial, 1);
        QCOMPARE(byB.rows[0].date, QDate(2024, 3, 6));
        QCOMPARE(byB.rows[0].rawName, QStringLiteral("مادة 300"));
        QCOMPARE(byB.rows[0].rawAmount, 3.0);
        QCOMPARE(byB.rows[1].rawName, QStringLiteral("مادة 100"));
        QCOMPARE(byB.rows[1].productName, QStringLiteral("مادة 200"));
        QCOMPARE(byB.rows[1].productAmount, 2.0);

        const ConversionReportData all = conversionReport(w.db, QDate(2024, 3, 1), QDate(2024, 3, 31));
        // With no material given, the name is "." and every conversion in the period is listed,
        // whichever side each material is on.
        QCOMPARE(all.materialName, QStringLiteral("."));
        QCOMPARE(all.rows.size(), 3);
        QVERIFY(conversionReport(w.db, QDate(2024, 5, 1), QDate(2024, 5, 31)).rows.isEmpty());
    }

    // The printed report: A4 portrait, the title with the material's name, the period,
    // the six headings and one line per conversion with its serial, read back from the PDF.
    void reportPdf() {
        World w;
        w.conversions.convert(w.m.guid, QStringLiteral("12.5"), w.other.guid, QStringLiteral("3"), QDate(2024, 3, 7), w.d1, w.user);
        w.conversions.convert(w.m.guid, QStringLiteral("7"), w.other.guid, QStringLiteral("2.25"), QDate(2024, 3, 9), w.d1, w.user);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("conversions.pdf"));
        QVERIFY(print::writePdf(conversionPrint(conversionReport(w.db, QDate(2024, 3, 1), QDate(2024, 3, 31), w.other.guid)), pdf));
        const QSizeF page = pdfPageSizeMm(pdf, 1);
        // A4 portrait is 210 by 297 mm; 2 mm allows for rounding in the page size read back.
        QVERIFY(qAbs(page.width() - 210) < 2 && qAbs(page.height() - 297) < 2);
        // pdftotext reads the right-to-left cells from the left.
        const QStringList lines = pdfLines(pdf);
        QVERIFY(lines.contains(QStringLiteral("تقرير بالمواد المصنعة مادة 200")));
        QVERIFY(lines.contains(QStringLiteral("2024-03-31 حتى تاريخ 2024-03-01 من تاريخ")));
        QVERIFY(lines.contains(QStringLiteral("التاريخ الكمية المادة المصنعة الكمية المادة الاولية مسلسل")));
        // Read from the left, a line runs date, product quantity, product, raw quantity, raw
        // material, serial.
        QVERIFY(lines.contains(QStringLiteral("2024-03-07 3 مادة 200 12.5 مادة 100 1")));
        QVERIFY(lines.contains(QStringLiteral("2024-03-09 2.25 مادة 200 7 مادة 100 2")));
    }

    // Default3.txt: written, read back, emptied; a missing file is none.
    void manufacturingDepotFile() {
        World w;
        // Before anything is written there is no file, and reading gives no depot.
        QVERIFY(!readManufacturingDepot(w.shop.home()));
        // The name is written with surrounding spaces; the read back below gives it trimmed.
        QVERIFY(writeManufacturingDepot(w.shop.home(), ManufacturingDepot{w.d2, QStringLiteral(" مستودع 2 ")}));
        const auto depot = readManufacturingDepot(w.shop.home());
        QVERIFY(depot);
        QCOMPARE(depot->guid, w.d2);
        QCOMPARE(depot->name, QStringLiteral("مستودع 2"));
        // Writing no depot keeps the file but empties it, and an empty file reads as none, just
        // like a missing one.
        QVERIFY(writeManufacturingDepot(w.shop.home(), std::nullopt));
        QVERIFY(!readManufacturingDepot(w.shop.home()));
        QVERIFY(QFile::exists(manufacturingDepotPath(w.shop.home())));
    }
};

QTEST_MAIN(TestConversions)
#include "tst_conversions.moc"
