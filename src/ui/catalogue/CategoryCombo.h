#pragma once

#include <QComboBox>

namespace tavrix::ui {

// The category list of the material card: refilled each time it opens, typed into
// like an edit. Typing (any key but Enter) tells the card that the name no longer
// matches the chosen key.
class CategoryCombo : public QComboBox {
    Q_OBJECT
public:
    explicit CategoryCombo(QWidget* parent = nullptr);
    void showPopup() override;

Q_SIGNALS:
    void aboutToShowList();
    void typed();
    void enterPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace tavrix::ui
