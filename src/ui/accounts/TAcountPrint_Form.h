#pragma once

#include <QDialog>
#include <optional>

#include "accounts/AccountStatement.h"
#include "print/Report.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QPushButton;

namespace tavrix {
struct Session;
}

namespace tavrix::ui {

class LookupField;
struct WindowModes;

// "حساب مورد/زبون": prints the statement of one supplier or customer account.
class TAcountPrint_Form : public QDialog {
    Q_OBJECT
public:
    TAcountPrint_Form(Session& session, const WindowModes& modes, QWidget* parent = nullptr);

    // The statement the window would print; nothing (and the message shown) when it
    // cannot: no account, no invoice of the chosen kinds, a database failure.
    std::optional<print::Report> statementReport();
    void print();

private:
    void reset();
    StatementInvoices chosenInvoices() const;

    Session& m_session;
    QComboBox* m_comp;
    LookupField* m_name;
    QDateEdit* m_from;
    QDateEdit* m_to;
    QCheckBox* m_cash;
    QCheckBox* m_credit;
    QCheckBox* m_payments;
    QPushButton* m_print;
};

}  // namespace tavrix::ui
