/*
 * Opens the depot card as a NumberNameCard, passing its object name, title, widget and label names
 * and catalogue::depotCards(); the window modes are not used.
 */
#include "ui/catalogue/TDepotForm.h"

namespace tavrix::ui {

TDepotForm::TDepotForm(Session& session, const WindowModes&, QWidget* parent)
    : NumberNameCard(session,
                     {"TDepotForm", tr("بطاقة مستودع"), "MNum", "TNo", "TName", "TNotes",
                      tr("رقم المستودع"), tr("اسم المستودع"), "TeButton3", "TeButton2",
                      "TeButton1"},
                     catalogue::depotCards(), parent) {}

}  // namespace tavrix::ui
