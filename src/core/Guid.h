#pragma once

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
    static Guid zero();

    // Keys reserved for special counterparties of documents and unbilled cards:
    // "{00000000-0000-0000-0000-0000000000NN}" with NN the two given digits.
    static Guid reserved(int lastTwoDigits);

    bool isNull() const { return m_text.isEmpty(); }
    bool isZero() const;
    // Null or zero: nothing is referenced.
    bool isNone() const { return isNull() || isZero(); }

    const QString& text() const { return m_text; }
    // Binding a key as a statement parameter; the null key binds as the zero key.
    operator QVariant() const { return QVariant(isNull() ? zero().m_text : m_text); }

    friend bool operator==(const Guid&, const Guid&) = default;
    friend std::strong_ordering operator<=>(const Guid& a, const Guid& b) {
        return a.m_text.compare(b.m_text) <=> 0;
    }

private:
    explicit Guid(QString text) : m_text(std::move(text)) {}
    QString m_text;
};

inline size_t qHash(const Guid& g, size_t seed = 0) { return qHash(g.text(), seed); }

}  // namespace tavrix

template <>
struct std::hash<tavrix::Guid> {
    size_t operator()(const tavrix::Guid& g) const noexcept { return qHash(g.text()); }
};
