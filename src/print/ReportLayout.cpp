#include "print/ReportLayout.h"

#include "print/PrintFormat.h"

#include <QHash>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QTextLayout>

#include <algorithm>

namespace tavrix::print {

namespace {

constexpr qreal kMmPerInch = 25.4;

Qt::Alignment absoluteAlignment(Align a) {
    switch (a) {
        case Align::Start: return Qt::AlignRight | Qt::AlignAbsolute;  // right to left
        case Align::End: return Qt::AlignLeft | Qt::AlignAbsolute;
        case Align::Center: break;
    }
    return Qt::AlignHCenter;
}

void translate(Block& block, qreal dx, qreal dy) {
    for (PlacedText& t : block.items) {
        t.rect.translate(dx, dy);
        t.textRect.translate(dx, dy);
    }
}

class Composer {
public:
    Composer(const Report& report, const QPaintDevice& device, qreal width, qreal height)
        : m_report(report), m_device(device), m_width(width), m_height(height),
          m_dpi(device.logicalDpiY()) {}

    LaidOutReport run();

private:
    qreal mm(qreal v) const { return v * m_dpi / kMmPerInch; }
    qreal basePt() const { return m_report.page.baseFontPt; }

    PlacedText text(const QVariant& value, const Style& style, const QRectF& cell);
    Block cellsBlock(const QList<std::pair<QVariant, Style>>& cells, const QList<qreal>& widths,
                     qreal width);
    Block lineBlock(const Line& line, qreal width);
    Block linesBlock(const QList<Line>& lines, qreal width);
    // The columns' widths: their shares of the band, each widened (at the cost of the
    // columns with room to spare) until the longest word of its heading fits.
    QList<qreal> fittedWidths(const QList<Column>& columns, qreal width);
    Block headingsBlock(const QList<Column>& columns, qreal indent);
    Block rowBlock(const QList<Column>& columns, const QVariantList& values, qreal indent);
    Block sideBlock(qreal width);
    Block pictureBlock(qreal width);
    Block pageHeader();

    void newPage();
    void place(const Block& block);
    bool fits(qreal height) const { return m_y + height <= m_bottom + 0.5; }
    // Places a block, opening a new page first when it does not fit and the page
    // holds more than its header.
    void flow(const Block& block);
    void addTotals(const QVariantList& values, bool subDetail);

    const Report& m_report;
    const QPaintDevice& m_device;
    qreal m_width;
    qreal m_height;
    qreal m_dpi;
    qreal m_bottom = 0;

