/*
 * Derives a trading document's kind from the columns of its header row and says what each kind
 * means. kKinds holds, per kind, its machine name, its side (0 in, 1 out), whether it is an
 * invoice that moves goods and whether the user enters it by hand. sideOf, movesGoods,
 * isEnteredByHand and kindName read that table through info. classifyDocument goes the other way,
 * from typef, cguid, ch, num and notes to a kind, using the reserved counterparties and the
 * translated notes defined here.
 */
#include "trading/DocumentKind.h"

#include <QCoreApplication>

namespace tavrix {

namespace {

struct KindInfo {
    DocumentKind kind;
    const char* name;
    int side;
    bool movesGoods;
    bool byHand;
};

constexpr KindInfo kKinds[] = {
    {DocumentKind::PurchaseInvoice, "purchase", 0, true, true},
    {DocumentKind::SalesInvoice, "sale", 1, true, true},
    {DocumentKind::SalesReturn, "sales-return", 0, true, true},
    {DocumentKind::PurchaseReturn, "purchase-return", 1, true, true},
    {DocumentKind::OpeningStock, "opening-stock", 0, true, true},
    {DocumentKind::PurchaseOrder, "purchase-order", 0, false, false},
    {DocumentKind::SalesOrder, "sales-order", 1, false, false},
    {DocumentKind::TransferOut, "transfer-out", 1, true, false},
    {DocumentKind::TransferIn, "transfer-in", 0, true, false},
    {DocumentKind::ConversionOut, "conversion-out", 1, true, false},
    {DocumentKind::ConversionIn, "conversion-in", 0, true, false},
    {DocumentKind::MaintenanceInvoice, "maintenance", 1, true, false},
    {DocumentKind::RestaurantPosting, "restaurant", 1, true, false},
};

const KindInfo& info(DocumentKind kind) {
    for (const KindInfo& k : kKinds)
        if (k.kind == kind) return k;
    // A kind missing from the table falls back to the first entry, PurchaseInvoice.
    return kKinds[0];
}

}  // namespace

QString conversionNote() {
    return QCoreApplication::translate("Documents", "فاتورة من بطاقة تصنيع");
}
QString maintenanceNotePrefix() {
    return QCoreApplication::translate("Documents", "فاتورة من بطاقة الصيانة رقم ");
}
QString restaurantNote() {
    return QCoreApplication::translate("Documents", "فاتورة مرحلة من المطعم");
}

QString kindCaption(DocumentKind kind) {
    switch (kind) {
        case DocumentKind::PurchaseInvoice: return QCoreApplication::translate("Documents", "فاتورة شراء");
        case DocumentKind::SalesInvoice: return QCoreApplication::translate("Documents", "فاتورة مبيع");
        case DocumentKind::SalesReturn: return QCoreApplication::translate("Documents", "مرتجع مبيع");
        case DocumentKind::PurchaseReturn: return QCoreApplication::translate("Documents", "مرتجع شراء");
        case DocumentKind::OpeningStock: return QCoreApplication::translate("Documents", "بضاعة اول مدة");
        case DocumentKind::PurchaseOrder: return QCoreApplication::translate("Documents", "طلبية شراء");
        case DocumentKind::SalesOrder: return QCoreApplication::translate("Documents", "طلبية مبيع");
        // Kinds without a caption here (transfers and the generated kinds) show their machine
        // name, e.g. "transfer-out".
        default: return kindName(kind);
    }
}

int sideOf(DocumentKind kind) { return info(kind).side; }
bool movesGoods(DocumentKind kind) { return info(kind).movesGoods; }
bool isEnteredByHand(DocumentKind kind) { return info(kind).byHand; }

// Transfers count, since both legs are invoices and neither is generated. Conversions, maintenance
// invoices and restaurant postings move goods but are left out.
bool movesStockBalance(DocumentKind kind) {
    return movesGoods(kind) && !isGenerated(kind);
}

bool isGenerated(DocumentKind kind) {
    switch (kind) {
        case DocumentKind::ConversionOut:
        case DocumentKind::ConversionIn:
        case DocumentKind::MaintenanceInvoice:
        case DocumentKind::RestaurantPosting: return true;
        default: return false;
    }
}

std::optional<Guid> reservedCounterparty(DocumentKind kind) {
    switch (kind) {
        case DocumentKind::OpeningStock: return reserved::openingStock();
        case DocumentKind::SalesReturn:
        // Conversions reuse the return keys; classifyDocument tells them apart only by the
        // conversion note.
        case DocumentKind::ConversionIn: return reserved::salesReturn();
        case DocumentKind::PurchaseReturn:
        case DocumentKind::ConversionOut: return reserved::purchaseReturn();
        case DocumentKind::RestaurantPosting: return reserved::restaurantPosting();
        default: return std::nullopt;
    }
}

DocumentKind classifyDocument(int typef, const Guid& cguid, int ch, int num, const QString& notes) {
    const bool in = typef == 0;
    // The order of the tests matters: ch 0 makes an order whatever its counterparty, and num -4
    // makes a transfer leg before the counterparty is looked at.
    if (ch == 0) return in ? DocumentKind::PurchaseOrder : DocumentKind::SalesOrder;
    if (num == kTransferLegNumber) return in ? DocumentKind::TransferIn : DocumentKind::TransferOut;
    const QString note = notes.trimmed();
    if (cguid.isNone()) return in ? DocumentKind::OpeningStock : DocumentKind::SalesInvoice;
    // A reserved key counts only on its own side. With typef 0 and reserved::purchaseReturn(),
    // every test below fails and the result is PurchaseInvoice. With typef 1, the same key plus
    // the conversion note gives ConversionOut.
    if (cguid == reserved::salesReturn() && in)
        return note == conversionNote() ? DocumentKind::ConversionIn : DocumentKind::SalesReturn;
    if (cguid == reserved::purchaseReturn() && !in)
        return note == conversionNote() ? DocumentKind::ConversionOut : DocumentKind::PurchaseReturn;
    if (cguid == reserved::restaurantPosting() && !in) return DocumentKind::RestaurantPosting;
    // The prefix is trimmed like the notes, so its trailing space does not stop a match.
    if (!in && note.startsWith(maintenanceNotePrefix().trimmed()))
        return DocumentKind::MaintenanceInvoice;
    return in ? DocumentKind::PurchaseInvoice : DocumentKind::SalesInvoice;
}

QString kindName(DocumentKind kind) { return QString::fromLatin1(info(kind).name); }

std::optional<DocumentKind> kindFromName(const QString& name) {
    // The match on the machine names is exact and case-sensitive; any other name gives nothing.
    for (const KindInfo& k : kKinds)
        if (name == QLatin1String(k.name)) return k.kind;
    return std::nullopt;
}

}  // namespace tavrix
