#pragma once

#include "catalogue/DepotsCurrencies.h"
#include "ui/catalogue/NumberNameCard.h"

namespace tavrix::ui {

struct WindowModes;

// The depot card "بطاقة مستودع".
class TDepotForm : public NumberNameCard {
    Q_OBJECT
public:
    TDepotForm(Session& session, const WindowModes& modes, QWidget* parent = nullptr);
};

}  // namespace tavrix::ui
