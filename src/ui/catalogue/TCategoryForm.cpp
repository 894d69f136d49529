/*
 * Category card: passes NumberNameCard the category window's control names and captions and the
 * category kind of numbered card, adding no behaviour of its own.
 */
#include "ui/catalogue/TCategoryForm.h"

namespace tavrix::ui {

TCategoryForm::TCategoryForm(Session& session, const WindowModes&, QWidget* parent)
    : NumberNameCard(session,
                     {"TCategoryForm", tr("بطاقة صنف"), "TNum", "TCNo", "TCName", "TCNotes",
                      tr("رقم الصنف"), tr("اسم الصنف"), "New", "SaveB", "ExitB"},
                     catalogue::categoryCards(), parent) {}

}  // namespace tavrix::ui
