/*
 * Turns a repair card's figures into its totals and into the lines of the sales invoice a closed
 * card makes, without touching the database. cardTotals sums the parts as amount times price and
 * adds up the wages, rounding each sum to six decimals. billedLines spreads the profit over the
 * parts whose count is not 0 and then appends the wages line.
 */
#include "maintenance/CardBilling.h"

#include "core/Numbers.h"

namespace tavrix {

namespace {
// Sums of products carry binary noise (0.1 x 3); six decimals drop it and keep every
// figure a shop types.
double clean(double v) { return roundHalfEven(v, 6); }
}  // namespace

CardTotals cardTotals(const QList<BillingPart>& parts, const QList<double>& wages, double profit,
                      double discount) {
    CardTotals t;
    for (const BillingPart& p : parts) t.parts += p.amount * p.price;
    for (double w : wages) t.wages += w;
    t.parts = clean(t.parts);
    t.wages = clean(t.wages);
    t.total = clean(profit + (t.parts + t.wages - discount));
    return t;
}

QList<BilledLine> billedLines(const QList<BillingPart>& parts, const Guid& wagesAccount, double wagesTotal,
                              double profit) {
    qsizetype carriers = 0;
    for (const BillingPart& p : parts)
        if (p.amount != 0) ++carriers;
    // For example, a profit of 9 over 3 counted parts gives a share of 3. A part of count 2 then
    // has 1.5 added to each piece's price.
    const double share = carriers > 0 ? roundHalfEven(profit / double(carriers), 3) : 0.0;
    QList<BilledLine> lines;
    for (const BillingPart& p : parts) {
        BilledLine l{p.material, p.amount, p.price, p.num};
        if (p.amount != 0) l.price = clean(p.price + roundHalfEven(share / p.amount, 3));
        lines << l;
    }
    lines << BilledLine{wagesAccount, 1, clean(wagesTotal + (carriers > 0 ? 0.0 : profit)), kWagesLineNumber};
    return lines;
}

}  // namespace tavrix
