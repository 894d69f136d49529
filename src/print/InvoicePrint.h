#pragma once

#include "core/Guid.h"
#include "core/Startup.h"
#include "trading/DocumentKind.h"

#include <QImage>
#include <QList>
#include <QString>

#include <optional>

namespace tavrix {
class Database;
}

namespace tavrix::print {

// One line of a printed invoice, in the order of the document's lines.
struct InvoicePrintLine {
    int number = 0;       // running number from 1
    QString material;
    QString unit;         // the material's name for the line's unit
    double amount = 0;
    double price = 0;     // converted
    double lineAmount = 0;  // printed price x amount: no discount, no currency rate
    double discount = 0;  // the line's percent discount
    double currencyRate = 1;  // the line's currency rate (1: local money)
    // The line's total at its currency rate and what its discount takes off that,
    // both converted.
    double localAmount = 0;
    double discountAmount = 0;
    // What the line adds to the bill (tavrix::lineNet: its total at the currency rate,
    // less its discount), converted.
    double net = 0;
    QString depot;
    double gift = 0;
};

// Everything an invoice print shows, read from the stored document. Amounts marked
// converted are multiplied by `rate` (1 when not converting).
struct InvoicePrintData {
    Guid document;
    DocumentKind kind = DocumentKind::PurchaseInvoice;
    int side = 0;          // Au00.typef
    QString title;         // by kind and side
    QString number;
    QString counterparty;
    QString depot;
    QString payment;       // "نقدي" or "آجل"
    double discount = 0;   // the bill's discount amount, converted
    double percentDiscount = 0;
    QString notes;         // "." when empty
    double remaining = 0;  // the counterparty's balance rounded as the statement shows it, converted
    double linesNet = 0;    // the sum of the lines' nets, converted
    double percentOff = 0;  // what the percent discount takes off that sum, converted
    double billTotal = 0;  // the bill total as the invoice window computes it (tavrix::billTotal), converted
    double rate = 1;
    StoreInfo store;
    QImage picture;  // the shop's picture on the full page (invoicePicture); null: none
    QList<InvoicePrintLine> lines;
};

// The rate of a converted print: the notes as a number; nothing when they are not one
// (an empty text included).
std::optional<double> conversionRate(const QString& notes);

namespace invoice_text {
QString mustSave();          // "يجب حفظ الفاتورة"
QString noLines();           // "فاتورة من دون اقلام"
QString notesNotANumber();   // "الملاحظة يجب ان تكون رقم في هذه الطباعة"
QString notFound();          // the document no longer exists
}  // namespace invoice_text

// Reads a stored document as its print shows it. Throws UserError when the document
// does not exist; DbError when the database fails.
InvoicePrintData loadInvoicePrint(Database& db, const Guid& document, const StoreInfo& store,
                                  double rate = 1);

}  // namespace tavrix::print