    LaidOutReport m_out;
    Block m_header;
    qreal m_y = 0;
    bool m_pageFresh = true;
    const QList<Column>* m_continuedHeadings = nullptr;  // headings of the group in print
    QHash<QString, double> m_totals;
    QHash<const QList<Column>*, QList<qreal>> m_widths;
    int m_reportCounter = 0;
    int m_groupCounter = 0;
};

PlacedText Composer::text(const QVariant& value, const Style& style, const QRectF& cell) {
    PlacedText t;
    t.text = cellText(value);
    t.font = reportFont(basePt() * style.scale, style.bold);
    t.font.setUnderline(style.underline);
    t.option.setAlignment(absoluteAlignment(style.align));
    t.option.setWrapMode(style.wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                    : QTextOption::NoWrap);
    t.option.setTextDirection(readsLeftToRight(value, t.text) ? Qt::LeftToRight : Qt::RightToLeft);
    t.color = style.color;
    t.frame = style.frame;
    t.shade = style.shade;
    t.rect = cell;
    const qreal padH = mm(1.0), padV = mm(0.5);
    t.textRect = cell.adjusted(padH, padV, -padH, -padV);
    t.textRect.setHeight(measureText(t.text, t.font, t.option, t.textRect.width(), m_device));
    return t;
}

Block Composer::cellsBlock(const QList<std::pair<QVariant, Style>>& cells,
                           const QList<qreal>& widths, qreal width) {
    Block block;
    block.items.reserve(cells.size());
    qreal share = 0;
    for (qreal w : widths) share += std::max<qreal>(w, 0);
    if (share <= 0) share = 1;
    // Right to left: the first cell stands at the right edge.
    qreal right = width;
    qreal tallest = 0;
    const qreal padV = mm(0.5);
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const qreal w = width * std::max<qreal>(widths.value(i), 0) / share;
        PlacedText t = text(cells[i].first, cells[i].second, QRectF(right - w, 0, w, 0));
        tallest = std::max(tallest, t.textRect.height() + 2 * padV);
        block.items.append(t);
        right -= w;
    }
    for (PlacedText& t : block.items) {
        t.rect.setHeight(tallest);
        // Single lines of different sizes share the middle of the line.
        t.textRect.moveTop((tallest - t.textRect.height()) / 2);
    }
    block.height = tallest;
    return block;
}

Block Composer::lineBlock(const Line& line, qreal width) {
    QList<std::pair<QVariant, Style>> cells;
    QList<qreal> widths;
    for (const Cell& c : line.cells) {
        cells.append({c.total.isEmpty() ? c.value : QVariant(m_totals.value(c.total, 0.0)), c.style});
        widths.append(c.width);
    }
    Block block = cellsBlock(cells, widths, width);
    if (line.ruleBelow) {
        PlacedText rule;  // a frame without height: a line under the band
        rule.rect = QRectF(0, block.height, width, 0);
        rule.frame = true;
        block.items.append(rule);
    }
    return block;
}

Block Composer::linesBlock(const QList<Line>& lines, qreal width) {
    Block all;
    for (const Line& line : lines) all.stack(lineBlock(line, width), mm(line.gapBeforeMm));
    return all;
}

QList<qreal> Composer::fittedWidths(const QList<Column>& columns, qreal width) {
    auto cached = m_widths.constFind(&columns);
    if (cached != m_widths.constEnd()) return *cached;
    qreal share = 0;
    for (const Column& c : columns) share += std::max<qreal>(c.width, 0);
    if (share <= 0) share = 1;
    const Style heading = Style::heading();
    const QFontMetricsF metrics(reportFont(basePt() * heading.scale, heading.bold),
                                const_cast<QPaintDevice*>(&m_device));
    const qreal padding = mm(2.4);
    QList<qreal> widths, least;
    qreal deficit = 0, room = 0;
    for (const Column& c : columns) {
        qreal word = 0;
        for (const QString& w : c.heading.split(u' ', Qt::SkipEmptyParts))
            word = std::max(word, metrics.horizontalAdvance(w));
        widths.append(width * std::max<qreal>(c.width, 0) / share);
        least.append(word + padding);
        deficit += std::max<qreal>(0, least.last() - widths.last());
        room += std::max<qreal>(0, widths.last() - least.last());
    }
    if (deficit > 0 && room > 0) {
        const qreal take = std::min(deficit, room);
        for (qsizetype i = 0; i < widths.size(); ++i) {
            if (widths[i] < least[i])
                widths[i] = widths[i] + (least[i] - widths[i]) * take / deficit;
            else
                widths[i] -= (widths[i] - least[i]) * take / room;
        }
    }
    m_widths.insert(&columns, widths);
    return widths;
}

Block Composer::headingsBlock(const QList<Column>& columns, qreal indent) {
    QList<std::pair<QVariant, Style>> cells;
    Style style = Style::heading();
    style.shade = !m_report.page.roll;  // thermal heads print grey as speckles
    for (const Column& c : columns) cells.append({c.heading, style});
    return cellsBlock(cells, fittedWidths(columns, m_width - indent), m_width - indent);
}

Block Composer::rowBlock(const QList<Column>& columns, const QVariantList& values, qreal indent) {
    QList<std::pair<QVariant, Style>> cells;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const Column& c = columns[i];
        Style s;
        s.align = c.align;
        s.frame = true;
        QVariant v = values.value(i);
        if (c.counter == Column::Counter::Report) v = m_reportCounter;
        if (c.counter == Column::Counter::Group) v = m_groupCounter;
        cells.append({v, s});
    }
    return cellsBlock(cells, fittedWidths(columns, m_width - indent), m_width - indent);
}

