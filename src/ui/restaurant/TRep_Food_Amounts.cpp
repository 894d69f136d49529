#include "ui/restaurant/TRep_Food_Amounts.h"

#include "catalogue/Lookups.h"
#include "core/Session.h"
#include "restaurant/FoodReports.h"
#include "ui/catalogue/CardParts.h"
#include "ui/print/ReportPreview.h"
#include "ui/widgets/DateEdit.h"
#include "ui/widgets/LookupField.h"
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
QString tr(const char* text) { return QCoreApplication::translate("TRep_Food_Amounts", text); }
}  // namespace

TRep_Food_Amounts::TRep_Food_Amounts(Session& session, const WindowModes&, QWidget* parent)
    : QDialog(parent), m_session(session) {
    setObjectName(QStringLiteral("TRep_Food_Amounts"));
    setWindowTitle(tr("المبيعات بين تاريخين"));
    setLayoutDirection(Qt::RightToLeft);
    setModal(true);

    m_from = makeDateEdit(this, QStringLiteral("FromD"));
    m_to = makeDateEdit(this, QStringLiteral("ToD"));
    auto* fields = new QGridLayout;
    int row = 0;
    m_material = new LookupField(this, QStringLiteral("MatName"), QStringLiteral("MatGuid"),
                                 catalogue::lookups::materialsByCode(*session.db));
    m_material->setMinimumWidth(280);
    fields->addWidget(new QLabel(tr("اسم المادة"), this), row, 0);
    fields->addWidget(m_material, row, 1, 1, 3);
    ++row;
    fields->addWidget(new QLabel(tr("من تاريخ"), this), row, 0);
    fields->addWidget(m_from, row, 1);
    fields->addWidget(new QLabel(tr("الى تاريخ"), this), row, 2);
    fields->addWidget(m_to, row, 3);

    QPushButton* print = makeButton(this, QStringLiteral("TeButton1"), tr("طباعة"));
    connect(print, &QPushButton::clicked, this, &TRep_Food_Amounts::TeButton1Click);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(makeCardFoot(this, {print}, QStringLiteral("TeButton2")));
    resize(560, 170);
}

void TRep_Food_Amounts::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) clear();
}

void TRep_Food_Amounts::clear() {
    m_material->clearChoice();
    m_material->clear();
    m_from->setDate(QDate::currentDate());
    m_to->setDate(QDate::currentDate());
}

void TRep_Food_Amounts::TeButton1Click() {
    FoodAmountsData data;
    if (!runCommand(this, [&] { data = foodAmounts(*m_session.db, m_from->date(), m_to->date(), m_material->guid()); }))
        return;
    if (data.rows.isEmpty()) {
        MessageBox::information(this, food_report_text::noResults());
        return;
    }
    previewReport(m_session, foodAmountsPrint(data), this);
}

}  // namespace tavrix::ui
