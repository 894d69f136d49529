#pragma once

#include "print/Report.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QTextOption>

class QPaintDevice;

namespace tavrix::print {

// A text placed on a page, ready to paint.
struct PlacedText {
    QRectF rect;      // the cell, in device pixels relative to the block
    QRectF textRect;  // the cell less its padding
    QString text;
    QFont font;
    QTextOption option;
    QColor color;
    bool frame = false;
    bool shade = false;
    QImage image;  // not null: a picture fitted into the cell, centred
};

// A band print measured for a given width: its cells and its height.
struct Block {
    qreal height = 0;
    QList<PlacedText> items;  // a frame without text or height is a rule

    // Appends another block below this one.
    void stack(const Block& below, qreal gap = 0);
};

struct PlacedBlock {
    qreal y = 0;
    Block block;
};

struct LaidOutPage {
    QList<PlacedBlock> blocks;
};

// The whole report in pages, for a given printable area.
struct LaidOutReport {
    QList<LaidOutPage> pages;
    qreal contentHeight = 0;  // the height used on the longest page (a roll's length)
    QFont footerFont;
};

// Measures and paginates a report for a paint device (its resolution and fonts) and a
// printable area of `width` x `height` device pixels. Totals and running numbers are
// computed here, afresh every time.
LaidOutReport layOutReport(const Report& report, const QPaintDevice& device, qreal width,
                           qreal height);

// The text height of one laid-out cell text (used by layOutReport and its tests).
qreal measureText(const QString& text, const QFont& font, const QTextOption& option, qreal width,
                  const QPaintDevice& device);

// The font of the program's printed reports at the given size.
QFont reportFont(qreal pointSize, bool bold = false);

}  // namespace tavrix::print
