#pragma once

// The "(?, ?, ?), (?, ?, ?)" of a statement that writes several rows at once: a statement
// costs a round trip to a server, more than the rows it writes. Writers send up to
// kValueRowsPerStatement rows a statement and keep the statement of each size.
#include <QString>

namespace tavrix {

inline constexpr qsizetype kValueRowsPerStatement = 64;

inline QString valueRows(qsizetype rows, int columns) {
    QString row = QStringLiteral("(?");
    for (int c = 1; c < columns; ++c) row += QStringLiteral(", ?");
    row += u')';
    QString out = row;
    for (qsizetype i = 1; i < rows; ++i) out += QStringLiteral(", ") + row;
    return out;
}

}  // namespace tavrix
