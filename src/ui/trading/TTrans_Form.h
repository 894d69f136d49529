#pragma once

#include "catalogue/Lookups.h"
#include "trading/InvoiceEntry.h"
#include "trading/TransferStore.h"

#include <QDialog>

#include <optional>

class QDateEdit;
class QLineEdit;
class QPushButton;

namespace tavrix {
struct Session;
}

namespace tavrix::ui {

class EditGrid;
class LookupField;
struct WindowModes;

// The transfer window "مناقلة": moves quantities of materials from one depot to another.
// It shows a new transfer, browses the stored ones by number and saves through
// TransferStore; the grid STRTrans holds the lines, one per row, the row being a new
// line's number.
class TTrans_Form : public QDialog {
    Q_OBJECT
public:
    // The columns of STRTrans.
    enum Column {
        RowNumber = 0,
        MaterialName = 1,
        Amount = 2,
        UnitName = 3,
        Material = 4,
        LineGuid = 5,
        Notes = 6,
        Unit = 7,
        OldUnit = 8,
        OldAmount = 9,
        ColumnCount = 10
    };
    static constexpr int kRows = 999;

    TTrans_Form(Session& session, const WindowModes& modes, QWidget* parent = nullptr);

    EditGrid* grid() const { return m_grid; }
    // The loaded transfer's key; null for a new one.
    Guid transferGuid() const;

    // The window as it is shown: cleared, the list standing on the first transfer.
    void showAnew();
    void loadTransfer(const Guid& guid);
    void navigate(tavrix::NavigationMove move);

public Q_SLOTS:
    void SaveBClick();  // "حفظ"
    void NewClick();    // "جديد"

protected:
    void showEvent(QShowEvent* event) override;

private:
    void clear();
    TransferDraft draft() const;
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    void clearLine(int row);
    void takeMaterial(int row, const TransferMaterial& material);
    bool enterMaterial(int row);
    bool enterUnit(int row);

    Session& m_session;
    Database& m_db;
    TransferStore m_store;
    InvoiceEntry m_entry;
    catalogue::Lookup m_materials;
    std::optional<DocumentPosition> m_position;

    LookupField* m_dep1 = nullptr;
    LookupField* m_dep2 = nullptr;
    QDateEdit* m_date = nullptr;
    QLineEdit* m_notes = nullptr;
    QLineEdit* m_guidEdit = nullptr;
    QLineEdit* m_oldDep1 = nullptr;
    QLineEdit* m_oldDep2 = nullptr;
    QDateEdit* m_oldDate = nullptr;
    EditGrid* m_grid = nullptr;
};

}  // namespace tavrix::ui