Block Composer::sideBlock(qreal width) {
    Block side;
    if (m_report.brandBox) {
        Style brand = Style::label();
        brand.align = Align::Center;
        brand.wrap = false;
        Block names = cellsBlock({{QStringLiteral("Tavrix"), brand}}, {1}, width);
        names.stack(cellsBlock({{QStringLiteral("QELM"), brand}}, {1}, width));
        PlacedText frame;
        frame.rect = QRectF(0, 0, width, names.height);
        frame.frame = true;
        side.items.append(frame);
        side.items += names.items;
        side.height = names.height;
    }
    if (m_report.printedAt.isValid()) {
        Style s = Style::centered();
        s.wrap = false;
        Block when = cellsBlock({{printedDate(m_report.printedAt), s}}, {1}, width);
        when.stack(cellsBlock({{printedTime(m_report.printedAt), s}}, {1}, width));
        side.stack(when, side.height > 0 ? mm(1) : 0);
    }
    return side;
}

Block Composer::pictureBlock(qreal width) {
    const QImage& image = m_report.picture;
    PlacedText picture;
    const qreal height = std::min(mm(22), width * image.height() / std::max(image.width(), 1));
    picture.rect = picture.textRect = QRectF(0, 0, width, height);
    picture.image = image;
    Block block;
    block.items.append(picture);
    block.height = height;
    return block;
}

Block Composer::pageHeader() {
    const bool hasSide = m_report.brandBox || m_report.printedAt.isValid();
    const bool hasPicture = !m_report.picture.isNull();
    if (!hasSide && !hasPicture) return linesBlock(m_report.header, m_width);
    const qreal sideWidth = std::min(mm(30) * basePt() / 10, m_width * 0.3);
    const Block side = hasSide ? sideBlock(sideWidth) : Block{};
    const Block picture = hasPicture ? pictureBlock(sideWidth) : Block{};
    if (m_width < mm(110)) {
        // A narrow page: the picture and the box stand centred above the lines.
        Block header;
        for (const Block* b : {&picture, &side}) {
            if (b->items.isEmpty()) continue;
            Block centred = *b;
            translate(centred, (m_width - sideWidth) / 2, 0);
            header.stack(centred, mm(1));
        }
        header.stack(linesBlock(m_report.header, m_width), mm(1));
        return header;
    }
    // The box on the left (end) side, the picture on the right (start) side, the
    // lines between them.
    const qreal gap = mm(3);
    const qreal left = hasSide ? sideWidth + gap : 0;
    const qreal right = hasPicture ? sideWidth + gap : 0;
    Block lines = linesBlock(m_report.header, m_width - left - right);
    translate(lines, left, 0);
    Block placedPicture = picture;
    translate(placedPicture, m_width - sideWidth, 0);
    Block header;
    header.items = side.items + placedPicture.items + lines.items;
    header.height = std::max({side.height, picture.height, lines.height});
    return header;
}

void Composer::newPage() {
    m_out.pages.append(LaidOutPage{});
    m_y = 0;
    if (m_header.height > 0) {
        place(m_header);
        m_y += mm(2);
    }
    if (!m_report.headingsInGroups && !m_report.columns.isEmpty())
        place(headingsBlock(m_report.columns, 0));
    else if (m_continuedHeadings)
        place(headingsBlock(*m_continuedHeadings, 0));
    m_pageFresh = true;
}

void Composer::place(const Block& block) {
    m_out.pages.last().blocks.append({m_y, block});
    m_y += block.height;
    m_out.contentHeight = std::max(m_out.contentHeight, m_y);
    m_pageFresh = false;
}

void Composer::flow(const Block& block) {
    if (!fits(block.height) && !m_pageFresh) newPage();
    place(block);
}

void Composer::addTotals(const QVariantList& values, bool subDetail) {
    for (const RunningTotal& t : m_report.totals) {
        if (t.subDetail != subDetail) continue;
        bool ok = false;
        const double v = values.value(t.column).toDouble(&ok);
        if (ok) m_totals[t.name] += v;
    }
}

