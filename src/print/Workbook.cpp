/*
 * Turns report grids and tables into lists of sheet cells counted from 1, and writes them with
 * libxlsxwriter into the one worksheet "Data". workbookCells adds the variant's title cells and
 * then maps grid cells to sheet cells. writeTableWorkbook maps a plain table from A1. Both end in
 * writeCells. writeCells writes to a part file beside the target and renames it over the target
 * only once the workbook has closed without error.
 */
#include "print/Workbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <xlsxwriter.h>

#include <cstdio>

namespace tavrix::print {

namespace {

const char* kSheetName = "Data";

// value() gives an empty string for a row or column that is not there, so short or ragged grids
// read as empty cells.
QString cellOf(const GridRows& grid, int row, int column) {
    return grid.value(row).value(column).trimmed();
}

// The widest row sets the column count, and shorter rows are read as if padded with empty cells.
int columnCount(const GridRows& grid) {
    int n = 0;
    for (const QStringList& row : grid) n = std::max(n, int(row.size()));
    return n;
}

// A row holds data only when its column 0 is not empty after trimming.
bool hasData(const GridRows& grid, int row) { return !cellOf(grid, row, 0).isEmpty(); }

}  // namespace

QList<SheetCell> workbookCells(const GridRows& grid, WorkbookVariant variant) {
    QList<SheetCell> cells;
    const int columns = columnCount(grid);
    switch (variant) {
        case WorkbookVariant::StoresIssue:
        case WorkbookVariant::YearlySales:
            // The title cells sit at fixed places: rows 2 and 3 of column 4 for the stores-issue
            // titles, row 2 of column 3 for the reorder title.
            cells.append({2, 4, QStringLiteral("STORES ISSUE SHEET")});
            cells.append({3, 4, QStringLiteral("DUTY PAID ITEMS - CONSUMABLES")});
            break;
        case WorkbookVariant::ToOrder:
            cells.append({2, 3, QStringLiteral("Inventory To Order")});
            break;
    }
    if (variant == WorkbookVariant::StoresIssue) {
        // The headings go to row 4 whatever column 0 holds; the data rows follow from
        // row 5, grid row 1 (under the headings) is left out, and so is column 0.
        for (int c = 1; c < columns; ++c) cells.append({4, c, cellOf(grid, 0, c)});
        // The sheet row is fixed by the grid row, so grid row 2 goes to sheet row 5 and row 3 to
        // row 6, and a skipped empty row leaves a blank sheet row behind rather than closing the
        // gap.
        for (int r = 2; r < grid.size(); ++r) {
            if (!hasData(grid, r)) continue;
            for (int c = 1; c < columns; ++c) cells.append({r + 3, c, cellOf(grid, r, c)});
        }
        return cells;
    }
    // Grid cell (0, 0) goes to sheet row 4, column 2 for YearlySales and column 1 for ToOrder; the
    // headings in grid row 0 are written only when column 0 holds text.
    const int offset = variant == WorkbookVariant::YearlySales ? 2 : 1;
    for (int r = 0; r < grid.size(); ++r) {
        if (!hasData(grid, r)) continue;
        for (int c = 0; c < columns; ++c) cells.append({r + 4, c + offset, cellOf(grid, r, c)});
    }
    return cells;
}

namespace {

bool writeCells(const QList<SheetCell>& cells, const QString& path, QString* error) {
    const QFileInfo target(path);
    // Written beside the target under a passing name, then renamed over it: a failed
    // write never leaves half a workbook in place of the old one.
    const QString partial = target.dir().filePath(
        QStringLiteral(".%1.%2.part")
            .arg(target.fileName())
            .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
    // The name in the local file system's encoding, as libxlsxwriter's C functions expect.
    const QByteArray partialName = QFile::encodeName(partial);

    lxw_workbook* book = workbook_new(partialName.constData());
    if (!book) {
        if (error) *error = QStringLiteral("the workbook could not be created");
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book, kSheetName);
    for (const SheetCell& cell : cells) {
        // An empty text writes nothing, so the sheet cell stays blank.
        if (cell.text.isEmpty()) continue;
        bool isNumber = false;
        // Only cells marked as numbers try to parse as numbers. A text that does not parse, or a
        // cell not marked, is written as a string; for example "12.5" in a number cell becomes
        // 12.5.
        const double value = cell.number ? cell.text.toDouble(&isNumber) : 0.0;
        if (isNumber) {
            // libxlsxwriter counts rows and columns from 0, so sheet cell (1, 1) is written at (0,
            // 0), which is A1.
            worksheet_write_number(sheet, lxw_row_t(cell.row - 1), lxw_col_t(cell.column - 1), value, nullptr);
            continue;
        }
        worksheet_write_string(sheet, lxw_row_t(cell.row - 1), lxw_col_t(cell.column - 1),
                               cell.text.toUtf8().constData(), nullptr);
    }
    const lxw_error result = workbook_close(book);
    if (result != LXW_NO_ERROR) {
        // The part file is removed on every failure, so no stray part file is left beside the
        // target.
        QFile::remove(partial);
        if (error) *error = QString::fromUtf8(lxw_strerror(result));
        return false;
    }
    // The rename is the only step that touches the target, and it happens after the whole workbook
    // is on disk.
    if (std::rename(partialName.constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(partial);
        if (error) *error = QStringLiteral("the workbook could not replace %1").arg(path);
        return false;
    }
    return true;
}

}  // namespace

bool writeWorkbook(const GridRows& grid, WorkbookVariant variant, const QString& path, QString* error) {
    return writeCells(workbookCells(grid, variant), path, error);
}

bool writeTableWorkbook(const QList<QStringList>& table, const QString& path, QString* error,
                        const QList<int>& numberColumns) {
    QList<SheetCell> cells;
    for (int r = 0; r < table.size(); ++r)
        for (int c = 0; c < table[r].size(); ++c)
            cells.append({r + 1, c + 1, table[r][c].trimmed(), r > 0 && numberColumns.contains(c)});
    return writeCells(cells, path, error);
}

}  // namespace tavrix::print
