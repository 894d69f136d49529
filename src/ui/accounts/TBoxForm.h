#pragma once

#include <QDialog>
#include <optional>

#include "print/Report.h"

class QDateEdit;

namespace tavrix {
struct Session;
}

namespace tavrix::ui {

struct WindowModes;

// "حركة الصندوق": prints what came into and went out of the cash box over a period.
class TBoxForm : public QDialog {
    Q_OBJECT
public:
    TBoxForm(Session& session, const WindowModes& modes, QWidget* parent = nullptr);

    // The report the window would print; nothing (and the message shown) when the
    // database fails.
    std::optional<print::Report> boxReport();
    void print();

private:
    Session& m_session;
    QDateEdit* m_from;
    QDateEdit* m_to;
};

}  // namespace tavrix::ui
