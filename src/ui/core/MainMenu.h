#pragma once

#include "core/Options.h"

#include <QHash>
#include <QString>

#include <optional>
#include <span>

class QAction;
class QMenuBar;

namespace tavrix::ui {

// One entry of the main window's menu tree, in the order it appears.
struct MenuItem {
    enum class Shown { Always, Never, WithModule };
    const char* parent;    // object name of its menu; nullptr for a menu of the bar
    const char* name;      // object name (N1 ... N91, InventoryToOrder1)
    const char* caption;   // source text for tr() in the TMainForm context
    const char* shortcut;  // portable key sequence text, or nullptr
    bool submenu = false;
    Shown shown = Shown::Always;
    Module module = Module::Maintenance;  // for Shown::WithModule
};

std::span<const MenuItem> mainMenuItems();

// Builds the menu tree into `bar`. Returns every item's action by object name; a
// menu's entry is its menu action (which carries the same name). Items a deployment
// has not switched on in [Modules] are left invisible.
QHash<QString, QAction*> buildMainMenu(QMenuBar* bar, const OptionsFile& options);

}  // namespace tavrix::ui
