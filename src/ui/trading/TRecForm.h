#pragma once

#include "trading/InvoiceStore.h"
#include "ui/core/WindowModes.h"
#include "ui/trading/InvoiceLayout.h"

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace tavrix {
struct Session;
}

namespace tavrix::ui {

class ButtonPanel;
class InvoiceGrid;
class LookupField;

// The invoice window: purchase and sales invoices, their returns and the opening
// stock. It creates, numbers, loads and browses documents of one kind, with the line
// grid Str, and saves them through InvoiceStore.
class TRecForm : public QDialog {
    Q_OBJECT
public:
    TRecForm(Session& session, const WindowModes& modes, QWidget* parent = nullptr);
    ~TRecForm() override;

    DocumentKind kind() const { return m_kind; }
    InvoiceGrid* grid() const { return m_grid; }
    // The loaded document's key; null for a new document.
    const Guid& documentGuid() const { return m_guid; }
    bool isMainWindow() const { return m_isMain; }

    // What the main window shows, which the invoice window follows: its stock alerts
    // (sales invoices then warn at line entry) and its maintenance panel (then the
    // maintenance-card button is shown on sales invoices and purchase returns).
    void setAlertsShown(bool shown);
    void setMaintenancePanelShown(bool shown);
    // The material card: a new material for a code that found none, and a material
    // shown by its number (from the line menu). By default the card TMatForm.
    void setMaterialCard(std::function<std::optional<Guid>(QWidget*, const QString&)> create,
                         std::function<void(QWidget*, const Guid&, const QString&)> show);

    // For printing: CHDo (amounts converted by the rate in the notes), the notes, and
    // the full save followed by loading the document again by its number; the save's
    // own messages are shown. True when the save succeeded.
    bool convertOnPrint() const;
    QString notesText() const;
    bool saveAndReload();

    // The window as it is shown: a new document with the next number (opening stock
    // loads the existing one; sales invoices read their defaults).
    void showAnew();
    void loadDocument(const Guid& guid);

public Q_SLOTS:
    void NewClick();         // "جديد"
    void TeButton2Click();   // "حفظ"
    bool save();
    void TeButton4Click();   // "طباعة"
    void NewWinButClick();   // "نافذة فاتورة جديدة"
    void ButConservingClick();
    void navigate(tavrix::NavigationMove move);
    void QNumEnter();
    void recomputeTotal();

Q_SIGNALS:
    // Printing is the reports' part: it saves, reloads (saveAndReload) and prints this
    // window's document. Nothing happens until it is connected.
    void printRequested(tavrix::ui::TRecForm* window);
    void maintenanceCardRequested(const tavrix::Guid& document);
    // The card buttons beside the counterparty and the depot (enabled by the user's
    // flags): the customer card on the sale side, the supplier card on the purchase side.
    void counterpartyCardRequested(tavrix::ui::TRecForm* window);
    void depotCardRequested(tavrix::ui::TRecForm* window);

protected:
    // A window of another kind built from this one's parts (the order window).
    TRecForm(Session& session, const WindowModes& modes, QWidget* parent, DocumentKind kind);
    void showEvent(QShowEvent* event) override;
    void reject() override;
    // The document as the window holds it; nothing after telling the user what cannot
    // be read.
    std::optional<InvoiceDraft> collect();
    // A refusal of the save in the dialog its check asks for.
    void showSaveProblem(const UserError& e);
    InvoiceStore& store() { return m_store; }
    Session& session() { return m_session; }
    QCheckBox* lch() const { return m_lch; }
    QCheckBox* defaultsBox() const { return m_defaults; }

private:
    TRecForm(Session& session, const WindowModes& modes, QWidget* parent, bool isMain, DocumentKind kind);
    void build();
    QWidget* buildHeader();
    QWidget* buildLineTools();
    QWidget* buildFooter();
    void applyLayout();
    void clearToNew();
    void proposeNumber();
    void readDefaults();
    void writeDefaults();
    void toggle(ButtonPanel* panel, bool quickAccess);

    Session& m_session;
    Database& m_db;
    WindowModes m_modes;
    DocumentKind m_kind;
    InvoiceLayout m_layout;
    InvoiceStore m_store;
    bool m_isMain;
    bool m_alertsShown = false;
    bool m_maintenancePanel = false;

    Guid m_guid;
    std::optional<DocumentPosition> m_position;

    LookupField* m_sup = nullptr;
    LookupField* m_dep = nullptr;
    QLabel* m_supLabel = nullptr;
    QLabel* m_dateLabel = nullptr;
    QLineEdit* m_number = nullptr;  // TORderNum
    QLineEdit* m_loadedNumber = nullptr;  // MNum
    QLineEdit* m_guidEdit = nullptr;      // TGuid
    QLineEdit* m_numberBox = nullptr;     // QNum
    QDateEdit* m_date = nullptr;          // TRecevingDate
    QDateEdit* m_orderDate = nullptr;     // TOrderDate
    QDateEdit* m_validDate = nullptr;     // TValDate
    QComboBox* m_payment = nullptr;       // CTypePay
    QLineEdit* m_pr = nullptr;            // TPR
    QLineEdit* m_disc = nullptr;          // TDisc
    QLineEdit* m_po = nullptr;            // TPO
    QLineEdit* m_notes = nullptr;         // TNotes
    QCheckBox* m_defaults = nullptr;      // CH1
    QCheckBox* m_lch = nullptr;           // LCH
    QCheckBox* m_convert = nullptr;       // CHDo
    QLabel* m_total = nullptr;            // LTot
    QCheckBox* m_barcode = nullptr;
    QCheckBox* m_sameLine = nullptr;      // CHOp
    QGroupBox* m_navigation = nullptr;    // TeGroupBox1
    QToolButton* m_star = nullptr;        // tefxSpeedButton7
    QWidget* m_payBox = nullptr;
    QWidget* m_discBox = nullptr;
    QPushButton* m_new = nullptr;
    QPushButton* m_newWindow = nullptr;
    QPushButton* m_maintenance = nullptr;
    LookupField* m_search = nullptr;      // MatName
    ButtonPanel* m_quick = nullptr;       // FTable
    ButtonPanel* m_built = nullptr;
    InvoiceGrid* m_grid = nullptr;
};

}  // namespace tavrix::ui
