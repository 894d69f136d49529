/*
 * Reversible byte scrambles: a password's UTF-8 bytes are each shifted by an amount that grows
 * with their position, and the boot script's bytes are exclusive-or'ed with kScriptKey.
 */
#include "core/Scramble.h"

namespace tavrix {

namespace {
constexpr int kPasswordOffset = 7;
constexpr int kPasswordStep = 3;
constexpr char kScriptKey = char(0x5A);
}  // namespace

QString scramblePassword(const QString& plain) {
    const QByteArray bytes = plain.toUtf8();
    QString out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = quint8(bytes[i]);
        // Example: "A" (65) at i = 0 becomes 65 + 7 + 3 = 75, "K"; the sum wraps within one byte.
        out.append(QChar(quint8(b + kPasswordOffset + kPasswordStep * (i + 1))));
    }
    return out;
}

QString unscramblePassword(const QString& scrambled) {
    QByteArray bytes;
    bytes.reserve(scrambled.size());
    for (qsizetype i = 0; i < scrambled.size(); ++i) {
        // Only the low byte of each character is read, which is all scramblePassword ever writes.
        const auto b = quint8(scrambled[i].unicode());
        bytes.append(char(quint8(b - kPasswordOffset - kPasswordStep * (i + 1))));
    }
    return QString::fromUtf8(bytes);
}

QByteArray scrambleScript(QByteArray bytes) {
    for (char& c : bytes) c = char(c ^ kScriptKey);
    return bytes;
}

}  // namespace tavrix
