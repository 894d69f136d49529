/*
 * Serves as the base dialog for report windows. A subclass constructor adds its fields to the
 * m_fields grid with addDate, addPeriod, addDepot, addMaterial or addField, then calls finish,
 * which places the grid, an optional body and the card foot in one vertical layout. compute runs a
 * report's work with a busy cursor and turns its exceptions into messages. keepRows stores the
 * table, and preview then uses it to offer the workbook save.
 */
#include "ui/print/ReportWindow.h"

#include "catalogue/Lookups.h"
#include "core/DbError.h"
#include "core/Session.h"
#include "core/UserError.h"
#include "ui/catalogue/CardParts.h"
#include "ui/widgets/BusyCursor.h"
#include "ui/widgets/DateEdit.h"
#include "ui/widgets/LookupField.h"
#include "ui/widgets/MessageBox.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrix::ui {

void showReportFailure(QWidget* parent, const QString& detail) {
    MessageBox::error(
        parent, QCoreApplication::translate("Accounts", "تعذر إعداد التقرير") + u'\n' + detail);
}

ReportWindow::ReportWindow(Session& session, const QString& objectName, const QString& caption, QWidget* parent)
    : QDialog(parent), m_session(session), m_fields(new QGridLayout) {
    setObjectName(objectName);
    setWindowTitle(caption);
    setLayoutDirection(Qt::RightToLeft);
}

Database& ReportWindow::db() { return *m_session.db; }

bool ReportWindow::compute(const std::function<void()>& work) {
    try {
        // Inside the try, the busy cursor is released during unwinding, before any message box
        // appears.
        BusyCursor busy;
        work();
        return true;
    } catch (const UserError& e) {
        // A refused input is only informational; a database failure gets the report-failure
        // message. Both make the method return false.
        MessageBox::information(this, e.message());
    } catch (const DbError& e) {
        showReportFailure(this, e.message());
    }
    return false;
}

QDateEdit* ReportWindow::addDate(const QString& objectName, const QString& caption, int row, int column) {
    QDateEdit* edit = makeDateEdit(this, objectName);
    // The label goes at `column` and the edit at `column + 1`.
    m_fields->addWidget(new QLabel(caption, this), row, column);
    m_fields->addWidget(edit, row, column + 1);
    return edit;
}

void ReportWindow::addPeriod(int row, const QString& toCaption, const QString& fromName, const QString& toName) {
    // Example: addPeriod(0) puts labels in columns 0 and 2 and the dates in 1 and 3 of row 0, in
    // the default stretch columns.
    m_from = addDate(fromName, tr("من تاريخ"), row, 0);
    m_to = addDate(toName, toCaption.isEmpty() ? tr("الى تاريخ") : toCaption, row, 2);
}

void ReportWindow::resetPeriod() {
    m_from->setDate(QDate::currentDate());
    m_to->setDate(QDate::currentDate());
}

LookupField* ReportWindow::addDepot(int row) {
    auto* field = new LookupField(this, QStringLiteral("TDepName"), QStringLiteral("DepGuid"),
                                  catalogue::lookups::depotsByName(db()));
    addField(field, tr("اسم المستودع"), row);
    return field;
}

LookupField* ReportWindow::addMaterial(int row) {
    auto* field = new LookupField(this, QStringLiteral("MatName"), QStringLiteral("MatGuid"),
                                  catalogue::lookups::materialsByCode(db()));
    addField(field, tr("اسم المادة"), row);
    return field;
}

void ReportWindow::addField(QWidget* field, const QString& caption, int row, int column, int span) {
    m_fields->addWidget(new QLabel(caption, this), row, column);
    // Example: row 2 with the defaults puts the label at (2, 0) and the field at (2, 1), spanning
    // columns 1 to 3.
    m_fields->addWidget(field, row, column + 1, 1, span);
}

void ReportWindow::keepRows(const QStringList& header, const QList<QStringList>& rows,
                            const QList<int>& numberColumns) {
    // The header becomes row 0, so a header with two rows gives three. Once keepRows is called,
    // the table is never empty, even with no data rows.
    m_table.rows = QList<QStringList>{header} + rows;
    m_table.numberColumns = numberColumns;
}

void ReportWindow::preview(const print::Report& report) {
    // Empty only when nothing was kept; the preview then has no "SaveXlsx".
    if (m_table.rows.isEmpty())
        previewReport(m_session, report, this);
    else
        previewReport(m_session, report, m_table, this);
}

QPushButton* ReportWindow::button(const QString& objectName, const QString& text) {
    return makeButton(this, objectName, text);
}

void ReportWindow::finish(const QList<QPushButton*>& commands, const QString& exitName, QWidget* body) {
    auto* layout = new QVBoxLayout(this);
    // By default two fields side by side (the dates) share the width; a field alone
    // spans both.
    for (int column : m_stretchColumns) m_fields->setColumnStretch(column, 1);
    layout->addLayout(m_fields);
    // A body takes all spare height; without one, the stretch keeps the fields at the top and the
    // foot at the bottom.
    if (body)
        layout->addWidget(body, 1);
    else
        layout->addStretch();
    layout->addLayout(makeCardFoot(this, commands, exitName));
}

}  // namespace tavrix::ui
