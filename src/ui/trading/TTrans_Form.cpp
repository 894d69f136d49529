/*
 * Implements the window for stock transfers between two depots. It has a header, an editing grid
 * with a fixed number of rows, navigation, and save and new buttons. Enter on a line's name looks
 * the material up by code, and Enter on the unit offers the material's units. Hidden cells hold
 * the keys that draft reads back into a TransferDraft. After a successful save the window clears
 * and its position returns to the first transfer.
 */
#include "ui/trading/TTrans_Form.h"

#include "core/Numbers.h"
#include "core/Session.h"
#include "ui/core/WindowModes.h"
#include "ui/widgets/DateEdit.h"
#include "ui/widgets/DoneNotice.h"
#include "ui/widgets/EditGrid.h"
#include "ui/widgets/LookupField.h"
#include "ui/widgets/MessageBox.h"
#include "ui/widgets/PickList.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrix::ui {

namespace {

// Translates in the TTrans_Form context; the helpers of this file use it as well.
QString tr(const char* text) { return QCoreApplication::translate("TTrans_Form", text); }

// The hidden columns hold the material, line and unit keys that draft reads back, plus the unit
// and amount as they were loaded.
QList<GridColumn> transferColumns() {
    QList<GridColumn> c;
    c << GridColumn::readOnly(QString(), 40);
    c << GridColumn::text(tr("اسم المادة"), 300);
    c << GridColumn::number(tr("الكمية"), 100);
    GridColumn unit = GridColumn::text(tr("الوحدة"), 110);
    // No typed character is accepted in the unit column, so a unit can only be chosen through
    // enterUnit's pick list.
    unit.accepts = [](QChar) { return false; };  // Backspace and Enter only: Enter chooses
    c << unit;
    c << GridColumn::hiddenColumn(QStringLiteral("matguid"));
    c << GridColumn::hiddenColumn(QStringLiteral("guid"));
    c << GridColumn::text(tr("ملاحظات"), 260);
    c << GridColumn::hiddenColumn(QStringLiteral("unitguid"));
    c << GridColumn::hiddenColumn(QStringLiteral("oldunitguid"));
    c << GridColumn::hiddenColumn(QStringLiteral("oldamount"));
    return c;
}

QPushButton* pushButton(QWidget* parent, const QString& name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setMinimumWidth(90);
    return b;
}

QLineEdit* hiddenEdit(QWidget* parent, const QString& name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->hide();
    return e;
}

}  // namespace

