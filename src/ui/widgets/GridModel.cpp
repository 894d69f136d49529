/*
 * Holds every cell as a QString in one vector, row after row, rows × columns long, behind a
 * table-model interface. GridColumn factories describe the columns; optional row numbers fill
 * column 0, stay read-only and are rewritten by renumber after inserts, removals and clearAll;
 * optional even and odd colours give row backgrounds. text and setText bounds-check and go through
 * data and setData, so views hear of each change.
 */
#include "ui/widgets/GridModel.h"

#include "core/Numbers.h"

namespace tavrix::ui {

GridColumn GridColumn::text(QString title, int width) {
    GridColumn c;
    c.title = std::move(title);
    c.width = width;
    return c;
}

GridColumn GridColumn::number(QString title, int width) {
    // Left-to-right and accepting only the keys isNumberKey allows.
    GridColumn c = text(std::move(title), width);
    c.leftToRight = true;
    c.accepts = acceptNumberKey;
    return c;
}

GridColumn GridColumn::readOnly(QString title, int width) {
    GridColumn c = text(std::move(title), width);
    c.editable = false;
    return c;
}

GridColumn GridColumn::hiddenColumn(QString title) {
    // Read-only with no width; EditGrid hides it.
    GridColumn c = readOnly(std::move(title), 0);
    c.hidden = true;
    return c;
}

bool acceptNumberKey(QChar c) {
    return isNumberKey(c);
}

GridModel::GridModel(QList<GridColumn> columns, int rows, QObject* parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns)), m_rows(std::max(rows, 0)) {
    m_cells.resize(size_t(m_rows) * m_columns.size());
}

int GridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int r = index.row(), c = index.column();
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return cell(r, c);
        case Qt::BackgroundRole:
            // Colours apply only when both are set; the offset shifts the parity, so with offset 1
            // row 0 takes the odd colour.
            if (m_even.isValid() && m_odd.isValid())
                return (r + m_parityOffset) % 2 == 0 ? m_even : m_odd;
            return {};
        case Qt::TextAlignmentRole:
            if (m_rowNumbers && c == 0) return int(Qt::AlignCenter);
            // AlignAbsolute keeps number columns on the left in a right-to-left view; other
            // columns align leading, which is the right side there.
            if (m_columns[c].leftToRight)
                return int(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);
            return int(Qt::AlignLeading | Qt::AlignVCenter);
        default:
            return {};
    }
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole && role != Qt::DisplayRole) return false;
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    // Row numbers can't be overwritten through the model; only renumber and clearAll write them.
    if (m_rowNumbers && index.column() == 0) return false;
    QString& target = cell(index.row(), index.column());
    const QString text = value.toString();
    // Unchanged text reports success without a dataChanged signal.
    if (target == text) return true;
    target = text;
    Q_EMIT dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const bool numbers = m_rowNumbers && index.column() == 0;
    // The row-number column is never editable, whatever its GridColumn says.
    if (m_columns[index.column()].editable && !numbers) f |= Qt::ItemIsEditable;
    return f;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_columns.size() ? QVariant(m_columns[section].title)
                                                          : QVariant();
    // Vertical sections count from m_firstNumber: with first 1, section 0 shows 1.
    return section + m_firstNumber;
}

bool GridModel::insertRows(int row, int count, const QModelIndex& parent) {
    // row may equal m_rows to append; empty strings fill the new rows, then numbers are rewritten
    // from the insertion point down.
    if (parent.isValid() || row < 0 || row > m_rows || count <= 0) return false;
    beginInsertRows({}, row, row + count - 1);
    m_cells.insert(m_cells.begin() + qsizetype(row) * m_columns.size(),
                   size_t(count) * m_columns.size(), QString());
    m_rows += count;
    endInsertRows();
    renumber(row);
    return true;
}

