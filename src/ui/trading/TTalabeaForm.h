#pragma once

#include "ui/trading/TRecForm.h"

namespace tavrix::ui {

// The order window: purchase orders (N50) and sales orders (N51). It is the invoice
// window's header, grid and document handling for an order kind, without line tools,
// printing or further windows, plus the conversion button TB1 that turns the loaded
// order into an invoice of its side.
class TTalabeaForm : public TRecForm {
    Q_OBJECT
public:
    TTalabeaForm(Session& session, const WindowModes& modes, QWidget* parent = nullptr);

public Q_SLOTS:
    // "شراء" / "مبيع": the window's pending changes are saved and the order converted,
    // together or not at all.
    void TB1Click();
};

// The order kind a main-menu command asks for.
DocumentKind orderKindFor(const WindowModes& modes);

}  // namespace tavrix::ui
