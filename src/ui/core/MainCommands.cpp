#include "ui/core/MainCommands.h"

#include "ui/accounts/TAcountPrint_Form.h"
#include "ui/accounts/TLaterBill_Form.h"
#include "ui/accounts/TBoxForm.h"
#include "ui/accounts/TPayForm.h"
#include "ui/accounts/TRep_Connect_Form.h"
#include "ui/accounts/TSundres_Form.h"
#include "ui/accounts/TSundres_Pay_Form.h"
#include "ui/accounts/TUpBox_Form.h"
#include "ui/catalogue/TAddress_Form.h"
#include "ui/catalogue/TCategoryForm.h"
#include "ui/catalogue/TConnect_Acounts_Form.h"
#include "ui/catalogue/TCurrForm.h"
#include "ui/catalogue/TCustForm.h"
#include "ui/catalogue/TDepotForm.h"
#include "ui/catalogue/TMatForm.h"
#include "ui/catalogue/TMatTree.h"
#include "ui/catalogue/TSearch_Category_Form.h"
#include "maintenance/CardStore.h"
#include "ui/maintenance/TConSearch_Form.h"
#include "ui/maintenance/TConserving_Form.h"
#include "ui/maintenance/TOptionCon_Form.h"
#include "ui/maintenance/TProblem_Form.h"
#include "ui/maintenance/WorkshopCards.h"
#include "ui/maintenance/WorkshopReportWindows.h"
#include "ui/core/TAboutF.h"
#include "ui/core/TMainForm.h"
#include "ui/core/StockAlertBox.h"
#include "ui/core/TUsers_Form.h"
#include "ui/core/WindowGate.h"
#include "ui/manufacturing/TBuild_Mat_Form.h"
#include "ui/manufacturing/TFact_Form.h"
#include "ui/manufacturing/TRep_Fact_Form.h"
#include "ui/manufacturing/TSettingFact_form.h"
#include "ui/print/InvoicePrinting.h"
#include "ui/print/TPrinter_Form.h"
#include "ui/pricing/TMat_Price.h"
#include "ui/pricing/TPrice_Mat_Form2.h"
#include "ui/pricing/TUpdateDolar_Form.h"
#include "ui/reports/MovementWindows.h"
#include "ui/reports/SalesWindows.h"
#include "ui/reports/StockWindows.h"
#include "ui/restaurant/RestaurantPostingCommand.h"
#include "ui/restaurant/TBillFood_Form.h"
#include "ui/restaurant/TFood_Options_form.h"
#include "ui/restaurant/TRep_Bill_Food.h"
#include "ui/restaurant/TRep_Food_Amounts.h"
#include "ui/restaurant/TSpeed_Form.h"
#include "ui/restaurant/TTable_Form.h"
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
    // "بطاقة الصيانة": the repair card the invoice was billed from, alone; nothing when
    // it came from no card.
    QObject::connect(&w, &TRecForm::maintenanceCardRequested, &w, [&session, &w](const Guid& document) {
        const std::optional<Guid> card = CardStore(*session.db).cardOfInvoice(document);
        if (!card) return;
        WindowModes modes;
        modes.cards = CardFilter::oneCard(*card);
        modes.loadFirstCard = true;
        modes.hideCardNavigation = true;
        runCommand(&w, u"MaintenanceCard", modes);
    });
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
// box: c.modes.cards) and "TFixForm" (behind the about window).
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
    // The cash box, sundries and the supplier-customer report.
    t.setOpener(u"N33", [](const CommandContext& c) { TBoxForm(c.session, c.modes, c.parent).exec(); });
    t.setOpener(u"N45", [](const CommandContext& c) { TUpBox_Form(c.session, c.modes, c.parent).exec(); });
    t.setOpener(u"N34", [](const CommandContext& c) { TSundres_Form(c.session, c.modes, c.parent).exec(); });
    t.setOpener(u"N35", [](const CommandContext& c) { TSundres_Pay_Form(c.session, c.modes, c.parent).exec(); });
    t.setOpener(u"N88", [](const CommandContext& c) { TRep_Connect_Form(c.session, c.modes, c.parent).exec(); });

    // Repair workshop: a new card from the menu and the toolbar (tefxSpeedButton10 runs
    // N66), a given card from the alert box and the invoice window.
    auto card = [](const CommandContext& c) { TConserving_Form(c.session, c.modes, c.parent).exec(); };
    t.setOpener(u"N66", card);
    t.setOpener(u"MaintenanceCard", card);
    // The workshop's catalogue, settings and card search.
    t.setOpener(u"N49", [](const CommandContext& c) { TConSearch_Form(c.session, c.parent).exec(); });
    t.setOpener(u"N54", [](const CommandContext& c) { TProblem_Form(c.session, FaultOpening{}, c.parent).exec(); });
    t.setOpener(u"N55", [](const CommandContext& c) { TFane_Form(c.session, c.parent).exec(); });
    t.setOpener(u"N56", [](const CommandContext& c) { TWork_Form(c.session, c.parent).exec(); });
    t.setOpener(u"N64", [](const CommandContext& c) { TOptionCon_Form(c.session, c.parent).exec(); });
    // The workshop's reports (under N57).
    t.setOpener(u"N58", [](const CommandContext& c) { TStat_Con_Form(c.session, c.modes, c.parent).exec(); });
    t.setOpener(u"N59", [](const CommandContext& c) { TRepFane_Form(c.session, c.modes, c.parent).exec(); });
    t.setOpener(u"N60", [](const CommandContext& c) { TCostomer_Work_Prent(c.session, c.modes, c.parent).exec(); });
    t.setOpener(u"N61", [](const CommandContext& c) { TRep2_Partes_Form(c.session, c.modes, c.parent).exec(); });
    t.setOpener(u"N62", [](const CommandContext& c) { TWinn_S_Form(c.session, c.modes, c.parent).exec(); });

    // Print settings.
    t.setOpener(u"N68", [](const CommandContext& c) { TPrinter_Form(c.session, c.parent).exec(); });

    // Pricing.
    t.setOpener(u"N69", [](const CommandContext& c) { TPrice_Mat_Form2(c.session, c.modes, c.parent).exec(); });
    t.setOpener(u"N86", [](const CommandContext& c) { TUpdateDolar_Form(c.session, c.modes, c.parent).exec(); });
    t.setOpener(u"N75", [](const CommandContext& c) { TMat_Price(c.session, c.modes, c.parent).exec(); });

    // Manufacturing: bills of materials from the materials and restaurant menus, the
    // conversion menu's three windows.
    auto billsOfMaterials = [](const CommandContext& c) { TBuild_Mat_Form(c.session, c.modes, c.parent).exec(); };
    t.setOpener(u"N91", billsOfMaterials);
    t.setOpener(u"N74", billsOfMaterials);
    t.setOpener(u"N81", [](const CommandContext& c) { TFact_Form(c.session, c.modes, c.parent).exec(); });
    t.setOpener(u"N84", [](const CommandContext& c) { TSettingFact_form(c.session, c.modes, c.parent).exec(); });
    t.setOpener(u"N82", [](const CommandContext& c) { TRep_Fact_Form(c.session, c.modes, c.parent).exec(); });
    // Reports.
    t.setOpener(u"N19", [](const CommandContext& c) { TAmountsPrintForm(c.session, c.modes, c.parent).exec(); });
    t.setOpener(u"N46", [](const CommandContext& c) { TMovMat_Form(c.session, c.modes, c.parent).exec(); });
    t.setOpener(u"N23", [](const CommandContext& c) { TMaterMovone(c.session, c.modes, c.parent).exec(); });
    t.setOpener(u"N22", [](const CommandContext& c) { TMaterMoveingP(c.session, c.modes, c.parent).exec(); });
    t.setOpener(u"N42", [](const CommandContext& c) { TMaxMovement_Form(c.session, c.modes, c.parent).exec(); });
    // The expiring lots are computed before the window shows; a failure shows no window.
    t.setOpener(u"N44", [](const CommandContext& c) {
        TVald_Form w(c.session, c.modes, c.parent);
        if (w.computeList()) w.exec();
    });
    for (const char16_t* item : {u"N18", u"N17"})
        t.setOpener(QStringView(item), [](const CommandContext& c) { TPDay(c.session, c.modes, c.parent).exec(); });
    t.setOpener(u"N21", [](const CommandContext& c) { TInvetoryForm(c.session, c.modes, c.parent).exec(); });
    t.setOpener(u"InventoryToOrder1", [](const CommandContext& c) { TToOrderForm(c.session, c.modes, c.parent).exec(); });
    t.setOpener(u"N28", [](const CommandContext& c) { TWininngs_Form(c.session, c.modes, c.parent).exec(); });
    t.setOpener(u"N20", [](const CommandContext& c) { TYearRepForm(c.session, c.modes, c.parent).exec(); });
    // Restaurant: the table map, the bill (take-away from the menu, or a table's from the
    // map with its number in c.modes.tableNumber) and the quick menu of a button group
    // (c.modes.quickMenuGroup: -1 from the menu, a category from the bill window).
    t.setOpener(u"N72", [](const CommandContext& c) { TTable_Form(c.session, c.modes, c.parent).exec(); });
    t.setOpener(u"N73", [](const CommandContext& c) { TBillFood_Form(c.session, c.modes, c.parent).exec(); });
    t.setOpener(u"N85", [](const CommandContext& c) { TSpeed_Form(c.session, c.modes, c.parent).exec(); });
    // The posting to the accounts (no window: a question, then the work), the settings
    // and the two reports.
    t.setOpener(u"N76", [](const CommandContext& c) { postFoodBills(c.session, c.parent); });
    t.setOpener(u"N71", [](const CommandContext& c) { TFood_Options_form(c.session, c.modes, c.parent).exec(); });
    t.setOpener(u"N78", [](const CommandContext& c) { TRep_Food_Amounts(c.session, c.modes, c.parent).exec(); });
    t.setOpener(u"N79", [](const CommandContext& c) { TRep_Bill_Food(c.session, c.modes, c.parent).exec(); });
    // Backup, restore and the repair window.
    t.setOpener(u"N4", backupToDisk);
    t.setOpener(u"N5", restoreFromDisk);
    t.setOpener(u"TFixForm", [](const CommandContext& c) { TFixForm(c.session, c.parent).exec(); });
    t.setOpener(u"N15", [](const CommandContext& c) { TTadoer_Form(c.session, c.parent).exec(); });
}

}  // namespace tavrix::ui