bool GridModel::removeRows(int row, int count, const QModelIndex& parent) {
    if (parent.isValid() || row < 0 || count <= 0 || row + count > m_rows) return false;
    beginRemoveRows({}, row, row + count - 1);
    const auto first = m_cells.begin() + qsizetype(row) * m_columns.size();
    m_cells.erase(first, first + qsizetype(count) * m_columns.size());
    m_rows -= count;
    endRemoveRows();
    // Rows below the removed block move up and are renumbered; removing the last rows leaves
    // nothing to renumber and renumber returns at once.
    renumber(row);
    return true;
}

void GridModel::setColumnEditable(int c, bool editable) {
    m_columns[c].editable = editable;
}

QString GridModel::text(int row, int column) const {
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns.size()) return {};
    return data(index(row, column)).toString();
}

void GridModel::setText(int row, int column, const QString& text) {
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns.size()) return;
    setData(index(row, column), text);
}

void GridModel::clearRow(int row) {
    if (row < 0 || row >= m_rows) return;
    // The row number survives; one dataChanged covers the whole row.
    for (int c = m_rowNumbers ? 1 : 0; c < m_columns.size(); ++c) cell(row, c).clear();
    Q_EMIT dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
}

void GridModel::clearAll() {
    beginResetModel();
    for (QString& s : m_cells) s.clear();
    // Every cell is emptied under a model reset, then the numbers are written back.
    if (m_rowNumbers)
        for (int r = 0; r < m_rows; ++r) cell(r, 0) = QString::number(r + m_firstNumber);
    endResetModel();
}

bool GridModel::isRowEmpty(int row, const QList<int>& columns) const {
    if (row < 0 || row >= m_rows) return true;
    // With no column list every column but the row numbers counts; whitespace-only cells count as
    // empty, and a row out of range is empty too.
    if (columns.isEmpty()) {
        for (int c = m_rowNumbers ? 1 : 0; c < m_columns.size(); ++c)
            if (!cell(row, c).trimmed().isEmpty()) return false;
        return true;
    }
    for (int c : columns)
        if (!text(row, c).trimmed().isEmpty()) return false;
    return true;
}

int GridModel::findRow(int column, const QString& text) const {
    // Both sides are trimmed and the first match wins, so searching for blank text finds the first
    // row whose cell is blank.
    const QString wanted = text.trimmed();
    for (int r = 0; r < m_rows; ++r)
        if (this->text(r, column).trimmed() == wanted) return r;
    return -1;
}

void GridModel::setRowCount(int rows) {
    // Grows or shrinks at the bottom, through insertRows or removeRows.
    rows = std::max(rows, 0);
    if (rows > m_rows)
        insertRows(m_rows, rows - m_rows);
    else if (rows < m_rows)
        removeRows(rows, m_rows - rows);
}

void GridModel::setRowNumbers(bool on, int first) {
    m_rowNumbers = on;
    m_firstNumber = first;
    // Switching off empties column 0 in every row.
    if (!on)
        for (int r = 0; r < m_rows; ++r) cell(r, 0).clear();
    renumber(0);
}

void GridModel::renumber(int from) {
    // Guards an empty column list and a start past the last row, where the index range below would
    // be invalid.
    if (m_columns.isEmpty() || from >= m_rows) return;
    if (m_rowNumbers)
        for (int r = from; r < m_rows; ++r) cell(r, 0) = QString::number(r + m_firstNumber);
    Q_EMIT dataChanged(index(from, 0), index(m_rows - 1, 0), {Qt::DisplayRole, Qt::EditRole});
}

void GridModel::setRowColors(QColor even, QColor odd, int parityOffset) {
    m_even = std::move(even);
    m_odd = std::move(odd);
    m_parityOffset = parityOffset;
    // Signals a background change over every cell so views repaint with the new colours.
    if (m_rows > 0 && !m_columns.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(m_rows - 1, int(m_columns.size()) - 1),
                           {Qt::BackgroundRole});
}

}  // namespace tavrix::ui
