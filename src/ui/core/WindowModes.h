#pragma once

#include "core/Guid.h"
#include "maintenance/CardFilter.h"

#include <QString>
#include <QStringView>

// The values a main-window command sets before it shows a window that serves
// several purposes. The command fills one WindowModes and hands it to the window,
// which reads the part that concerns it when it is shown.
namespace tavrix::ui {

enum class DocumentSide { Purchase = 0, Sale = 1 };
enum class ReturnKind { None, PurchaseReturn, SalesReturn };
enum class CounterpartyKind { Supplier = 0, Customer = 1 };

struct WindowModes {
    // Invoice and order windows.
    DocumentSide side = DocumentSide::Purchase;
    bool openingStock = false;
    ReturnKind returnKind = ReturnKind::None;
    bool defaultCheck = false;  // the invoice window's check box LCH

    // Customer/supplier card.
    CounterpartyKind counterparty = CounterpartyKind::Supplier;
    bool openedFromMenu = true;

    // Reports that serve two purposes (0 purchases, 1 comprehensive).
    int reportMode = 0;
    // Payment window: -1 opened from the menu; 0 or 1 from the credit-bills window's
    // supplier or customer list, with the account of its current row.
    int paymentCallMode = -1;
    Guid paymentAccount;
    QString paymentAccountName;
    // Material tree: 0 from the menu.
    int treeCallMode = 0;
    // Faults window: 0 from the menu, 1 from the repair card's fault list.
    int faultsCallMode = 0;
    // Restaurant bill: -1 from the menu; current table -1 (none).
    int billMode = -1;
    int tableNumber = -1;
    // Quick-menu button group (-1 the invoice window's quick access).
    int quickMenuGroup = -1;

    // Maintenance card: the cards its navigation walks through, in number order (no
    // condition: every card; one card; a search's filter), whether it starts on the
    // first of them and whether the navigation is hidden.
    CardFilter cards;
    bool loadFirstCard = false;
    bool hideCardNavigation = false;

    // The values the main-window command `item` (a menu item's object name) sets;
    // the defaults above for a command that sets none.
    static WindowModes forCommand(QStringView item);
};

}  // namespace tavrix::ui
