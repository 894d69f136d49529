#pragma once

#include "core/Options.h"
#include "core/Permissions.h"
#include "ui/core/WindowModes.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace tavrix {
struct Session;
}

namespace tavrix::ui {

// What a command's opener receives: the session, the window to open over (the
// main window, or the window the command came from) and the mode values.
struct CommandContext {
    Session& session;
    QWidget* parent;
    const WindowModes& modes;
};

using Opener = std::function<void(const CommandContext&)>;

// A command of the main window: a menu item (named by its object name) or a route
// that another window takes to open a window (for example "CounterpartyCard").
struct Command {
    QString item;
    QList<Permission> needs;  // every flag the user must hold; empty: no flag guards it
    Opener open;              // null: its window is not built yet, the command does nothing
    bool dims = true;         // the main window dims while the window is open
    bool anyone = false;      // runs with nobody signed in (sign in, exit, about, help)
    QString confirmation;     // asked (OK / No) before the window opens
    // The optional part of the program the command belongs to: refused while
    // Options.ini's [Modules] leaves that part off.
    std::optional<Module> module = std::nullopt;
};

// The commands of the program. What each command needs (flags, dimming, a
// confirmation) is in defaultCommands(); the windows are wired in with setOpener,
// one line each.
class CommandTable {
public:
    // Adds a command, or replaces the one with the same item.
    void add(Command command);
    // Sets what an existing command opens; false for an unknown item.
    bool setOpener(QStringView item, Opener open);
    const Command* find(QStringView item) const;
    const std::vector<Command>& commands() const { return m_commands; }

private:
    std::vector<Command> m_commands;
};

// Every command of the main window with its flags, and the routes other windows use.
CommandTable defaultCommands();

// The one place every route to a window goes through: menu, toolbar, shortcut and
// other windows. It checks the signed-in user's flags, sets the mode values, dims
// the main window while the window is open and brings it back afterwards.
class WindowGate : public QObject {
    Q_OBJECT
public:
    WindowGate(Session& session, CommandTable table, QWidget* mainWindow);

    Session& session() { return m_session; }
    CommandTable& table() { return m_table; }

    // Whether the signed-in user may run the command now. Nobody signed in: only
    // the commands for anyone.
    bool allowed(QStringView item) const;

    // Runs a command with its own mode values (WindowModes::forCommand), or with `modes`.
    // A refused command tells the user why; a command whose window is not built yet
    // does nothing. True when the command ran.
    bool run(QStringView item, QWidget* from = nullptr);
    bool run(QStringView item, QWidget* from, const WindowModes& modes);

    // The gate of the main window that `from` belongs to (its own window, a window
    // opened over it, or any window while the main window exists).
    static WindowGate* find(const QWidget* from);

    // Opacity of the main window while another window is open over it (200 of 255).
    static constexpr double kDimmed = 200.0 / 255.0;

private:
    Session& m_session;
    CommandTable m_table;
    QPointer<QWidget> m_mainWindow;
};

// For windows: run a command through the main window's gate. False when there is no
// main window, or the command was refused or did nothing.
bool runCommand(QWidget* from, QStringView item);
bool runCommand(QWidget* from, QStringView item, const WindowModes& modes);
// Whether a button that runs `item` should be enabled.
bool commandAllowed(const QWidget* from, QStringView item);

}  // namespace tavrix::ui
