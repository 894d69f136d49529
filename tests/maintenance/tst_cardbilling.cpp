/*
 * Checks the repair-card billing arithmetic. cardTotals sums the parts, wages and profit less the
 * discount. billedLines turns the parts into invoice lines whose prices carry the profit, and adds
 * one wages line. Each data row goes through both functions, and the billed lines are summed back,
 * so the invoice must equal the card's total within a per-piece rounding allowance. A second test
 * fixes the wages line's row number when a part already uses it.
 */
#include "maintenance/CardBilling.h"

#include <QTest>

using namespace tavrix;

namespace {
struct Piece {
    double amount, price;
};
}  // namespace
// QTest data columns need a registered metatype to hold QList<Piece>.
Q_DECLARE_METATYPE(QList<Piece>)

class TestCardBilling : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void billing_data() {
        QTest::addColumn<QList<Piece>>("parts");
        QTest::addColumn<QList<double>>("wages");
        QTest::addColumn<double>("profit");
        QTest::addColumn<double>("discount");
        QTest::addColumn<QList<double>>("partPrices");  // billed price per piece, in card order
        QTest::addColumn<double>("wagesPrice");
        QTest::addColumn<double>("total");  // TotAll

        // Profit 9 splits as 3 per row with a nonzero count, and each share is divided by the
        // row's count: 10+3, 20+3/2, 5+3. The total is 55 of parts + 40 of wages + 9 − 5 = 99.
        QTest::newRow("profit 9 over three parts, discount 5")
            << QList<Piece>{{1, 10}, {2, 20}, {1, 5}} << QList<double>{15, 25} << 9.0 << 5.0
            << QList<double>{13, 21.5, 8} << 40.0 << 99.0;
        // 10/3 per row is billed rounded to three places, so 3 × 13.333 = 39.999 sits 0.001 under
        // the total of 40, inside the allowance.
        QTest::newRow("profit 10 over three count-1 parts")
            << QList<Piece>{{1, 10}, {1, 10}, {1, 10}} << QList<double>{} << 10.0 << 0.0
            << QList<double>{13.333, 13.333, 13.333} << 0.0 << 40.0;
        QTest::newRow("no parts: the profit rides on the wages")
            << QList<Piece>{} << QList<double>{30} << 10.0 << 0.0 << QList<double>{} << 40.0 << 40.0;
        // The count-0 row takes no share, so the single count-1 row carries the whole 9: 5 + 9 =
        // 14. The count-0 row adds nothing to the total.
        QTest::newRow("a count-0 row is billed at its plain price")
            << QList<Piece>{{0, 10}, {1, 5}} << QList<double>{} << 9.0 << 0.0 << QList<double>{10, 14} << 0.0
            << 14.0;
        // The wages line gets 5 + 3 = 8. The discount is not taken off the wages line but off the
        // total: 8 − 1 = 7.
        QTest::newRow("only count-0 rows: the profit rides on the wages")
            << QList<Piece>{{0, 10}} << QList<double>{5} << 3.0 << 1.0 << QList<double>{10} << 8.0 << 7.0;
        // 2 + 1/1.5 rounds to 2.667, and 1.5 × 2.667 = 4.0005, within 0.001 × 1.5 of the total 4.
        QTest::newRow("fractional count") << QList<Piece>{{1.5, 2}} << QList<double>{} << 1.0 << 0.0
                                          << QList<double>{2.667} << 0.0 << 4.0;
    }

    void billing() {
        QFETCH(QList<Piece>, parts);
        QFETCH(QList<double>, wages);
        QFETCH(double, profit);
        QFETCH(double, discount);
        QFETCH(QList<double>, partPrices);
        QFETCH(double, wagesPrice);
        QFETCH(double, total);

        QList<BillingPart> in;
        for (int i = 0; i < parts.size(); ++i)
            in << BillingPart{Guid::reserved(50 + i), parts[i].amount, parts[i].price, i + 1};
        const CardTotals t = cardTotals(in, wages, profit, discount);
        QCOMPARE(t.total, total);
        double wagesTotal = 0;
        for (double w : wages) wagesTotal += w;
        QCOMPARE(t.wages, wagesTotal);

        const Guid account = Guid::reserved(99);
        // billedLines takes no discount, so the invoice value below starts at minus the discount.
        const QList<BilledLine> lines = billedLines(in, account, t.wages, profit);
        QCOMPARE(lines.size(), parts.size() + 1);
        double value = -discount;
        for (int i = 0; i < parts.size(); ++i) {
            QCOMPARE(lines[i].material, in[i].material);
            QCOMPARE(lines[i].amount, parts[i].amount);
            QCOMPARE(lines[i].price, partPrices[i]);
            QCOMPARE(lines[i].num, i + 1);
            value += lines[i].amount * lines[i].price;
        }
        const BilledLine& w = lines.last();
        QCOMPARE(w.material, account);
        QCOMPARE(w.amount, 1.0);
        QCOMPARE(w.price, wagesPrice);
        QCOMPARE(w.num, kWagesLineNumber);
        value += w.price;
        // The invoice is worth the card's total, up to 0.001 a piece of rounding.
        double pieces = 0;
        for (const Piece& p : parts) pieces += p.amount;
        // The allowance grows with the summed counts because each piece's price is rounded to
        // 0.001. The 1e-9 absorbs floating error when there are no pieces.
        QVERIFY2(qAbs(value - total) <= 0.001 * pieces + 1e-9, qPrintable(QString::number(value)));
    }

    void wagesLineKeepsRowTwenty() {
        QList<BillingPart> in;
        for (int i = 1; i <= 25; ++i) in << BillingPart{Guid::reserved(i), 1, 1, i};
        // With 25 parts numbered 1 to 25 and profit 0, the wages line still takes number 20, so
        // two lines share that number.
        const QList<BilledLine> lines = billedLines(in, Guid::reserved(99), 7, 0);
        QCOMPARE(lines.size(), 26);
        QCOMPARE(lines[19].num, 20);
        QCOMPARE(lines.last().num, 20);
        QCOMPARE(lines.last().price, 7.0);
    }
};

QTEST_GUILESS_MAIN(TestCardBilling)
#include "tst_cardbilling.moc"
