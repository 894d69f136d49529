#pragma once

// What the report windows share: the two commands, the period fields, the lookups, the
// read-only grids and running a report's computation with its failure shown.
#include "print/Workbook.h"
#include "reports/ReportTables.h"
#include "ui/print/ReportPreview.h"

#include <QDialog>

#include <functional>

class QDateEdit;
class QGridLayout;
class QPushButton;
class QVBoxLayout;

namespace tavrix {
struct Session;
class Database;
}  // namespace tavrix

namespace tavrix::ui {

class EditGrid;
class LookupField;

class ReportWindow : public QDialog {
    Q_OBJECT
public:
    ReportWindow(Session& session, const QString& objectName, const QString& caption, QWidget* parent);

protected:
    Database& db();
    // Runs a report's computation: a refused input is shown in the information box, a
    // database failure as "تعذر إعداد التقرير" with the database's words. False then.
    bool compute(const std::function<void()>& work);

    QDateEdit* addDate(const QString& objectName, const QString& caption, int row, int column);
    LookupField* addDepot(int row);
    void addField(QWidget* field, const QString& caption, int row, int column = 0, int span = 3);
    // The foot with the given commands and the exit button (objectName `exitName`).
    void finish(const QList<QPushButton*>& commands, const QString& exitName, QWidget* body = nullptr);
    QPushButton* button(const QString& objectName, const QString& text);

    // Keeps the report's rows for the preview's "SaveXlsx"; previews the report.
    void keepTable(const reports::ReportTable& table);
    void preview(const print::Report& report);

    Session& m_session;
    QGridLayout* m_fields;
    WorkbookTable m_table;
};

// A read-only grid of the given headings (row 0 of a report grid) filled with the
// rest of the rows.
EditGrid* makeReportGrid(QWidget* parent, const QString& objectName, const QStringList& headings,
                         const QList<int>& hiddenColumns = {});
void fillReportGrid(EditGrid* grid, const print::GridRows& rows, int firstRow = 1);

}  // namespace tavrix::ui
