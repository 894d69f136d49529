/*
 * Reads and writes numbers and dates in one fixed form that ignores the workstation's locale.
 * Numbers are plain digits with an optional leading minus and one dot, read with std::from_chars
 * and written with std::to_chars; dates are yyyy-MM-dd. roundHalfEven works on the shortest
 * decimal text of a double rather than on scaled binary arithmetic, and the quantity check in
 * InputLimits relies on it to count decimals. parseDate tries a hand-written ISO reader before
 * falling back to Qt's format parser.
 */
#include "core/Numbers.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace tavrix {

namespace {

// Shared by parseNumber and parseRate, which differ only in what an empty field gives. Anything
// other than a leading minus, one dot and digits is refused: inner spaces, "+", an exponent, a
// second dot or a comma. So is a lone "-" or ".", which holds no digit.
std::optional<double> parseDigits(QStringView text, double emptyValue) {
    const QStringView t = text.trimmed();
    if (t.isEmpty()) return emptyValue;
    std::string ascii;
    ascii.reserve(t.size());
    bool seenDot = false;
    bool seenDigit = false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == u'-' && i == 0) {
            ascii.push_back('-');
        } else if (c == u'.' && !seenDot) {
            seenDot = true;
            ascii.push_back('.');
        } else if (c >= u'0' && c <= u'9') {
            seenDigit = true;
            ascii.push_back(char(c.unicode()));
        } else {
            return std::nullopt;
        }
    }
    if (!seenDigit) return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    // A digit string too long for a double makes from_chars report out of range, and the field is
    // refused rather than saturated.
    if (ec != std::errc() || end != ascii.data() + ascii.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

}  // namespace

std::optional<double> parseNumber(QStringView text) { return parseDigits(text, 0.0); }
std::optional<double> parseRate(QStringView text) { return parseDigits(text, 1.0); }

std::optional<int> parseWholeNumber(QStringView text) {
    const QStringView t = text.trimmed();
    if (t.isEmpty()) return 0;
    // More than ten characters cannot fit an int. Ten digits are read as a long long and compared
    // with int's maximum, so "4294967295" is refused; a minus sign is never accepted.
    if (t.size() > 10) return std::nullopt;
    for (QChar c : t)
        if (c < u'0' || c > u'9') return std::nullopt;
    const qlonglong value = t.toLongLong();
    if (value > std::numeric_limits<int>::max()) return std::nullopt;
    return int(value);
}

bool isNumberKey(QChar c) { return (c >= u'0' && c <= u'9') || c == u'.'; }

QString formatNumber(double value) {
    if (value == 0) return QStringLiteral("0");  // also turns -0 into 0
    std::array<char, 64> buf{};
    const auto [end, ec] =
        std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed);
    // Fixed notation is kept only up to 24 characters. For very large or very small magnitudes,
    // such as 1e30 or 1e-30, the shortest general form is used instead, which may carry an
    // exponent.
    if (ec == std::errc() && end - buf.data() <= 24)
        return QString::fromLatin1(buf.data(), end - buf.data());
    const auto [end2, ec2] = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    // If even the general form does not fit, the result is an empty string.
    return QString::fromLatin1(buf.data(), ec2 == std::errc() ? end2 - buf.data() : 0);
}

