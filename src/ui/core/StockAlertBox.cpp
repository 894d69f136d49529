#include "ui/core/StockAlertBox.h"

#include "core/DbError.h"
#include "trading/StockAlerts.h"
#include "ui/widgets/MessageBox.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrix::ui {

// Builds the caption bar (title, refresh, close) above the grid. The box starts hidden, so it
// reads nothing from the database until it is first shown.
StockAlertBox::StockAlertBox(Database& db, QWidget* parent) : FloatingBox(parent), m_db(db) {
    setObjectName(QStringLiteral("Alert"));

    auto* title = new QLabel(QStringLiteral("Alerting"), this);
    title->setObjectName(QStringLiteral("AlertCaption"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("tefxSpeedButton4"));
    close->setText(QStringLiteral("X"));
    close->setToolTip(tr("اخفاء"));
    auto* refresh = new QToolButton(this);
    refresh->setObjectName(QStringLiteral("tefxSpeedButton5"));
    refresh->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    refresh->setToolTip(tr("تحديث"));
    auto* top = new QHBoxLayout;
    top->addWidget(title);
    top->addStretch();
    top->addWidget(refresh);
    top->addWidget(close);

    // The grid starts with one row; it always keeps one trailing empty row, even after a failed
    // read.
    m_grid = new QTableWidget(1, 3, this);
    m_grid->setObjectName(QStringLiteral("STRAlert"));
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->setColumnHidden(2, true);
    // The Arabic font is tall, which makes Qt's default smallest column too wide.
    m_grid->horizontalHeader()->setMinimumSectionSize(24);
    // Column 0 has a fixed width, column 1 stretches, and column 2 is hidden, so the alert text
    // takes all the remaining width.
    m_grid->setColumnWidth(0, 40);
    m_grid->horizontalHeader()->setStretchLastSection(false);
    m_grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setAlternatingRowColors(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->addLayout(top);
    layout->addWidget(m_grid);

    connect(close, &QToolButton::clicked, this, &QWidget::hide);
    connect(refresh, &QToolButton::clicked, this, &StockAlertBox::refresh);
    hide();
}

void StockAlertBox::toggle() {
    if (isVisible()) {
        hide();
        return;
    }
    show();
    // The box is raised above its sibling widgets and refreshed only after it is shown, so each
    // opening lists current alerts.
    raise();
    refresh();
}

void StockAlertBox::refresh() {
    // clearContents drops the items but keeps the rows; cutting back to one row means a failed
    // read leaves an empty box instead of stale alerts.
    m_grid->clearContents();
    m_grid->setRowCount(1);
    QList<StockAlert> alerts;
    try {
        alerts = StockAlerts(m_db).list();
    } catch (const DbError& e) {
        MessageBox::error(this, e.message());
        return;
    }
    // One row more than there are alerts: with 3 alerts the grid has 4 rows, rows 0 to 2 are
    // numbered 1 to 3, and row 3 stays empty.
    m_grid->setRowCount(int(alerts.size()) + 1);
    for (int row = 0; row < alerts.size(); ++row) {
        const StockAlert& a = alerts[row];
        auto* number = new QTableWidgetItem(QString::number(row + 1));
        number->setTextAlignment(Qt::AlignCenter);
        m_grid->setItem(row, 0, number);
        m_grid->setItem(row, 1, new QTableWidgetItem(a.text));
        m_grid->setItem(row, 2, new QTableWidgetItem(a.material.text()));
    }
}

}  // namespace tavrix::ui
