#pragma once

#include "core/Guid.h"

#include <QList>

namespace tavrix {

// The figures of a repair card that billing needs: pure arithmetic, no database.

// A spare part as billed: its count and price per piece.
struct BillingPart {
    Guid material;
    double amount = 0;
    double price = 0;
    int num = 0;  // the part's row on the card
};

// Tot1 (parts), Tot2 (wages) and TotAll = profit + parts + wages - discount.
struct CardTotals {
    double parts = 0;
    double wages = 0;
    double total = 0;
};
CardTotals cardTotals(const QList<BillingPart>& parts, const QList<double>& wages, double profit,
                      double discount);

// One line of the sales invoice a closed card makes.
struct BilledLine {
    Guid material;
    double amount = 0;
    double price = 0;
    int num = 0;
};

// The wages line always has this row number, however many parts there are.
inline constexpr int kWagesLineNumber = 20;

// The invoice lines of a card: one per part, in card order, with the profit spread over
// the parts (share = profit / k to three decimals, k the parts whose count is not 0;
// each piece takes share / count, to three decimals), then the wages line (amount 1,
// price the wages total, also when it is 0). A part of count 0 is billed at amount 0
// and its plain price; with no part to carry it the profit goes onto the wages line,
// so the invoice is worth the card's total (up to 0.001 per piece of rounding).
QList<BilledLine> billedLines(const QList<BillingPart>& parts, const Guid& wagesAccount, double wagesTotal,
                              double profit);

}  // namespace tavrix
