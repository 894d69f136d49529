// The invoice's lines without a database: totals and their rounding, prices derived
// from totals, cells that are not numbers, deleting lines, loading and reading them.
#include "core/Numbers.h"
#include "trading/InvoiceLines.h"
#include "trading/InvoiceTotals.h"

#include <QTest>

using namespace tavrix;
using namespace tavrix::line_col;

// Registering LineFigures as a metatype lets QTest keep a QList of them in a data column; without
// it, addColumn and QFETCH for the "lines" column would not compile.
Q_DECLARE_METATYPE(tavrix::LineFigures)

namespace {

// Fixed keys, so a test can compare a cell with the key's exact text, as loadAndRead does with the
// unit.
const Guid kMat = Guid::fromText(u"{11111111-0000-4000-8000-000000000001}");
const Guid kUnit = Guid::fromText(u"{11111111-0000-4000-8000-000000000002}");

// The one material every grid test puts on its rows; row 3 of billTotalFromCells shows a row put
// with a quantity of 1 and no typed price adding 10 to the bill.
MaterialChoice material() {
    MaterialChoice m;
    m.guid = kMat;
    m.name = QStringLiteral("سكر");
    m.unit = kUnit;
    m.unitName = QStringLiteral("كيس");
    m.purchasePrice = 8;
    m.retailPrice = 10;
    return m;
}

// The cells of a row, to show a refused step changed nothing.
QStringList rowCells(const InvoiceLines& lines, int row) {
    // Covers every column up to Count, hidden ones too, so a change to any cell of the row shows
    // in the comparison.
    QStringList cells;
    for (int c = 0; c < Count; ++c) cells << lines.cell(row, c);
    return cells;
}

}  // namespace

