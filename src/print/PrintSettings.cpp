/*
 * Keeps the invoice layout choice in a text file of the program home: the purchases index is on
 * the first line and the sales index on the second. printerFilePath locates that file for both
 * readPrinterChoice and writePrinterChoice. invoiceLayoutFor reads through readPrinterChoice, so
 * printing and the settings window fall back to the same defaults.
 */
#include "print/PrintSettings.h"

#include "core/Numbers.h"
#include "core/ProgramHome.h"
#include "core/TextFiles.h"

#include <QDir>

#include <optional>

namespace tavrix::print {

namespace {

const QString kFileName = QStringLiteral("Printer.txt");

std::optional<int> layoutIndex(const QStringList& lines, int line) {
    if (line >= lines.size()) return std::nullopt;
    const std::optional<int> n = parseWholeNumber(lines[line]);
    if (!n || lines[line].trimmed().isEmpty() || *n > 2) return std::nullopt;
    return n;
}

}  // namespace

QString printerFilePath(const ProgramHome& home) {
    const QDir dir(home.dir());
    // A readable exact-case match comes first, then any name matching without regard to case. With
    // neither, the exact name is returned, and writing creates the file under it.
    const QStringList found =
        dir.entryList({kFileName}, QDir::Files | QDir::Readable | QDir::CaseSensitive);
    if (!found.isEmpty()) return dir.filePath(found.first());
    for (const QString& name : dir.entryList(QDir::Files))
        if (name.compare(kFileName, Qt::CaseInsensitive) == 0) return dir.filePath(name);
    return dir.filePath(kFileName);
}

InvoiceLayout invoiceLayoutFor(const ProgramHome& home, int side) {
    // What the print settings window shows is what prints, also before it was saved.
    const PrinterChoice choice = readPrinterChoice(home);
    // Side 0 is purchases; any other value reads sales.
    return InvoiceLayout(side == 0 ? choice.purchases : choice.sales);
}

QImage invoicePicture(const ProgramHome& home) {
    for (const char* name : {"Logo.png", "Logo.jpg"}) {
        const QImage picture(home.filePath(QLatin1String(name)));
        if (!picture.isNull()) return picture;
    }
    return {};
}

PrinterChoice readPrinterChoice(const ProgramHome& home) {
    const QStringList lines = readTextLines(printerFilePath(home));
    PrinterChoice choice;
    choice.purchases = layoutIndex(lines, 0).value_or(choice.purchases);
    choice.sales = layoutIndex(lines, 1).value_or(choice.sales);
    return choice;
}

bool writePrinterChoice(const ProgramHome& home, const PrinterChoice& choice) {
    return writeTextLines(printerFilePath(home),
                          {QString::number(choice.purchases), QString::number(choice.sales)});
}

}  // namespace tavrix::print
