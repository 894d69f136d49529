/*
 * Fills one column of every grid row with a number computed per row by the caller, and gives a
 * grid a white background without alternating colours.
 */
#include "ui/accounts/SundryGrids.h"

#include "ui/widgets/EditGrid.h"

namespace tavrix::ui {

void numberSundryRows(GridModel* model, int column, const std::function<int(int)>& number) {
    for (int r = 0; r < model->rowCount(); ++r) model->setText(r, column, QString::number(number(r)));
}

void styleSundryGrid(EditGrid* grid) {
    grid->setAlternatingRowColors(false);
    grid->setStyleSheet(QStringLiteral("QTableView { background: white; }"));
}

}  // namespace tavrix::ui
