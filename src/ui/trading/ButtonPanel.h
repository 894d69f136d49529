#pragma once

#include "trading/InvoiceEntry.h"

#include <QScrollArea>

namespace tavrix::ui {

// The quick-access panel FTable and the manufactured-materials panel of the invoice
// window: one button of 200 x 25 per entry, row by row, as many in a row as the
// panel's width allows.
class ButtonPanel : public QScrollArea {
    Q_OBJECT
public:
    ButtonPanel(QWidget* parent, const QString& objectName);

    void setButtons(const QList<PanelButton>& buttons);
    int buttonCount() const { return int(m_buttons.size()); }

Q_SIGNALS:
    void clicked(const tavrix::Guid& guid);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOut();

    QWidget* m_content;
    QList<QWidget*> m_buttons;
};

}  // namespace tavrix::ui
