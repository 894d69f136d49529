#pragma once

#include <QPushButton>
#include <QTimer>

class QScrollArea;

namespace tavrix::ui {

// A large button of the table map and the quick menu, usable by touch: a click, and a
// long press or a right click that asks for the button's menu (menuRequested).
class TouchButton : public QPushButton {
    Q_OBJECT
public:
    static constexpr int kWidth = 190;
    static constexpr int kHeight = 70;
    static constexpr int kLongPressMs = 600;

    explicit TouchButton(const QString& text, QWidget* parent = nullptr);

Q_SIGNALS:
    void menuRequested();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QTimer m_hold;
    bool m_held = false;
};

// Places the buttons in the scroll area's page, mirrored for a right-to-left window:
// columns = the area's width div 245, button i in column i mod c and row i div c, at
// column x 195 + 50 from the right edge and row x 70 + 10 from the top.
void layOutButtons(QScrollArea* area, const QList<TouchButton*>& buttons);

// Drag scrolling by touch in the area.
void enableDragScrolling(QScrollArea* area);

}  // namespace tavrix::ui
