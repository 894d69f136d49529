/*
 * Maps a main-window command's item name to the mode values its window reads when shown; any item
 * not named here gets the WindowModes defaults unchanged.
 */
#include "ui/core/WindowModes.h"

namespace tavrix::ui {

WindowModes WindowModes::forCommand(QStringView item) {
    WindowModes m;
    // Shared by the invoice-like commands. The check box starts set except on opening stock, so
    // N13 gives Purchase with defaultCheck true, and N37 gives Purchase with openingStock true and
    // defaultCheck false.
    auto invoice = [&](DocumentSide side, bool opening, ReturnKind kind) {
        m.side = side;
        m.openingStock = opening;
        m.returnKind = kind;
        m.defaultCheck = !opening;
    };
    if (item == u"N7" || item == u"N39") {
        m.counterparty = item == u"N7" ? CounterpartyKind::Supplier : CounterpartyKind::Customer;
        m.openedFromMenu = true;
    } else if (item == u"N13") {
        invoice(DocumentSide::Purchase, false, ReturnKind::None);
    } else if (item == u"N14") {
        invoice(DocumentSide::Sale, false, ReturnKind::None);
    } else if (item == u"N29") {
        // A purchase return sends goods out, as a sale does.
        invoice(DocumentSide::Sale, false, ReturnKind::PurchaseReturn);
    } else if (item == u"N30") {
        // A sales return takes goods back in, as a purchase does, so it uses the purchase side.
        invoice(DocumentSide::Purchase, false, ReturnKind::SalesReturn);
    } else if (item == u"N37") {
        invoice(DocumentSide::Purchase, true, ReturnKind::None);
    } else if (item == u"N50" || item == u"N51") {
        // The order window takes its caption and its conversion button's caption
        // from the side; its check box starts cleared.
        m.side = item == u"N50" ? DocumentSide::Purchase : DocumentSide::Sale;
        m.openingStock = false;
        m.returnKind = ReturnKind::None;
        m.defaultCheck = false;
    } else if (item == u"N18" || item == u"N17") {
        // N18 gives 0 and N17 gives 1, the two purposes the shared report window tells apart.
        m.reportMode = item == u"N18" ? 0 : 1;
    } else if (item == u"N38") {
        m.paymentCallMode = -1;
    } else if (item == u"N53") {
        m.treeCallMode = 0;
    } else if (item == u"N54") {
        m.faultsCallMode = 0;
    } else if (item == u"N66") {
        // A default filter with no condition, no first card loaded and navigation hidden.
        m.cards = CardFilter();
        m.loadFirstCard = false;
        m.hideCardNavigation = true;
    } else if (item == u"N73") {
        m.billMode = -1;
        m.tableNumber = -1;
    } else if (item == u"N85") {
        m.quickMenuGroup = -1;
    }
    return m;
}

}  // namespace tavrix::ui
