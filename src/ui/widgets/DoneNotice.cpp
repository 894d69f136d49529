/*
 * A frameless, always-on-top, translucent modal badge painted by hand. show builds one on the
 * stack, centres it on the parent's screen and blocks in exec; showEvent starts a 25 ms timer
 * whose tick steps the window opacity and finally accepts, which ends exec.
 */
#include "ui/widgets/DoneNotice.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyle>

#include <cmath>

namespace tavrix::ui {

namespace {
constexpr QSize kSize(150, 38);
const QColor kFill(0, 202, 202);
}  // namespace

DoneNotice::DoneNotice(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("TDone_Msg_Fm"));
    setAttribute(Qt::WA_TranslucentBackground);
    setLayoutDirection(Qt::RightToLeft);
    setFixedSize(kSize);
    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &DoneNotice::tick);
}

void DoneNotice::show(QWidget* parent) {
    DoneNotice notice(parent);
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen) notice.move(screen->geometry().center() - QPoint(kSize.width() / 2, kSize.height() / 2));
    notice.exec();
}

void DoneNotice::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    raise();
    m_tick = 0;
    // Reset on every show so the fade always starts from invisible.
    setWindowOpacity(0.0);
    m_timer.start();
}

void DoneNotice::tick() {
    ++m_tick;
    // Ticks 1–10 fade in, 11–20 hold at full opacity, 21–30 fade out and tick 31 closes: 31 × 25
    // ms ≈ 0.78 s. Opacity moves in steps of 1/255; tick 5 gives round(127.5) = 128, about 0.50,
    // and tick 21 gives (30 − 21) × 25.5 = 229.5 → 230.
    if (m_tick <= 10) {
        setWindowOpacity(std::round(m_tick * 255.0 / 10) / 255.0);
    } else if (m_tick <= 20) {
        // hold
    } else if (m_tick <= kTicks) {
        setWindowOpacity(std::round((kTicks - m_tick) * 255.0 / 10) / 255.0);
    } else {
        m_timer.stop();
        accept();
    }
}

void DoneNotice::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Inset by half the 3-pixel pen width so the outline stays inside the widget.
    shape.addRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 10, 10);
    p.fillPath(shape, kFill);
    p.setPen(QPen(QColor(Qt::darkBlue), 3));
    p.drawPath(shape);

    const QRect iconRect(7, (height() - 24) / 2, 24, 24);
    style()->standardIcon(QStyle::SP_DialogApplyButton).paint(&p, iconRect);

    QFont f;
    f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Noto Sans Arabic UI"),
                   QStringLiteral("Noto Sans Arabic")});
    f.setPointSize(11);
    f.setBold(true);
    const QString text = tr("تمت العملية بنجاح");
    // In the 150 × 38 badge the icon spans x 7–30, so the text box runs from 34 to 143, 110 pixels
    // wide.
    const QRect textRect = rect().adjusted(iconRect.right() + 4, 0, -6, 0);
    // Shrink the type when a substitute font is wider than the badge allows.
    while (f.pointSize() > 7 && QFontMetrics(f).horizontalAdvance(text) > textRect.width())
        f.setPointSize(f.pointSize() - 1);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(textRect, Qt::AlignCenter, text);
}

void DoneNotice::mousePressEvent(QMouseEvent*) {
    // Stopped first so no later tick runs on the closed dialog.
    m_timer.stop();
    accept();
}

}  // namespace tavrix::ui