double roundHalfEven(double value, int decimals) {
    if (!std::isfinite(value)) return value;
    // The shortest fixed text of the value, e.g. "0.0015": its digits are the decimal
    // value the user sees, free of the binary error of 0.0015 * 1000.
    std::array<char, 400> buf{};
    // The buffer is sized for the fixed text of any finite double, whose integer part runs to 309
    // digits at most.
    const auto [end, ec] =
        std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed);
    if (ec != std::errc()) return value;
    std::string text(buf.data(), end);
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) text.erase(0, 1);
    const auto dot = text.find('.');
    std::string intPart = dot == std::string::npos ? text : text.substr(0, dot);
    std::string frac = dot == std::string::npos ? std::string() : text.substr(dot + 1);
    // A value with no more places than asked is returned as it is, so rounding never changes an
    // already acceptable number.
    if (int(frac.size()) <= decimals) return value;

    std::string kept = intPart + frac.substr(0, decimals);
    const std::string rest = frac.substr(decimals);
    // Only the first dropped digit and whether any non-zero digit follows it decide the rounding.
    // 0.0015 to three places keeps "0001" with rest "5": an exact half after an odd digit rounds
    // up to 0.002. 0.0025 keeps "0002", an even digit, and stays at 0.002.
    const int first = rest[0] - '0';
    const bool beyondHalf = rest.find_first_not_of('0', 1) != std::string::npos;
    bool roundUp = first > 5 || (first == 5 && beyondHalf);
    if (first == 5 && !beyondHalf) roundUp = (kept.back() - '0') % 2 == 1;
    if (roundUp) {
        // The carry runs through trailing nines. 9.9996 keeps "9999", which becomes "0000", and a
        // leading 1 is added to give "10000", read back as 10.000.
        int i = int(kept.size()) - 1;
        while (i >= 0 && kept[i] == '9') kept[i--] = '0';
        if (i < 0)
            kept.insert(kept.begin(), '1');
        else
            ++kept[i];
    }
    // The last `decimals` digits of `kept` are the fraction; the part before them may have gained
    // a digit from the carry.
    std::string result = kept.substr(0, kept.size() - decimals);
    if (decimals > 0) result += '.' + kept.substr(kept.size() - decimals);
    if (negative) result.insert(result.begin(), '-');
    double out = 0;
    std::from_chars(result.data(), result.data() + result.size(), out);
    // A negative value that rounds to nothing, such as -0.0001, reads back as -0 and is returned
    // as 0.
    return out == 0 ? 0.0 : out;
}

QString formatDate(const QDate& date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

namespace {
// "yyyy-MM-dd" at the start of `t`, read without Qt's format parser: the databases
// hand every date over in this form, and reports read a million of them. Nothing
// when the text is not in exactly that shape.
std::optional<QDate> isoDate(QStringView t) {
    // Only the first ten characters are examined, so a time that follows the day is ignored.
    if (t.size() < 10 || t[4] != u'-' || t[7] != u'-') return std::nullopt;
    int parts[3] = {0, 0, 0};
    const int from[3] = {0, 5, 8}, to[3] = {4, 7, 10};
    for (int p = 0; p < 3; ++p)
        for (int i = from[p]; i < to[p]; ++i) {
            const char16_t c = t[i].unicode();
            if (c < u'0' || c > u'9') return std::nullopt;
            parts[p] = parts[p] * 10 + (c - u'0');
        }
    return QDate(parts[0], parts[1], parts[2]);  // invalid for a day that does not exist
}
}  // namespace

QDate parseDate(QStringView text) {
    const QStringView trimmed = text.trimmed();
    // The fast path covers the database's own form. Text in any other shape falls through to Qt's
    // parser.
    if (const std::optional<QDate> iso = isoDate(trimmed)) return *iso;
    const QString t = trimmed.toString();
    // Cutting to ten characters lets a date followed by a time still parse in the ISO form. The
    // slash forms below are tried on the whole trimmed text.
    QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) d = QDate::fromString(t, QStringLiteral("yyyy/MM/dd"));
    if (!d.isValid()) d = QDate::fromString(t, QStringLiteral("d/M/yyyy"));
    return d;
}

QDate dateOfColumn(const QVariant& v) {
    // A NULL column gives an invalid date rather than a parse of empty text.
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    // Values that are neither dates nor date-times, such as the text SQLite stores, are parsed
    // from their first ten characters.
    return parseDate(v.toString().left(10));
}

QDate noDate() { return QDate(1800, 1, 1); }

}  // namespace tavrix
