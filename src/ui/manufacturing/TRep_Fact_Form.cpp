#include "ui/manufacturing/TRep_Fact_Form.h"

#include "catalogue/Lookups.h"
#include "core/Session.h"
#include "manufacturing/ConversionReport.h"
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

using namespace tavrix::manufacturing;

namespace {
QString tr(const char* text) { return QCoreApplication::translate("TRep_Fact_Form", text); }
}  // namespace

TRep_Fact_Form::TRep_Fact_Form(Session& session, const WindowModes&, QWidget* parent)
    : QDialog(parent), m_session(session) {
    setObjectName(QStringLiteral("TRep_Fact_Form"));
    setWindowTitle(tr("تقرير عمليات التصنيع"));
    setLayoutDirection(Qt::RightToLeft);
    setModal(true);

    m_material = new LookupField(this, QStringLiteral("MatName"), QStringLiteral("MatGuid"),
                                 catalogue::lookups::materialsByCode(*session.db));
    m_material->setMinimumWidth(280);
    m_from = makeDateEdit(this, QStringLiteral("FromD"));
    m_to = makeDateEdit(this, QStringLiteral("ToD"));
    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(tr("اسم المادة"), this), 0, 0);
    fields->addWidget(m_material, 0, 1, 1, 3);
    fields->addWidget(new QLabel(tr("من تاريخ"), this), 1, 0);
    fields->addWidget(m_from, 1, 1);
    fields->addWidget(new QLabel(tr("الى تاريخ"), this), 1, 2);
    fields->addWidget(m_to, 1, 3);

    QPushButton* print = makeButton(this, QStringLiteral("TeButton1"), tr("طباعة"));
    connect(print, &QPushButton::clicked, this, &TRep_Fact_Form::TeButton1Click);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(makeCardFoot(this, {print}, QStringLiteral("TeButton2")));
    resize(560, 170);
}

void TRep_Fact_Form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) clear();
}

void TRep_Fact_Form::clear() {
    m_material->clearChoice();
    m_material->clear();
    m_from->setDate(QDate::currentDate());
    m_to->setDate(QDate::currentDate());
}

void TRep_Fact_Form::TeButton1Click() {
    ConversionReportData data;
    if (!runCommand(this, [&] {
            data = conversionReport(*m_session.db, m_from->date(), m_to->date(), m_material->guid());
        }))
        return;
    if (data.rows.isEmpty()) {
        MessageBox::shortMessage(this, noConversionsMessage());
        return;
    }
    previewReport(m_session, conversionPrint(data), this);
}

}  // namespace tavrix::ui
