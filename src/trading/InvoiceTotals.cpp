/*
 * Computes line and bill totals, rounding half-even to three decimals at each step; billTotal sums
 * lineNet, which starts from lineTotal.
 */
#include "trading/InvoiceTotals.h"

#include "core/Numbers.h"

namespace tavrix {

double lineTotal(double quantity, double price) { return roundHalfEven(quantity * price, 3); }

double lineNet(const LineFigures& line) {
    // The rate applies to the already rounded line total, not to the raw product.
    const double local = lineTotal(line.quantity, line.price) * line.rate;
    return roundHalfEven(local - local * line.discount / 100, 3);
}

double billTotal(const QList<LineFigures>& lines, double discountPercent, double discountAmount) {
    double s = 0;
    for (const LineFigures& l : lines) s += lineNet(l);
    const double c = roundHalfEven(s - discountPercent * s / 100, 3);
    return roundHalfEven(c - discountAmount, 3);
}

}  // namespace tavrix
