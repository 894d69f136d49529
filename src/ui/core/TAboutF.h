#pragma once

#include <QDialog>

namespace tavrix::ui {

// "About Company": the product's picture and label. Ctrl+Alt+M, while it is open,
// leads to the data repair window.
class TAboutF : public QDialog {
    Q_OBJECT
public:
    explicit TAboutF(QWidget* parent = nullptr);
};

}  // namespace tavrix::ui
