#include "ui/reports/ReportWindows.h"

#include "core/DbError.h"
#include "core/Session.h"
#include "core/UserError.h"
#include "catalogue/Lookups.h"
#include "ui/accounts/AccountWindows.h"
#include "ui/catalogue/CardParts.h"
#include "ui/widgets/BusyCursor.h"
#include "ui/widgets/DateEdit.h"
#include "ui/widgets/EditGrid.h"
#include "ui/widgets/LookupField.h"
#include "ui/widgets/MessageBox.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrix::ui {

ReportWindow::ReportWindow(Session& session, const QString& objectName, const QString& caption, QWidget* parent)
    : QDialog(parent), m_session(session), m_fields(new QGridLayout) {
    setObjectName(objectName);
    setWindowTitle(caption);
    setLayoutDirection(Qt::RightToLeft);
}

Database& ReportWindow::db() { return *m_session.db; }

bool ReportWindow::compute(const std::function<void()>& work) {
    try {
        BusyCursor busy;
        work();
        return true;
    } catch (const UserError& e) {
        MessageBox::information(this, e.message());
    } catch (const DbError& e) {
        showReportFailure(this, e.message());
    }
    return false;
}

QDateEdit* ReportWindow::addDate(const QString& objectName, const QString& caption, int row, int column) {
    QDateEdit* edit = makeDateEdit(this, objectName);
    m_fields->addWidget(new QLabel(caption, this), row, column);
    m_fields->addWidget(edit, row, column + 1);
    return edit;
}

LookupField* ReportWindow::addDepot(int row) {
    auto* field = new LookupField(this, QStringLiteral("TDepName"), QStringLiteral("DepGuid"),
                                  catalogue::lookups::depotsByName(db()));
    addField(field, tr("اسم المستودع"), row);
    return field;
}

void ReportWindow::addField(QWidget* field, const QString& caption, int row, int column, int span) {
    m_fields->addWidget(new QLabel(caption, this), row, column);
    m_fields->addWidget(field, row, column + 1, 1, span);
}

void ReportWindow::keepTable(const reports::ReportTable& table) {
    m_table.rows = QList<QStringList>{table.header} + table.rows;
    m_table.numberColumns = table.numberColumns;
}

void ReportWindow::preview(const print::Report& report) { previewReport(m_session, report, m_table, this); }

QPushButton* ReportWindow::button(const QString& objectName, const QString& text) {
    return makeButton(this, objectName, text);
}

void ReportWindow::finish(const QList<QPushButton*>& commands, const QString& exitName, QWidget* body) {
    auto* layout = new QVBoxLayout(this);
    // Two fields side by side (the dates) share the width; a field alone spans both.
    m_fields->setColumnStretch(1, 1);
    m_fields->setColumnStretch(3, 1);
    layout->addLayout(m_fields);
    if (body)
        layout->addWidget(body, 1);
    else
        layout->addStretch();
    layout->addLayout(makeCardFoot(this, commands, exitName));
}

EditGrid* makeReportGrid(QWidget* parent, const QString& objectName, const QStringList& headings,
                         const QList<int>& hiddenColumns) {
    QList<GridColumn> columns;
    for (int c = 0; c < headings.size(); ++c) {
        GridColumn column = hiddenColumns.contains(c) ? GridColumn::hiddenColumn(headings[c])
                                                      : GridColumn::readOnly(headings[c], 100);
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
    model->setRowCount(std::max<int>(1, int(rows.size()) - firstRow));
    for (int r = firstRow; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size() && c < model->columnCount(); ++c) model->setText(r - firstRow, c, rows[r][c]);
}

}  // namespace tavrix::ui