class TestInvoiceLines : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each figure is a quantity, price, rate and line discount in percent, so a line is amount ×
    // price × rate less its percent. The bill then takes the percent, then the amount: 200 less 10
    // % is 180, less 5 is 175. With no lines, 0 less 10 % stays 0 and the amount still comes off,
    // giving -5.
    void billTotals_data() {
        QTest::addColumn<QList<LineFigures>>("lines");
        QTest::addColumn<double>("percent");
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("total");
        QTest::newRow("3 x 10 at rate 1500 less 10 %") << QList<LineFigures>{{3, 10, 1500, 10}} << 0.0 << 0.0
                                                       << 40500.0;
        QTest::newRow("10 % and 5 on 200") << QList<LineFigures>{{2, 50, 1, 0}, {4, 25, 1, 0}} << 10.0 << 5.0
                                           << 175.0;
        QTest::newRow("line discount without rate") << QList<LineFigures>{{10, 2, 1, 5}} << 10.0 << 1.0 << 16.1;
        QTest::newRow("half to even down") << QList<LineFigures>{{1, 0.0005, 1, 0}} << 0.0 << 0.0 << 0.0;
        // Lines round to three decimals, half to even: 0.0005 falls to 0.000, and 0.0015 rises to
        // 0.002.
        QTest::newRow("half to even up") << QList<LineFigures>{{1, 0.0015, 1, 0}} << 0.0 << 0.0 << 0.002;
        // Each line is rounded before the sum. Two lines of 0.0015 give 0.002 + 0.002 = 0.004,
        // where rounding only the sum of 0.003 would keep 0.003.
        QTest::newRow("each line rounded") << QList<LineFigures>{{1, 0.0015, 1, 0}, {1, 0.0015, 1, 0}} << 0.0
                                           << 0.0 << 0.004;
        QTest::newRow("no lines") << QList<LineFigures>{} << 10.0 << 5.0 << -5.0;
    }
    void billTotals() {
        QFETCH(QList<LineFigures>, lines);
        QFETCH(double, percent);
        QFETCH(double, amount);
        QFETCH(double, total);
        QCOMPARE(billTotal(lines, percent, amount), total);
    }

    // The same through the grid's cells, with the bill discounts as typed.
    void billTotalFromCells() {
        InvoiceLines lines;
        lines.putMaterial(1, material(), 3, 1);
        lines.setCell(1, Price, QStringLiteral("10"));
        lines.setCell(1, Discount, QStringLiteral("10"));
        lines.setCell(1, Rate, QStringLiteral("1500"));
        lines.putMaterial(3, material(), 1, 1);
        lines.setCell(3, Rate, QString());  // an empty rate counts 1
        lines.setCell(5, Name, QStringLiteral("نص بلا مادة"));  // not a line
        // Row 1 gives 3 × 10 × 1500 less 10 % = 40500, and row 3 adds 10. With bill discounts of
        // 10 % and 5, 40510 becomes 36459 and then 36454.
        QCOMPARE(lines.billTotal(QString(), QString()), 40510.0);
        QCOMPARE(lines.billTotal(QStringLiteral("10"), QStringLiteral("5")), 36454.0);
        // A bill discount that is not a number throws CellError; it is not read as zero.
        QVERIFY_THROWS_EXCEPTION(CellError, lines.billTotal(QStringLiteral("1.2.3"), QString()));
    }

    void priceFromTotal() {
        InvoiceLines lines;
        lines.putMaterial(1, material(), 4, 0);
        lines.setCell(1, Total, QStringLiteral("10"));
        // The price is the total divided by the quantity: 10 / 4 = 2.5.
        lines.derivePrice(1);
        QCOMPARE(lines.cell(1, Price), QStringLiteral("2.5"));
        lines.setCell(1, Amount, QStringLiteral("3"));
        lines.derivePrice(1);
        // 10 / 3 is cut to three decimals in the cell text, giving 3.333.
        QCOMPARE(lines.cell(1, Price), QStringLiteral("3.333"));
    }

    // A total typed on a zero or empty quantity, or a cell that is not a number, is
    // refused with a message and the row stays as it was.
    void refusedCellsChangeNothing_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fromTotal");
        QTest::addColumn<int>("badColumn");
        // Deriving a price divides the total by the quantity, so a zero or empty quantity is
        // refused and names the Amount column.
        QTest::newRow("total on quantity 0") << int(Amount) << "0" << true << int(Amount);
        QTest::newRow("total on empty quantity") << int(Amount) << "" << true << int(Amount);
        QTest::newRow("quantity 1.2.3") << int(Amount) << "1.2.3" << false << int(Amount);
        QTest::newRow("price with letters") << int(Price) << "12a" << false << int(Price);
        QTest::newRow("total 1..2") << int(Total) << "1..2" << true << int(Total);
    }
    void refusedCellsChangeNothing() {
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(bool, fromTotal);
        QFETCH(int, badColumn);
        InvoiceLines lines;
        lines.putMaterial(2, material(), 4, 1);
        lines.setCell(2, column, text);
        // The snapshot is taken after the bad text is written, so the comparison shows that the
        // refused step itself wrote nothing.
        const QStringList before = rowCells(lines, 2);
        try {
            // The row is reported as 2, the row the material was put on, and the column is the one
            // whose text could not be read.
            fromTotal ? lines.derivePrice(2) : lines.deriveTotal(2);
            QFAIL("the step was not refused");
        } catch (const CellError& e) {
            QCOMPARE(e.row(), 2);
            QCOMPARE(e.column(), badColumn);
            QVERIFY(!e.message().isEmpty());
        }
        QCOMPARE(rowCells(lines, 2), before);
    }

    void emptyCellsBecomeZero() {
        InvoiceLines lines;
        lines.putMaterial(1, material(), 1, 1);
        // An empty quantity is taken as zero and written back as "0", and the total derived from
        // it is "0" as well.
        lines.setCell(1, Amount, QString());
        lines.deriveTotal(1);
        QCOMPARE(lines.cell(1, Amount), QStringLiteral("0"));
        QCOMPARE(lines.cell(1, Total), QStringLiteral("0"));
    }

    // Deleting a line never saved leaves an empty row and nothing to delete at the save.
    void deletingLines() {
        InvoiceLines lines;
        lines.putMaterial(1, material(), 1, 1);
        lines.putMaterial(2, material(), 1, 1);
        const Guid saved = Guid::fromText(u"{22222222-0000-4000-8000-000000000001}");
        lines.setCell(2, LineGuid, saved.text());
        // Row 1 has no line key, so deleting it adds nothing to removed() and only empties the
        // row; the row keeps its row number.
        lines.deleteLine(1);
        QVERIFY(!lines.hasMaterial(1));
        QCOMPARE(lines.cell(1, Row), QStringLiteral("1"));
        QVERIFY(lines.removed().isEmpty());
        lines.deleteLine(2);
        // Row 2 carries a saved line key, so deleting it queues that key for the save to delete.
        QCOMPARE(lines.removed(), QList<Guid>{saved});
        QCOMPARE(lines.firstEmptyRow(), 1);
        // clear() also empties the queued deletions, so a fresh invoice does not delete the last
        // one's lines.
        lines.clear();
        QVERIFY(lines.removed().isEmpty());
    }

    // Loading writes the loaded copies the save compares with, and an empty validity
    // for the no-date value; reading gives the lines back in row order.
    void loadAndRead() {
        LoadedLine a;
        a.line.guid = Guid::fromText(u"{33333333-0000-4000-8000-000000000001}");
        a.line.material = kMat;
        a.line.unit = kUnit;
        a.line.amount = 2;
        a.line.price = 1.5;
        a.line.gift = 3;
        a.line.depot = Guid::fromText(u"{44444444-0000-4000-8000-000000000001}");
        a.line.currency = Guid::zero();
        a.materialName = QStringLiteral("سكر");
        LoadedLine b = a;
        b.line.guid = Guid::fromText(u"{33333333-0000-4000-8000-000000000002}");
        b.line.gift = 0;
        b.line.validity = QDate(2027, 2, 3);
        InvoiceLines lines;
        lines.load({a, b});
        // The total is derived on load: 2 × 1.5 = 3. The Old* cells keep the loaded amount, unit,
        // depot and gift, so the save can compare against them.
        QCOMPARE(lines.cell(1, Total), QStringLiteral("3"));
        QCOMPARE(lines.cell(1, OldAmount), QStringLiteral("2"));
        QCOMPARE(lines.cell(1, OldUnit), kUnit.text());
        QCOMPARE(lines.cell(1, OldDepot), a.line.depot.text());
        QCOMPARE(lines.cell(1, OldGift), QStringLiteral("3"));
        QCOMPARE(lines.cell(1, Validity), QString());
        // A zero gift loads as an empty cell, and an absent validity also loads as empty.
        QCOMPARE(lines.cell(2, Gift), QString());
        QCOMPARE(lines.cell(2, Validity), QStringLiteral("2027-02-03"));
        const QList<InvoiceLine> read = lines.toLines();
        QCOMPARE(read.size(), 2);
        QCOMPARE(read[0].guid, a.line.guid);
        QCOMPARE(read[0].gift, 3);
        QCOMPARE(read[1].row, 2);
        // A rate left empty on load reads back as 1.
        QCOMPARE(read[1].rate, 1.0);
        QCOMPARE(*read[1].validity, QDate(2027, 2, 3));
    }

    void unreadableCellsAreRefusedWhenRead_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        // The first four rows are texts that do not parse in their column's form: a fractional
        // gift, an impossible date, a comma separator and a percent sign.
        QTest::newRow("gift 1.5") << int(Gift) << "1.5";
        QTest::newRow("validity") << int(Validity) << "2027-13-45";
        QTest::newRow("rate") << int(Rate) << "1,500";
        QTest::newRow("discount") << int(Discount) << "5%";
        // Figures beyond what a shop types, refused with the same bounds as every save.
        QTest::newRow("quantity 1e17") << int(Amount) << "100000000000000000";
        QTest::newRow("quantity of four decimals") << int(Amount) << "0.0005";
        QTest::newRow("gift above the quantity bound") << int(Gift) << "1000000001";
        QTest::newRow("price 1e13") << int(Price) << "10000000000000";
        QTest::newRow("rate 0") << int(Rate) << "0";
        QTest::newRow("discount 1e13") << int(Discount) << "10000000000000";
    }
    void unreadableCellsAreRefusedWhenRead() {
        QFETCH(int, column);
        QFETCH(QString, text);
        InvoiceLines lines;
        lines.putMaterial(4, material(), 1, 1);
        lines.setCell(4, column, text);
        try {
            // Reading every line is what checks each cell, so the refusal names row 4 and the very
            // column the text was written to.
            lines.toLines();
            QFAIL("read a cell that is not what it must be");
        } catch (const CellError& e) {
            QCOMPARE(e.row(), 4);
            QCOMPARE(e.column(), column);
        }
    }
};

QTEST_GUILESS_MAIN(TestInvoiceLines)
#include "tst_invoicelines.moc"
