#pragma once

#include <QDialog>

#include "accounts/AccountBalance.h"

class QTabWidget;

namespace tavrix {
struct Session;
}

namespace tavrix::ui {

class EditGrid;
struct WindowModes;

// "الفواتير الاجلة": every supplier and every customer whose balance is not 0, from
// which the payment window opens for one of them.
class TLaterBill_Form : public QDialog {
    Q_OBJECT
public:
    TLaterBill_Form(Session& session, const WindowModes& modes, QWidget* parent = nullptr);

    enum Column { kRow = 0, kName = 1, kBalance = 2, kGuid = 3 };
    static constexpr int kRows = 999;

    // Fills both lists again.
    void refill();
    // Opens the payment window for the row of the supplier (0) or customer (1) list and
    // refills the lists when it closes.
    void payFor(AccountKind kind, int row);

    EditGrid* grid(AccountKind kind) const {
        return kind == AccountKind::Customer ? m_customers : m_suppliers;
    }

private:
    EditGrid* makeGrid(AccountKind kind, const QString& objectName, const QString& nameHeading);

    Session& m_session;
    QTabWidget* m_pages;
    EditGrid* m_suppliers;
    EditGrid* m_customers;
};

}  // namespace tavrix::ui
