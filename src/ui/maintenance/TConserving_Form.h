#pragma once

#include "core/Guid.h"
#include "maintenance/CardStore.h"
#include "maintenance/FaultDefaults.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimeEdit;

namespace tavrix {
struct Session;
}

namespace tavrix::ui {

class DropList;
class EditGrid;
class LookupField;
struct WindowModes;

// "بطاقة صيانة": one device handed in for repair, its accessories, the spare parts
// fitted and the works done, the totals, and the closing that bills it into a sales
// invoice. The card list it walks and whether it starts on the first card of it come
// from the window modes (menu: every card, a new card; alert box and invoice window:
// that card alone).
class TConserving_Form : public QDialog {
    Q_OBJECT
public:
    TConserving_Form(Session& session, const WindowModes& modes, QWidget* parent = nullptr);

    // Columns of the three grids.
    enum AccessoryColumn { kAddRow = 0, kAddName = 1, kAddGuid = 2 };
    enum PartColumn { kPartRow = 0, kPartName = 1, kPartCount = 2, kPartPrice = 3, kPartMat = 4, kPartGuid = 5 };
    enum WorkColumn {
        kWorkRow = 0, kWorkFane = 1, kWorkName = 2, kWorkWage = 3, kWorkNotes = 4,
        kWorkFaneGuid = 5, kWorkGuid = 6, kWorkLineGuid = 7
    };
    static constexpr int kAccessoryRows = 19, kPartRows = 99, kWorkRows = 49;

    // Show: the list of the modes, a new card, then the first card when asked, then the
    // defaults files.
    void start();
    void newCard();
    void loadCard(const Guid& card);
    // Saves as "حفظ" does (checks, the closing question, the save, the done notice and
    // Show again); true when the card was saved.
    bool save();
    // The card as the window holds it.
    CardDraft draft() const;
    void recomputeTotals();
    Guid cardGuid() const { return m_guid; }
    bool isClosedCard() const { return m_closed; }

    void printSticker();
    void printReceipt();

    // The workshop catalogue from the card: "حفظ الاعدادات الافتراضية" (asks first),
    // "عرض الافتراضي" (the defaults window; its ticked rows appended), and the "جديد"
    // under the lists: a new customer, device or brand, model or fault goes into the card.
    void saveDefaults();
    void showDefaults();
    // Appends parts and works below the last used rows of their grids; returns the
    // names that did not fit.
    QStringList appendDefaults(const QList<DefaultPart>& parts, const QList<DefaultWork>& works);
    void newCustomer();
    void customerDetails();
    void newDeviceOrBrand();
    void newModel();
    void newFault();

private:
    QWidget* buildHeader();
    QWidget* buildLines();
    QWidget* buildCommands();
    void setupPartGrid();
    void setupWorkGrid();
    void setupDropLists();
    void readDefaultsFiles();
    void setDefaultsLocked(bool locked);
    void writeDefaultsFile();
    void showState(int state);
    void setEditable(bool editable);
    void clearGrids();
    void fillAccessoryDefaults();
    // Enter in a grid's name column: looks up and fills the row; false: the row stays.
    void enterPart(int row);
    void enterTechnician(int row);
    void enterWork(int row);
    void deletePart(int row);
    void deleteWork(int row);
    void navigate(catalogue::Step step);
    void loadNumber();
    // Saves an open card that is new or changed before it is printed; false when the
    // save did not happen.
    bool savedForPrint();
    bool saveCard(bool showAgain);

    Session& m_session;
    CardStore m_store;
    CardList m_list;
    bool m_loadFirst = false;
    bool m_hideNavigation = false;
    Guid m_guid;
    Guid m_bill;
    int m_num = 0;
    bool m_closed = false;
    bool m_dirty = false;
    bool m_filling = false;
    Guid m_devicesCategory;

    QLineEdit* m_tguid;
    QLineEdit* m_billGuid;
    QLabel* m_lnum;
    DropList* m_customer;
    DropList* m_device;
    DropList* m_brand;
    DropList* m_model;
    DropList* m_problem;
    QLabel* m_phone;
    QLineEdit* m_devicesName;
    QLineEdit* m_problemLong;
    EditGrid* m_accessories;
    QDateEdit* m_fromDate;
    QTimeEdit* m_time;
    QDateEdit* m_toDate;
    QDateEdit* m_deliveryDate;
    QComboBox* m_payment;
    QComboBox* m_state;
    QLabel* m_stateLabel;
    QLineEdit* m_discount;
    QLineEdit* m_serials;
    QLineEdit* m_notes;
    QLineEdit* m_profit;
    LookupField* m_depot;
    LookupField* m_partsCategory;
    LookupField* m_wagesAccount;
    QCheckBox* m_defaults;
    EditGrid* m_parts;
    EditGrid* m_works;
    QLabel* m_tot1;
    QLabel* m_tot2;
    QLabel* m_totAll;
    QFrame* m_panel1;
    QFrame* m_panel2;
    QCheckBox* m_close;
    QPushButton* m_saveButton;
    QGroupBox* m_navigation;
    QLineEdit* m_qnum;
};

}  // namespace tavrix::ui
