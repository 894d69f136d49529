#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace tavrix::print {

// A number as reports print it: the general format of at most 15 significant digits,
// so that 0.1 + 0.2 prints 0.3 and 132.6 x 1500 prints 198900; no thousands
// separator, no exponent for amounts.
QString readableNumber(double value);

// The text of a cell value: numbers readable, dates as the program writes them
// (2026-12-13), times as 14:05:09, everything else as its text.
QString cellText(const QVariant& value);

// True for figures: numbers, dates and times. A figure is never broken over two lines.
bool isFigure(const QVariant& value);

// True for values printed left to right inside a right-to-left report: numbers, dates,
// times, and texts without right-to-left letters.
bool readsLeftToRight(const QVariant& value, const QString& text);

// The date and time of printing as the page header shows them.
QString printedDate(const QDateTime& at);
QString printedTime(const QDateTime& at);

}  // namespace tavrix::print
