#pragma once

// The one way a report window is laid out and run, for the windows of every part of
// the program: the fields in a grid (the period row "من تاريخ" / "الى تاريخ" among
// them), the foot with the commands and "خروج", running the report's computation with
// its failure shown, and the print preview.
#include "print/Report.h"
#include "ui/print/ReportPreview.h"

#include <QDialog>

#include <functional>

class QDateEdit;
class QGridLayout;
class QPushButton;

namespace tavrix {
struct Session;
class Database;
}  // namespace tavrix

namespace tavrix::ui {

class LookupField;

// The short message "تعذر إعداد التقرير" with the database's words.
void showReportFailure(QWidget* parent, const QString& detail);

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
    // The period row: "من تاريخ" and `toCaption` ("الى تاريخ" when empty) side by side,
    // in columns 0 to 3 of `row`; the dates are m_from and m_to.
    void addPeriod(int row, const QString& toCaption = QString(), const QString& fromName = QStringLiteral("FromD"),
                   const QString& toName = QStringLiteral("ToD"));
    // Both dates of the period today.
    void resetPeriod();
    // "اسم المستودع" (`TDepName`) and "اسم المادة" (`MatName`, by code) spanning row `row`.
    LookupField* addDepot(int row);
    LookupField* addMaterial(int row);
    void addField(QWidget* field, const QString& caption, int row, int column = 0, int span = 3);
    // The columns of the field grid that take the spare width: 1 and 3 unless a window
    // names others (none: every column as wide as its fields want).
    void setStretchColumns(const QList<int>& columns) { m_stretchColumns = columns; }
    // The foot with the given commands and the exit button (objectName `exitName`).
    void finish(const QList<QPushButton*>& commands, const QString& exitName, QWidget* body = nullptr);
    QPushButton* button(const QString& objectName, const QString& text);

    // Keeps a report's rows (a table with header, rows and numberColumns) for the
    // preview's "SaveXlsx".
    template <class Table>
    void keepTable(const Table& table) {
        keepRows(table.header, table.rows, table.numberColumns);
    }
    void keepRows(const QStringList& header, const QList<QStringList>& rows, const QList<int>& numberColumns);
    // Previews the report; with the kept rows, if any, for "SaveXlsx".
    void preview(const print::Report& report);

    Session& m_session;
    QGridLayout* m_fields;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    WorkbookTable m_table;

private:
    QList<int> m_stretchColumns{1, 3};
};

}  // namespace tavrix::ui
