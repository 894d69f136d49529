/*
 * Makes a fixed-size push button that responds to touch. A left press starts a single-shot timer.
 * If the timer fires before release, it raises menuRequested and the release that follows is
 * swallowed, so no click is emitted. A right click raises the same signal. The free helpers lay
 * these buttons out right to left in a scroll area's page and enable drag scrolling for touch.
 */
#include "ui/restaurant/TouchButton.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScroller>

#include <algorithm>

namespace tavrix::ui {

TouchButton::TouchButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    setFixedSize(kWidth, kHeight);
    setFocusPolicy(Qt::StrongFocus);
    m_hold.setSingleShot(true);
    m_hold.setInterval(kLongPressMs);
    // When the hold timer fires, the button is released visually and the menu is requested while
    // the finger is still down. m_held then tells the next release not to click.
    connect(&m_hold, &QTimer::timeout, this, [this] {
        m_held = true;
        setDown(false);
        Q_EMIT menuRequested();
    });
}

void TouchButton::mousePressEvent(QMouseEvent* event) {
    m_held = false;
    // Only the left button arms the long press; m_held is cleared on every press so an earlier
    // hold cannot swallow this click.
    if (event->button() == Qt::LeftButton) m_hold.start();
    QPushButton::mousePressEvent(event);
}

void TouchButton::mouseReleaseEvent(QMouseEvent* event) {
    m_hold.stop();
    if (m_held) {
        // The long press asked for the menu: the release is no click.
        m_held = false;
        setDown(false);
        event->accept();
        return;
    }
    QPushButton::mouseReleaseEvent(event);
}

void TouchButton::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    Q_EMIT menuRequested();
}

void layOutButtons(QScrollArea* area, const QList<TouchButton*>& buttons) {
    QWidget* page = area->widget();
    const int width = area->viewport()->width();
    const int columns = std::max(1, width / 245);
    const int rows = (int(buttons.size()) + columns - 1) / columns;
    page->resize(width, std::max(area->viewport()->height(), rows * 70 + 20));
    for (int i = 0; i < buttons.size(); ++i) {
        const int column = i % columns, row = i / columns;
        const int fromRight = column * 195 + 50;
        // Example with a 1000-pixel viewport: 4 columns. Column 0 is at x = 1000-50-190 = 760,
        // column 1 at 565 and column 3 at 175. The clamp to 0 keeps a narrow area from pushing
        // buttons off the left edge.
        buttons[i]->move(std::max(0, width - fromRight - TouchButton::kWidth), row * 70 + 10);
    }
}

void enableDragScrolling(QScrollArea* area) {
    QScroller::grabGesture(area->viewport(), QScroller::TouchGesture);
}

}  // namespace tavrix::ui