// The modes are not used. m_entry is built for the purchase-invoice kind and serves only the unit
// lists, and m_materials looks materials up by code.
TTrans_Form::TTrans_Form(Session& session, const WindowModes&, QWidget* parent)
    : QDialog(parent),
      m_session(session),
      m_db(*session.db),
      m_store(*session.db),
      m_entry(*session.db, DocumentKind::PurchaseInvoice),
      m_materials(catalogue::lookups::materialsByCode(*session.db)) {
    setObjectName(QStringLiteral("TTrans_Form"));
    setWindowTitle(tr("مناقلة"));
    setLayoutDirection(Qt::RightToLeft);
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    auto* header = new QWidget(this);
    auto* grid = new QGridLayout(header);
    grid->setContentsMargins(0, 0, 0, 0);
    m_dep1 = new LookupField(header, QStringLiteral("TDepName1"), QStringLiteral("DepGuid1"),
                             catalogue::lookups::depotsByName(m_db));
    m_dep2 = new LookupField(header, QStringLiteral("TDepName2"), QStringLiteral("DepGuid2"),
                             catalogue::lookups::depotsByName(m_db));
    m_date = makeDateEdit(header, QStringLiteral("TransDate"));
    m_notes = new QLineEdit(header);
    m_notes->setObjectName(QStringLiteral("Notes"));
    grid->addWidget(new QLabel(tr("من المستودع"), header), 0, 0);
    grid->addWidget(m_dep1, 0, 1);
    grid->addWidget(new QLabel(tr("الى المستودع"), header), 0, 2);
    grid->addWidget(m_dep2, 0, 3);
    grid->addWidget(new QLabel(tr("التاريخ"), header), 1, 0);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(m_date);
    dateRow->addStretch();
    grid->addLayout(dateRow, 1, 1);
    grid->addWidget(new QLabel(tr("ملاجظات"), header), 1, 2);
    grid->addWidget(m_notes, 1, 3);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(3, 3);

    auto* navigation = new QGroupBox(header);
    navigation->setObjectName(QStringLiteral("Navigation"));
    auto* nav = new QHBoxLayout(navigation);
    // Right to left: the first transfer at the right, the last at the left.
    const std::pair<const char*, NavigationMove> buttons[] = {{"tefxSpeedButton3", NavigationMove::First},
                                                               {"tefxSpeedButton2", NavigationMove::Previous},
                                                               {"tefxSpeedButton1", NavigationMove::Next},
                                                               {"tefxSpeedButton4", NavigationMove::Last}};
    // The arrows and tips follow the same order as the buttons above.
    const QString arrows[] = {QStringLiteral("⏭"), QStringLiteral("▶"), QStringLiteral("◀"), QStringLiteral("⏮")};
    const QString tips[] = {tr("الاول"), tr("السابق"), tr("التالي"), tr("الاخير")};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QToolButton(navigation);
        b->setObjectName(QString::fromLatin1(buttons[i].first));
        b->setText(arrows[i]);
        b->setToolTip(tips[i]);
        const NavigationMove move = buttons[i].second;
        connect(b, &QToolButton::clicked, this, [this, move] { navigate(move); });
        nav->addWidget(b);
    }
    // The navigation box spans both header rows in the fifth column.
    grid->addWidget(navigation, 0, 4, 2, 1, Qt::AlignTop);
    layout->addWidget(header);

    // Only kRows rows exist; load shows at most that many lines, and draft scans every one of
    // them.
    m_grid = new EditGrid(transferColumns(), kRows, this, QStringLiteral("STRTrans"));
    m_grid->gridModel()->setRowNumbers(true, 1);
    m_grid->gridModel()->setRowColors(QColor(255, 255, 255), QColor(238, 244, 252));
    m_grid->horizontalHeader()->setMinimumSectionSize(24);
    const QList<GridColumn>& columns = m_grid->gridModel()->columns();
    for (int c = 0; c < columns.size(); ++c)
        if (!columns[c].hidden) m_grid->setColumnWidth(c, columns[c].width);
    m_grid->horizontalHeader()->setSectionResizeMode(MaterialName, QHeaderView::Stretch);
    // Enter on the name runs the lookup, and Enter on the amount moves to the unit, where Enter
    // opens the unit choice.
    m_grid->setEnterAction(MaterialName, [this](int r) { return enterMaterial(r); });
    m_grid->setEnterMove(Amount, UnitName, false);
    m_grid->setEnterAction(UnitName, [this](int r) { return enterUnit(r); });
    m_grid->setEnterMove(Notes, MaterialName, true);
    layout->addWidget(m_grid, 1);

    auto* foot = new QHBoxLayout;
    auto* save = pushButton(this, QStringLiteral("SaveB"), tr("حفظ"));
    auto* fresh = pushButton(this, QStringLiteral("New"), tr("جديد"));
    auto* exit = pushButton(this, QStringLiteral("ExitB"), tr("خروج"));
    connect(save, &QPushButton::clicked, this, &TTrans_Form::SaveBClick);
    connect(fresh, &QPushButton::clicked, this, &TTrans_Form::NewClick);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    foot->addWidget(save);
    foot->addWidget(fresh);
    foot->addStretch();
    foot->addWidget(exit);
    layout->addLayout(foot);

    // The values the window keeps but never shows.
    m_guidEdit = hiddenEdit(this, QStringLiteral("TGuidTrans"));
    m_oldDep1 = hiddenEdit(this, QStringLiteral("OldDepGuid1"));
    m_oldDep2 = hiddenEdit(this, QStringLiteral("OldDepGuid2"));
    // The old date starts with no date and stays hidden.
    m_oldDate = makeDateEdit(this, QStringLiteral("OldDate"), noDate());
    m_oldDate->hide();

    resize(980, 640);
}

