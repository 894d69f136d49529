#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

namespace tavrix {

// Numbers as users type and read them: digits and "." only, whatever the
// workstation's locale; an empty field counts as 0.
std::optional<double> parseNumber(QStringView text);
// The same, but an empty field counts as 1 (exchange rates).
std::optional<double> parseRate(QStringView text);
// A whole number (counts, limits): digits only, within the range of int.
std::optional<int> parseWholeNumber(QStringView text);
// True for the characters a number field accepts as typed.
bool isNumberKey(QChar c);

// The shortest text that reads back as the same double; no thousands separator,
// no exponent for ordinary amounts ("1500", "0.1", "-2.5").
QString formatNumber(double value);

// Rounds to `decimals` places, halves to the even neighbour, working on the decimal
// value the number shows (its shortest representation), so 0.0015 gives 0.002 and
// 0.0025 gives 0.002.
double roundHalfEven(double value, int decimals = 3);

// Dates as the program shows and stores them: "yyyy-MM-dd".
QString formatDate(const QDate& date);
QDate parseDate(QStringView text);
// A date as a database column hands it over: a date, a date and time's day, or a text
// read by parseDate from its first ten characters; invalid for NULL.
QDate dateOfColumn(const QVariant& value);
// The date that stands for "no date" in expiry-date columns.
QDate noDate();

}  // namespace tavrix
