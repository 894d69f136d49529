#pragma once

#include <optional>

#include "print/Report.h"
#include "ui/print/ReportWindow.h"

namespace tavrix::ui {

struct WindowModes;

// "حركة الصندوق": prints what came into and went out of the cash box over a period.
class TBoxForm : public ReportWindow {
    Q_OBJECT
public:
    TBoxForm(Session& session, const WindowModes& modes, QWidget* parent = nullptr);

    // The report the window would print; nothing (and the message shown) when the
    // database fails.
    std::optional<print::Report> boxReport();
    void print();
};

}  // namespace tavrix::ui
