#include "ui/restaurant/TRep_Bill_Food.h"

#include "core/Session.h"
#include "restaurant/FoodReports.h"
#include "ui/catalogue/CardParts.h"
#include "ui/print/ReportPreview.h"
#include "ui/widgets/DateEdit.h"
#include "ui/widgets/MessageBox.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace tavrix::ui {

using namespace tavrix::restaurant;

namespace {
QString tr(const char* text) { return QCoreApplication::translate("TRep_Bill_Food", text); }
}  // namespace

TRep_Bill_Food::TRep_Bill_Food(Session& session, const WindowModes&, QWidget* parent)
    : QDialog(parent), m_session(session) {
    setObjectName(QStringLiteral("TRep_Bill_Food"));
    setWindowTitle(tr("استعراض الفواتير"));
    setLayoutDirection(Qt::RightToLeft);
    setModal(true);

    m_from = makeDateEdit(this, QStringLiteral("FromD"));
    m_to = makeDateEdit(this, QStringLiteral("ToD"));
    auto* fields = new QGridLayout;
    int row = 0;
    fields->addWidget(new QLabel(tr("من تاريخ"), this), row, 0);
    fields->addWidget(m_from, row, 1);
    fields->addWidget(new QLabel(tr("الى تاريخ"), this), row, 2);
    fields->addWidget(m_to, row, 3);

    QPushButton* print = makeButton(this, QStringLiteral("TeButton1"), tr("طباعة"));
    connect(print, &QPushButton::clicked, this, &TRep_Bill_Food::TeButton1Click);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(makeCardFoot(this, {print}, QStringLiteral("TeButton2")));
    resize(560, 130);
}

void TRep_Bill_Food::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) clear();
}

void TRep_Bill_Food::clear() {
    m_from->setDate(QDate::currentDate());
    m_to->setDate(QDate::currentDate());
}

void TRep_Bill_Food::TeButton1Click() {
    FoodBillsData data;
    if (!runCommand(this, [&] { data = foodBillsReport(*m_session.db, m_from->date(), m_to->date()); })) return;
    if (data.bills.isEmpty()) {
        MessageBox::information(this, food_report_text::noBills());
        return;
    }
    previewReport(m_session, foodBillsPrint(data), this);
}

}  // namespace tavrix::ui
