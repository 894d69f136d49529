#include "print/ReportLayout.h"

#include "print/PrintFormat.h"

#include <QHash>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QTextLayout>

#include <algorithm>
#include <numeric>

namespace tavrix::print {

namespace {

constexpr qreal kMmPerInch = 25.4;
// Room between a cell's text and its border.
constexpr qreal kPadHMm = 1.5;
constexpr qreal kPadVMm = 0.7;
// The figures' font steps down by these fractions, no smaller than the last, when the
// columns do not fit the page (a narrow roll).
constexpr qreal kScaleStep = 0.05;
constexpr qreal kSmallestScale = 0.6;
// A word of a text column is kept whole only while it takes no more than this part of
// the band; a longer one breaks where it must.
constexpr qreal kLongestWholeWord = 0.35;

// One cell to lay out: its value and its style.
struct CellSpec {
    QVariant value;
    Style style;
};

// A column set (or a line) fitted to the band: each cell's width in device pixels and
// the scale of the figures' font.
struct Fit {
    QList<qreal> widths;
    qreal figureScale = 1;
};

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

    QFont fontOf(const QVariant& value, const Style& style, qreal figureScale) const;
    qreal advance(const QString& text, const QFont& font);
    // The width a text takes on one line, and that of its longest word.
    qreal lineWidth(const QString& text, const QFont& font) { return advance(text, font); }
    qreal longestWord(const QString& text, const QFont& font);
    qreal padding() const { return 2 * mm(kPadHMm) + mm(0.3); }

