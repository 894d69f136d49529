#include "ui/core/MainCommands.h"

#include "ui/catalogue/TAddress_Form.h"
#include "ui/catalogue/TCategoryForm.h"
#include "ui/catalogue/TConnect_Acounts_Form.h"
#include "ui/catalogue/TCurrForm.h"
#include "ui/catalogue/TCustForm.h"
#include "ui/catalogue/TDepotForm.h"
#include "ui/catalogue/TMatForm.h"
#include "ui/catalogue/TMatTree.h"
#include "ui/catalogue/TSearch_Category_Form.h"
#include "ui/core/TAboutF.h"
#include "ui/core/TUsers_Form.h"
#include "ui/core/WindowGate.h"
#include "ui/print/TPrinter_Form.h"

namespace tavrix::ui {

// Each window is shown modally over ctx.parent; ctx.modes carries the values its
// command sets (WindowModes::forCommand). The main window's own commands (sign-in,
// exit, alert boxes, help, barcode designer) are wired in TMainForm.
//
// Commands whose windows are not built yet do nothing when chosen. Wire each here
// as it lands.
// The routes other windows take: "CounterpartyCard" (the card buttons of the invoice
// and order windows), "MaintenanceCard" (a given card, from the maintenance alert
// box: c.modes.maintenanceCard) and "TFixForm" (behind the about window).
void addWindowOpeners(CommandTable& t) {
    t.setOpener(u"N40", [](const CommandContext& c) { TUsers_Form(c.session, c.parent).exec(); });
    t.setOpener(u"N27", [](const CommandContext& c) { TAboutF(c.parent).exec(); });

    // Catalogue.
    auto counterpartyCard = [](const CommandContext& c) { TCustForm(c.session, c.modes, c.parent).exec(); };
    t.setOpener(u"N7", counterpartyCard);
    t.setOpener(u"N39", counterpartyCard);
    t.setOpener(u"CounterpartyCard", counterpartyCard);
    t.setOpener(u"N53", [](const CommandContext& c) { TMatTree(c.session, c.modes, c.parent).exec(); });
    t.setOpener(u"N8", [](const CommandContext& c) { TMatForm(c.session, c.modes, c.parent).exec(); });
    t.setOpener(u"N9", [](const CommandContext& c) { TCategoryForm(c.session, c.modes, c.parent).exec(); });
    t.setOpener(u"N10", [](const CommandContext& c) { TDepotForm(c.session, c.modes, c.parent).exec(); });
    t.setOpener(u"N11", [](const CommandContext& c) { TCurrForm(c.session, c.modes, c.parent).exec(); });
    t.setOpener(u"N52", [](const CommandContext& c) { TAddress_Form(c.session, c.modes, c.parent).exec(); });
    t.setOpener(u"N89", [](const CommandContext& c) {
        TConnect_Acounts_Form(c.session, c.modes, c.parent).exec();
    });
    t.setOpener(u"N87", [](const CommandContext& c) {
        TSearch_Category_Form(c.session, c.modes, c.parent).exec();
    });

    // Print settings.
    t.setOpener(u"N68", [](const CommandContext& c) { TPrinter_Form(c.session, c.parent).exec(); });
}

}  // namespace tavrix::ui
