#pragma once

#include <QDialog>

namespace tavrix {
struct Session;
}

namespace tavrix::ui {

class LookupField;
struct WindowModes;

// "ربط حساب": records that a supplier and a customer are one person, for their common
// statement.
class TConnect_Acounts_Form : public QDialog {
    Q_OBJECT
public:
    TConnect_Acounts_Form(Session& session, const WindowModes& modes, QWidget* parent = nullptr);
    void link();

private:
    Session& m_session;
    LookupField* m_supplier;
    LookupField* m_customer;
};

}  // namespace tavrix::ui
