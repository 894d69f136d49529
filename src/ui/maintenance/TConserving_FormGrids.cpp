// The two line grids of the repair card: entering a part or a work by its name or
// number, the pick list for several matches, and "حذف سطر".
#include "ui/maintenance/TConserving_Form.h"

#include "core/Numbers.h"
#include "core/Session.h"
#include "core/UserError.h"
#include "ui/widgets/EditGrid.h"
#include "ui/widgets/LookupField.h"
#include "ui/widgets/MessageBox.h"
#include "ui/widgets/PickList.h"

#include <QLineEdit>

namespace tavrix::ui {

namespace {

// One entry of a lookup: none, the only one, or the one picked from several (nothing
// when the user left the pick list).
std::optional<catalogue::LookupRow> oneOf(QWidget* parent, const QList<catalogue::LookupRow>& rows, bool* none) {
    *none = rows.isEmpty();
    if (rows.isEmpty()) return std::nullopt;
    if (rows.size() == 1) return rows.first();
    // When the pick list is left, the result is empty with none false, so callers keep the row as
    // typed.
    return TSearchForm::pick(parent, rows);
}

// Clears the columns from `from` to `to`, both ends included.
void clearCells(GridModel* m, int row, int from, int to) {
    for (int c = from; c <= to; ++c) m->setText(row, c, QString());
}

}  // namespace

void TConserving_Form::setupPartGrid() {
    m_parts->setEnterAction(kPartName, [this](int row) {
        enterPart(row);
        return false;
    });
    // Enter goes from count to price and then from price back to the name column. Only the last of
    // these steps passes true.
    m_parts->setEnterMove(kPartCount, kPartPrice, false);
    m_parts->setEnterMove(kPartPrice, kPartName, true);
    // Deleting is offered only on a row with a part name.
    m_parts->addRowMenuItem({tr("حذف سطر"), QStringLiteral("DeletePart"),
                             [this](int row) { return !m_parts->gridModel()->text(row, kPartName).isEmpty(); },
                             [this](int row) { deletePart(row); }});
}

void TConserving_Form::setupWorkGrid() {
    m_works->setEnterAction(kWorkFane, [this](int row) {
        enterTechnician(row);
        return false;
    });
    m_works->setEnterAction(kWorkName, [this](int row) {
        enterWork(row);
        return false;
    });
    m_works->setEnterMove(kWorkWage, kWorkNotes, false);
    m_works->setEnterMove(kWorkNotes, kWorkFane, true);
    // On the works grid, deleting is offered when either the technician or the work name is typed.
    m_works->addRowMenuItem({tr("حذف سطر"), QStringLiteral("DeleteWork"),
                             [this](int row) {
                                 const GridModel* m = m_works->gridModel();
                                 return !m->text(row, kWorkFane).isEmpty() || !m->text(row, kWorkName).isEmpty();
                             },
                             [this](int row) { deleteWork(row); }});
}

void TConserving_Form::enterPart(int row) {
    GridModel* m = m_parts->gridModel();
    const Guid category = m_partsCategory->guid();
    // Parts are looked up only within the chosen parts category, so nothing is looked up without
    // one.
    if (category.isNone()) {
        MessageBox::information(this, tr("ادخل صنف القطع"));
        return;
    }
    // The count is set before the lookup, so a row whose pick list was left keeps the typed name
    // with a count of 1.
    m->setText(row, kPartCount, QStringLiteral("1"));
    bool none = false;
    const auto found = oneOf(this, card_lookups::parts(*m_session.db, [category] { return category; })(
                                       m->text(row, kPartName).trimmed()),
                             &none);
    if (none) {
        // No match clears the whole row, including the count just set and any saved-line guid.
        clearCells(m, row, kPartName, kPartGuid);
    } else if (found) {
        m->setText(row, kPartName, found->name);
        m->setText(row, kPartPrice, formatNumber(found->extra.value(0).toDouble()));
        m->setText(row, kPartMat, found->guid.text());
    }
    m_parts->goTo(row, kPartCount);
}

void TConserving_Form::enterTechnician(int row) {
    GridModel* m = m_works->gridModel();
    // The wage is reset to 0 on every technician entry, even when the pick list is left.
    m->setText(row, kWorkWage, QStringLiteral("0"));
    bool none = false;
    const auto found = oneOf(this, card_lookups::technicians(*m_session.db)(m->text(row, kWorkFane).trimmed()), &none);
    if (none) {
        // No technician match empties the whole work line, from technician to line guid, including
        // a work already entered.
        clearCells(m, row, kWorkFane, kWorkLineGuid);
    } else if (found) {
        m->setText(row, kWorkFane, found->name);
        m->setText(row, kWorkFaneGuid, found->guid.text());
    }
    m_works->goTo(row, kWorkName);
}

void TConserving_Form::enterWork(int row) {
    GridModel* m = m_works->gridModel();
    bool none = false;
    const auto found = oneOf(this, card_lookups::works(*m_session.db)(m->text(row, kWorkName).trimmed()), &none);
    // Likewise, no work match empties the technician as well.
    if (none) {
        clearCells(m, row, kWorkFane, kWorkLineGuid);
    } else if (found) {
        m->setText(row, kWorkName, found->name);
        m->setText(row, kWorkGuid, found->guid.text());
    }
    m_works->goTo(row, kWorkWage);
}

void TConserving_Form::deletePart(int row) {
    GridModel* m = m_parts->gridModel();
    if (!MessageBox::confirm(this, tr("هل تريد حذف القطعة  ") + m->text(row, kPartName))) return;
    // Only a line that has been stored carries a line guid. It is deleted from the store at once,
    // not at the next save, and a store error keeps the row.
    const Guid saved = Guid::fromText(m->text(row, kPartGuid));
    try {
        if (!saved.isNull()) m_store.deleteLine(CardLineKind::Part, saved);
    } catch (const UserError& e) {
        MessageBox::information(this, e.message());
        return;
    }
    clearCells(m, row, kPartName, kPartGuid);
    recomputeTotals();
}

void TConserving_Form::deleteWork(int row) {
    GridModel* m = m_works->gridModel();
    if (!MessageBox::confirm(this, tr("  هل تريد حذف العمل") + m->text(row, kWorkName))) return;
    // As for parts: a stored work line is removed right away, and the row is cleared only after
    // that succeeded.
    const Guid saved = Guid::fromText(m->text(row, kWorkLineGuid));
    try {
        if (!saved.isNull()) m_store.deleteLine(CardLineKind::Work, saved);
    } catch (const UserError& e) {
        MessageBox::information(this, e.message());
        return;
    }
    clearCells(m, row, kWorkFane, kWorkLineGuid);
    recomputeTotals();
}

}  // namespace tavrix::ui
