#pragma once

#include <QDialog>

namespace tavrix {
struct Session;
}

namespace tavrix::ui {

class EditGrid;
struct WindowModes;

// "نثريات": names the kinds of sundry expense in a grid saved as a whole.
class TSundres_Form : public QDialog {
    Q_OBJECT
public:
    TSundres_Form(Session& session, const WindowModes& modes, QWidget* parent = nullptr);

    enum Column { kNumber = 0, kName = 1, kGuid = 2 };
    // Rows the grid holds at least; it grows to hold every kind and a few new ones.
    static constexpr int kRows = 99;

    EditGrid* grid() const { return m_grid; }
    // Saves the grid; false when refused or failed (the message shown).
    bool save();
    // Empties the grid and lists the stored kinds.
    void load();

private:
    Session& m_session;
    EditGrid* m_grid;
};

}  // namespace tavrix::ui
