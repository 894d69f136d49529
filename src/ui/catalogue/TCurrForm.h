#pragma once

#include <QDialog>

namespace tavrix {
struct Session;
}

namespace tavrix::ui {

class EditGrid;
struct WindowModes;

// "العملة": the currencies and their rates in one grid; the first row's currency is
// the reference currency.
class TCurrForm : public QDialog {
    Q_OBJECT
public:
    TCurrForm(Session& session, const WindowModes& modes, QWidget* parent = nullptr);

    EditGrid* grid() const { return m_grid; }
    void reload();
    void save();

private:
    Session& m_session;
    EditGrid* m_grid;
};

}  // namespace tavrix::ui
