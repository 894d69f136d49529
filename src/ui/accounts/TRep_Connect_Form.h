#pragma once

#include <optional>

#include "core/Guid.h"
#include "print/Report.h"
#include "ui/accounts/AccountWindows.h"
#include "ui/print/ReportWindow.h"

class QLineEdit;
class QPushButton;

namespace tavrix::ui {

class LookupField;
struct WindowModes;

// "تقرير مورد زبون": prints the documents and payments of a supplier and the customer
// account linked to it, with the net amount between them.
class TRep_Connect_Form : public ReportWindow {
    Q_OBJECT
public:
    TRep_Connect_Form(Session& session, const WindowModes& modes, QWidget* parent = nullptr);

    // The report the window would print; nothing (and the message shown) when it
    // cannot: no supplier, no link, no document of the chosen kinds, a database failure.
    std::optional<print::Report> connectReport();
    void print();

private:
    void reset();
    void showLinkedCustomer(const Guid& supplier);

    LookupField* m_name;
    QLineEdit* m_customer;
    QLineEdit* m_customerGuid;
    std::optional<StatementKindBoxes> m_kinds;
    QPushButton* m_print;
};

}  // namespace tavrix::ui