    PlacedText text(const QVariant& value, const Style& style, const QRectF& cell, qreal figureScale);
    Block cellsBlock(const QList<CellSpec>& cells, const Fit& fit);
    Block lineBlock(const Line& line, qreal width);
    Block linesBlock(const QList<Line>& lines, qreal width);
    // The cells of a line take their shares of the band; a cell too narrow for its
    // figure (whole) or its longest word takes room from the others, and the figures'
    // font steps down when the band cannot hold them all.
    Fit fitLine(const QList<CellSpec>& cells, const QList<qreal>& shares, qreal width);
    // The columns sized from their content: every figure on one line, every heading
    // word and text word whole where the band allows; what is left goes to the columns
    // whose texts wrap (a name column), by their width shares when everything fits.
    const Fit& fittedColumns(const QList<Column>& columns, qreal width);
    Fit fitColumns(const QList<Column>& columns, const QList<const QVariantList*>& rows, int counterMax,
                   qreal width);
    bool sharedSubColumns() const { return m_report.subColumns.isEmpty(); }
    const QList<Column>& subColumns() const {
        return sharedSubColumns() ? m_report.columns : m_report.subColumns;
    }
    qreal subIndent() const { return sharedSubColumns() ? 0 : mm(8); }
    // The detail columns of a group's rows.
    const QList<Column>& columnsOf(const Group& g) const {
        return g.columnSet >= 0 && g.columnSet < m_report.otherColumns.size() ? m_report.otherColumns[g.columnSet]
                                                                                : m_report.columns;
    }
    Block headingsBlock(const QList<Column>& columns, qreal indent);
    Block rowBlock(const QList<Column>& columns, const QVariantList& values, qreal indent, bool sub = false);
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
    QHash<const QList<Column>*, Fit> m_fits;
    QHash<QString, qreal> m_advances;
    int m_reportCounter = 0;
    int m_groupCounter = 0;
};

QFont Composer::fontOf(const QVariant& value, const Style& style, qreal figureScale) const {
    QFont font = reportFont(basePt() * style.scale * (isFigure(value) ? figureScale : 1), style.bold);
    font.setUnderline(style.underline);
    return font;
}

qreal Composer::advance(const QString& text, const QFont& font) {
    // Measured as the text is laid out when painted (shaped, with its bearings), so
    // that a cell made this wide holds it on one line.
    const QString key = font.key() + u'\x1f' + text;
    auto it = m_advances.constFind(key);
    if (it != m_advances.constEnd()) return *it;
    QTextLayout layout(text, font, const_cast<QPaintDevice*>(&m_device));
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    qreal width = 0;
    if (line.isValid()) {
        line.setLineWidth(1e9);
        width = line.naturalTextWidth();
    }
    layout.endLayout();
    return *m_advances.insert(key, width);
}

qreal Composer::longestWord(const QString& text, const QFont& font) {
    qreal longest = 0;
    for (const QString& w : text.split(u' ', Qt::SkipEmptyParts)) longest = std::max(longest, advance(w, font));
    return longest;
}

PlacedText Composer::text(const QVariant& value, const Style& style, const QRectF& cell, qreal figureScale) {
    PlacedText t;
    t.text = cellText(value);
    t.font = fontOf(value, style, figureScale);
    t.option.setAlignment(absoluteAlignment(style.align));
    // A figure never wraps: its cell is made wide enough for it.
    t.option.setWrapMode(style.wrap && !isFigure(value) ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                                        : QTextOption::NoWrap);
    t.option.setTextDirection(readsLeftToRight(value, t.text) ? Qt::LeftToRight : Qt::RightToLeft);
    t.color = style.color;
    t.frame = style.frame;
    t.shade = style.shade;
    t.rect = cell;
    const qreal padH = mm(kPadHMm), padV = mm(kPadVMm);
    t.textRect = cell.adjusted(padH, padV, -padH, -padV);
    t.textRect.setHeight(measureText(t.text, t.font, t.option, t.textRect.width(), m_device));
    return t;
}

Block Composer::cellsBlock(const QList<CellSpec>& cells, const Fit& fit) {
    Block block;
    block.items.reserve(cells.size());
    // Right to left: the first cell stands at the right edge.
    qreal width = 0;
    for (qreal w : fit.widths) width += w;
    qreal right = width;
    qreal tallest = 0;
    const qreal padV = mm(kPadVMm);
    for (qsizetype i = 0; i < cells.size(); ++i) {
        // The last cell takes exactly what is left, so that the row ends at the edge.
        const qreal w = i + 1 == cells.size() ? right : fit.widths.value(i);
        PlacedText t = text(cells[i].value, cells[i].style, QRectF(right - w, 0, w, 0), fit.figureScale);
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

Fit Composer::fitLine(const QList<CellSpec>& cells, const QList<qreal>& shares, qreal width) {
    qreal share = 0;
    for (qreal w : shares) share += std::max<qreal>(w, 0);
    if (share <= 0) share = 1;
    Fit fit;
    QList<qreal> least;
    auto needs = [&](qreal scale) {
        least.clear();
        qreal sum = 0;
        for (const CellSpec& c : cells) {
            const QString text = cellText(c.value);
            qreal need = 0;
            if (!text.isEmpty()) {
                const QFont font = fontOf(c.value, c.style, scale);
                if (isFigure(c.value) || !c.style.wrap)
                    need = lineWidth(text, font);
                else
                    need = std::min(longestWord(text, font), width * kLongestWholeWord);
                need += padding();
            }
            least.append(need);
            sum += need;
        }
        return sum;
    };
    while (needs(fit.figureScale) > width && fit.figureScale - kScaleStep >= kSmallestScale - 1e-9)
        fit.figureScale -= kScaleStep;
    qreal deficit = 0, room = 0;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        fit.widths.append(width * std::max<qreal>(shares.value(i), 0) / share);
        deficit += std::max<qreal>(0, least[i] - fit.widths[i]);
        room += std::max<qreal>(0, fit.widths[i] - least[i]);
    }
    if (deficit > 0 && room > 0) {
        const qreal take = std::min(deficit, room);
        for (qsizetype i = 0; i < fit.widths.size(); ++i) {
            if (fit.widths[i] < least[i])
                fit.widths[i] += (least[i] - fit.widths[i]) * take / deficit;
            else
                fit.widths[i] -= (fit.widths[i] - least[i]) * take / room;
        }
    }
    return fit;
}

Block Composer::lineBlock(const Line& line, qreal width) {
    QList<CellSpec> cells;
    QList<qreal> shares;
    for (const Cell& c : line.cells) {
        cells.append({c.total.isEmpty() ? c.value : QVariant(m_totals.value(c.total, 0.0)), c.style});
        shares.append(c.width);
    }
    Block block = cellsBlock(cells, fitLine(cells, shares, width));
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

const Fit& Composer::fittedColumns(const QList<Column>& columns, qreal width) {
    auto cached = m_fits.constFind(&columns);
    if (cached != m_fits.constEnd()) return *cached;
    // The values the columns print: the detail rows, or the sub-detail rows, or both
    // when the sub-detail rows print in the detail's columns.
    QList<const QVariantList*> rows;
    int counterMax = 0;
    const bool sub = !sharedSubColumns() && &columns == &m_report.subColumns;
    for (const Group& g : m_report.groups) {
        const bool detail = &columnsOf(g) == &columns;
        for (const Row& r : g.rows) {
            if (detail) {
                rows.append(&r.values);
                ++counterMax;
            }
            if (sub || (detail && sharedSubColumns()))
                for (const QVariantList& subRow : r.subRows) rows.append(&subRow);
        }
    }
    return *m_fits.insert(&columns, fitColumns(columns, rows, counterMax, width));
}

Fit Composer::fitColumns(const QList<Column>& columns, const QList<const QVariantList*>& rows,
                         int counterMax, qreal width) {
    const qsizetype n = columns.size();
    const Style headingStyle = Style::heading();
    const QFont headingFont = reportFont(basePt() * headingStyle.scale, headingStyle.bold);
    const QFont body = reportFont(basePt());
    const qreal pad = padding();
    // Per column: the heading's longest word and whole line, the widest figure at the
    // full size, the longest text word and the widest text on one line.
    QList<qreal> headWord(n, 0), headLine(n, 0), figure(n, 0), word(n, 0), text(n, 0);
    for (qsizetype i = 0; i < n; ++i) {
        headWord[i] = longestWord(columns[i].heading, headingFont);
        headLine[i] = lineWidth(columns[i].heading, headingFont);
        if (columns[i].counter != Column::Counter::None && counterMax > 0)
            figure[i] = lineWidth(QString::number(counterMax), body);
    }
    QHash<QString, std::pair<qreal, qreal>> seen;  // the same text (a depot's name) is measured once
    for (const QVariantList* values : rows) {
        for (qsizetype i = 0; i < n && i < values->size(); ++i) {
            if (columns[i].counter != Column::Counter::None) continue;
            const QVariant& v = values->at(i);
            const QString t = cellText(v);
            if (t.isEmpty()) continue;
            if (isFigure(v)) {
                figure[i] = std::max(figure[i], lineWidth(t, body));
                continue;
            }
            auto known = seen.constFind(t);
            if (known == seen.constEnd()) known = seen.insert(t, {lineWidth(t, body), longestWord(t, body)});
            text[i] = std::max(text[i], known->first);
            word[i] = std::max(word[i], known->second);
        }
    }
    qreal share = 0;
    for (const Column& c : columns) share += std::max<qreal>(c.width, 0);
    if (share <= 0) share = 1;
    // Figures are measured at the full size; a smaller font takes proportionally less.
    // A column of texts keeps most of its share (where its texts need it) before the
    // figures grow smaller, so that a name is not squeezed to a word per line.
    auto need = [&](qsizetype i, qreal scale, bool wholeWords) {
        qreal w = figure[i] * scale * 1.02;
        if (wholeWords) {
            const qreal kept = std::min(text[i], width * std::max<qreal>(columns[i].width, 0) / share * 0.75 - pad);
            w = std::max({w, headWord[i], std::min(word[i], width * kLongestWholeWord), kept});
        }
        return w + pad;
    };
    auto natural = [&](qsizetype i, qreal scale) {
        return std::max({figure[i] * scale * 1.02, headLine[i], text[i]}) + pad;
    };
    // Whole words at the full size if the band allows; else the figures step down;
    // else words may break too, the figures smaller still.
    Fit fit;
    bool wholeWords = true;
    auto total = [&](qreal scale, bool whole) {
        qreal sum = 0;
        for (qsizetype i = 0; i < n; ++i) sum += need(i, scale, whole);
        return sum;
    };
    bool found = false;
    for (bool whole : {true, false}) {
        for (qreal scale = 1; scale >= kSmallestScale - 1e-9; scale -= kScaleStep) {
            if (total(scale, whole) <= width) {
                fit.figureScale = scale;
                wholeWords = whole;
                found = true;
                break;
            }
        }
        if (found) break;
    }
    if (!found) {
        fit.figureScale = kSmallestScale;
        wholeWords = false;
    }

    QList<qreal> least(n), most(n);
    qreal sumLeast = 0, sumMost = 0;
    for (qsizetype i = 0; i < n; ++i) {
        least[i] = need(i, fit.figureScale, wholeWords);
        most[i] = std::max(least[i], natural(i, fit.figureScale));
        sumLeast += least[i];
        sumMost += most[i];
    }
    fit.widths.resize(n);
    if (sumMost <= width) {
        // Everything fits on one line: the room left goes by the columns' shares.
        for (qsizetype i = 0; i < n; ++i)
            fit.widths[i] = most[i] + (width - sumMost) * std::max<qreal>(columns[i].width, 0) / share;
    } else if (sumLeast <= width) {
        // Every column holds its content on one line but the widest share (the name),
        // which takes what is left and wraps; when that is not enough, the next widest
        // gives up room too, and so on.
        QList<qsizetype> order(n);
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](qsizetype a, qsizetype b) { return columns[a].width > columns[b].width; });
        qreal shortfall = sumMost - width;
        for (qsizetype i = 0; i < n; ++i) fit.widths[i] = most[i];
        for (qsizetype i : order) {
            const qreal take = std::min(shortfall, most[i] - least[i]);
            fit.widths[i] -= take;
            shortfall -= take;
            if (shortfall <= 0) break;
        }
    } else {
        // Nothing fits: every column gives up in proportion.
        for (qsizetype i = 0; i < n; ++i) fit.widths[i] = least[i] * width / sumLeast;
    }
    return fit;
}

Block Composer::headingsBlock(const QList<Column>& columns, qreal indent) {
    QList<CellSpec> cells;
    Style style = Style::heading();
    style.shade = !m_report.page.roll;  // thermal heads print grey as speckles
    for (const Column& c : columns) cells.append({c.heading, style});
    return cellsBlock(cells, fittedColumns(columns, m_width - indent));
}

Block Composer::rowBlock(const QList<Column>& columns, const QVariantList& values, qreal indent, bool sub) {
    QList<CellSpec> cells;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const Column& c = columns[i];
        Style s;
        s.align = c.align;
        s.frame = true;
        QVariant v = values.value(i);
        // A sub-detail row in the detail's columns leaves the running number out.
        if (c.counter == Column::Counter::Report) v = sub ? QVariant() : QVariant(m_reportCounter);
        if (c.counter == Column::Counter::Group) v = sub ? QVariant() : QVariant(m_groupCounter);
        cells.append({v, s});
    }
    return cellsBlock(cells, fittedColumns(columns, m_width - indent));
}