void TTrans_Form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only program-initiated shows start anew; shows caused by the window system keep the window's
    // current input.
    if (!event->spontaneous()) showAnew();
}

Guid TTrans_Form::transferGuid() const { return Guid::fromText(m_guidEdit->text()); }

QString TTrans_Form::cell(int row, int column) const { return m_grid->gridModel()->text(row, column); }
void TTrans_Form::setCell(int row, int column, const QString& text) {
    m_grid->gridModel()->setText(row, column, text);
}

void TTrans_Form::clearLine(int row) {
    // Clearing runs from the material name to the last column, so the hidden keys are cleared
    // together with the visible text.
    for (int c = MaterialName; c < ColumnCount; ++c) setCell(row, c, QString());
}

void TTrans_Form::showAnew() {
    clear();
    // The first transfer is not loaded; it only becomes the starting point for navigation.
    m_position = m_store.navigate(NavigationMove::First);
}

// Unlike showAnew, it keeps the navigation position.
void TTrans_Form::NewClick() { clear(); }

void TTrans_Form::clear() {
    m_dep1->clearChoice();
    m_dep2->clearChoice();
    m_oldDep1->clear();
    m_oldDep2->clear();
    m_guidEdit->clear();
    m_notes->clear();
    m_date->setDate(QDate::currentDate());
    m_grid->gridModel()->clearAll();
    // The cursor goes back to the first row's material name.
    m_grid->goTo(0, MaterialName);
}

void TTrans_Form::loadTransfer(const Guid& guid) {
    // The window is cleared first, so a key the store cannot load leaves it empty while the
    // position stays as it was.
    clear();
    const std::optional<LoadedTransfer> t = m_store.load(guid);
    if (!t) return;
    m_guidEdit->setText(t->guid.text());
    m_dep1->setChoice(t->sourceName, t->source);
    m_dep2->setChoice(t->destinationName, t->destination);
    // The loaded depot keys are kept aside in the hidden edits.
    m_oldDep1->setText(t->source.text());
    m_oldDep2->setText(t->destination.text());
    // The stored date and notes, so that saving the transfer again keeps them.
    if (t->date.isValid()) m_date->setDate(t->date);
    m_notes->setText(t->notes);
    for (int k = 0; k < t->lines.size() && k < kRows; ++k) {
        const LoadedTransferLine& l = t->lines[k];
        setCell(k, MaterialName, l.materialName);
        setCell(k, Amount, formatNumber(l.amount));
        setCell(k, UnitName, l.unitName);
        setCell(k, Material, l.material.text());
        setCell(k, LineGuid, l.guid.text());
        setCell(k, Notes, l.notes);
        setCell(k, Unit, l.unit.text());
        // OldUnit and OldAmount start equal to the loaded unit and amount.
        setCell(k, OldUnit, l.unit.text());
        setCell(k, OldAmount, formatNumber(l.amount));
    }
}

void TTrans_Form::navigate(NavigationMove move) {
    m_position = m_store.navigate(move, m_position);
    if (m_position)
        loadTransfer(m_position->guid);
    else
        clear();
}

