#pragma once

#include "core/Guid.h"
#include "core/UserError.h"
#include "trading/Invoice.h"

#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <vector>

namespace tavrix {

// The columns of the invoice's line grid. Columns 8, 9, 10, 12 and 16 to 20 hold keys
// and the values a saved line was loaded with; the others are what the user sees.
namespace line_col {
enum : int {
    Row = 0,
    Name = 1,
    Amount = 2,
    Price = 3,
    Total = 4,
    Unit = 5,
    Discount = 6,
    DepotName = 7,
    Material = 8,
    Depot = 9,
    LineGuid = 10,
    CurrencyName = 11,
    Currency = 12,
    Rate = 13,
    Validity = 14,
    Gift = 15,
    UnitGuid = 16,
    OldAmount = 17,
    OldUnit = 18,
    OldDepot = 19,
    OldGift = 20,
    Count = 21,
};
}
// The header of a column: "اسم المادة", "الكمية", ... and the key columns' names.
QString lineColumnTitle(int column);

// A cell that cannot be read as the number or date it must hold, or a figure that
// cannot be computed. Nothing was changed when it is thrown.
class CellError : public UserError {
public:
    CellError(int row, int column, QString message)
        : UserError(std::move(message)), m_row(row), m_column(column) {}
    int row() const { return m_row; }
    int column() const { return m_column; }

private:
    int m_row, m_column;
};

// A material as a line takes it: its default unit with the price of each side.
struct MaterialChoice {
    Guid guid;
    QString name;
    QString number;
    Guid unit;
    QString unitName;
    double purchasePrice = 0;
    double retailPrice = 0;
    double priceFor(int priceSide) const { return priceSide == 0 ? purchasePrice : retailPrice; }
};

// The lines of an invoice as the grid shows them: rows 1 to 999 of 21 text cells, the
// row number in column 0. A row is a line exactly when it holds a material key
// (column 8). Besides the cells it keeps the saved lines the user deleted.
class InvoiceLines {
public:
    static constexpr int kRows = 999;

    InvoiceLines();

    const QString& cell(int row, int column) const { return m_cells[size_t(row)][size_t(column)]; }
    void setCell(int row, int column, const QString& text);
    bool hasMaterial(int row) const { return !cell(row, line_col::Material).isEmpty(); }
    Guid material(int row) const { return Guid::fromText(cell(row, line_col::Material)); }
    // The line's depot, or the given header depot when it has none.
    Guid depotOr(int row, const Guid& headerDepot) const;

    // Called with a row whenever cells of that row change (the grid's model listens).
    std::function<void(int firstRow, int lastRow)> onChanged;

    // Every line emptied and the removed lines forgotten.
    void clear();
    // Columns 1 to 20 of a row emptied.
    void clearRow(int row);
    // Deleting a line: a saved line's key joins the removed lines; the row is emptied.
    void deleteLine(int row);
    const QList<Guid>& removed() const { return m_removed; }

    // The first row holding the material, or 0.
    int findMaterial(const Guid& material) const;
    // The first row without a material, or 0 when every row holds one.
    int firstEmptyRow() const;

    // Puts a material on a row: name, key, quantity, default unit, the price of the
    // side and the total.
    void putMaterial(int row, const MaterialChoice& m, double quantity, int priceSide);
    // Adds to a line's quantity and rewrites its total.
    void addQuantity(int row, double more);

    // Column 4 := quantity x price, empty quantity and price written as "0".
    void deriveTotal(int row);
    // Column 3 := total / quantity (three decimals); a zero quantity is refused.
    void derivePrice(int row);

    // The bill total of the lines with the bill's two discounts (as typed).
    double billTotal(const QString& discountPercent, const QString& discountAmount) const;

    // Fills rows 1, 2, ... from a loaded document, with the loaded copies.
    void load(const QList<LoadedLine>& lines);
    // The lines as they are saved, in row order.
    QList<InvoiceLine> toLines() const;

    // Reads a number cell (empty 0, or 1 for a rate); throws CellError.
    double number(int row, int column) const;

private:
    void changed(int row) {
        if (onChanged) onChanged(row, row);
    }

    std::vector<std::array<QString, line_col::Count>> m_cells;
    QList<Guid> m_removed;
};

}  // namespace tavrix
