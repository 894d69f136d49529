#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace tavrix {

// The bounds of what a shop ever types, held in one place so that every way in (the
// window's cells, documents read from JSON, every writer of documents) refuses the
// same input with the same words. Figures beyond them cannot be kept exact in the
// stock sums, and a refused figure is better than a silently wrong stock.
namespace limits {
// Quantities and gifts: at most this magnitude, and at most three decimals.
inline constexpr double kMaxQuantity = 1e9;
inline constexpr int kQuantityDecimals = 3;
// Prices, totals, discounts and other money: at most this magnitude.
inline constexpr double kMaxAmount = 1e12;
// Exchange rates: above 0 and at most this.
inline constexpr double kMaxRate = 1e9;
// Texts of a document header.
inline constexpr qsizetype kMaxDocumentNumberLength = 50;
inline constexpr qsizetype kMaxNotesLength = 500;
// A document file read by the command line: refused before it is parsed in full.
inline constexpr qint64 kMaxDocumentFileBytes = 16 * 1024 * 1024;
inline constexpr qsizetype kMaxDocumentLines = 10000;
// An opening stock holds a line for every material and depot with stock (the yearly
// rollover carries them all in one), which a large catalogue takes far past any
// invoice a shop types: 50 000 materials in 10 depots.
inline constexpr qsizetype kMaxOpeningStockLines = 500000;
}  // namespace limits

enum class NumberKind {
    Quantity,  // an amount of goods or a gift
    Amount,    // a price, a total, a discount
    Rate,      // an exchange rate
};

// Why `value` is refused as a figure of that kind, naming `field` ("الكمية في السطر
// 3"); nothing when it is acceptable.
std::optional<QString> numberProblem(NumberKind kind, double value, const QString& field);
// The same, thrown as UserError.
void checkNumber(NumberKind kind, double value, const QString& field);

// Why a text is refused for a column: longer than `maxLength`, or holding a NUL
// character or half of a surrogate pair (which the engines store differently or not
// at all). Nothing when it is acceptable.
std::optional<QString> textProblem(QStringView text, qsizetype maxLength, const QString& field);
void checkText(QStringView text, qsizetype maxLength, const QString& field);

}  // namespace tavrix