LaidOutReport Composer::run() {
    m_bottom = m_height;
    if (m_report.pageNumbers && !m_report.page.roll) {
        m_out.footerFont = reportFont(basePt() * 0.8);
        m_bottom -= mm(5);
    }
    m_header = pageHeader();
    newPage();

    bool subHeadings = false;
    for (const Column& c : m_report.subColumns) subHeadings = subHeadings || !c.heading.isEmpty();

    for (const Group& group : m_report.groups) {
        m_groupCounter = 0;
        for (const RunningTotal& t : m_report.totals)
            if (t.perGroup) m_totals[t.name] = 0;
        m_continuedHeadings = nullptr;

        const bool headings = m_report.headingsInGroups && !m_report.columns.isEmpty() &&
                              !(m_report.hideHeadingsOfEmptyGroups && group.rows.isEmpty());
        Block opening = linesBlock(group.heading, m_width);
        if (headings) opening.stack(headingsBlock(m_report.columns, 0));
        // Keep the group's heading with its first row.
        qreal keep = opening.height;
        if (!group.rows.isEmpty()) keep += rowBlock(m_report.columns, group.rows.first().values, 0).height;
        if (!fits(keep) && !m_pageFresh) newPage();
        if (opening.height > 0) place(opening);
        if (headings) m_continuedHeadings = &m_report.columns;

        for (const Row& row : group.rows) {
            ++m_reportCounter;
            ++m_groupCounter;
            addTotals(row.values, false);
            flow(rowBlock(m_report.columns, row.values, 0));
            const qreal indent = mm(8);
            if (!row.subRows.isEmpty() && subHeadings) flow(headingsBlock(m_report.subColumns, indent));
            for (const QVariantList& sub : row.subRows) {
                addTotals(sub, true);
                Block b = rowBlock(m_report.subColumns, sub, indent);
                flow(b);
            }
        }
        m_continuedHeadings = nullptr;
        for (const Line& line : group.footer) {
            m_y += mm(line.gapBeforeMm);
            flow(lineBlock(line, m_width));
        }
    }

    // The summary stays together when it fits on a page of its own.
    Block summary = linesBlock(m_report.summary, m_width);
    if (summary.height > 0) {
        m_y += mm(1.5);
        const qreal room = m_bottom - m_header.height;
        if (!fits(summary.height) && summary.height <= room && !m_pageFresh) newPage();
        for (const Line& line : m_report.summary) {
            m_y += mm(line.gapBeforeMm);
            flow(lineBlock(line, m_width));
        }
    }
    return std::move(m_out);
}

}  // namespace

void Block::stack(const Block& below, qreal gap) {
    const qreal top = height + (height > 0 ? gap : 0);
    for (PlacedText t : below.items) {
        t.rect.translate(0, top);
        t.textRect.translate(0, top);
        items.append(t);
    }
    height = top + below.height;
}

QFont reportFont(qreal pointSize, bool bold) {
    QFont font;
    // The UI cut of Noto Sans Arabic has the tighter line height that tables need.
    font.setFamilies({QStringLiteral("Noto Sans Arabic UI"), QStringLiteral("Noto Sans Arabic"),
                      QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans")});
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setKerning(true);
    return font;
}

qreal measureText(const QString& text, const QFont& font, const QTextOption& option, qreal width,
                  const QPaintDevice& device) {
    QTextLayout layout(text.isEmpty() ? QStringLiteral(" ") : text, font,
                       const_cast<QPaintDevice*>(&device));
    layout.setTextOption(option);
    layout.beginLayout();
    qreal height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max<qreal>(width, 1));
        line.setPosition(QPointF(0, height));
        height += line.height();
        if (option.wrapMode() == QTextOption::NoWrap) break;
    }
    layout.endLayout();
    return height;
}

LaidOutReport layOutReport(const Report& report, const QPaintDevice& device, qreal width,
                           qreal height) {
    return Composer(report, device, width, height).run();
}

}  // namespace tavrix::print
