#include "ui/core/MainCommands.h"

#include "ui/core/TAboutF.h"
#include "ui/core/TUsers_Form.h"
#include "ui/core/WindowGate.h"

namespace tavrix::ui {

// Each window is shown modally over ctx.parent; ctx.modes carries the values its
// command sets (WindowModes::forCommand). The main window's own commands (sign-in,
// exit, alert boxes, help, barcode designer) are wired in TMainForm.
//
// Commands whose windows are not built yet do nothing when chosen. Wire each here
// as it lands, for example:
//   t.setOpener(u"N8", [](const CommandContext& c) { TMatForm(c.session, c.parent).exec(); });
//   t.setOpener(u"N14", [](const CommandContext& c) { TRecForm(c.session, c.modes, c.parent).exec(); });
// The routes other windows take: "CounterpartyCard" (the card buttons of the invoice
// and order windows), "MaintenanceCard" (a given card, from the maintenance alert
// box: c.modes.maintenanceCard) and "TFixForm" (behind the about window).
void addWindowOpeners(CommandTable& t) {
    t.setOpener(u"N40", [](const CommandContext& c) { TUsers_Form(c.session, c.parent).exec(); });
    t.setOpener(u"N27", [](const CommandContext& c) { TAboutF(c.parent).exec(); });
}

}  // namespace tavrix::ui
