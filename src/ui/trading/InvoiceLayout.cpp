/*
 * Builds the invoice window's captions and show/enable flags for a document kind, starting from
 * the struct's defaults and changing only what each kind differs by. It also maps a main-menu
 * command's modes onto the kind that the window then lays itself out for.
 */
#include "ui/trading/InvoiceLayout.h"

#include <QCoreApplication>

namespace tavrix::ui {

InvoiceLayout invoiceLayout(DocumentKind kind) {
    InvoiceLayout l;
    l.caption = kindCaption(kind);
    // The two captions depend only on the side: side 0 gets the supplier and purchase-date
    // captions, and any other side gets the customer and sale-date ones.
    const bool purchaseSide = sideOf(kind) == 0;
    l.counterpartyCaption = purchaseSide ? QCoreApplication::translate("TRecForm", "اسم المورد")
                                         : QCoreApplication::translate("TRecForm", "اسم الزبون");
    l.dateCaption = purchaseSide ? QCoreApplication::translate("TRecForm", "تاريخ الشراء")
                                 : QCoreApplication::translate("TRecForm", "تاريخ البيع");
    // A kind with no case here falls to default and keeps every flag at its struct default, so
    // only its captions differ.
    switch (kind) {
        case DocumentKind::PurchaseInvoice:
            l.showValidity = true;
            break;
        case DocumentKind::SalesInvoice:
            l.showDefaults = true;
            l.maintenanceCard = true;
            l.readsDefaults = true;
            l.writesDefaults = true;
            break;
        case DocumentKind::PurchaseOrder:
        case DocumentKind::SalesOrder:
            // The order window: the invoice window's header and grid without its line
            // tools, printing or further windows; sales orders only read the defaults.
            l.showValidity = kind == DocumentKind::PurchaseOrder;
            l.showDefaults = kind == DocumentKind::SalesOrder;
            l.readsDefaults = kind == DocumentKind::SalesOrder;
            l.showNewWindow = false;
            l.lineTools = false;
            l.materialCard = false;
            l.printEnabled = false;
            break;
        // Returns keep a fixed counterparty and no payment, discounts or new document; of the two,
        // only the purchase return offers the maintenance card.
        case DocumentKind::SalesReturn:
        case DocumentKind::PurchaseReturn:
            l.counterpartyEditable = false;
            l.showPayment = false;
            l.showDiscounts = false;
            l.enableNew = false;
            l.maintenanceCard = kind == DocumentKind::PurchaseReturn;
            break;
        // Opening stock hides more than any other kind: no number, date, payment, discounts,
        // navigation or new buttons, yet it shows the validity column like a purchase.
        case DocumentKind::OpeningStock:
            l.counterpartyEditable = false;
            l.showNumber = false;
            l.showDate = false;
            l.showPayment = false;
            l.showDiscounts = false;
            l.showNavigation = false;
            l.showNew = false;
            l.enableNew = false;
            l.showValidity = true;
            l.showNewWindow = false;
            break;
        default:
            break;
    }
    return l;
}

// Opening stock wins over the return kind, which wins over the side; for example, modes with
// openingStock set and returnKind SalesReturn give OpeningStock, and a side other than Sale with
// no return gives PurchaseInvoice.
DocumentKind invoiceKindFor(const WindowModes& modes) {
    if (modes.openingStock) return DocumentKind::OpeningStock;
    switch (modes.returnKind) {
        case ReturnKind::SalesReturn: return DocumentKind::SalesReturn;
        case ReturnKind::PurchaseReturn: return DocumentKind::PurchaseReturn;
        case ReturnKind::None: break;
    }
    return modes.side == DocumentSide::Sale ? DocumentKind::SalesInvoice : DocumentKind::PurchaseInvoice;
}

}  // namespace tavrix::ui
