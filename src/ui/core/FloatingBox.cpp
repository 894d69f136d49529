/*
 * Lets a frame be dragged around inside its parent with the left mouse button. A press starts the
 * drag and records the cursor's global position. Each move then shifts the box by the cursor's
 * change, or, with Shift held, resizes it. The release ends the drag. Any move during a drag sets
 * m_placedByUser.
 */
#include "ui/core/FloatingBox.h"

#include <QMouseEvent>

namespace tavrix::ui {

FloatingBox::FloatingBox(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
}

void FloatingBox::mousePressEvent(QMouseEvent* event) {
    // Other buttons go to QFrame. Only presses not already taken by a child control reach this
    // point.
    if (event->button() != Qt::LeftButton) return QFrame::mousePressEvent(event);
    m_dragging = true;
    m_lastGlobal = event->globalPosition().toPoint();
    raise();
    event->accept();
}

void FloatingBox::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging) return QFrame::mouseMoveEvent(event);
    const QPoint global = event->globalPosition().toPoint();
    m_placedByUser = true;
    if (event->modifiers() & Qt::ShiftModifier) {
        setCursor(Qt::SizeFDiagCursor);
        const QPoint local = event->position().toPoint();
        // The cursor's position inside the box becomes the new size, so the bottom-right corner
        // follows it. A coordinate of 20 or less keeps that dimension unchanged.
        resize(local.x() > 20 ? local.x() : width(), local.y() > 20 ? local.y() : height());
    } else {
        setCursor(Qt::SizeAllCursor);
        // The move is relative to the last event, so m_lastGlobal is updated on every move.
        QPoint to = pos() + (global - m_lastGlobal);
        // Keep a grip of the box inside the window, so it cannot be lost.
        if (const QWidget* area = parentWidget()) {
            // At least 40 pixels stay visible horizontally. For a 300-wide box in a 1000-wide
            // window, x is kept between -260 and 960. The max(0, …) stops the upper bound dropping
            // below the lower one in a parent under 30 pixels tall.
            to.setX(std::clamp(to.x(), 40 - width(), area->width() - 40));
            to.setY(std::clamp(to.y(), 0, std::max(0, area->height() - 30)));
        }
        move(to);
    }
    m_lastGlobal = global;
    event->accept();
}

void FloatingBox::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_dragging) return QFrame::mouseReleaseEvent(event);
    m_dragging = false;
    unsetCursor();
    event->accept();
}

}  // namespace tavrix::ui
