#pragma once

#include <QDialog>

#include "catalogue/Counterparties.h"

class QComboBox;
class QLineEdit;

namespace tavrix {
struct Session;
}

namespace tavrix::ui {

class NavigationBar;
struct WindowModes;

enum class CustFormMode {
    Browse,             // main menu and the invoice window: navigation, number box, "جديد"
    ShowOne,            // the maintenance card shows its customer by number
    NewForMaintenance,  // the maintenance card or search creates a customer
};

struct CustFormOpening {
    catalogue::CounterpartyKind kind = catalogue::CounterpartyKind::Supplier;
    CustFormMode mode = CustFormMode::Browse;
    QString number;  // ShowOne
};

// The customer or supplier card ("بطاقة زبون" / "بطاقة مورد"); each kind has its own
// numbers.
class TCustForm : public QDialog {
    Q_OBJECT
public:
    TCustForm(Session& session, const WindowModes& modes, QWidget* parent = nullptr);
    TCustForm(Session& session, const CustFormOpening& opening, QWidget* parent = nullptr);

    void newCard();
    void loadNumber(const QString& number);
    void save();

Q_SIGNALS:
    // Opened by the maintenance windows: the customer just saved, before the card closes.
    void customerSaved(const Guid& customer, const QString& name, const QString& mobile);

private:
    void build();
    void display(const catalogue::CounterpartyDraft& draft);
    void step(catalogue::Step step);
    catalogue::CounterpartyKind kind() const;

    Session& m_session;
    CustFormOpening m_opening;
    catalogue::CounterpartyDraft m_draft;
    NavigationBar* m_nav = nullptr;
    QWidget* m_new = nullptr;
    QLineEdit* m_guid = nullptr;
    QLineEdit* m_loaded = nullptr;
    QLineEdit* m_number = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_address = nullptr;
    QLineEdit* m_mobile = nullptr;
    QLineEdit* m_phone = nullptr;
    QLineEdit* m_email = nullptr;
    QLineEdit* m_notes = nullptr;
    QLineEdit* m_balance = nullptr;
    QComboBox* m_kind = nullptr;
};

}  // namespace tavrix::ui
