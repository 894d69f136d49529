#pragma once

#include <QDialog>
#include <optional>

#include "accounts/AccountStatement.h"
#include "print/Report.h"

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace tavrix {
struct Session;
}

namespace tavrix::ui {

class LookupField;
struct WindowModes;

// "تقرير مورد زبون": prints the documents and payments of a supplier and the customer
// account linked to it, with the net amount between them.
class TRep_Connect_Form : public QDialog {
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
    StatementInvoices chosenInvoices() const;

    Session& m_session;
    LookupField* m_name;
    QLineEdit* m_customer;
    QLineEdit* m_customerGuid;
    QDateEdit* m_from;
    QDateEdit* m_to;
    QCheckBox* m_cash;
    QCheckBox* m_credit;
    QCheckBox* m_payments;
    QPushButton* m_print;
};

}  // namespace tavrix::ui
