#pragma once

#include "print/Workbook.h"

class QAbstractItemModel;
class QWidget;

namespace tavrix {
struct Session;
}

namespace tavrix::ui {

// The export button of a report grid: writes the grid to its workbook in the program
// home (replacing the file) and tells the user: the done notice, or "Error....Dont
// Save" in the standard error dialog. True when the workbook was written.
bool exportGridToWorkbook(Session& session, const print::GridRows& grid,
                          print::WorkbookVariant variant, const QString& fileName, QWidget* parent);

// The rows of a grid's model as the export reads them: the column headings as row 0
// and the model's rows after it (the editable grid's GridModel keeps its headings in
// the header), or with `headingsFromHeader` false the model's own rows alone.
print::GridRows gridRowsOf(const QAbstractItemModel& model, bool headingsFromHeader = true);

}  // namespace tavrix::ui
