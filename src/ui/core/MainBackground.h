#pragma once

#include <QIcon>
#include <QWidget>

namespace tavrix::ui {

// The picture behind the main window's alert boxes: a deep gradient with a fine
// eight-pointed star lattice and the product's name, drawn to any size.
class MainBackground : public QWidget {
    Q_OBJECT
public:
    explicit MainBackground(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The pictures of the toolbar buttons, drawn in code.
enum class ToolPicture { Supplier, Customer, Purchase, Sale, Payment, Maintenance };
QIcon toolIcon(ToolPicture picture);

}  // namespace tavrix::ui
