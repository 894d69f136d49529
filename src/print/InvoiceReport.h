#pragma once

#include "print/InvoicePrint.h"
#include "print/PrintSettings.h"
#include "print/Report.h"

#include <QDateTime>

namespace tavrix::print {

// The printed invoice in one of its three layouts:
// - the full-page invoice (A4): the framed "Tavrix"/"QELM" box, the title, number,
//   counterparty, depot, payment, discounts, notes, the shop, the remaining amount,
//   nine columns with a running number, the bill total and the shop's footer lines;
// - the receipt (an 80 mm roll): the shop, "Tavrix/QELM", number, date and time, five
//   narrow columns; under a line its amount at its currency's rate and its discount,
//   then the sum of the lines and the bill's discounts when it has any, and the bill
//   total, so that the printed figures add up;
// - the numbered lines (A4/2): as the full page with seven columns headed "مسلسل".
Report invoiceReport(const InvoicePrintData& data, InvoiceLayout layout,
                     const QDateTime& printedAt = QDateTime::currentDateTime());

}  // namespace tavrix::print
