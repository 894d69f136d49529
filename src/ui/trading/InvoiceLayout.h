#pragma once

#include "trading/DocumentKind.h"
#include "ui/core/WindowModes.h"

#include <QString>

namespace tavrix::ui {

// What the invoice window shows for each of the five kinds it enters.
struct InvoiceLayout {
    QString caption;              // the window's caption
    QString counterpartyCaption;  // "اسم المورد" or "اسم الزبون"
    QString dateCaption;          // "تاريخ الشراء" or "تاريخ البيع"
    bool counterpartyEditable = true;  // returns and opening stock hold a fixed one
    bool showNumber = true;            // the number and "*"
    bool showDate = true;
    bool showPayment = true;
    bool showDiscounts = true;
    bool showNavigation = true;        // the navigation group and the number box
    bool showNew = true;
    bool enableNew = true;
    bool showDefaults = false;         // CH1
    bool showValidity = false;         // line column 14
    bool showNewWindow = true;
    bool maintenanceCard = false;      // shown when the main window shows its maintenance panel
    bool lineTools = true;             // price levels, the two panels and the line search
    bool materialCard = true;          // a code that finds nothing opens the material card
    bool printEnabled = true;          // orders are not printed: "طباعة" is shown disabled
    bool readsDefaults = false;        // Default.txt fills the counterparty and the depot
    bool writesDefaults = false;       // ... and is written back when the window closes
};

InvoiceLayout invoiceLayout(DocumentKind kind);

// The kind a main-menu command asks for: side, opening-stock flag and return kind.
DocumentKind invoiceKindFor(const WindowModes& modes);

}  // namespace tavrix::ui
