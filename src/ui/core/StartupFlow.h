#pragma once

class QWidget;

namespace tavrix {
struct Session;
}

namespace tavrix::ui {

// Brings the session to an open, up-to-date database. When a step fails the user
// reads why and gets the set-up dialog to fix the settings; leaving the dialog
// returns false and the program ends.
bool runStartup(Session& session, QWidget* parent = nullptr);

}  // namespace tavrix::ui
