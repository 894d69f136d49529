/*
 * Builds report content: rows() gives a flat report one group to fill, and the helpers turn
 * labels, values and texts into cells and lines.
 */
#include "print/Report.h"

namespace tavrix::print {

QList<Row>& Report::rows() {
    // Creates the group on first use; later calls return the first group's rows.
    if (groups.isEmpty()) groups.append(Group{});
    return groups.first().rows;
}

QList<Cell> field(const QString& label, const QVariant& value, qreal labelWidth, qreal valueWidth) {
    return {Cell(label, labelWidth, Style::label()), Cell(value, valueWidth)};
}

Line fieldLine(std::initializer_list<QList<Cell>> fields) {
    Line line;
    for (const QList<Cell>& f : fields) line.cells += f;
    return line;
}

Line textLine(const QVariant& text, Style style) { return Line{Cell(text, 1, std::move(style))}; }

}  // namespace tavrix::print
