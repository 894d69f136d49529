#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tavrix::print {

// A report grid as its window shows it: row 0 holds the headings, column 0 the row
// numbers (or the row's key text); a row whose column 0 is empty holds no data.
using GridRows = QList<QStringList>;

// The three ways report grids go into a workbook. Each writes its title cells and maps
// grid cells to sheet cells its own way; every value is written as the text the grid
// shows, trimmed, into the single sheet "Data".
enum class WorkbookVariant {
    // Purchases report and price list: "STORES ISSUE SHEET" / "DUTY PAID ITEMS -
    // CONSUMABLES"; the headings to sheet row 4, grid rows 2 and on from sheet row 5,
    // columns 1 and on at the same numbers (grid row 1 and column 0 never).
    StoresIssue,
    // Yearly sales: the same titles; grid row r to sheet row r + 4, column c to c + 2.
    YearlySales,
    // Reorder list: "Inventory To Order"; grid row r to sheet row r + 4, column c to c + 1.
    ToOrder,
};

// The file names of the exported workbooks, in the program home.
namespace workbook {
inline QString purchasesFile() { return QStringLiteral("MD_Delivering.xlsx"); }
inline QString priceListFile() { return QStringLiteral("PriceMat.xlsx"); }
inline QString yearlySalesFile() { return QStringLiteral("MD_Year.xlsx"); }
inline QString toOrderFile() { return QStringLiteral("MD_Toorder.xlsx"); }
// The message shown when the workbook cannot be saved.
inline QString saveFailedMessage() { return QStringLiteral("Error....Dont Save"); }
}  // namespace workbook

// A sheet cell, row and column counted from 1, and its text.
struct SheetCell {
    int row = 0;
    int column = 0;
    QString text;
    bool number = false;  // written as a number when the text reads as one
    friend bool operator==(const SheetCell&, const SheetCell&) = default;
};

// The cells the variant writes for the grid: the title cells, then the grid's cells.
QList<SheetCell> workbookCells(const GridRows& grid, WorkbookVariant variant);

// Writes the workbook to `path`, replacing an existing file once the new one is
// complete. False (and the reason in `error`) when it cannot be written, for example
// when the folder is read-only; an existing file is then left as it was.
bool writeWorkbook(const GridRows& grid, WorkbookVariant variant, const QString& path,
                   QString* error = nullptr);

// Writes a report's table (its header row first) into the single sheet "Data" from
// cell A1, every value as text (those of `numberColumns`, counted from 0, below the
// header as numbers), the same way as writeWorkbook.
bool writeTableWorkbook(const QList<QStringList>& table, const QString& path, QString* error = nullptr,
                        const QList<int>& numberColumns = {});

}  // namespace tavrix::print
