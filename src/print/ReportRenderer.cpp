/*
 * Paints a laid-out report onto a paged device, and builds PDF output on top of that painting.
 * renderReport sets the page layout and asks layOutReport for the pages. For roll paper it then
 * resets the page length to the measured content. Each placed block's cells go through paintText
 * at the block's y offset, and a centred page footer may follow. writePdf and pdfBytes both set up
 * a QPdfWriter at kPdfResolution with the report's title and call renderReport. writePdf writes
 * through QSaveFile, so an existing file is replaced only when the write is committed.
 */
#include "print/ReportRenderer.h"

#include "print/ReportLayout.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPaintEngine>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextLayout>

#include <algorithm>

namespace tavrix::print {

namespace {

// Converts between millimetres and device pixels through the device's dpi; for example 0.2 mm at
// 300 dpi is 0.2 * 300 / 25.4 ≈ 2.36 pixels.
constexpr qreal kMmPerInch = 25.4;
constexpr int kPdfResolution = 300;
// A PDF page may not be longer than 200 inches; longer rolls continue on a second page.
constexpr qreal kLongestRollMm = 5000;

// Paints one cell shifted by the block's origin, in layers: picture, shading, frame, then text
// clipped to the cell. The text is broken into lines by QTextLayout over the padded text width,
// never narrower than 1 pixel, and each line is stacked directly under the previous one.
void paintText(QPainter& painter, const PlacedText& t, const QPointF& origin, qreal lineWidth) {
    const QRectF cell = t.rect.translated(origin);
    if (!t.image.isNull()) {
        // Fits the picture into the cell with its aspect ratio kept, then centres it; for example
        // a 200x100 image in a 50x50 cell is drawn 50x25, with 12.5 pixels free above and below.
        const QSizeF size = QSizeF(t.image.size()).scaled(cell.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(cell.center() - QPointF(size.width(), size.height()) / 2, size),
                          t.image);
    }
    if (t.shade) painter.fillRect(cell, QColor(225, 225, 225));
    if (t.frame) {
        painter.setPen(QPen(Qt::black, lineWidth));
        painter.setBrush(Qt::NoBrush);
        // A framed cell of zero height is a rule, drawn as a single line along its top edge.
        if (cell.height() == 0)
            painter.drawLine(cell.topLeft(), cell.topRight());
        else
            painter.drawRect(cell);
    }
    if (t.text.isEmpty()) return;
    QTextLayout layout(t.text, t.font, painter.device());
    layout.setTextOption(t.option);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max<qreal>(t.textRect.width(), 1));
        line.setPosition(QPointF(0, y));
        y += line.height();
        // With NoWrap the loop stops after the first line, so only one line is laid out.
        if (t.option.wrapMode() == QTextOption::NoWrap) break;
    }
    layout.endLayout();
    // The save/restore pair limits the text pen and the clip to this cell, so the next cell is not
    // clipped to this one.
    painter.save();
    painter.setPen(t.color);
    painter.setClipRect(cell);
    const QPointF at = t.textRect.translated(origin).topLeft();
    if (painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Picture) {
        // A print preview records pages as pictures, which keep text as strings and
        // shape them again piece by piece when shown: right-to-left lines lose blanks
        // and neutral characters move. Shaped glyphs are recorded as outlines instead.
        for (QGlyphRun run : layout.glyphRuns()) {
            run.setUnderline(false);  // drawn below, under the whole line
            painter.drawGlyphRun(at, run);
        }
        if (t.font.underline()) {
            const QFontMetricsF metrics(t.font, painter.device());
            painter.setPen(QPen(t.color, metrics.lineWidth()));
            for (int i = 0; i < layout.lineCount(); ++i) {
                const QTextLine line = layout.lineAt(i);
                const QRectF r = line.naturalTextRect().translated(at);
                // The underline's y is the line's top in the layout plus its ascent (the baseline)
                // plus the font's underline offset, shifted to the text origin.
                const qreal y = at.y() + line.y() + line.ascent() + metrics.underlinePos();
                painter.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
            }
        }
    } else {
        layout.draw(&painter, at);
    }
    painter.restore();
}

}  // namespace

