#include "core/Guid.h"

namespace tavrix {

namespace {
constexpr int kHexLengths[] = {8, 4, 4, 4, 12};

bool isHex(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}
}  // namespace

Guid Guid::fromText(QStringView text) {
    QStringView t = text.trimmed();
    if (t.startsWith(u'{') && t.endsWith(u'}')) t = t.mid(1, t.size() - 2);
    if (t.size() != 36) return {};
    int pos = 0;
    for (int part = 0; part < 5; ++part) {
        for (int i = 0; i < kHexLengths[part]; ++i, ++pos)
            if (!isHex(t[pos])) return {};
        if (part < 4) {
            if (t[pos] != u'-') return {};
            ++pos;
        }
    }
    return Guid(u'{' + t.toString().toUpper() + u'}');
}

Guid Guid::zero() {
    static const Guid z(QStringLiteral("{00000000-0000-0000-0000-000000000000}"));
    return z;
}

Guid Guid::reserved(int lastTwoDigits) {
    return Guid(QStringLiteral("{00000000-0000-0000-0000-0000000000%1}")
                    .arg(lastTwoDigits, 2, 10, QLatin1Char('0')));
}

bool Guid::isZero() const { return m_text == zero().m_text; }

}  // namespace tavrix
