/*
 * Shows several lookup rows in a read-only grid and returns the one the user picks. setRows copies
 * the rows, capped at kLookupLimit, into the grid and m_rows, so a grid row index is also an index
 * into m_rows. Enter, a double click or the OK button lead to chooseSelected, which records the
 * row and, if a handler is set, lets it decide whether the dialog closes. done empties the grid
 * and rows while keeping m_chosen, so pick can read the choice after exec returns.
 */
#include "ui/widgets/PickList.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Numbers.h"
#include "ui/widgets/EditGrid.h"

namespace tavrix::ui {

namespace {

// Column 0 holds the name (300 px), 1 the hidden key, 2 the number (110 px, left to right), and 3
// up to kColumns - 1 hidden extras.
QList<GridColumn> searchColumns() {
    QList<GridColumn> columns;
    columns << GridColumn::readOnly(QString(), 300);
    columns << GridColumn::hiddenColumn();
    GridColumn number = GridColumn::readOnly(QString(), 110);
    number.leftToRight = true;
    columns << number;
    for (int c = 3; c < TSearchForm::kColumns; ++c) columns << GridColumn::hiddenColumn();
    return columns;
}

QString cellText(const QVariant& v) {
    // Doubles go through formatNumber; every other value uses its own text.
    if (v.typeId() == QMetaType::Double) return formatNumber(v.toDouble());
    return v.toString();
}

}  // namespace

TSearchForm::TSearchForm(QWidget* parent)
    : QDialog(parent),
      m_grid(new EditGrid(searchColumns(), 0, this, QStringLiteral("GridSearch"))) {
    setObjectName(QStringLiteral("TSearchForm"));
    setWindowTitle(tr("بحث"));
    setLayoutDirection(Qt::RightToLeft);
    resize(460, 420);

    m_grid->horizontalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(false);
    // Only the name column stretches with the dialog; the number keeps its width.
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The grid is for choosing only: no cell opens an editor.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setShowGrid(false);
    m_grid->gridModel()->setRowColors(Qt::white, QColor(168, 211, 255));
    m_grid->setEnterAction(-1, [this](int) {
        chooseSelected();
        return false;
    });
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] { chooseSelected(); });

    auto* ok = new QPushButton(tr("موافق"), this);
    ok->setObjectName(QStringLiteral("OkButton"));
    // Neither button becomes the dialog's default, so Enter is not taken away from the grid.
    ok->setAutoDefault(false);
    auto* exit = new QPushButton(tr("خروج"), this);
    exit->setObjectName(QStringLiteral("ExitButton"));
    exit->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, [this] { chooseSelected(); });
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(exit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addLayout(buttons);
}

void TSearchForm::setRows(const QList<catalogue::LookupRow>& rows) {
    // Rows beyond kLookupLimit are dropped, and the grid gets exactly one row per kept entry.
    m_rows = rows.mid(0, catalogue::kLookupLimit);
    GridModel* model = m_grid->gridModel();
    model->clearAll();
    model->setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        const catalogue::LookupRow& row = m_rows[r];
        model->setText(r, 0, row.name);
        model->setText(r, 1, row.guid.text());
        model->setText(r, 2, row.number);
        // Extras are written into columns 3 to 13, so at most 11 are kept; further ones are
        // ignored.
        for (int e = 0; e < row.extra.size() && 3 + e < kColumns; ++e)
            model->setText(r, 3 + e, cellText(row.extra[e]));
    }
    if (!m_rows.isEmpty()) m_grid->goTo(0, 0);
}

void TSearchForm::setChoiceHandler(std::function<bool(const catalogue::LookupRow&)> handler) {
    m_handler = std::move(handler);
}

void TSearchForm::chooseSelected() {
    const int row = m_grid->currentRowIndex();
    // Without a current row, or with one out of range, nothing is chosen and the dialog stays
    // open.
    if (row < 0 || row >= m_rows.size()) return;
    m_chosen = m_rows[row];
    // m_chosen is already set when the handler refuses, so the dialog stays open holding that
    // choice.
    if (m_handler && !m_handler(*m_chosen)) return;  // stays open for another choice
    accept();
}

void TSearchForm::done(int result) {
    QDialog::done(result);
    // Runs for accept and reject alike, after the base class has ended the dialog.
    m_grid->gridModel()->setRowCount(0);
    m_rows.clear();
}

std::optional<catalogue::LookupRow> TSearchForm::pick(QWidget* parent,
                                                      const QList<catalogue::LookupRow>& rows) {
    TSearchForm form(parent);
    form.setRows(rows);
    // Anything other than Accepted, such as Exit or Escape, means no choice.
    if (form.exec() != QDialog::Accepted) return std::nullopt;
    return form.chosen();
}

void TSearchForm::pickEach(QWidget* parent, const QList<catalogue::LookupRow>& rows,
                           std::function<bool(const catalogue::LookupRow&)> onChoice) {
    TSearchForm form(parent);
    form.setRows(rows);
    form.setChoiceHandler(std::move(onChoice));
    // The exec result is ignored; the choices reach the caller only through onChoice.
    form.exec();
}

}  // namespace tavrix::ui
