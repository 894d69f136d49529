/*
 * Paints the main window's background and draws the tool bar's icons from code. The background
 * paints a diagonal gradient, a faint lattice of eight-pointed stars, a radial glow, and then the
 * program and organisation names sized from the widget's height. toolIcon draws a 48-pixel picture
 * for each ToolPicture: people, documents with an in or out arrow, a coin stack, or a tool shape.
 */
#include "ui/core/MainBackground.h"

#include <QPainter>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QPixmap>
#include <QRadialGradient>
#include <QtMath>

namespace tavrix::ui {

namespace {

// Builds 16 vertices that alternate between the outer and inner radius, 22.5° apart. This gives
// eight points. With 30 and 20, the tips lie 30 pixels out and the notches 20.
QPolygonF star(QPointF centre, double outer, double inner) {
    QPolygonF p;
    for (int i = 0; i < 16; ++i) {
        const double r = i % 2 == 0 ? outer : inner;
        const double a = M_PI / 8 * i;
        p << centre + QPointF(r * std::cos(a), r * std::sin(a));
    }
    return p;
}

}  // namespace

MainBackground::MainBackground(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Image1"));
    // paintEvent fills the whole rectangle, so Qt need not clear the widget before painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void MainBackground::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();

    QLinearGradient base(r.topLeft(), r.bottomRight());
    base.setColorAt(0.0, QColor(0x0d, 0x2b, 0x45));
    base.setColorAt(0.55, QColor(0x12, 0x4e, 0x66));
    base.setColorAt(1.0, QColor(0x1c, 0x6e, 0x73));
    p.fillRect(r, base);

    // A lattice of eight-pointed stars, faint enough to read text over it.
    const double step = 96;
    p.setPen(QPen(QColor(255, 255, 255, 22), 1.2));
    p.setBrush(Qt::NoBrush);
    // Odd rows shift by half a step: for y = 96, fmod(1, 2) × 48 = 48, and for y = 192 the offset
    // is back to 0. Both loops run one step past the edges, so stars cut by the border are still
    // drawn.
    for (double y = 0; y < r.height() + step; y += step)
        for (double x = std::fmod(y / step, 2.0) * step / 2; x < r.width() + step; x += step)
            p.drawPolygon(star(QPointF(x, y), 30, 20));

    // A soft light from the upper right, where a right-to-left eye starts reading.
    QRadialGradient glow(QPointF(r.width() * 0.8, r.height() * 0.2), r.width() * 0.6);
    glow.setColorAt(0, QColor(255, 255, 255, 40));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(r, glow);

    QFont big = font();
    // The size follows the height with a floor of 28 points. A 720-pixel-high window gives 720 / 9
    // = 80.
    big.setPointSizeF(std::max(28.0, r.height() / 9));
    big.setBold(true);
    const QFontMetricsF bigMetrics(big);
    const double bigTop = r.height() * 0.62;
    p.setFont(big);
    p.setPen(QColor(255, 255, 255, 70));
    p.drawText(QRectF(0, bigTop, r.width(), bigMetrics.height()), Qt::AlignCenter,
               QStringLiteral("Tavrix"));
    QFont small = font();
    small.setPointSizeF(std::max(11.0, r.height() / 45));
    small.setLetterSpacing(QFont::PercentageSpacing, 130);
    p.setFont(small);
    p.setPen(QColor(255, 255, 255, 90));
    // The small name starts at 92% of the big line's height below its top, so it sits just under
    // the big text. Its size is at least 11 points, for example 16 at a height of 720.
    p.drawText(QRectF(0, bigTop + bigMetrics.height() * 0.92, r.width(), r.height()),
               Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("QELM"));
}

QIcon toolIcon(ToolPicture picture) {
    QPixmap pm(48, 48);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0x1d, 0x3c, 0x57);

    // A head circle of radius 8 above shoulders whose curve runs from (8,42) to (40,42).
    auto person = [&](const QColor& body) {
        p.setPen(Qt::NoPen);
        p.setBrush(body);
        p.drawEllipse(QPointF(24, 15), 8, 8);
        QPainterPath shoulders;
        shoulders.moveTo(8, 42);
        shoulders.cubicTo(8, 24, 40, 24, 40, 42);
        shoulders.closeSubpath();
        p.drawPath(shoulders);
    };
    auto document = [&](const QColor& mark, bool in) {
        p.setPen(QPen(ink, 2));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(10, 5, 26, 36), 3, 3);
        for (int i = 0; i < 4; ++i) p.drawLine(QPointF(15, 13 + i * 6), QPointF(31, 13 + i * 6));
        p.setPen(Qt::NoPen);
        p.setBrush(mark);
        p.drawEllipse(QPointF(35, 36), 9, 9);
        p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(35, 31), QPointF(35, 41));
        if (in) {
            p.drawLine(QPointF(31, 37), QPointF(35, 41));
            p.drawLine(QPointF(39, 37), QPointF(35, 41));
        } else {
            p.drawLine(QPointF(31, 35), QPointF(35, 31));
            p.drawLine(QPointF(39, 35), QPointF(35, 31));
        }
    };

    switch (picture) {
        case ToolPicture::Supplier: person(QColor(0x2e, 0x7d, 0x32)); break;
        case ToolPicture::Customer: person(QColor(0x15, 0x65, 0xc0)); break;
        case ToolPicture::Purchase: document(QColor(0x2e, 0x7d, 0x32), true); break;
        case ToolPicture::Sale: document(QColor(0xc6, 0x28, 0x28), false); break;
        case ToolPicture::Payment:
            p.setPen(QPen(QColor(0x8d, 0x6e, 0x00), 2));
            p.setBrush(QColor(0xf9, 0xc7, 0x4f));
            // The three ellipses rise 8 pixels each, from y = 30 to 22 to 14, and each later one
            // is drawn over the one below.
            for (int i = 0; i < 3; ++i) p.drawEllipse(QRectF(8, 30 - i * 8, 32, 12));
            break;
        case ToolPicture::Maintenance: {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0x54, 0x6e, 0x7a));
            // Drawing is moved to the icon's centre and turned 45°, so the handle and its notched
            // round head lie diagonally.
            p.translate(24, 24);
            p.rotate(45);
            p.drawRoundedRect(QRectF(-4, -6, 8, 26), 3, 3);
            QPainterPath head;
            head.addEllipse(QPointF(0, -12), 10, 10);
            QPainterPath notch;
            notch.addRect(QRectF(-4, -24, 8, 12));
            p.drawPath(head.subtracted(notch));
            break;
        }
    }
    return QIcon(pm);
}

}  // namespace tavrix::ui
