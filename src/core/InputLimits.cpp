/*
 * Checks typed figures and texts against the bounds in `limits`, answering with a translated
 * message that names the field, or with nothing when the input is acceptable. Each check function
 * runs its problem function and throws the message as UserError. Numbers are judged by kind:
 * quantities by size and decimal places, amounts by size only, and rates by sign and size.
 */
#include "core/InputLimits.h"

#include "core/Numbers.h"
#include "core/UserError.h"

#include <QCoreApplication>

#include <cmath>

namespace tavrix {

namespace {

// Messages are looked up under the "InputLimits" translation context.
QString tr(const char* text) { return QCoreApplication::translate("InputLimits", text); }

}  // namespace

std::optional<QString> numberProblem(NumberKind kind, double value, const QString& field) {
    // NaN and infinity are refused before the switch. Every comparison with NaN is false, so a NaN
    // would otherwise pass each kind's bound.
    if (!std::isfinite(value)) return tr("%1: القيمة ليست رقماً صالحاً").arg(field);
    switch (kind) {
        case NumberKind::Quantity:
            if (std::fabs(value) > limits::kMaxQuantity)
                return tr("%1: الرقم %2 اكبر من الحد المسموح للكمية (%3)")
                    .arg(field, formatNumber(value), formatNumber(limits::kMaxQuantity));
            // A quantity with too many decimals is one that rounding to three places changes. For
            // example, 1.2345 becomes 1.234 and is refused, while 1.25 comes back unchanged and
            // passes.
            if (roundHalfEven(value, limits::kQuantityDecimals) != value)
                return tr("%1: لا تقبل الكمية اكثر من ثلاث منازل عشرية (%2)")
                    .arg(field, formatNumber(value));
            return std::nullopt;
        case NumberKind::Amount:
            if (std::fabs(value) > limits::kMaxAmount)
                return tr("%1: الرقم %2 اكبر من الحد المسموح للمبلغ (%3)")
                    .arg(field, formatNumber(value), formatNumber(limits::kMaxAmount));
            return std::nullopt;
        case NumberKind::Rate:
            // Zero and negative rates are refused. Amounts and quantities may be negative up to
            // their magnitude.
            if (value <= 0) return tr("%1: سعر الصرف يجب ان يكون اكبر من الصفر").arg(field);
            if (value > limits::kMaxRate)
                return tr("%1: سعر الصرف %2 اكبر من الحد المسموح (%3)")
                    .arg(field, formatNumber(value), formatNumber(limits::kMaxRate));
            return std::nullopt;
    }
    // Reached only for a value outside the three enumerators; such a value is accepted.
    return std::nullopt;
}

void checkNumber(NumberKind kind, double value, const QString& field) {
    if (auto problem = numberProblem(kind, value, field)) throw UserError(*problem);
}

std::optional<QString> textProblem(QStringView text, qsizetype maxLength, const QString& field) {
    // The length is counted in UTF-16 units, so a character written as a surrogate pair counts as
    // two.
    if (text.size() > maxLength)
        return tr("%1: النص اطول من المسموح (%2 حرفاً على الاكثر)").arg(field).arg(maxLength);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() == 0) return tr("%1: النص يحوي محرفاً فارغاً (NUL)").arg(field);
        // A high surrogate followed by a low one is a whole character. The low half is skipped so
        // that the check below does not refuse it on its own.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate()) return tr("%1: النص يحوي محرفاً غير صالح").arg(field);
    }
    return std::nullopt;
}

void checkText(QStringView text, qsizetype maxLength, const QString& field) {
    if (auto problem = textProblem(text, maxLength, field)) throw UserError(*problem);
}

}  // namespace tavrix
