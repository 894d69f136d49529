#pragma once

#include "pricing/PriceChanges.h"

#include <QAbstractTableModel>
#include <QDialog>

class QLabel;
class QTableView;

namespace tavrix::ui {

// The cells of a price run as a table: material number and name, the price column,
// the value now and the value the run writes. Cells kept by an undo are marked.
class PriceCellModel : public QAbstractTableModel {
    Q_OBJECT
public:
    PriceCellModel(QList<pricing::PriceCell> cells, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    static QString columnCaption(pricing::PriceColumn column);

private:
    QList<pricing::PriceCell> m_cells;
};

// "معاينة تعديل الاسعار": what a change, repricing or undo would write, before it is
// written. "تطبيق" accepts, "الغاء" (or Escape) rejects.
class PriceChangePreview : public QDialog {
    Q_OBJECT
public:
    PriceChangePreview(const pricing::PriceRun& run, QWidget* parent = nullptr);

    QTableView* table() const { return m_table; }
    QLabel* summary() const { return m_summary; }

private:
    QTableView* m_table;
    QLabel* m_summary;
};

}  // namespace tavrix::ui