Block Composer::sideBlock(qreal width) {
    Block side;
    if (m_report.brandBox) {
        Style brand = Style::label();
        brand.align = Align::Center;
        brand.wrap = false;
        Block names = cellsBlock({{QStringLiteral("Tavrix"), brand}}, Fit{{width}});
        names.stack(cellsBlock({{QStringLiteral("QELM"), brand}}, Fit{{width}}));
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
        Block when = cellsBlock({{printedDate(m_report.printedAt), s}}, Fit{{width}});
        when.stack(cellsBlock({{printedTime(m_report.printedAt), s}}, Fit{{width}}));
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

        const QList<Column>& columns = columnsOf(group);
        const bool headings = m_report.headingsInGroups && !columns.isEmpty() &&
                              !(m_report.hideHeadingsOfEmptyGroups && group.rows.isEmpty());
        if (group.newPage && !m_pageFresh) newPage();
        Block opening = linesBlock(group.heading, m_width);
        if (headings) opening.stack(headingsBlock(columns, 0));
        // Keep the group's heading with its first row.
        qreal keep = opening.height;
        if (!group.rows.isEmpty()) keep += rowBlock(columns, group.rows.first().values, 0).height;
        if (!fits(keep) && !m_pageFresh) newPage();
        if (opening.height > 0) place(opening);
        if (headings) m_continuedHeadings = &columns;

        for (const Row& row : group.rows) {
            ++m_reportCounter;
            ++m_groupCounter;
            addTotals(row.values, false);
            flow(rowBlock(columns, row.values, 0));
            const qreal indent = subIndent();
            if (!row.subRows.isEmpty() && subHeadings) flow(headingsBlock(m_report.subColumns, indent));
            for (const QVariantList& sub : row.subRows) {
                addTotals(sub, true);
                flow(rowBlock(subColumns(), sub, indent, true));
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
