/*
 * A report dialog built on ReportWindow, with a material lookup on row 0 and a period on row 1.
 * Its print button runs conversionReport for the period and the chosen material, then previews the
 * printout. A failed query returns early through runCommand. An empty result gives a short message
 * instead of an empty preview.
 */
#include "ui/manufacturing/TRep_Fact_Form.h"

#include "manufacturing/ConversionReport.h"
#include "ui/catalogue/CardParts.h"
#include "ui/widgets/LookupField.h"
#include "ui/widgets/MessageBox.h"

#include <QDateEdit>
#include <QPushButton>
#include <QShowEvent>

namespace tavrix::ui {

using namespace tavrix::manufacturing;

TRep_Fact_Form::TRep_Fact_Form(Session& session, const WindowModes&, QWidget* parent)
    : ReportWindow(session, QStringLiteral("TRep_Fact_Form"), tr("تقرير عمليات التصنيع"), parent) {
    setModal(true);
    m_material = addMaterial(0);
    m_material->setMinimumWidth(280);
    addPeriod(1);
    QPushButton* print = button(QStringLiteral("TeButton1"), tr("طباعة"));
    connect(print, &QPushButton::clicked, this, &TRep_Fact_Form::TeButton1Click);
    setStretchColumns({});
    finish({print}, QStringLiteral("TeButton2"));
    resize(560, 170);
}

void TRep_Fact_Form::showEvent(QShowEvent* event) {
    ReportWindow::showEvent(event);
    // Only programmatic shows reset the material and the period; a spontaneous show keeps them.
    if (!event->spontaneous()) clear();
}

void TRep_Fact_Form::clear() {
    m_material->clearChoice();
    m_material->clear();
    resetPeriod();
}

void TRep_Fact_Form::TeButton1Click() {
    ConversionReportData data;
    // runCommand returns false when the lambda fails, so nothing is previewed and data is never
    // used.
    if (!runCommand(this, [&] { data = conversionReport(db(), m_from->date(), m_to->date(), m_material->guid()); }))
        return;
    // With no rows, the user gets a short message and no preview is built.
    if (data.rows.isEmpty()) {
        MessageBox::shortMessage(this, noConversionsMessage());
        return;
    }
    preview(conversionPrint(data));
}

}  // namespace tavrix::ui
