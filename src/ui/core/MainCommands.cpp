#include "ui/core/MainCommands.h"

#include "ui/accounts/TAcountPrint_Form.h"
#include "ui/accounts/TLaterBill_Form.h"
#include "ui/accounts/TPayForm.h"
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
#include "ui/core/TMainForm.h"
#include "ui/core/StockAlertBox.h"
#include "ui/core/TUsers_Form.h"
#include "ui/core/WindowGate.h"
#include "ui/print/InvoicePrinting.h"
#include "ui/print/TPrinter_Form.h"
#include "ui/pricing/TMat_Price.h"
#include "ui/pricing/TPrice_Mat_Form2.h"
#include "ui/pricing/TUpdateDolar_Form.h"
#include "ui/safety/BackupCommands.h"
#include "ui/safety/TFixForm.h"
#include "ui/safety/TTadoer_Form.h"
#include "ui/trading/TRecForm.h"
#include "ui/trading/TTrans_Form.h"
#include "ui/trading/TTalabeaForm.h"

namespace tavrix::ui {

namespace {

// The card buttons beside the counterparty and the depot of the invoice and order
// windows: the customer card on the sale side, the supplier card on the purchase side.
void connectCards(TRecForm& w) {
    QObject::connect(&w, &TRecForm::counterpartyCardRequested, &w, [](TRecForm* form) {
        WindowModes modes;
        modes.counterparty = sideOf(form->kind()) == 1 ? CounterpartyKind::Customer : CounterpartyKind::Supplier;
        modes.openedFromMenu = false;
        runCommand(form, u"CounterpartyCard", modes);
    });
    QObject::connect(&w, &TRecForm::depotCardRequested, &w,
                     [](TRecForm* form) { runCommand(form, u"N10"); });
}

// The invoice window with what it asks of the rest of the program: printing, the
// counterparty and depot cards, and whether the main window shows its stock alerts and
// its maintenance part. Extra invoice windows hand their requests to this one.
void openInvoiceWindow(const CommandContext& c) {
    TRecForm w(c.session, c.modes, c.parent);
    if (auto* main = qobject_cast<TMainForm*>(c.parent ? c.parent->window() : nullptr)) {
        w.setAlertsShown(main->stockAlertBox() && main->stockAlertBox()->isVisible());
        w.setMaintenancePanelShown(main->maintenanceMenuVisible());
    }
    Session& session = c.session;
    QObject::connect(&w, &TRecForm::printRequested, &w, [&session](TRecForm* form) {
        printInvoice(session,
                     {form->documentGuid(), form->convertOnPrint(), form->notesText(),
                      [form] { form->saveAndReload(); }},
                     form);
    });
    connectCards(w);
    w.exec();
}

void openOrderWindow(const CommandContext& c) {
    TTalabeaForm w(c.session, c.modes, c.parent);
    connectCards(w);
    w.exec();
}

}  // namespace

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

    // Invoices.
    for (const char16_t* item : {u"N13", u"N14", u"N29", u"N30", u"N37"})
        t.setOpener(QStringView(item), openInvoiceWindow);
    // Orders.
    t.setOpener(u"N50", openOrderWindow);
    t.setOpener(u"N51", openOrderWindow);

    t.setOpener(u"N47", [](const CommandContext& c) { TTrans_Form(c.session, c.modes, c.parent).exec(); });
    // Accounts (the toolbar's tefxSpeedButton6 runs N38).
    t.setOpener(u"N38", [](const CommandContext& c) { TPayForm(c.session, c.modes, c.parent).exec(); });
    t.setOpener(u"N31", [](const CommandContext& c) { TAcountPrint_Form(c.session, c.modes, c.parent).exec(); });
    t.setOpener(u"N32", [](const CommandContext& c) { TLaterBill_Form(c.session, c.modes, c.parent).exec(); });

    // Print settings.
    t.setOpener(u"N68", [](const CommandContext& c) { TPrinter_Form(c.session, c.parent).exec(); });

    // Pricing.
    t.setOpener(u"N69", [](const CommandContext& c) { TPrice_Mat_Form2(c.session, c.modes, c.parent).exec(); });
    t.setOpener(u"N86", [](const CommandContext& c) { TUpdateDolar_Form(c.session, c.modes, c.parent).exec(); });
    t.setOpener(u"N75", [](const CommandContext& c) { TMat_Price(c.session, c.modes, c.parent).exec(); });

    // Backup, restore and the repair window.
    t.setOpener(u"N4", backupToDisk);
    t.setOpener(u"N5", restoreFromDisk);
    t.setOpener(u"TFixForm", [](const CommandContext& c) { TFixForm(c.session, c.parent).exec(); });
    t.setOpener(u"N15", [](const CommandContext& c) { TTadoer_Form(c.session, c.parent).exec(); });
}

}  // namespace tavrix::ui
