#pragma once

#include "core/Guid.h"
#include "restaurant/FoodBills.h"

#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <vector>

namespace tavrix::restaurant {

// The columns of the bill's grid STRMat; 5 and 6 are hidden keys.
namespace food_col {
enum : int {
    Row = 0,
    Name = 1,
    Amount = 2,
    Price = 3,
    Notes = 4,
    Material = 5,
    LineGuid = 6,
    Count = 7,
};
}
QString foodColumnTitle(int column);

// What the bill's total labels show: S = sum of quantity x price, the discount and
// S less the discount, unrounded.
struct FoodTotals {
    double sum = 0;
    double discount = 0;
    double net = 0;
};

// The lines of a food bill as the grid shows them: rows 1 to 99 of 7 text cells. A row
// is a line exactly when it holds a material key (column 5); a row holding a stored
// line's key (column 6) but no material is a line the user emptied, deleted on save.
class FoodBillLines {
public:
    static constexpr int kRows = 99;

    FoodBillLines();

    const QString& cell(int row, int column) const { return m_cells[size_t(row)][size_t(column)]; }
    void setCell(int row, int column, const QString& text);
    bool hasMaterial(int row) const { return !cell(row, food_col::Material).isEmpty(); }

    // Called with the rows whose cells changed (the grid's model listens).
    std::function<void(int firstRow, int lastRow)> onChanged;

    void clear();
    // Fills rows 1, 2, ... with the stored lines.
    void load(const LoadedFoodBill& bill);

    // The totals with `discount` as typed. Empty quantity and price cells of the lines
    // count 0 and become "0"; a cell that is no number counts 0 here (the save refuses it).
    FoodTotals totals(const QString& discount);

    // A dish found by the lookup of column 1 or chosen from the pick list: its name,
    // key and sale price.
    void putDish(int row, const Dish& dish);
    // No dish found: the name and the key are emptied.
    void clearDish(int row);

    // The quick menu's click: with `sameLine` the first line of the dish gains 1;
    // otherwise (or when the dish is not on the bill) the first row without a material
    // takes it with quantity 1. Returns the row; throws FoodBillRefusal (short message)
    // when no row is free, and CellError for a quantity that is no number.
    int quickAdd(const Dish& dish, bool sameLine);

    // The lines as they are saved (num = row), in row order; throws CellError for a
    // quantity or price that is no number.
    QList<FoodBillLine> toLines() const;
    // Stored lines the user emptied.
    QList<Guid> removed() const;

private:
    void changed(int row) {
        if (onChanged) onChanged(row, row);
    }
    double number(int row, int column) const;

    std::vector<std::array<QString, food_col::Count>> m_cells;
};

}  // namespace tavrix::restaurant
