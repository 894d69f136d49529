#pragma once

#include <QMainWindow>

namespace tavrix {
struct Session;
}

namespace tavrix::ui {

// The hub of the program: menus and toolbar open every other window.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(Session& session, QWidget* parent = nullptr);

private:
    Session& m_session;
};

}  // namespace tavrix::ui
