/*
 * A report window that takes a period, fetches the period's food bills through foodBillsReport and
 * previews them. A period with no bills shows a message instead of an empty preview. Each show
 * made by the application resets the period.
 */
#include "ui/restaurant/TRep_Bill_Food.h"

#include "restaurant/FoodReports.h"
#include "ui/catalogue/CardParts.h"
#include "ui/widgets/MessageBox.h"

#include <QDateEdit>
#include <QPushButton>
#include <QShowEvent>

namespace tavrix::ui {

using namespace tavrix::restaurant;

TRep_Bill_Food::TRep_Bill_Food(Session& session, const WindowModes&, QWidget* parent)
    : ReportWindow(session, QStringLiteral("TRep_Bill_Food"), tr("استعراض الفواتير"), parent) {
    setModal(true);
    addPeriod(0);
    QPushButton* print = button(QStringLiteral("TeButton1"), tr("طباعة"));
    connect(print, &QPushButton::clicked, this, &TRep_Bill_Food::TeButton1Click);
    setStretchColumns({});
    finish({print}, QStringLiteral("TeButton2"));
    resize(560, 130);
}

void TRep_Bill_Food::showEvent(QShowEvent* event) {
    ReportWindow::showEvent(event);
    if (!event->spontaneous()) clear();
}

void TRep_Bill_Food::clear() { resetPeriod(); }

void TRep_Bill_Food::TeButton1Click() {
    FoodBillsData data;
    // If the fetch fails, runCommand returns false and nothing is previewed.
    if (!runCommand(this, [&] { data = foodBillsReport(db(), m_from->date(), m_to->date()); })) return;
    if (data.bills.isEmpty()) {
        MessageBox::information(this, food_report_text::noBills());
        return;
    }
    preview(foodBillsPrint(data));
}

}  // namespace tavrix::ui