TransferDraft TTrans_Form::draft() const {
    TransferDraft d;
    d.guid = transferGuid();
    d.source = m_dep1->guid();
    d.destination = m_dep2->guid();
    d.date = m_date->date();
    d.notes = m_notes->text();
    for (int r = 0; r < kRows; ++r) {
        const Guid material = Guid::fromText(cell(r, Material));
        if (material.isNone()) continue;
        // The amount is passed on as the cell text, without parsing.
        d.lines << TransferLine{Guid::fromText(cell(r, LineGuid)), r + 1, material, Guid::fromText(cell(r, Unit)),
                                cell(r, Amount), cell(r, Notes)};
    }
    return d;
}

void TTrans_Form::SaveBClick() {
    if (m_grid->isEditing()) m_grid->setFocus();  // stores the cell being typed
    try {
        m_store.save(draft(), m_session.userGuid());
    } catch (const TransferSaveError& e) {
        MessageBox::error(this, e.message());
        return;
    } catch (const UserError& e) {
        MessageBox::information(this, e.message());
        return;
    }
    DoneNotice::show(this);
    // After the notice the window clears and its position returns to the first transfer.
    showAnew();
}

void TTrans_Form::takeMaterial(int row, const TransferMaterial& m) {
    setCell(row, Material, m.guid.text());
    setCell(row, MaterialName, m.name);
    // The material's default unit fills the line; amount and notes are left as they were.
    setCell(row, UnitName, m.defaultUnitName());
    setCell(row, Unit, m.defaultUnitKey().text());
}

bool TTrans_Form::enterMaterial(int row) {
    const QString text = cell(row, MaterialName).trimmed();
    const QList<catalogue::LookupRow> found = m_materials(text);
    // Text that finds no material clears the whole line, hidden keys included.
    if (found.isEmpty()) {
        clearLine(row);
        return false;
    }
    QList<Guid> keys;
    for (const catalogue::LookupRow& r : found) keys << r.guid;
    const QList<TransferMaterial> materials = m_store.materials(keys);
    std::optional<TransferMaterial> chosen;
    // A single match is taken directly, while several matches open the pick list. When the store
    // returns none, or the pick is cancelled, the cursor stays on the name and the line is kept.
    if (materials.size() == 1) {
        chosen = materials.first();
    } else if (!materials.isEmpty()) {
        // The pick list's columns 3 to 9: the unit names, the unit keys, the default unit.
        QList<catalogue::LookupRow> rows;
        for (const TransferMaterial& m : materials)
            rows << catalogue::LookupRow{m.name,
                                         m.guid,
                                         m.number,
                                         {m.unitNames[0], m.unitNames[1], m.unitNames[2], m.units[0].text(),
                                          m.units[1].text(), m.units[2].text(), m.defaultUnit}};
        if (const auto picked = TSearchForm::pick(this, rows))
            for (const TransferMaterial& m : materials)
                if (m.guid == picked->guid) chosen = m;
    }
    if (!chosen) {
        m_grid->goTo(row, MaterialName);
        return false;
    }
    takeMaterial(row, *chosen);
    m_grid->goTo(row, Amount);
    // Every path returns false; the cursor's next cell is set here with goTo.
    return false;
}

bool TTrans_Form::enterUnit(int row) {
    const Guid material = Guid::fromText(cell(row, Material));
    // A line without a material moves straight to the notes.
    if (!material.isNone()) {
        const QList<CellChoice> units = m_entry.units(material);
        QList<catalogue::LookupRow> rows;
        // Each unit row carries its key and its purchase and retail prices for the pick list.
        for (const CellChoice& u : units)
            rows << catalogue::LookupRow{u.name, u.guid, u.number,
                                         {QVariant(), u.guid.text(), u.purchasePrice, u.retailPrice}};
        // Cancelling keeps the earlier unit; with or without a pick, the cursor moves on to the
        // notes.
        if (const auto picked = TSearchForm::pick(this, rows))
            for (const CellChoice& u : units)
                if (u.guid == picked->guid) {
                    setCell(row, UnitName, u.name);
                    setCell(row, Unit, u.guid.text());
                }
    }
    m_grid->goTo(row, Notes);
    return false;
}

}  // namespace tavrix::ui