// Forwards with an empty progress function, so no progress is reported.
int renderReport(const Report& report, QPagedPaintDevice& device) { return renderReport(report, device, {}); }

int renderReport(const Report& report, QPagedPaintDevice& device, const RenderProgress& progress) {
    const Paper& paper = report.page;
    // For a roll the page is first made kLongestRollMm long, so that layout can measure the whole
    // print on one page; other paper passes 0.
    device.setPageLayout(paper.pageLayout(paper.roll ? kLongestRollMm : 0));
    const qreal dpi = device.logicalDpiY();
    const LaidOutReport laid = layOutReport(report, device, device.width(), device.height());
    if (paper.roll && laid.pages.size() == 1) {
        // Cut the roll where the print ends.
        const qreal contentMm = laid.contentHeight * kMmPerInch / dpi;
        const qreal lengthMm = contentMm + paper.marginsMm.top() + paper.marginsMm.bottom() + 2;
        device.setPageLayout(paper.pageLayout(std::max<qreal>(lengthMm, 40)));
    }

    QPainter painter;
    // A device that cannot be painted on gives 0 pages; writePdf treats that as failure.
    if (!painter.begin(&device)) return 0;
    painter.setRenderHint(QPainter::Antialiasing);
    // Report text is painted right to left by default; only the footer switches to left to right,
    // and the direction is restored after it.
    painter.setLayoutDirection(Qt::RightToLeft);
    const qreal lineWidth = 0.2 * dpi / kMmPerInch;
    const qsizetype count = laid.pages.size();
    for (qsizetype i = 0; i < count; ++i) {
        // The device starts on its first page, so a new page is opened only before each later
        // page.
        if (i > 0) device.newPage();
        for (const PlacedBlock& placed : laid.pages[i].blocks)
            for (const PlacedText& t : placed.block.items)
                paintText(painter, t, QPointF(0, placed.y), lineWidth);
        // The footer is drawn only on paged paper with more than one page. It goes in a 4.5 mm
        // band at the bottom of the page, centred and aligned to the band's bottom edge.
        if (report.pageNumbers && !paper.roll && count > 1) {
            painter.setFont(laid.footerFont);
            painter.setPen(Qt::black);
            painter.setLayoutDirection(Qt::LeftToRight);  // "2 / 5" reads left to right
            const qreal h = device.height();
            painter.drawText(QRectF(0, h - 4.5 * dpi / kMmPerInch, device.width(), 4.5 * dpi / kMmPerInch),
                             Qt::AlignHCenter | Qt::AlignBottom,
                             QStringLiteral("%1 / %2").arg(i + 1).arg(count));
            painter.setLayoutDirection(Qt::RightToLeft);
        }
        // Called after each page is painted, with pages counted from 1.
        if (progress) progress(i + 1, count);
    }
    painter.end();
    return int(count);
}

bool writePdf(const Report& report, const QString& path, QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = file.errorString();
        return false;
    }
    // Pages painted; it stays 0 when painting fails.
    int pages = 0;
    {
        // The writer lives only inside this block, so it is destroyed before the file is committed
        // or cancelled.
        QPdfWriter pdf(&file);
        pdf.setResolution(kPdfResolution);
        pdf.setTitle(report.title);
        pdf.setCreator(QStringLiteral("Tavrix"));
        pages = renderReport(report, pdf);
    }
    // Cancelling discards what was written and leaves any existing file at the path as it was.
    if (pages == 0) {
        file.cancelWriting();
        if (error) *error = QStringLiteral("the report could not be drawn");
        return false;
    }
    // The existing file is replaced only here; a failed commit reports the file's own error text.
    if (!file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

// Renders into an in-memory buffer with the same writer settings as writePdf and returns the bytes
// the writer put there.
QByteArray pdfBytes(const Report& report) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setResolution(kPdfResolution);
        pdf.setTitle(report.title);
        pdf.setCreator(QStringLiteral("Tavrix"));
        renderReport(report, pdf);
    }
    return bytes;
}

}  // namespace tavrix::print
