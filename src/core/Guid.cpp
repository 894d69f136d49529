#include "core/Guid.h"

namespace tavrix {

namespace {

constexpr int kHexLengths[] = {8, 4, 4, 4, 12};

int hexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    return -1;
}

}  // namespace

Guid Guid::fromText(QStringView text) {
    QStringView t = text.trimmed();
    if (t.startsWith(u'{') && t.endsWith(u'}')) t = t.mid(1, t.size() - 2);
    if (t.size() != 36) return {};
    quint64 words[2] = {0, 0};
    int pos = 0, digit = 0;
    for (int part = 0; part < 5; ++part) {
        for (int i = 0; i < kHexLengths[part]; ++i, ++pos, ++digit) {
            const int v = hexValue(t[pos]);
            if (v < 0) return {};
            words[digit / 16] = (words[digit / 16] << 4) | quint64(v);
        }
        if (part < 4) {
            if (t[pos] != u'-') return {};
            ++pos;
        }
    }
    return Guid(words[0], words[1]);
}

Guid Guid::reserved(int lastTwoDigits) {
    // NN read as two decimal digits of the text, that is as two hexadecimal digits.
    const int n = qBound(0, lastTwoDigits, 99);
    return Guid(0, quint64((n / 10) << 4 | (n % 10)));
}

QString Guid::text() const {
    if (!m_set) return {};
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    QString out(38, Qt::Uninitialized);
    char16_t* p = reinterpret_cast<char16_t*>(out.data());
    *p++ = u'{';
    int digit = 0;
    for (int part = 0; part < 5; ++part) {
        for (int i = 0; i < kHexLengths[part]; ++i, ++digit) {
            const quint64 word = digit < 16 ? m_high : m_low;
            *p++ = kDigits[(word >> (4 * (15 - digit % 16))) & 0xF];
        }
        *p++ = part < 4 ? u'-' : u'}';
    }
    return out;
}

}  // namespace tavrix
