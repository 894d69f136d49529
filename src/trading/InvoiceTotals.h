#pragma once

#include <QList>

namespace tavrix {

// The figures of one line that count towards the bill.
struct LineFigures {
    double quantity = 0;
    double price = 0;
    double rate = 1;      // the currency's rate; 1 without a currency
    double discount = 0;  // percent
};

// What a line adds to the bill: its total f = quantity x price (three decimals) taken
// into local money by the rate, less its discount, rounded to three decimals:
// 3 x 10 at rate 1500 with 10 % gives 30 x 1500 x 0.9 = 40500.
double lineNet(const LineFigures& line);

// The bill total: the sum s of the line nets, less the bill discount in percent,
// rounded, less the discount amount, rounded: 200 with 10 % and 5 gives 175.
// Every rounding is to three decimals, halves to the even neighbour.
double billTotal(const QList<LineFigures>& lines, double discountPercent, double discountAmount);

// The line total shown beside a line: quantity x price, three decimals.
double lineTotal(double quantity, double price);

}  // namespace tavrix
