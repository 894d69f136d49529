/*
 * Keeps a food bill's grid as text cells. Row 0 is a blank header row and rows 1..99 carry their
 * own number in column 0. Every edit that changes cells reports the rows through onChanged:
 * setCell, putDish, clearDish, quickAdd, and totals when it fills empty figures. clear and load
 * report rows 1..99 at once. toLines and removed turn the grid back into what FoodBills::save
 * takes. A row is a line when it holds a material key. A row holding a line key but no material is
 * a stored line to delete.
 */
#include "restaurant/FoodBillLines.h"

#include "core/Numbers.h"
#include "trading/InvoiceLines.h"

#include <QCoreApplication>

namespace tavrix::restaurant {

namespace {
QString tr(const char* text) { return QCoreApplication::translate("FoodBillLines", text); }
}  // namespace

QString foodColumnTitle(int column) {
    switch (column) {
        case food_col::Name: return tr("اسم المادة");
        case food_col::Amount: return tr("الكمية");
        case food_col::Price: return tr("السعر");
        case food_col::Notes: return tr("ملاحظات");
        case food_col::Material: return QStringLiteral("MatGuid");
        case food_col::LineGuid: return QStringLiteral("Guid");
        default: return {};
    }
}

// One extra row so a vector index equals the grid row; clear() writes the row numbers.
FoodBillLines::FoodBillLines() : m_cells(kRows + 1) { clear(); }

void FoodBillLines::setCell(int row, int column, const QString& text) {
    // Writes outside rows 1..99 or to column 0 (the row number) are ignored.
    if (row < 1 || row > kRows || column < 1 || column >= food_col::Count) return;
    // Writing the same text fires no notification.
    if (m_cells[size_t(row)][size_t(column)] == text) return;
    m_cells[size_t(row)][size_t(column)] = text;
    changed(row);
}

void FoodBillLines::clear() {
    for (int r = 0; r <= kRows; ++r) {
        m_cells[size_t(r)].fill(QString());
        m_cells[size_t(r)][food_col::Row] = r == 0 ? QString() : QString::number(r);
    }
    if (onChanged) onChanged(1, kRows);
}

void FoodBillLines::load(const LoadedFoodBill& bill) {
    clear();
    int row = 0;
    for (const LoadedFoodBillLine& l : bill.lines) {
        // Lines are placed on consecutive rows, not at their stored num. Stored rows 1 and 3 show
        // on rows 1 and 2, and toLines later saves them as 1 and 2.
        if (++row > kRows) break;
        auto& c = m_cells[size_t(row)];
        c[food_col::Name] = l.materialName;
        c[food_col::Amount] = formatNumber(l.amount);
        c[food_col::Price] = formatNumber(l.price);
        c[food_col::Notes] = l.notes;
        c[food_col::Material] = l.material.text();
        // The line key lets save update this line and lets removed() find it once its material is
        // cleared.
        c[food_col::LineGuid] = l.guid.text();
    }
    if (onChanged) onChanged(1, kRows);
}

FoodTotals FoodBillLines::totals(const QString& discount) {
    FoodTotals t;
    for (int r = 1; r <= kRows; ++r) {
        // Rows without a material are skipped even when they hold figures.
        if (!hasMaterial(r)) continue;
        auto& c = m_cells[size_t(r)];
        bool wrote = false;
        for (int col : {int(food_col::Amount), int(food_col::Price)}) {
            if (c[size_t(col)].trimmed().isEmpty()) {
                c[size_t(col)] = QStringLiteral("0");
                wrote = true;
            }
        }
        if (wrote) changed(r);
        // Example: amount "2" and price "" gives price "0" and adds 0; amount "2" and price "3.5"
        // adds 7. Text that is no number counts 0.
        t.sum += parseNumber(c[food_col::Amount]).value_or(0) * parseNumber(c[food_col::Price]).value_or(0);
    }
    // A discount that is no number counts 0.
    t.discount = parseNumber(discount).value_or(0);
    t.net = t.sum - t.discount;
    return t;
}

void FoodBillLines::putDish(int row, const Dish& dish) {
    if (row < 1 || row > kRows) return;
    auto& c = m_cells[size_t(row)];
    // The amount, notes and line key of the row stay as they were.
    c[food_col::Name] = dish.name;
    c[food_col::Material] = dish.guid.text();
    c[food_col::Price] = formatNumber(dish.salePrice);
    changed(row);
}

void FoodBillLines::clearDish(int row) {
    if (row < 1 || row > kRows) return;
    auto& c = m_cells[size_t(row)];
    // The line key stays, so a stored line emptied this way is listed by removed(). Its price and
    // amount stay but are ignored while the row has no material.
    c[food_col::Name].clear();
    c[food_col::Material].clear();
    changed(row);
}

double FoodBillLines::number(int row, int column) const {
    const QString& text = cell(row, column);
    const auto value = parseNumber(text);
    if (!value)
        throw CellError(row, column,
                        tr("%1 في السطر %2 ليست رقماً: \"%3\"").arg(foodColumnTitle(column)).arg(row).arg(text));
    return *value;
}

int FoodBillLines::quickAdd(const Dish& dish, bool sameLine) {
    const QString key = dish.guid.text();
    if (sameLine) {
        for (int r = 1; r <= kRows; ++r) {
            // Rows are matched by material key, and the first match from row 1 gains the quantity.
            if (cell(r, food_col::Material) != key) continue;
            m_cells[size_t(r)][food_col::Amount] = formatNumber(number(r, food_col::Amount) + 1);
            changed(r);
            return r;
        }
    }
    for (int r = 1; r <= kRows; ++r) {
        // A stored line the user emptied counts as free. Its line key and notes are not cleared,
        // so saving turns that stored line into the new dish rather than deleting it.
        if (hasMaterial(r)) continue;
        auto& c = m_cells[size_t(r)];
        c[food_col::Name] = dish.name;
        c[food_col::Material] = key;
        c[food_col::Price] = formatNumber(dish.salePrice);
        c[food_col::Amount] = QStringLiteral("1");
        changed(r);
        return r;
    }
    throw FoodBillRefusal(food_text::noEmptyRow(), FoodBillRefusal::Shown::Short);
}

QList<FoodBillLine> FoodBillLines::toLines() const {
    QList<FoodBillLine> lines;
    for (int r = 1; r <= kRows; ++r) {
        if (!hasMaterial(r)) continue;
        FoodBillLine l;
        // The line key text is empty for a row never saved.
        l.guid = Guid::fromText(cell(r, food_col::LineGuid));
        l.num = r;
        l.material = Guid::fromText(cell(r, food_col::Material));
        l.amount = number(r, food_col::Amount);
        l.price = number(r, food_col::Price);
        l.notes = cell(r, food_col::Notes);
        lines.append(l);
    }
    return lines;
}

QList<Guid> FoodBillLines::removed() const {
    QList<Guid> gone;
    // These are the rows that hold a line key but no material.
    for (int r = 1; r <= kRows; ++r)
        if (!hasMaterial(r) && !cell(r, food_col::LineGuid).isEmpty())
            gone.append(Guid::fromText(cell(r, food_col::LineGuid)));
    return gone;
}

}  // namespace tavrix::restaurant
