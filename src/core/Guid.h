#pragma once

#include <QByteArrayView>
#include <QHashFunctions>
#include <QString>
#include <QVariant>

#include <compare>

namespace tavrix {

// A row key as the database writes it: 38 characters, braced, upper case,
// for example "{1B4E28BA-2FA1-11D2-883F-0016D3CCA427}". The database fills every
// key itself; the program only passes keys around and compares them.
// The all-zero key means "none" in every reference column.
class Guid {
public:
    Guid() = default;  // the null key (empty text), distinct from the zero key

    // Reads a key from any text the database or a user gives: trims blanks, adds
    // missing braces and upper-cases it. Text that is not a key gives the null key.
    static Guid fromText(QStringView text);
    // The same from bytes (ASCII), as a database's own interface hands a column over.
    static Guid fromLatin1(QByteArrayView text);
    static Guid zero() { return Guid(0, 0); }

    // Keys reserved for special counterparties of documents and unbilled cards:
    // "{00000000-0000-0000-0000-0000000000NN}" with NN the two given digits.
    static Guid reserved(int lastTwoDigits);

    bool isNull() const { return !m_set; }
    bool isZero() const { return m_set && m_high == 0 && m_low == 0; }
    // Null or zero: nothing is referenced.
    bool isNone() const { return !m_set || (m_high == 0 && m_low == 0); }

    // The key as the database writes it; empty for the null key.
    QString text() const;
    // Binding a key as a statement parameter; the null key binds as the zero key.
    operator QVariant() const { return QVariant(isNull() ? zero().text() : text()); }

    // The order of the texts: the digits compared as one number, the null key first.
    friend bool operator==(const Guid&, const Guid&) = default;
    friend std::strong_ordering operator<=>(const Guid& a, const Guid& b) {
        if (a.m_set != b.m_set) return a.m_set <=> b.m_set;
        if (a.m_high != b.m_high) return a.m_high <=> b.m_high;
        return a.m_low <=> b.m_low;
    }
    friend size_t qHash(const Guid& g, size_t seed = 0) noexcept { return qHashMulti(seed, g.m_high, g.m_low, g.m_set); }

private:
    template <typename Char>
    static bool parse(const Char* text, qsizetype size, Guid& out);
    Guid(quint64 high, quint64 low) : m_high(high), m_low(low), m_set(true) {}
    // The 32 hexadecimal digits as a 128-bit number, first digit highest: a key is
    // copied, compared and hashed as two words instead of a text.
    quint64 m_high = 0, m_low = 0;
    bool m_set = false;
};

}  // namespace tavrix

template <>
struct std::hash<tavrix::Guid> {
    size_t operator()(const tavrix::Guid& g) const noexcept { return qHash(g); }
};
