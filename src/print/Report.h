#pragma once

#include "print/Paper.h"

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>
#include <QVariant>

namespace tavrix::print {

// A banded report as a report's logic hands it to the renderer: the data is already
// computed; the renderer lays it out right to left, wraps texts inside their cells,
// paginates and repeats the page header (with the column headings in force) on every
// page. Running totals and running numbers are computed while the bands are laid out,
// from 0 (or 1) at every print.
//
// Figures (numbers, dates, times) never break over two lines. The detail columns are
// sized from what they print, measured in the report's font: each as wide as its
// widest figure and its longest word, the texts that wrap (a name) taking what is left;
// when the page is too narrow for the figures (a roll), their font steps down. Cells of
// a line keep their shares unless a figure or word needs more.

// Where a text stands in its cell, in reading order: Start is the right edge of a
// right-to-left report.
enum class Align { Start, Center, End };

struct Style {
    qreal scale = 1;      // font size relative to the page's body text
    bool bold = false;
    bool underline = false;
    QColor color = Qt::black;  // white prints nothing visible, as a hidden label
    Align align = Align::Start;
    bool frame = false;   // a box around the cell
    bool shade = false;   // a light background (column headings)
    bool wrap = true;     // long text wraps inside the cell; otherwise it is cut at the edge

    static Style label() { Style s; s.bold = true; return s; }
    static Style heading() { Style s; s.bold = true; s.align = Align::Center; s.frame = true; s.shade = true; return s; }
    static Style title() { Style s; s.bold = true; s.scale = 1.6; s.align = Align::Center; return s; }
    static Style centered() { Style s; s.align = Align::Center; return s; }
};

// One cell: a text, a number (printed readably, left to right), a date, or the current
// value of a running total. `width` is the cell's share of the line; a cell whose
// figure or longest word does not fit its share takes room from the others.
struct Cell {
    QVariant value;
    qreal width = 1;
    Style style;
    QString total;  // not empty: prints the running total of that name

    Cell() = default;
    Cell(QVariant v, qreal w = 1, Style s = {}) : value(std::move(v)), width(w), style(std::move(s)) {}
    static Cell totalOf(const QString& name, qreal w = 1, Style s = {}) {
        Cell c({}, w, std::move(s));
        c.total = name;
        return c;
    }
};

// A line of cells across the band; the cells read from the right.
struct Line {
    QList<Cell> cells;
    qreal gapBeforeMm = 0;
    bool ruleBelow = false;

    Line() = default;
    Line(std::initializer_list<Cell> c) : cells(c) {}
};

// A column of the detail band (or of the sub-detail band).
struct Column {
    enum class Counter { None, Report, Group };

    QString heading;
    // The column's share of the room left once every column holds its content on one
    // line (when the page has that room).
    qreal width = 1;
    Align align = Align::Start;
    // A running number (1, 2, ...) instead of a value: over the whole print, or
    // starting again in every group.
    Counter counter = Counter::None;
};

// One print of the detail band, with the prints of its sub-detail band.
struct Row {
    QVariantList values;  // by column; the value of a counter column is ignored
    QList<QVariantList> subRows;
};

// One print of the group band (for example a depot) with its detail rows.
struct Group {
    QList<Line> heading;
    QList<Row> rows;
    QList<Line> footer;
    // The group opens a new page (a section of the report, such as a second list over
    // the same items), unless the page holds nothing yet but its header.
    bool newPage = false;
    // The detail columns of this group's rows: -1 the report's `columns`, otherwise
    // that entry of the report's `otherColumns` (a section with columns of its own).
    int columnSet = -1;
};

// A running total: the sum of one numeric column of the detail band (or of the
// sub-detail band) since the start of the print, or of the current group.
struct RunningTotal {
    QString name;
    int column = 0;
    bool subDetail = false;
    bool perGroup = false;
};

struct Report {
    QString title;  // the document's title in the PDF file's properties
    Paper page = Paper::a4Portrait();

    // Page header, on every page: the framed "Tavrix"/"QELM" box and the date and time
    // of printing on the left (end) side, these lines beside them.
    QList<Line> header;
    bool brandBox = true;
    QDateTime printedAt;  // null: no date and time printed
    // A picture (the shop's logo) at the start (right) edge of the page header, as
    // wide as the box; null: none.
    QImage picture;

    QList<Column> columns;
    // The sub-detail band's columns, indented under their own headings; none: the
    // sub-detail rows print in the detail's columns (no running number), not indented.
    QList<Column> subColumns;
    // Further sets of detail columns, for groups whose rows print other values (see
    // Group::columnSet); their headings print in the group's heading.
    QList<QList<Column>> otherColumns;
    // Column headings under the page header on every page (a flat list), or in each
    // group's heading (and again on each page the group continues on).
    bool headingsInGroups = false;
    // A group without rows prints its heading but not its column headings.
    bool hideHeadingsOfEmptyGroups = false;

    QList<Group> groups;
    QList<Line> summary;  // once, at the end
    QList<RunningTotal> totals;
    bool pageNumbers = true;  // "n / N" at the foot of every page when there are several

    // A flat report: one group without heading. Returns its rows to fill.
    QList<Row>& rows();
};

// A label and its value as two cells (a header field such as "رقم الفاتورة" 15).
QList<Cell> field(const QString& label, const QVariant& value, qreal labelWidth = 1,
                  qreal valueWidth = 1.6);
// A line of fields.
Line fieldLine(std::initializer_list<QList<Cell>> fields);
// A line holding one text across the band.
Line textLine(const QVariant& text, Style style = {});

}  // namespace tavrix::print
