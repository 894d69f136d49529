/*
 * Converts row keys between text and two 64-bit words. parse reads the 32 hex digits into a high
 * and a low word, and text writes them back braced and upper-case. Both walk the same 8-4-4-4-12
 * group lengths, so a key read from lower-case or unbraced text comes back in the database's form.
 */
#include "core/Guid.h"

namespace tavrix {

namespace {

constexpr int kHexLengths[] = {8, 4, 4, 4, 12};

int hexValue(char16_t u) {
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    return -1;
}

// A character as a code unit, whichever the text's width.
char16_t unit(char c) { return static_cast<unsigned char>(c); }
char16_t unit(char16_t c) { return c; }

}  // namespace

// A trimmed text: a key with or without its braces; false for anything else.
template <typename Char>
bool Guid::parse(const Char* text, qsizetype size, Guid& out) {
    // Braces are optional but must come as a pair; once they are removed, exactly 36 characters
    // (32 digits and 4 hyphens) must remain.
    if (size >= 2 && text[0] == Char('{') && text[size - 1] == Char('}')) ++text, size -= 2;
    if (size != 36) return false;
    quint64 words[2] = {0, 0};
    int pos = 0, digit = 0;
    for (int part = 0; part < 5; ++part) {
        for (int i = 0; i < kHexLengths[part]; ++i, ++pos, ++digit) {
            const int v = hexValue(unit(text[pos]));
            if (v < 0) return false;
            // digit / 16 sends the first 16 digits into words[0] and the rest into words[1], each
            // shifted in from the low end.
            words[digit / 16] = (words[digit / 16] << 4) | quint64(v);
        }
        if (part < 4) {
            if (text[pos] != Char('-')) return false;
            ++pos;
        }
    }
    out = Guid(words[0], words[1]);
    return true;
}

Guid Guid::fromText(QStringView text) {
    const QStringView t = text.trimmed();
    Guid g;
    // On failure parse leaves g untouched, so text that is not a key gives the null key.
    parse(t.utf16(), t.size(), g);
    return g;
}

Guid Guid::fromLatin1(QByteArrayView text) {
    const QByteArrayView t = text.trimmed();
    Guid g;
    parse(t.data(), t.size(), g);
    return g;
}

Guid Guid::reserved(int lastTwoDigits) {
    // NN read as two decimal digits of the text, that is as two hexadecimal digits.
    const int n = qBound(0, lastTwoDigits, 99);
    // For example, 12 gives the low word 0x12, whose text ends in "000012}".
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
