#pragma once

#include "catalogue/Categories.h"
#include "ui/catalogue/NumberNameCard.h"

namespace tavrix::ui {

struct WindowModes;

// The category card "بطاقة صنف": number, name and notes of one category. A category
// made here is not placed in the tree.
class TCategoryForm : public NumberNameCard {
    Q_OBJECT
public:
    TCategoryForm(Session& session, const WindowModes& modes, QWidget* parent = nullptr);
};

}  // namespace tavrix::ui
