/*
 * A read-only preview of a price run before it is written. PriceCellModel shows each PriceCell as
 * one row of five columns: number, name, price-column caption, old value and new value. Cells
 * whose status is Kept get dark red text and a note in place of the new value. PriceChangePreview
 * puts a summary of counts above the table. Its apply button accepts and is enabled only when the
 * run changes at least one cell; the caller acts on the result of exec.
 */
#include "ui/pricing/PriceChangePreview.h"

#include "core/Numbers.h"
#include "ui/catalogue/CardParts.h"

#include <QBrush>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tavrix::ui {

using pricing::PriceCell;
using pricing::PriceColumn;

PriceCellModel::PriceCellModel(QList<PriceCell> cells, QObject* parent)
    : QAbstractTableModel(parent), m_cells(std::move(cells)) {}

// The model is flat: any valid parent has no children, and the top level has one row per cell.
int PriceCellModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_cells.size()); }
int PriceCellModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 5; }

QString PriceCellModel::columnCaption(PriceColumn column) {
    // A column value encodes group * 3 + unit. For example, column 4 gives group 4 / 3 = 1 (the
    // second caption) and unit 4 % 3 + 1 = 2. Any group above 1 falls to the third caption.
    const int unit = int(column) % 3 + 1;
    switch (int(column) / 3) {
    case 0: return tr("الجملة %1").arg(unit);
    case 1: return tr("المفرق %1").arg(unit);
    default: return tr("نصف الجملة %1").arg(unit);
    }
}

QVariant PriceCellModel::data(const QModelIndex& index, int role) const {
    // Invalid or out-of-range indexes return an empty QVariant for every role.
    if (!index.isValid() || index.row() >= m_cells.size()) return {};
    const PriceCell& c = m_cells[index.row()];
    const bool kept = c.status == PriceCell::Status::Kept;
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case 0: return c.matnum;
        case 1: return c.matname;
        case 2: return columnCaption(c.column);
        case 3: return formatNumber(c.oldValue);
        // A kept cell shows the note instead of a number, because the run leaves that value as it
        // is.
        case 4: return kept ? tr("تغير بعد التعديل") : formatNumber(c.newValue);
        }
    }
    // Only numeric text, the old value and a non-kept new value, is aligned left.
    if (role == Qt::TextAlignmentRole && (index.column() == 3 || (index.column() == 4 && !kept)))
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    if (role == Qt::ForegroundRole && kept) return QBrush(Qt::darkRed);
    return {};
}

QVariant PriceCellModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers and roles other than display fall back to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    static const char* const titles[] = {"رقم المادة", "اسم المادة", "السعر", "القديم", "الجديد"};
    // section indexes the five titles, one for each of the columnCount columns.
    return tr(titles[section]);
}

PriceChangePreview::PriceChangePreview(const pricing::PriceRun& run, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PriceChangePreview"));
    setWindowTitle(tr("معاينة تعديل الاسعار"));
    setLayoutDirection(Qt::RightToLeft);
    resize(720, 520);

    QString text = tr("سيتغير %1 سعرا في %2 مادة").arg(run.changedCells()).arg(run.changedMaterials());
    // The kept line is added only when the run keeps at least one cell.
    if (run.keptCells() > 0) text += u'\n' + tr("%1 سعرا تغير بعد التعديل ويبقى كما هو").arg(run.keptCells());
    m_summary = new QLabel(text, this);
    m_summary->setObjectName(QStringLiteral("Summary"));

    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("Cells"));
    // The model takes its own list of the cells and is parented to the table, so it is deleted
    // with the table.
    m_table->setModel(new PriceCellModel(run.cells, m_table));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Fixed row heights and column widths: the table opens at once whatever its length.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(24);
    m_table->horizontalHeader()->setMinimumSectionSize(60);
    const int widths[] = {90, 230, 110, 110, 120};
    // Each of the five columns gets a set width, and the last one then stretches to fill the rest.
    for (int c = 0; c < 5; ++c) m_table->setColumnWidth(c, widths[c]);
    m_table->horizontalHeader()->setStretchLastSection(true);

    QPushButton* apply = makeButton(this, QStringLiteral("ApplyButton"), tr("تطبيق"));
    QPushButton* cancel = makeButton(this, QStringLiteral("CancelButton"), tr("الغاء"));
    apply->setDefault(true);
    // With nothing to change, apply stays disabled, so only cancel or Escape can close the dialog.
    apply->setEnabled(run.changedCells() > 0);
    connect(apply, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* foot = new QHBoxLayout;
    foot->addWidget(apply);
    foot->addWidget(cancel);
    foot->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_table, 1);
    layout->addLayout(foot);
}

}  // namespace tavrix::ui
