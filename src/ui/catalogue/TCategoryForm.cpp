#include "ui/catalogue/TCategoryForm.h"

namespace tavrix::ui {

TCategoryForm::TCategoryForm(Session& session, const WindowModes&, QWidget* parent)
    : NumberNameCardOf(session,
                       {"TCategoryForm", tr("بطاقة صنف"), "TNum", "TCNo", "TCName", "TCNotes",
                        tr("رقم الصنف"), tr("اسم الصنف"), "New", "SaveB", "ExitB"},
                       parent) {
    newCard();
}

}  // namespace tavrix::ui
