#pragma once

#include <QFrame>
#include <QPoint>

namespace tavrix::ui {

// A box that floats over the main window's background. Dragging it where no
// control is moves it; dragging with Shift held resizes it so that its corner
// follows the cursor (never below 20 pixels either way).
class FloatingBox : public QFrame {
    Q_OBJECT
public:
    explicit FloatingBox(QWidget* parent = nullptr);

    // Whether the user has moved or resized the box (the window then leaves it where
    // it is instead of placing it).
    bool placedByUser() const { return m_placedByUser; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_dragging = false;
    bool m_placedByUser = false;
    QPoint m_lastGlobal;
};

}  // namespace tavrix::ui
