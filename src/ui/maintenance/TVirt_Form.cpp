/*
 * Builds a dialog that lists a fault's default parts and works in two grids. Each grid has kRows
 * rows, row 0 is hidden, and each data row has a check box. The constructor reads the
 * FaultDefaultSet once into m_set and writes entry i into grid row i + 1. tickedParts and
 * tickedWorks walk the same index range and return the m_set entries whose rows are checked, so
 * the grids and m_set must stay in the same order. At most kRows - 1 = 49 entries of each kind are
 * shown or returned.
 */
#include "ui/maintenance/TVirt_Form.h"

#include "core/Session.h"
#include "ui/catalogue/CardParts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tavrix::ui {

namespace {

// The cell is enabled and selectable but not editable. The table takes ownership of the new item.
void setCell(QTableWidget* t, int row, int column, const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    t->setItem(row, column, item);
}

// A row counts as ticked only when its check item exists and is fully checked. Row 0 never gets a
// check item, so it always reads as not ticked.
bool ticked(const QTableWidget* t, int row) {
    const QTableWidgetItem* check = t->item(row, TVirt_Form::kCheck);
    return check && check->checkState() == Qt::Checked;
}

}  // namespace

TVirt_Form::TVirt_Form(Session& session, const Guid& fault, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TVirt_Form"));
    setWindowTitle(tr("افتراضي القطع والاعمال"));
    setLayoutDirection(Qt::RightToLeft);
    // Each grid shows the name in kName and keeps the material or work key in the hidden kKey
    // column and the entry's own guid in the hidden kGuid column.
    m_parts = makeGrid(QStringLiteral("StrMat"), tr("اسم القطعة"), QStringLiteral("matguid"));
    m_works = makeGrid(QStringLiteral("StrWork"), tr("العمل المنجز"), QStringLiteral("workguid"));
    // Without a fault both grids stay empty.
    if (!fault.isNone()) runCommand(this, [&] { m_set = FaultDefaults(*session.db).read(fault); });
    // Entry i goes to row i + 1 because row 0 is the hidden heading row. With 60 parts, only the
    // first 49 fill rows 1 to 49 and the rest are neither shown nor returned.
    for (int i = 0; i < m_set.parts.size() && i < kRows - 1; ++i) {
        const DefaultPart& p = m_set.parts[i];
        setCell(m_parts, i + 1, kName, p.name);
        setCell(m_parts, i + 1, kKey, p.material.text());
        setCell(m_parts, i + 1, kGuid, p.guid.text());
    }
    for (int i = 0; i < m_set.works.size() && i < kRows - 1; ++i) {
        const DefaultWork& w = m_set.works[i];
        setCell(m_works, i + 1, kName, w.name);
        setCell(m_works, i + 1, kKey, w.work.text());
        setCell(m_works, i + 1, kGuid, w.guid.text());
    }

    // Each grid sits under a bold caption in its own column, and both columns stretch equally.
    auto* grids = new QHBoxLayout;
    auto box = [&](const QString& caption, QTableWidget* grid) {
        auto* v = new QVBoxLayout;
        auto* l = new QLabel(caption, this);
        l->setStyleSheet(QStringLiteral("font-weight: bold;"));
        v->addWidget(l);
        v->addWidget(grid, 1);
        grids->addLayout(v, 1);
    };
    box(tr("افتراضي قطع التبديل"), m_parts);
    box(tr("افتراضي الاعمال "), m_works);
    // Accepting closes the dialog with QDialog::Accepted; the ticked rows can still be read from
    // the object afterwards.
    QPushButton* ok = makeButton(this, QStringLiteral("TeButton2"), tr("موافق"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grids, 1);
    layout->addLayout(makeCardFoot(this, {ok}, QStringLiteral("TeButton1")));
    resize(820, 520);
}

// Builds a kRows by 5 table with row numbers 1 to 49 in kRow, a checkable "نعم" item in kCheck,
// the key and guid columns hidden and the name column stretching. Edit triggers are off, so
// ticking is the only change the user can make.
QTableWidget* TVirt_Form::makeGrid(const QString& name, const QString& nameHeading, const QString& keyHeading) {
    auto* t = new QTableWidget(kRows, 5, this);
    t->setObjectName(name);
    // Row 0 is the heading row of the design; the table's own header shows it.
    t->setHorizontalHeaderLabels({QString(), nameHeading, keyHeading, QStringLiteral("guid"), QStringLiteral("Check")});
    t->verticalHeader()->hide();
    t->setColumnHidden(kKey, true);
    t->setColumnHidden(kGuid, true);
    // Row 0 gets neither a number nor a check item from the loop below.
    t->setRowHidden(0, true);
    t->horizontalHeader()->setMinimumSectionSize(30);
    t->setColumnWidth(kRow, 40);
    t->setColumnWidth(kCheck, 70);
    t->horizontalHeader()->setSectionResizeMode(kName, QHeaderView::Stretch);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int r = 1; r < kRows; ++r) {
        setCell(t, r, kRow, QString::number(r));
        auto* check = new QTableWidgetItem(tr("نعم"));
        check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        check->setCheckState(Qt::Unchecked);
        t->setItem(r, kCheck, check);
    }
    return t;
}

// Uses the same bound as the constructor, so index i always matches grid row i + 1. The result
// keeps grid order, and a ticked row with no entry behind it is never read.
QList<DefaultPart> TVirt_Form::tickedParts() const {
    QList<DefaultPart> list;
    for (int i = 0; i < m_set.parts.size() && i < kRows - 1; ++i)
        if (ticked(m_parts, i + 1)) list << m_set.parts[i];
    return list;
}

QList<DefaultWork> TVirt_Form::tickedWorks() const {
    QList<DefaultWork> list;
    for (int i = 0; i < m_set.works.size() && i < kRows - 1; ++i)
        if (ticked(m_works, i + 1)) list << m_set.works[i];
    return list;
}

}  // namespace tavrix::ui
