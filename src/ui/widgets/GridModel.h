#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

namespace tavrix::ui {

// How one column of an editable grid behaves.
struct GridColumn {
    QString title;
    int width = 100;
    bool hidden = false;
    bool editable = true;
    // Numbers, codes and dates read left to right also in a right-to-left grid.
    bool leftToRight = false;
    // The characters a user may type into the cell; empty accepts any. Keys without
    // text (Enter, Backspace, arrows) always reach the grid.
    std::function<bool(QChar)> accepts;

    // Helpers for the usual columns.
    static GridColumn text(QString title, int width = 100);
    static GridColumn number(QString title, int width = 80);  // digits and "." only
    static GridColumn readOnly(QString title, int width = 100);
    static GridColumn hiddenColumn(QString title = {});
};

// Accepts digits and "." only (the key filter of every number cell).
bool acceptNumberKey(QChar c);

// The cells of an editable grid: a fixed number of rows of text cells, as the
// program's string grids have. Column 0 may hold the row numbers (1, 2, ...), which
// the model keeps in order, and rows may be painted in two alternating colours.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    GridModel(QList<GridColumn> columns, int rows, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool insertRows(int row, int count, const QModelIndex& parent = {}) override;
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override;

    const GridColumn& column(int c) const { return m_columns[c]; }
    const QList<GridColumn>& columns() const { return m_columns; }
    void setColumnEditable(int c, bool editable);

    QString text(int row, int column) const;
    void setText(int row, int column, const QString& text);
    // Empties every cell of the row (the row-number column keeps its number).
    void clearRow(int row);
    // Empties every cell of the grid.
    void clearAll();
    // True when none of the given columns (all when empty) holds text.
    bool isRowEmpty(int row, const QList<int>& columns = {}) const;
    // The first row whose column equals `text` (trimmed), or -1.
    int findRow(int column, const QString& text) const;
    void setRowCount(int rows);

    // Column 0 shows the row numbers, starting at `first`.
    void setRowNumbers(bool on, int first = 1);
    bool hasRowNumbers() const { return m_rowNumbers; }
    // Rows painted alternately: row r is `even` when (r + parityOffset) is even.
    void setRowColors(QColor even, QColor odd, int parityOffset = 0);

private:
    // Writes the row numbers from `from` on (they move when rows come or go).
    void renumber(int from);
    QString& cell(int row, int column) { return m_cells[size_t(row) * m_columns.size() + column]; }
    const QString& cell(int row, int column) const {
        return m_cells[size_t(row) * m_columns.size() + column];
    }

    QList<GridColumn> m_columns;
    int m_rows = 0;
    std::vector<QString> m_cells;
    bool m_rowNumbers = false;
    int m_firstNumber = 1;
    QColor m_even, m_odd;
    int m_parityOffset = 0;
};

}  // namespace tavrix::ui
