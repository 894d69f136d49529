/*
 * Turns a report grid's model into rows of text and writes them as a workbook in the program home.
 * gridRowsOf reads the model, with the headings as row 0 when asked, and exportGridToWorkbook
 * hands the rows to print::writeWorkbook and then shows either the standard error box or the done
 * notice.
 */
#include "ui/print/WorkbookExport.h"

#include "core/Session.h"
#include "ui/widgets/DoneNotice.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace tavrix::ui {

bool exportGridToWorkbook(Session& session, const print::GridRows& grid,
                          print::WorkbookVariant variant, const QString& fileName, QWidget* parent) {
    // Only the name counts: the workbook always goes to the program home.
    const QString path = session.home.filePath(QFileInfo(fileName).fileName());
    // A failed write shows the error box and returns false, so the done notice appears only after
    // the file was written.
    if (!print::writeWorkbook(grid, variant, path)) {
        QMessageBox::critical(parent, QApplication::applicationDisplayName(),
                              print::workbook::saveFailedMessage(), QMessageBox::Ok);
        return false;
    }
    DoneNotice::show(parent);
    return true;
}

print::GridRows gridRowsOf(const QAbstractItemModel& model, bool headingsFromHeader) {
    print::GridRows rows;
    const int columns = model.columnCount();
    // With headings, a model of 3 rows gives 4 grid rows, and row 0 holds the header texts.
    if (headingsFromHeader) {
        QStringList heading;
        for (int c = 0; c < columns; ++c)
            heading << model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        rows << heading;
    }
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList row;
        // Each cell is read as display text, so every row has exactly columnCount entries, empty
        // cells included.
        for (int c = 0; c < columns; ++c) row << model.index(r, c).data(Qt::DisplayRole).toString();
        rows << row;
    }
    return rows;
}

}  // namespace tavrix::ui
