/*
 * Records sundry expenses in a grid whose rows hold a kind name, amount, date, notes, and hidden
 * kind and expense guids. load() fills the grid from the store and keeps each loaded expense in
 * m_loaded. Enter in the name column resolves the kind, and Enter in the date column opens a date
 * dialog. save() turns every grid line into a row, attaches the loaded copy to rows that came from
 * the store, sends all rows in one call, then reloads. The kinds button runs command N34 with this
 * window's modes.
 */
#include "ui/accounts/TSundres_Pay_Form.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "catalogue/Lookups.h"
#include "core/Numbers.h"
#include "core/Session.h"
#include "ui/accounts/SundryGrids.h"
#include "ui/catalogue/CardParts.h"
#include "ui/core/WindowGate.h"
#include "ui/widgets/DateDialog.h"
#include "ui/widgets/DoneNotice.h"
#include "ui/widgets/EditGrid.h"
#include "ui/widgets/PickList.h"

namespace tavrix::ui {

namespace {

// Only ASCII digits 0–9 pass. QChar::isDigit alone would also accept other Unicode decimal digits
// such as Arabic-Indic ones. No decimal point or sign is accepted either.
bool acceptDigit(QChar c) {
    return c.isDigit() && c.unicode() < 128;
}

}  // namespace

TSundres_Pay_Form::TSundres_Pay_Form(Session& session, const WindowModes& modes, QWidget* parent)
    : QDialog(parent), m_session(session), m_modes(modes) {
    setObjectName(QStringLiteral("TSundres_Pay_Form"));
    setWindowTitle(tr("مصاريف نثرية"));
    setLayoutDirection(Qt::RightToLeft);
    resize(760, 520);

    GridColumn amount = GridColumn::text(tr("القيمة"), 110);
    amount.accepts = acceptDigit;
    amount.leftToRight = true;
    GridColumn date = GridColumn::readOnly(tr("التاريخ"), 110);
    date.leftToRight = true;
    m_grid = new EditGrid({GridColumn::readOnly(QString(), 50), GridColumn::text(tr("اسم النثرية"), 200),
                           amount, date, GridColumn::text(tr("ملاحظات"), 220),
                           GridColumn::hiddenColumn(QStringLiteral("SGuid")),
                           GridColumn::hiddenColumn(QStringLiteral("Guid"))},
                          kRows, this, QStringLiteral("STRGLab"));
    m_grid->horizontalHeader()->setMinimumSectionSize(40);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    styleSundryGrid(m_grid);
    // Enter walks name → amount → date → notes, and from notes back to name.
    m_grid->setEnterMove(kName, kAmount, false);
    m_grid->setEnterMove(kAmount, kDate, false);
    m_grid->setEnterMove(kDate, kNotes, false);
    m_grid->setEnterMove(kNotes, kName, true);
    m_grid->setEnterAction(kName, [this](int row) {
        lookUpKind(row);
        return true;
    });
    m_grid->setEnterAction(kDate, [this](int row) {
        pickDate(row);
        return true;
    });

    auto* kinds = new QToolButton(this);
    kinds->setObjectName(QStringLiteral("tefxSpeedButton1"));
    kinds->setText(tr("نثريات"));
    kinds->setToolTip(tr("نثريات"));
    // Whether N34 is allowed is checked against the parent window when there is one, otherwise
    // against this dialog.
    kinds->setEnabled(commandAllowed(parent ? parent : this, u"N34"));
    auto* saveButton = makeButton(this, QStringLiteral("AddBut"), tr("حفظ"));
    QHBoxLayout* foot = makeCardFoot(this, {saveButton}, QStringLiteral("TeButton3"));
    foot->insertWidget(1, kinds);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(foot);
    connect(saveButton, &QPushButton::clicked, this, &TSundres_Pay_Form::save);
    connect(kinds, &QToolButton::clicked, this, [this] { runCommand(this, u"N34", m_modes); });
    load();
}

void TSundres_Pay_Form::load() {
    GridModel* model = m_grid->gridModel();
    model->clearAll();
    model->setRowCount(kRows);
    // m_loaded is cleared along with the grid, so a failed read leaves no stale copies for save()
    // to match rows against.
    m_loaded.clear();
    runCommand(this, [&] {
        const QList<SundryExpense> expenses = SundryStore(*m_session.db).expenses();
        // The grid keeps at least kRows rows and grows to hold every expense plus kSpareSundryRows
        // empty ones.
        model->setRowCount(std::max<int>(kRows, int(expenses.size()) + kSpareSundryRows));
        for (int r = 0; r < expenses.size(); ++r) {
            const SundryExpense& e = expenses[r];
            model->setText(r, kName, e.kindName);
            model->setText(r, kAmount, formatNumber(e.amount));
            model->setText(r, kDate, formatDate(e.date));
            model->setText(r, kNotes, e.notes);
            model->setText(r, kKind, e.kind.text());
            model->setText(r, kGuid, e.guid.text());
            // Keyed by expense guid, the same text written to the hidden kGuid column, which
            // save() parses back to find the entry.
            m_loaded.insert(e.guid, e);
        }
        numberSundryRows(model, kNumber, [&](int r) {
            return r < expenses.size() ? expenses[r].snum : r + 1;
        });
    });
    m_grid->goTo(0, kName);
}

void TSundres_Pay_Form::lookUpKind(int row) {
    GridModel* model = m_grid->gridModel();
    QList<catalogue::LookupRow> found;
    // If the lookup fails, its message is shown and the row is left exactly as it was.
    if (!runCommand(this, [&] {
            found = catalogue::lookups::sundryKindsByName(*m_session.db)(model->text(row, kName));
        }))
        return;
    std::optional<catalogue::LookupRow> chosen;
    // A single match is taken without asking. Several matches open a pick list. No match falls
    // through to clearing the row.
    if (found.size() == 1)
        chosen = found.first();
    else if (found.size() > 1)
        chosen = PickList::pick(this, found);
    if (chosen) {
        model->setText(row, kName, chosen->name);
        model->setText(row, kKind, chosen->guid.text());
        return;
    }
    if (!found.isEmpty()) return;  // the pick list was left: the row keeps what it held
    // No kind of that name. A saved row loses only its name and kind, so that it stays
    // tied to its expense; a new row is emptied.
    if (!model->text(row, kGuid).isEmpty()) {
        model->setText(row, kName, QString());
        model->setText(row, kKind, QString());
    } else {
        // Clears columns kName (1) through kGuid (6), leaving only the row number.
        for (int c = kName; c <= kGuid; ++c) model->setText(row, c, QString());
    }
}

void TSundres_Pay_Form::pickDate(int row) {
    // The dialog edits the row's date cell in place through the model index.
    DateDialog::editCell(this, m_grid->gridModel(), m_grid->gridModel()->index(row, kDate));
}

bool TSundres_Pay_Form::save() {
    const GridModel* model = m_grid->gridModel();
    QList<SundryExpenseRow> rows;
    rows.reserve(model->rowCount());
    for (int r = 0; r < model->rowCount(); ++r) {
        SundryExpenseRow row;
        row.guid = Guid::fromText(model->text(r, kGuid));
        row.kind = Guid::fromText(model->text(r, kKind));
        row.name = model->text(r, kName);
        // The amount goes on as the cell's text. It is not converted to a number here.
        row.amount = model->text(r, kAmount);
        row.date = parseDate(model->text(r, kDate).trimmed());
        row.notes = model->text(r, kNotes);
        // Only a row whose guid is non-null and found in m_loaded carries its loaded copy in was.
        // New rows leave was unset.
        if (const auto it = m_loaded.constFind(row.guid); !row.guid.isNull() && it != m_loaded.cend())
            row.was = *it;
        rows << row;
    }
    const User user = m_session.user.value_or(User{});
    // On failure this returns before the reload, so the user's edits and m_loaded stay as they
    // were.
    if (!runCommand(this, [&] { SundryStore(*m_session.db).saveExpenses(rows, user); })) return false;
    DoneNotice::show(this);
    load();
    return true;
}

}  // namespace tavrix::ui
