/*
 * A report window that takes a period and a material, fetches the quantities sold through
 * foodAmounts and previews them. With no rows it shows a message instead of a preview. Each show
 * made by the application clears the material and resets the period.
 */
#include "ui/restaurant/TRep_Food_Amounts.h"

#include "restaurant/FoodReports.h"
#include "ui/catalogue/CardParts.h"
#include "ui/widgets/LookupField.h"
#include "ui/widgets/MessageBox.h"

#include <QDateEdit>
#include <QPushButton>
#include <QShowEvent>

namespace tavrix::ui {

using namespace tavrix::restaurant;

TRep_Food_Amounts::TRep_Food_Amounts(Session& session, const WindowModes&, QWidget* parent)
    : ReportWindow(session, QStringLiteral("TRep_Food_Amounts"), tr("المبيعات بين تاريخين"), parent) {
    setModal(true);
    addPeriod(1);
    m_material = addMaterial(0);
    m_material->setMinimumWidth(280);
    QPushButton* print = button(QStringLiteral("TeButton1"), tr("طباعة"));
    connect(print, &QPushButton::clicked, this, &TRep_Food_Amounts::TeButton1Click);
    setStretchColumns({});
    finish({print}, QStringLiteral("TeButton2"));
    resize(560, 170);
}

void TRep_Food_Amounts::showEvent(QShowEvent* event) {
    ReportWindow::showEvent(event);
    if (!event->spontaneous()) clear();
}

void TRep_Food_Amounts::clear() {
    // Both the chosen material and the field's text are cleared.
    m_material->clearChoice();
    m_material->clear();
    resetPeriod();
}

void TRep_Food_Amounts::TeButton1Click() {
    FoodAmountsData data;
    // The material field's guid is passed as it stands, including when no material is chosen.
    if (!runCommand(this, [&] { data = foodAmounts(db(), m_from->date(), m_to->date(), m_material->guid()); }))
        return;
    if (data.rows.isEmpty()) {
        MessageBox::information(this, food_report_text::noResults());
        return;
    }
    preview(foodAmountsPrint(data));
}

}  // namespace tavrix::ui
