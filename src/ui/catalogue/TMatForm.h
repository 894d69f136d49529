#pragma once

#include <QByteArray>
#include <QDialog>
#include <array>

#include "catalogue/Materials.h"
#include "core/Guid.h"

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace tavrix {
struct Session;
}

namespace tavrix::ui {

class EditGrid;
class NavigationBar;
struct WindowModes;

// The ways the material card is opened; each states what the card shows and what
// follows a save.
enum class MatFormMode {
    Browse = 1,             // main menu: navigation, number box and "جديد"; a new card
    OpenFromTree = 2,       // the tree opens a material by its number
    AddToCategory = 3,      // the tree adds a material to a category
    Show = 4,               // an invoice line or the category search shows a material
    NewForInvoice = 5,      // an invoice line found nothing: the new material goes back
    NewForMaintenance = 6,  // the maintenance card adds a material to a category
};

struct MatFormOpening {
    MatFormMode mode = MatFormMode::Browse;
    QString materialNumber;  // OpenFromTree, Show: loaded as if typed into the number box
    Guid material;           // OpenFromTree, Show: when given, the material loaded (its
                             // number still goes into the number box)
    Guid category;           // AddToCategory, NewForMaintenance: preset
    QString categoryName;
    QString presetNumber;  // NewForInvoice: the code typed on the line
    QString presetName;
};

// The material card "بطاقة مادة": one material with its units, prices, limits,
// barcodes and picture.
class TMatForm : public QDialog {
    Q_OBJECT
public:
    TMatForm(Session& session, const MatFormOpening& opening, QWidget* parent = nullptr);
    // From the main menu.
    TMatForm(Session& session, const WindowModes& modes, QWidget* parent = nullptr);

    MatFormMode mode() const { return m_opening.mode; }
    // The material of the last successful save (the invoice takes it in mode 5).
    Guid savedMaterial() const { return m_saved; }
    Guid currentMaterial() const { return m_draft.guid; }

    // The picture button's work after the file dialog: shows the chosen JPEG file and
    // stores it for the material (for a new material, once it is saved). False and a
    // message when the file is not a picture.
    bool choosePicture(const QString& file);
    bool hasPicture() const { return !m_picture.isEmpty(); }

    // Clears the card to a new material.
    void newCard();
    // Loads a material as the number box does (number, then barcode); clears the card
    // when nothing matches.
    void loadNumber(const QString& code);
    void loadMaterial(const Guid& material);
    void save();

Q_SIGNALS:
    // After every successful save: the tree selects the material by its name.
    void materialSaved(const Guid& material, const Guid& category, const QString& name);

private:
    void build();
    QWidget* buildUnitsTab();
    QWidget* buildBarcodeTab();
    void applyMode();
    void display(const catalogue::MaterialDraft& draft);
    catalogue::MaterialDraft collect() const;
    void step(catalogue::Step step);
    void fillCategories();
    void openCategoryCard();
    void categoryChosen(int index);
    void pickBarcodeUnit(int row);
    void deleteBarcodeRow(int row);
    void showPicture(const QByteArray& jpeg);
    void pictureButton();

    Session& m_session;
    MatFormOpening m_opening;
    catalogue::MaterialDraft m_draft;
    Guid m_category;
    Guid m_saved;
    QByteArray m_picture;         // the JPEG shown
    bool m_pictureStored = true;  // false while a new material's picture waits for its save

    NavigationBar* m_nav = nullptr;
    QLineEdit* m_guid = nullptr;          // TGuid
    QLineEdit* m_loaded = nullptr;        // MNUM
    QLineEdit* m_number = nullptr;        // TNo
    QLineEdit* m_name = nullptr;          // TName
    QComboBox* m_categories = nullptr;    // CBCat
    QComboBox* m_categoryKeys = nullptr;  // CBCATGuid
    QDateEdit* m_validity = nullptr;      // VD
    QLineEdit* m_days = nullptr;          // TIndPer
    QComboBox* m_customs = nullptr;       // CBLB
    QLineEdit* m_max = nullptr;
    QLineEdit* m_min = nullptr;
    QLineEdit* m_consumption = nullptr;
    std::array<QLineEdit*, 3> m_units{};
    std::array<QLineEdit*, 3> m_unitKeys{};
    std::array<QLineEdit*, 3> m_purchase{};
    std::array<QLineEdit*, 3> m_half{};
    std::array<QLineEdit*, 3> m_retail{};
    std::array<QRadioButton*, 3> m_default{};
    QButtonGroup* m_defaultGroup = nullptr;
    QLineEdit* m_factor2 = nullptr;
    QLineEdit* m_factor3 = nullptr;
    QTabWidget* m_pages = nullptr;
    EditGrid* m_barcodes = nullptr;
    QLabel* m_image = nullptr;
    QPushButton* m_new = nullptr;
};

}  // namespace tavrix::ui
