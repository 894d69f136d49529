/*
 * Lists the purchase, retail and half-wholesale prices of the materials matching two text filters,
 * and opens a material card for a double-clicked row. Every edit in either filter box calls
 * search, which replaces m_rows with catalogue::searchMaterialPrices and rewrites the grid from
 * it. openRow reads m_rows by grid row, so the grid's rows must stay in m_rows order. The
 * constructor runs one search so the grid is filled when the window opens.
 */
#include "ui/catalogue/TSearch_Category_Form.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/Numbers.h"
#include "core/Session.h"
#include "ui/catalogue/CardParts.h"
#include "ui/catalogue/TMatForm.h"
#include "ui/widgets/EditGrid.h"

namespace tavrix::ui {

namespace {

// The hidden key column comes after the three named columns and the nine price columns: 3 + 9 =
// 12.
constexpr int kGuidColumn = 12;

// Column 0 is left for the model's row numbers, 1 holds the category and 2 the material. Columns 3
// to 11 hold the prices in groups of three per unit: purchase, retail, half-wholesale.
QList<GridColumn> resultColumns() {
    QList<GridColumn> columns{GridColumn::readOnly(QString(), 36),
                              GridColumn::readOnly(QObject::tr("الصنف"), 110),
                              GridColumn::readOnly(QObject::tr("المادة"), 190)};
    const QStringList prices{
        QObject::tr("شراء 1"), QObject::tr("مفرق 1"), QObject::tr("نصف الجملة 1"),
        QObject::tr("شراء 2"), QObject::tr("مفرق 2"), QObject::tr("نصف الجملة 2"),
        QObject::tr("شراء 3"), QObject::tr("مفرق 3"), QObject::tr("نصف الجملة 3")};
    for (int i = 0; i < prices.size(); ++i) {
        // Every third price (i % 3 == 2) is a half-wholesale column with a longer title, so it
        // gets 96 pixels instead of 66.
        GridColumn c = GridColumn::readOnly(prices[i], i % 3 == 2 ? 96 : 66);
        c.leftToRight = true;
        columns << c;
    }
    columns << GridColumn::hiddenColumn(QStringLiteral("guid"));
    return columns;
}

}  // namespace

TSearch_Category_Form::TSearch_Category_Form(Session& session, const WindowModes&, QWidget* parent)
    : QDialog(parent), m_session(session) {
    setObjectName(QStringLiteral("TSearch_Category_Form"));
    setWindowTitle(tr("بحث حسب الاصناف والمواد"));
    setLayoutDirection(Qt::RightToLeft);
    resize(1140, 560);

    m_category = makeTextEdit(this, QStringLiteral("TCategory"));
    m_material = makeTextEdit(this, QStringLiteral("TMat"));
    connect(m_category, &QLineEdit::textChanged, this, &TSearch_Category_Form::search);
    connect(m_material, &QLineEdit::textChanged, this, &TSearch_Category_Form::search);
    auto* fields = new QGridLayout;
    fields->addWidget(makeLabel(this, tr("حسب الصنف")), 0, 0);
    fields->addWidget(m_category, 0, 1);
    fields->addWidget(makeLabel(this, tr("حسب المادة")), 0, 2);
    fields->addWidget(m_material, 0, 3);

    auto* box = new QGroupBox(tr("نتائج البحث"), this);
    m_grid = new EditGrid(resultColumns(), 1, box, QStringLiteral("STRMat"));
    m_grid->gridModel()->setRowNumbers(true);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The material column stretches instead of the last one, so the hidden key column does not
    // take up the spare width.
    m_grid->horizontalHeader()->setStretchLastSection(false);
    m_grid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    connect(m_grid, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { openRow(index.row()); });
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->addWidget(m_grid);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(box, 1);
    search();
}

void TSearch_Category_Form::search() {
    // The query result lands in m_rows, which openRow later reads.
    runCommand(this, [&] {
        m_rows =
            catalogue::searchMaterialPrices(*m_session.db, m_category->text(), m_material->text());
    });
    GridModel* model = m_grid->gridModel();
    model->setRowCount(0);
    // With no result m_rows is empty: the loop below writes nothing and the one row stays blank.
    model->setRowCount(std::max<int>(1, int(m_rows.size())));  // no result: one empty row
    for (int r = 0; r < m_rows.size(); ++r) {
        const catalogue::MaterialPriceRow& row = m_rows[r];
        model->setText(r, 1, row.category);
        model->setText(r, 2, row.material);
        for (int unit = 0; unit < 3; ++unit) {
            // Unit u's prices go to columns 3 + 3u, 4 + 3u and 5 + 3u. For example, unit 2's
            // retail price lands in column 4 + 6 = 10.
            model->setText(r, 3 + unit * 3, formatNumber(row.purchase[unit]));
            model->setText(r, 4 + unit * 3, formatNumber(row.retail[unit]));
            model->setText(r, 5 + unit * 3, formatNumber(row.halfWholesale[unit]));
        }
        model->setText(r, kGuidColumn, row.guid.text());
    }
}

void TSearch_Category_Form::openRow(int row) {
    // This covers -1 and the blank placeholder row shown when the search finds nothing, since
    // neither has an entry in m_rows.
    if (row < 0 || row >= m_rows.size()) return;
    MatFormOpening opening;
    // The card opens in Show mode for the row's material number and key, and blocks until it is
    // closed.
    opening.mode = MatFormMode::Show;
    opening.materialNumber = m_rows[row].number;
    opening.material = m_rows[row].guid;
    TMatForm card(m_session, opening, this);
    card.exec();
}

}  // namespace tavrix::ui
