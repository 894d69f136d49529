#pragma once

#include <QDialog>
#include <QHash>

#include "accounts/AccountBalance.h"
#include "core/Guid.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

namespace tavrix {
struct Session;
}

namespace tavrix::ui {

class EditGrid;
class LookupField;
struct WindowModes;

// "تسديد دفعات": records a payment against a customer or supplier account, lists the
// account's payments for correcting or deleting, shows what the account owes and
// prints its payment sheet.
class TPayForm : public QDialog {
    Q_OBJECT
public:
    TPayForm(Session& session, const WindowModes& modes, QWidget* parent = nullptr);

    // The grid's columns.
    enum Column { kRow = 0, kAmount = 1, kDate = 2, kGuid = 3, kNotes = 4 };
    // Rows the grid holds at least; it grows to hold every payment.
    static constexpr int kRows = 99;

    AccountKind kind() const;
    Guid account() const;
    // Shows the account, its payments and figures.
    void chooseAccount(const QString& name, const Guid& account);

    void pay();
    void correct();
    void deletePayment(int row);
    void print();

private:
    void clearWindow();
    void clearGrid();
    void listPayments();
    void showFigures();

    Session& m_session;
    QComboBox* m_comp;
    LookupField* m_name;
    QLineEdit* m_amount;
    QDateEdit* m_date;
    QLineEdit* m_notes;
    QLabel* m_total;
    QLabel* m_paid;
    QLabel* m_remaining;
    EditGrid* m_grid;
    // The amount of each listed payment as it was loaded.
    QHash<Guid, double> m_loaded;
};

}  // namespace tavrix::ui
