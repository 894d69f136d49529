/*
 * Places one 200 x 25 push button per PanelButton on a content widget inside the scroll area, in
 * rows as wide as the viewport allows and mirrored for right-to-left layouts. A button's click is
 * re-emitted as clicked with that entry's guid. setButtons replaces all buttons and lays them out,
 * and each resize lays them out again.
 */
#include "ui/trading/ButtonPanel.h"

#include <QPushButton>
#include <QScrollBar>

namespace tavrix::ui {

namespace {
constexpr int kWidth = 200, kHeight = 25, kStep = 210, kMargin = 10;
}

ButtonPanel::ButtonPanel(QWidget* parent, const QString& objectName)
    : QScrollArea(parent), m_content(new QWidget) {
    setObjectName(objectName);
    setWidget(m_content);
    setWidgetResizable(false);
    setFrameShape(QFrame::StyledPanel);
    // Leaves room for three rows of buttons plus the top and bottom margins: 2 × 10 + 3 × 25 = 95.
    setMinimumHeight(2 * kMargin + 3 * kHeight);
}

void ButtonPanel::setButtons(const QList<PanelButton>& buttons) {
    // The old buttons are deleted first, so object names restart at PanelButton1 on each call.
    qDeleteAll(m_buttons);
    m_buttons.clear();
    int index = 0;
    for (const PanelButton& b : buttons) {
        auto* button = new QPushButton(b.caption, m_content);
        button->setObjectName(QStringLiteral("PanelButton%1").arg(++index));
        button->setToolTip(b.caption);
        connect(button, &QPushButton::clicked, this, [this, guid = b.guid] { Q_EMIT clicked(guid); });
        button->show();
        m_buttons << button;
    }
    layOut();
}

void ButtonPanel::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    layOut();
}

// Worked example: a viewport 650 wide fits 650 / 210 = 3 buttons per row, and 7 buttons need 3
// rows. The content is max(650, 10 + 630) = 650 wide and 2 × 10 + 3 × 27 = 101 high. Index 4 lands
// in column 1, row 1, at x 220, y 37, or at 650 − 220 − 200 = 230 when right to left.
void ButtonPanel::layOut() {
    const int available = viewport()->width();
    const int perRow = std::max(1, available / kStep);
    const int rows = (int(m_buttons.size()) + perRow - 1) / perRow;
    m_content->resize(std::max(available, kMargin + perRow * kStep), 2 * kMargin + rows * (kHeight + 2));
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    for (int i = 0; i < m_buttons.size(); ++i) {
        const int x = kMargin + (i % perRow) * kStep;
        const int y = kMargin + (i / perRow) * (kHeight + 2);
        m_buttons[i]->setGeometry(rtl ? m_content->width() - x - kWidth : x, y, kWidth, kHeight);
    }
}

}  // namespace tavrix::ui
