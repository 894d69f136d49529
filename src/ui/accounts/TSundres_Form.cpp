/*
 * Edits the list of sundry expense kinds in a grid. load() fills the name column and a hidden guid
 * column from the store and numbers the rows. save() sends every grid row to the store as one
 * list, blank rows included, then shows a notice and reloads, so the grid reflects what was stored
 * rather than what was typed.
 */
#include "ui/accounts/TSundres_Form.h"

#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

#include "accounts/SundryStore.h"
#include "core/Session.h"
#include "ui/accounts/SundryGrids.h"
#include "ui/catalogue/CardParts.h"
#include "ui/widgets/DoneNotice.h"
#include "ui/widgets/EditGrid.h"

namespace tavrix::ui {

TSundres_Form::TSundres_Form(Session& session, const WindowModes&, QWidget* parent)
    : QDialog(parent), m_session(session) {
    setObjectName(QStringLiteral("TSundres_Form"));
    setWindowTitle(tr("نثريات"));
    setLayoutDirection(Qt::RightToLeft);
    resize(420, 480);

    m_grid = new EditGrid({GridColumn::readOnly(QString(), 50), GridColumn::text(tr("اسم النثرية"), 300),
                           GridColumn::hiddenColumn(QStringLiteral("Guid"))},
                          kRows, this, QStringLiteral("STRGLab"));
    m_grid->horizontalHeader()->setMinimumSectionSize(40);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setEnterMove(kName, kName, true);
    styleSundryGrid(m_grid);

    auto* saveButton = makeButton(this, QStringLiteral("AddBut"), tr("حفظ"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(makeCardFoot(this, {saveButton}, QStringLiteral("TeButton3")));
    connect(saveButton, &QPushButton::clicked, this, &TSundres_Form::save);
    load();
}

void TSundres_Form::load() {
    GridModel* model = m_grid->gridModel();
    model->clearAll();
    // The grid is sized to kRows before the query, so a failed read still leaves an empty grid of
    // the minimum size.
    model->setRowCount(kRows);
    runCommand(this, [&] {
        const QList<SundryKind> kinds = SundryStore(*m_session.db).kinds();
        // For example, 120 stored kinds give 120 + kSpareSundryRows rows, while 10 kinds leave the
        // grid at 99.
        model->setRowCount(std::max<int>(kRows, int(kinds.size()) + kSpareSundryRows));
        for (int r = 0; r < kinds.size(); ++r) {
            model->setText(r, kName, kinds[r].name);
            model->setText(r, kGuid, kinds[r].guid.text());
        }
        numberSundryRows(model, kNumber, [&](int r) {
            // Stored kinds show their own snum. Rows past them are numbered by position, so row
            // index 50 shows 51.
            return r < kinds.size() ? kinds[r].snum : r + 1;
        });
    });
    m_grid->goTo(0, kName);
}

bool TSundres_Form::save() {
    const GridModel* model = m_grid->gridModel();
    QList<SundryKind> rows;
    for (int r = 0; r < model->rowCount(); ++r)
        rows << SundryKind{Guid::fromText(model->text(r, kGuid)), 0, model->text(r, kName)};
    const User user = m_session.user.value_or(User{});
    // On failure this returns before the notice and the reload, so the user's edits stay in the
    // grid to correct.
    if (!runCommand(this, [&] { SundryStore(*m_session.db).saveKinds(rows, user); })) return false;
    DoneNotice::show(this);
    load();
    return true;
}

}  // namespace tavrix::ui
