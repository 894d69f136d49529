/*
 * Formats values for report cells and decides which cells read left to right on a right-to-left
 * page. Numbers are rounded to 15 significant digits, and dates and times use fixed patterns.
 */
#include "print/PrintFormat.h"

#include "core/Numbers.h"

#include <array>
#include <charconv>
#include <cmath>

namespace tavrix::print {

QString readableNumber(double value) {
    // NaN and infinities print as empty cells.
    if (!std::isfinite(value)) return QString();
    // Round to 15 significant digits (what a double holds exactly), then print the
    // shortest text of that value.
    std::array<char, 64> buf{};
    const auto [end, ec] =
        std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::general, 15);
    double rounded = value;
    // If to_chars fails, the unrounded value is formatted instead. Parsing the 15-digit text back
    // gives the nearest double, so 3.3000000000000003 becomes 3.3.
    if (ec == std::errc()) std::from_chars(buf.data(), end, rounded);
    return formatNumber(rounded);
}

QString cellText(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float: return readableNumber(value.toDouble());
        case QMetaType::QDate: return formatDate(value.toDate());
        case QMetaType::QTime: return value.toTime().toString(QStringLiteral("HH:mm:ss"));
        case QMetaType::QDateTime:
            return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        default: return value.toString();
    }
}

bool isFigure(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::QDate:
        case QMetaType::QTime:
        case QMetaType::QDateTime: return true;
        default: return false;
    }
}

bool readsLeftToRight(const QVariant& value, const QString& text) {
    if (isFigure(value)) return true;
    // Any strong right-to-left letter makes the text read right to left; an empty text, or one of
    // digits and Latin letters only, reads left to right.
    for (QChar c : text) {
        switch (c.direction()) {
            case QChar::DirR:
            case QChar::DirAL: return false;
            default: break;
        }
    }
    return true;
}

QString printedDate(const QDateTime& at) { return formatDate(at.date()); }

QString printedTime(const QDateTime& at) { return at.time().toString(QStringLiteral("HH:mm:ss")); }

}  // namespace tavrix::print
