#pragma once

namespace tavrix::ui {

class CommandTable;

// Wires the windows into the commands that open them: one line per window.
void addWindowOpeners(CommandTable& table);

}  // namespace tavrix::ui
