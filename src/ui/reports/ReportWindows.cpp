/*
 * Builds and fills the read-only grids of the report windows. makeReportGrid creates an EditGrid
 * with one column per heading and hides the listed columns; fillReportGrid empties the grid's
 * model and writes rows of text into it, starting from firstRow so that the heading row is
 * skipped.
 */
#include "ui/reports/ReportWindows.h"

#include "ui/widgets/EditGrid.h"

#include <QHeaderView>

namespace tavrix::ui {

EditGrid* makeReportGrid(QWidget* parent, const QString& objectName, const QStringList& headings,
                         const QList<int>& hiddenColumns) {
    QList<GridColumn> columns;
    for (int c = 0; c < headings.size(); ++c) {
        GridColumn column = hiddenColumns.contains(c) ? GridColumn::hiddenColumn(headings[c])
                                                      : GridColumn::readOnly(headings[c], 100);
        // Hidden and visible columns alike are made non-editable, and the view's edit triggers are
        // turned off too.
        column.editable = false;
        columns << column;
    }
    auto* grid = new EditGrid(columns, 1, parent, objectName);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->horizontalHeader()->setMinimumSectionSize(40);
    for (int c : hiddenColumns) grid->setColumnHidden(c, true);
    return grid;
}

void fillReportGrid(EditGrid* grid, const print::GridRows& rows, int firstRow) {
    GridModel* model = grid->gridModel();
    model->clearAll();
    // At least one row is kept: 1 row with firstRow 1 gives one blank row, and 5 rows give 4.
    model->setRowCount(std::max<int>(1, int(rows.size()) - firstRow));
    for (int r = firstRow; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size() && c < model->columnCount(); ++c) model->setText(r - firstRow, c, rows[r][c]);
}

}  // namespace tavrix::ui
