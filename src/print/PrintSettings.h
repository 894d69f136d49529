#pragma once

#include <QImage>
#include <QString>

namespace tavrix {
class ProgramHome;
}

namespace tavrix::print {

// The paper layout of printed invoices, kept per document side in "Printer.txt" in the
// program home: line 1 for documents that bring goods in (typef 0), line 2 for those
// that take goods out (typef 1). The numbers are the indexes of the print settings
// window's lists.
enum class InvoiceLayout {
    NumberedLines = 0,  // "A4/2 (210*150)": the invoice with running line numbers
    Receipt = 1,        // "Env9 (210*100) روول": the till receipt on a roll
    FullPage = 2,       // "A4 (297*210)": the full-page invoice
};

// The settings file of the home. Its name is matched without regard to case, so a
// "printer.txt" written by hand is found too.
QString printerFilePath(const ProgramHome& home);

// The layout the invoice printing uses for a side: the index the print settings window
// shows (readPrinterChoice), so that one default is shown and used: without a file, or
// for a line that is missing or no index, the numbered lines for purchases and the
// receipt for sales.
InvoiceLayout invoiceLayoutFor(const ProgramHome& home, int side);

// The shop's picture printed on the full-page invoice: "Logo.png" or else "Logo.jpg"
// in the program home. Null when neither exists or can be read: the invoice then
// prints without a picture.
QImage invoicePicture(const ProgramHome& home);

// What the print settings window shows: the index of each side's list. With an empty
// or missing file purchases show layout 0 and sales layout 1; a line that is missing
// or not one of the three indexes shows the same default for its side.
struct PrinterChoice {
    int purchases = 0;
    int sales = 1;
};
PrinterChoice readPrinterChoice(const ProgramHome& home);
// Replaces the file with the two indexes. False when it cannot be written.
bool writePrinterChoice(const ProgramHome& home, const PrinterChoice& choice);

}  // namespace tavrix::print
