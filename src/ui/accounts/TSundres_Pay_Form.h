#pragma once

#include <QDialog>
#include <QHash>

#include "accounts/SundryStore.h"
#include "core/Guid.h"

namespace tavrix {
struct Session;
}

namespace tavrix::ui {

class EditGrid;
struct WindowModes;

// "مصاريف نثرية": records what was spent on each kind of sundry expense, in a grid
// saved as a whole (changed and new rows only).
class TSundres_Pay_Form : public QDialog {
    Q_OBJECT
public:
    TSundres_Pay_Form(Session& session, const WindowModes& modes, QWidget* parent = nullptr);

    enum Column { kNumber = 0, kName = 1, kAmount = 2, kDate = 3, kNotes = 4, kKind = 5, kGuid = 6 };
    // Rows the grid holds at least; it grows to hold every expense and a few new ones.
    static constexpr int kRows = 999;

    EditGrid* grid() const { return m_grid; }
    // Enter in the name column: looks the kind up by the start of the typed name.
    void lookUpKind(int row);
    // Enter in the date column: the date dialog writes the chosen day into the cell.
    void pickDate(int row);
    // Saves the grid; false when refused or failed (the message shown).
    bool save();
    // Empties the grid and lists the stored expenses.
    void load();

private:
    Session& m_session;
    const WindowModes& m_modes;
    EditGrid* m_grid;
    // Each listed expense as it was loaded, to save only what changed and to refuse a
    // row changed meanwhile on another workstation.
    QHash<Guid, SundryExpense> m_loaded;
};

}  // namespace tavrix::ui
