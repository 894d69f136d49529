#pragma once

// What the report windows share beyond the window itself (ui/print/ReportWindow.h):
// the read-only grids some of them show.
#include "print/Workbook.h"
#include "reports/ReportTables.h"
#include "ui/print/ReportWindow.h"

#include <QList>
#include <QStringList>

namespace tavrix::ui {

class EditGrid;

// A read-only grid of the given headings (row 0 of a report grid) filled with the
// rest of the rows.
EditGrid* makeReportGrid(QWidget* parent, const QString& objectName, const QStringList& headings,
                         const QList<int>& hiddenColumns = {});
void fillReportGrid(EditGrid* grid, const print::GridRows& rows, int firstRow = 1);

}  // namespace tavrix::ui
