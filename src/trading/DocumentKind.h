#pragma once

#include "core/Guid.h"

#include <QString>

#include <optional>

namespace tavrix {

// Every trading document is one header row of Au00 with its lines in pu00. Its kind is
// not a column: it follows from typef, cguid, ch, num and notes together. This is the
// one place in the program that knows that table.
enum class DocumentKind {
    PurchaseInvoice,
    SalesInvoice,
    SalesReturn,
    PurchaseReturn,
    OpeningStock,
    PurchaseOrder,
    SalesOrder,
    TransferOut,
    TransferIn,
    ConversionOut,
    ConversionIn,
    MaintenanceInvoice,
    RestaurantPosting,
};

namespace reserved {
// Counterparty keys that mark special documents.
inline Guid openingStock() { return Guid::zero(); }
inline Guid salesReturn() { return Guid::reserved(1); }      // also conversion, stock in
inline Guid purchaseReturn() { return Guid::reserved(2); }   // also conversion, stock out
inline Guid restaurantPosting() { return Guid::fromText(u"{00000000-0000-0000-0000-000000000111}"); }
// guidBill of a maintenance card that was never billed.
inline Guid unbilledCard() { return Guid::reserved(11); }
}  // namespace reserved

// The notes that mark generated documents.
QString conversionNote();         // "فاتورة من بطاقة تصنيع"
QString maintenanceNotePrefix();  // "فاتورة من بطاقة الصيانة رقم "
QString restaurantNote();         // "فاتورة مرحلة من المطعم"

// The value of Au00.num and ordernum that marks the two legs of a depot transfer.
constexpr int kTransferLegNumber = -4;

// 0: goods come in; 1: goods go out.
int sideOf(DocumentKind kind);
// True for invoices (ch 1), false for orders (ch 0).
bool movesGoods(DocumentKind kind);
// The reserved counterparty of a kind, or nothing when the user picks one.
std::optional<Guid> reservedCounterparty(DocumentKind kind);
// True for the five kinds a user enters in the invoice window.
bool isEnteredByHand(DocumentKind kind);
// True for the two kinds of the order window: documents of ch 0 that move no stock
// until they are converted into invoices of their side.
inline bool isOrder(DocumentKind kind) {
    return kind == DocumentKind::PurchaseOrder || kind == DocumentKind::SalesOrder;
}

// The caption of the invoice window for a kind entered by hand ("فاتورة شراء",
// "فاتورة مبيع", "مرتجع مبيع", "مرتجع شراء", "بضاعة اول مدة"); it is also the name shown
// as the counterparty of the kinds with a reserved one.
QString kindCaption(DocumentKind kind);
// Lines of the purchase side (0) propose purchase prices, lines of the sale side (1)
// retail prices; for the kinds entered by hand that is the kind's side.
inline int priceSideOf(DocumentKind kind) { return sideOf(kind); }
// Only a purchase invoice makes its prices the materials' purchase prices.
inline bool updatesPurchasePrices(DocumentKind kind) { return kind == DocumentKind::PurchaseInvoice; }

// Recognises a header row by its columns.
DocumentKind classifyDocument(int typef, const Guid& cguid, int ch, int num, const QString& notes);

// A short machine name ("purchase", "sale", "sales-return", "purchase-return",
// "opening-stock", ...) for files and the command line, and back.
QString kindName(DocumentKind kind);
std::optional<DocumentKind> kindFromName(const QString& name);

}  // namespace tavrix
