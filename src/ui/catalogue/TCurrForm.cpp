/*
 * Currency editor on a grid of a fixed 99 rows: a row number, a name, a rate and a hidden key
 * column. reload clears the grid and fills it from CurrencyStore::list in list order. save sends
 * all 99 rows back numbered 1 to 99, empty rows included, and reloads on success so the grid shows
 * what the store now holds.
 */
#include "ui/catalogue/TCurrForm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

#include "catalogue/DepotsCurrencies.h"
#include "core/Session.h"
#include "ui/catalogue/CardParts.h"
#include "ui/widgets/DoneNotice.h"
#include "ui/widgets/EditGrid.h"

namespace tavrix::ui {

namespace {

// Grid column order. kGuid is the hidden key column, which carries each row's key between reload
// and save.
enum Column { kRow, kName, kRate, kGuid };
// Fixed row count. reload keeps at most this many currencies, and save always sends exactly this
// many rows.
constexpr int kRows = 99;

}  // namespace

TCurrForm::TCurrForm(Session& session, const WindowModes&, QWidget* parent)
    : QDialog(parent), m_session(session) {
    setObjectName(QStringLiteral("TCurrForm"));
    setWindowTitle(tr("العملة"));
    setLayoutDirection(Qt::RightToLeft);
    resize(480, 420);
    m_grid = new EditGrid(
        {GridColumn::readOnly(QString(), 40), GridColumn::text(tr("العملة"), 220),
         GridColumn::number(tr("القيمة"), 140), GridColumn::hiddenColumn(QStringLiteral("guid"))},
        kRows, this, QStringLiteral("STRGuidCurr"));
    GridModel* model = m_grid->gridModel();
    model->setRowNumbers(true);
    // Row 0 of the design is the header: the first currency stands on an odd row.
    model->setRowColors(Qt::white, palette().color(QPalette::Window), 1);
    m_grid->horizontalHeader()->setStretchLastSection(false);
    m_grid->horizontalHeader()->setSectionResizeMode(kName, QHeaderView::Stretch);
    // Enter alternates between the name and rate columns of a row.
    m_grid->setEnterMove(kName, kRate, false);
    m_grid->setEnterMove(kRate, kName, true);

    auto* saveButton = makeButton(this, QStringLiteral("BSave"), tr("حفظ"));
    connect(saveButton, &QPushButton::clicked, this, &TCurrForm::save);
    auto* buttons = makeCardFoot(this, {saveButton}, QStringLiteral("TeButton2"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    reload();
}

void TCurrForm::reload() {
    GridModel* model = m_grid->gridModel();
    // The grid is cleared before the read, so a failed read leaves it empty rather than showing
    // old rows.
    model->clearAll();
    runCommand(this, [&] {
        int next = 0;
        for (const catalogue::CurrencyRow& row : catalogue::CurrencyStore(*m_session.db).list()) {
            // Rows in the order of their numbers, from the first row on.
            if (next >= kRows) break;
            model->setText(next, kName, row.name);
            model->setText(next, kRate, row.rate);
            model->setText(next, kGuid, row.guid.text());
            ++next;
        }
    });
    // Focus goes to the first name cell whether or not any rows were loaded.
    m_grid->goTo(0, kName);
}

void TCurrForm::save() {
    const GridModel* model = m_grid->gridModel();
    QList<catalogue::CurrencyRow> rows;
    for (int r = 0; r < kRows; ++r)
        rows << catalogue::CurrencyRow{r + 1, model->text(r, kName), model->text(r, kRate),
                                       Guid::fromText(model->text(r, kGuid))};
    if (!runCommand(this, [&] { catalogue::CurrencyStore(*m_session.db).save(rows); })) return;
    DoneNotice::show(this);
    reload();
}

}  // namespace tavrix::ui
