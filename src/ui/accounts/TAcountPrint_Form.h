#pragma once

#include <optional>

#include "print/Report.h"
#include "ui/accounts/AccountWindows.h"
#include "ui/print/ReportWindow.h"

class QComboBox;
class QPushButton;

namespace tavrix::ui {

class LookupField;
struct WindowModes;

// "حساب مورد/زبون": prints the statement of one supplier or customer account.
class TAcountPrint_Form : public ReportWindow {
    Q_OBJECT
public:
    TAcountPrint_Form(Session& session, const WindowModes& modes, QWidget* parent = nullptr);

    // The statement the window would print; nothing (and the message shown) when it
    // cannot: no account, no invoice of the chosen kinds, a database failure.
    std::optional<print::Report> statementReport();
    void print();

private:
    void reset();

    QComboBox* m_comp;
    LookupField* m_name;
    std::optional<StatementKindBoxes> m_kinds;
    QPushButton* m_print;
};

}  // namespace tavrix::ui
