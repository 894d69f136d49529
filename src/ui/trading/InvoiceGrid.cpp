/*
 * Ties an EditGrid view of fixed rows to an InvoiceLines store (m_lines) and an entry helper
 * (m_entry) for one document kind. A cell the user edits is copied into m_lines, which derives
 * totals or prices. m_lines reports the rows it changed through onChanged, and pushRows writes
 * them back to the view, with m_pushing keeping that write from counting as a new edit. Enter on
 * each column runs one step, then moves the cursor along the line, and linesChanged tells the
 * owner to recompute. m_lines counts rows from 1, the view from 0.
 */
#include "ui/trading/InvoiceGrid.h"

#include "core/Numbers.h"
#include "ui/widgets/DateDialog.h"
#include "ui/widgets/EditGrid.h"
#include "ui/widgets/MessageBox.h"
#include "ui/widgets/PickList.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>

namespace tavrix::ui {

using namespace line_col;

namespace {

// The list follows the line_col order, because the view is addressed by those constants, so Name,
// Amount and the rest must sit at their own indices. Column 0 holds the read-only row numbers, and
// every column from UnitGuid up to Count is hidden.
QList<GridColumn> lineColumns() {
    QList<GridColumn> c;
    c << GridColumn::readOnly(QString(), 34);
    c << GridColumn::text(lineColumnTitle(Name), 230);
    c << GridColumn::number(lineColumnTitle(Amount), 70);
    c << GridColumn::number(lineColumnTitle(Price), 80);
    c << GridColumn::number(lineColumnTitle(Total), 95);
    GridColumn unit = GridColumn::readOnly(lineColumnTitle(Unit), 75);  // Enter chooses
    c << unit;
    c << GridColumn::number(lineColumnTitle(Discount), 65);
    c << GridColumn::text(lineColumnTitle(DepotName), 110);
    c << GridColumn::hiddenColumn(lineColumnTitle(Material));
    c << GridColumn::hiddenColumn(lineColumnTitle(Depot));
    c << GridColumn::hiddenColumn(lineColumnTitle(LineGuid));
    c << GridColumn::text(lineColumnTitle(CurrencyName), 80);
    c << GridColumn::hiddenColumn(lineColumnTitle(Currency));
    c << GridColumn::number(lineColumnTitle(Rate), 70);
    GridColumn validity = GridColumn::readOnly(lineColumnTitle(Validity), 100);  // the date dialog
    validity.leftToRight = true;
    c << validity;
    c << GridColumn::number(lineColumnTitle(Gift), 55);
    for (int col = UnitGuid; col < Count; ++col) c << GridColumn::hiddenColumn(lineColumnTitle(col));
    return c;
}

// Builds a picker row with name, guid and number and no extra values.
catalogue::LookupRow pickRow(const CellChoice& c) {
    return {c.name, c.guid, c.number, {}};
}

}  // namespace

InvoiceGrid::InvoiceGrid(Database& db, DocumentKind kind, QWidget* parent)
    : QObject(parent), m_db(db), m_kind(kind), m_parent(parent), m_entry(db, kind) {
    m_view = new EditGrid(lineColumns(), InvoiceLines::kRows, parent, QStringLiteral("Str"));
    m_view->gridModel()->setRowNumbers(true, 1);
    m_view->gridModel()->setRowColors(QColor(255, 255, 255), QColor(238, 244, 252));
    // m_lines calls back with the 1-based rows it changed, and pushRows copies them into the view.
    m_lines.onChanged = [this](int first, int last) { pushRows(first, last); };
    m_view->horizontalHeader()->setMinimumSectionSize(24);
    const QList<GridColumn>& columns = m_view->gridModel()->columns();
    // Widths are set only for visible columns; Name then stretches to take the remaining space.
    for (int c = 0; c < columns.size(); ++c)
        if (!columns[c].hidden) m_view->setColumnWidth(c, columns[c].width);
    m_view->horizontalHeader()->setSectionResizeMode(Name, QHeaderView::Stretch);
    configure();
}

void InvoiceGrid::configure() {
    GridModel* model = m_view->gridModel();
    // Copies each changed view cell into m_lines, skipping column 0 and doing nothing while
    // pushRows writes, so a model write never comes back as an edit. Only a one-cell change runs
    // cellEdited; a wider range is copied without deriving anything.
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this, model](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                if (m_pushing) return;
                for (int r = topLeft.row(); r <= bottomRight.row(); ++r)
                    for (int c = std::max(1, topLeft.column()); c <= bottomRight.column(); ++c)
                        m_lines.setCell(r + 1, c, model->text(r, c));
                if (topLeft == bottomRight) cellEdited(topLeft.row() + 1, topLeft.column());
            });

    // Each column's Enter, as the line is typed from left to right.
    m_view->setEnterAction(Name, [this](int r) {
        enterMaterial(r + 1);
        return false;
    });
    m_view->setEnterAction(Amount, [this](int r) { return enterQuantity(r + 1); });
    m_view->setEnterAction(Price, [this](int r) { return enterPrice(r + 1); });
    // Total and Discount only emit linesChanged and return true, and their moves to Unit and
    // DepotName are set with setEnterMove. The other actions move the cursor themselves with goTo
    // and return false.
    for (int column : {int(Total), int(Discount)})
        m_view->setEnterAction(column, [this](int) {
            Q_EMIT linesChanged();
            return true;
        });
    m_view->setEnterMove(Total, Unit, false);
    m_view->setEnterMove(Discount, DepotName, false);
    m_view->setEnterAction(Unit, [this](int r) { return enterUnit(r + 1); });
    m_view->setEnterAction(DepotName, [this](int r) { return enterDepot(r + 1); });
    m_view->setEnterAction(CurrencyName, [this](int r) { return enterCurrency(r + 1); });
    m_view->setEnterAction(Rate, [this](int r) {
        // When Validity is hidden, the cursor skips from Rate straight to Gift.
        goTo(r + 1, m_view->isColumnHidden(Validity) ? Gift : Validity);
        return false;
    });
    m_view->setEnterAction(Validity, [this](int r) { return enterValidity(r + 1); });
    m_view->setEnterMove(Gift, Name, true);
    m_view->installEventFilter(this);

    // Both row menu items apply only to rows that hold a material. The material card is left out
    // on orders, and it does nothing when showMaterial is unset or the material is not found.
    auto holdsMaterial = [this](int r) { return m_lines.hasMaterial(r + 1); };
    m_view->addRowMenuItem({tr("حذف سطر"), QStringLiteral("DeleteLine"), holdsMaterial,
                            [this](int r) { deleteLine(r + 1); }});
    if (!isOrder(m_kind))
        m_view->addRowMenuItem({tr("بطاقة المادة"), QStringLiteral("MaterialCard"), holdsMaterial, [this](int r) {
                                    const auto m = m_entry.material(m_lines.material(r + 1));
                                    if (m && showMaterial) showMaterial(m_parent, m->guid, m->number);
                                }});
}

bool InvoiceGrid::eventFilter(QObject* object, QEvent* event) {
    // Keys are handled here only while no cell editor is open.
    if (object == m_view && event->type() == QEvent::KeyPress && !m_view->isEditing()) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The view's 0-based row becomes the 1-based line, so a current row index of -1 gives 0,
        // and neither case below applies.
        const int row = m_view->currentRowIndex() + 1;
        const int column = m_view->currentColumnIndex();
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // The validity date is only ever chosen in the date dialog: any key opens it.
        if (row > 0 && column == Validity && !enter && !key->text().isEmpty() && key->text()[0].isPrint()) {
            enterValidity(row);
            return true;
        }
        // Delete or Backspace on the currency takes it off the line (rate 1).
        if (row > 0 && (column == CurrencyName || column == Rate) &&
            (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace)) {
            m_lines.setCell(row, CurrencyName, QString());
            m_lines.setCell(row, Currency, QString());
            m_lines.setCell(row, Rate, QStringLiteral("1"));
            Q_EMIT linesChanged();
            return true;
        }
    }
    return QObject::eventFilter(object, event);
}

// m_pushing stays set for the whole copy so the dataChanged handler ignores these writes; column 0
// is left to the row numbers.
void InvoiceGrid::pushRows(int first, int last) {
    GridModel* model = m_view->gridModel();
    m_pushing = true;
    for (int r = first; r <= last; ++r)
        for (int c = 1; c < Count; ++c) model->setText(r - 1, c, m_lines.cell(r, c));
    m_pushing = false;
}

void InvoiceGrid::showValidityColumn(bool shown) { m_view->setColumnHidden(Validity, !shown); }

void InvoiceGrid::clear() {
    m_lines.clear();
    goTo(1, Name);
}

void InvoiceGrid::load(const QList<LoadedLine>& lines) {
    m_lines.load(lines);
    goTo(1, Name);
}

// A cell that cannot be read is reported once the grid is quiet again (not while a
// cell's editor is closing), and once per step even when several parts of the step
// meet the same cell.
void InvoiceGrid::showProblem(const UserError& e) {
    // The message waits in m_pendingProblem, and a second report of the same text before the
    // deferred warning runs is dropped. The field is cleared once the warning call returns, so the
    // same problem can appear again on a later step.
    if (e.message() == m_pendingProblem) return;
    m_pendingProblem = e.message();
    QTimer::singleShot(0, this, [this] {
        MessageBox::warning(m_parent, m_pendingProblem);
        m_pendingProblem.clear();
    });
}

// A cell the user changed: the line's total follows its quantity and price, or, in the
// total's column, the price follows the total.
void InvoiceGrid::cellEdited(int row, int column) {
    // Column 0 and the hidden key columns (Material, Depot, LineGuid, Currency and everything from
    // UnitGuid on) are not user edits to derive from.
    if (column < Name || column == Material || column == Depot || column == LineGuid ||
        column == Currency || column >= UnitGuid)
        return;
    // A line with no name derives nothing and emits no linesChanged.
    if (m_lines.cell(row, Name).trimmed().isEmpty()) return;
    try {
        // On orders the total always follows quantity and price.
        if (column == Total && !isOrder(m_kind))
            m_lines.derivePrice(row);
        else
            m_lines.deriveTotal(row);
    } catch (const CellError& e) {
        showProblem(e);
        return;
    }
    Q_EMIT linesChanged();
}

std::optional<double> InvoiceGrid::billTotal(const QString& discountPercent, const QString& discountAmount) {
    try {
        return m_lines.billTotal(discountPercent, discountAmount);
    } catch (const CellError&) {
        return std::nullopt;  // the step that wrote the cell has said why
    }
}

// Rows are clamped to 1..kRows, so moving on from the last row stays on it; goTo(kRows + 1, Name)
// lands on row kRows.
void InvoiceGrid::goTo(int row, int column) {
    if (row < 1) row = 1;
    if (row > InvoiceLines::kRows) row = InvoiceLines::kRows;
    m_view->goTo(row - 1, column);
}

void InvoiceGrid::enterMaterial(int row) {
    const QString text = m_lines.cell(row, Name).trimmed();
    if (text.isEmpty()) return;
    // Enter on a line's own name moves on; it is not a code to look up.
    if (m_lines.hasMaterial(row)) {
        const auto current = m_entry.material(m_lines.material(row));
        if (current && current->name == text) {
            goTo(row + 1, Name);
            return;
        }
    }
    try {
        // On NotFound, the createMaterial callback, if set, may return a new material, which is
        // then entered as a choice. On Several, the matches go to a picker; out is set to NotFound
        // first so that picking nothing keeps the cursor on the name.
        EntryOutcome out = m_entry.enterText(m_lines, row, options);
        if (out.kind == EntryOutcome::NotFound && createMaterial) {
            if (const auto created = createMaterial(m_parent, text))
                if (const auto m = m_entry.material(*created)) out = m_entry.enterChoice(m_lines, row, *m, options);
        } else if (out.kind == EntryOutcome::Several) {
            QList<catalogue::LookupRow> rows;
            for (const MaterialChoice& m : out.choices)
                rows << catalogue::LookupRow{m.name, m.guid, m.number,
                                             {m.purchasePrice, m.retailPrice, m.unitName, m.unit.text()}};
            // The choices are copied because out, and with it out.choices, is overwritten inside
            // the picker's callback.
            const QList<MaterialChoice> choices = out.choices;
            out.kind = EntryOutcome::NotFound;
            // Each pick is entered into the row and shown at once; the callback returns false once
            // a pick comes out Counted.
            TSearchForm::pickEach(m_parent, rows, [&](const catalogue::LookupRow& picked) {
                for (const MaterialChoice& m : choices)
                    if (m.guid == picked.guid) out = m_entry.enterChoice(m_lines, row, m, options);
                Q_EMIT linesChanged();
                return out.kind != EntryOutcome::Counted;
            });
        }
        Q_EMIT linesChanged();
        // Only an Entered material brings stock warnings and a move to the next row; any other
        // outcome leaves the cursor on the same name.
        if (out.kind == EntryOutcome::Entered) {
            warnAboutStock(row);
            goTo(row + 1, Name);
        } else {
            goTo(row, Name);
        }
    } catch (const CellError& e) {
        showProblem(e);
    }
}

void InvoiceGrid::notify(const QString& message) {
    // The platform's dialog, left open beside the window while entry goes on.
    auto* box = new QMessageBox(QMessageBox::Information, QApplication::applicationDisplayName(), message,
                                QMessageBox::Ok, m_parent);
    box->setObjectName(QStringLiteral("StockNotice"));
    // The box deletes itself on close and is not modal, so it needs no owner to free it and does
    // not block typing.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}

void InvoiceGrid::warnAboutStock(int row) {
    if (!m_lines.hasMaterial(row)) return;
    // Uses the line's own depot, else the header's depot from the headerDepot callback, else a
    // default Guid.
    const Guid depot = m_lines.depotOr(row, headerDepot ? headerDepot() : Guid());
    // On orders, one message is shown for the material and depot, and only when a depot is known.
    // On other kinds, stock warnings are shown only on sales invoices with alertsShown.
    if (isOrder(m_kind)) {
        if (depot.isNone()) return;
        const QString message = m_entry.orderEntryMessage(m_lines.material(row), depot);
        if (!message.isEmpty()) notify(message);
        return;
    }
    if (m_kind != DocumentKind::SalesInvoice || !alertsShown) return;
    for (const QString& message : m_entry.stockWarnings(m_lines.material(row), depot))
        MessageBox::shortMessage(m_parent, message);
}

bool InvoiceGrid::notEnough(int row) {
    // Only sales invoices with alertsShown are checked, using the line's quantity and its
    // UnitGuid.
    if (m_kind != DocumentKind::SalesInvoice || !alertsShown || !m_lines.hasMaterial(row)) return false;
    const Guid depot = m_lines.depotOr(row, headerDepot ? headerDepot() : Guid());
    const double quantity = m_lines.number(row, Amount);
    if (!m_entry.notEnoughStock(m_lines.material(row), Guid::fromText(m_lines.cell(row, UnitGuid)), quantity,
                                depot))
        return false;
    MessageBox::warning(m_parent, entry_messages::notEnough());
    return true;
}

// Returns false in every case. On success it moves to Price itself; when stock is short or a cell
// cannot be read, the cursor stays in the quantity.
bool InvoiceGrid::enterQuantity(int row) {
    try {
        Q_EMIT linesChanged();
        if (notEnough(row)) return false;  // the cursor stays in the quantity
        if (!m_lines.cell(row, Name).trimmed().isEmpty()) m_lines.deriveTotal(row);
        Q_EMIT linesChanged();
        goTo(row, Price);
    } catch (const CellError& e) {
        showProblem(e);
    }
    return false;
}

bool InvoiceGrid::enterPrice(int row) {
    try {
        Q_EMIT linesChanged();
        // This check runs only when priceSide() is 1, outside orders and on a line with a
        // material. A blank price is set to 0 before the check, and a price below the purchase
        // price brings a short message without stopping the entry.
        if (m_entry.priceSide() == 1 && !isOrder(m_kind) && m_lines.hasMaterial(row)) {
            if (m_lines.cell(row, Price).trimmed().isEmpty()) m_lines.setCell(row, Price, QStringLiteral("0"));
            if (m_entry.belowPurchasePrice(m_lines.material(row), Guid::fromText(m_lines.cell(row, UnitGuid)),
                                           m_lines.number(row, Price)))
                MessageBox::shortMessage(m_parent, entry_messages::belowPurchase());
        }
        if (!m_lines.cell(row, Name).trimmed().isEmpty()) m_lines.deriveTotal(row);
        Q_EMIT linesChanged();
        goTo(row + 1, Name);
    } catch (const CellError& e) {
        showProblem(e);
    }
    return false;
}

bool InvoiceGrid::enterUnit(int row) {
    Q_EMIT linesChanged();
    if (!m_lines.hasMaterial(row)) {
        goTo(row, Discount);
        return false;
    }
    QList<catalogue::LookupRow> rows;
    // Each picker row carries the unit's guid text and its purchase and retail prices as extra
    // values.
    const QList<CellChoice> units = m_entry.units(m_lines.material(row));
    for (const CellChoice& u : units)
        rows << catalogue::LookupRow{u.name, u.guid, u.number, {QVariant(), u.guid.text(), u.purchasePrice, u.retailPrice}};
    try {
        if (const auto picked = TSearchForm::pick(m_parent, rows)) {
            for (const CellChoice& u : units) {
                if (u.guid != picked->guid) continue;
                m_lines.setCell(row, Unit, u.name);
                m_lines.setCell(row, UnitGuid, u.guid.text());
                // The price is reset from the chosen unit: the retail price when priceSide() is 1
                // and the purchase price otherwise. The total is then derived again from it.
                m_lines.setCell(row, Price, formatNumber(m_entry.priceSide() == 1 ? u.retailPrice : u.purchasePrice));
                m_lines.deriveTotal(row);
                break;
            }
            Q_EMIT linesChanged();
        }
        // Stock is checked again with the line's unit, also after a cancelled picker. When it
        // falls short, the cursor stays in Unit instead of moving to Discount.
        if (notEnough(row)) return false;
    } catch (const CellError& e) {
        showProblem(e);
    }
    goTo(row, Discount);
    return false;
}

bool InvoiceGrid::enterDepot(int row) {
    // One match is taken as is, several go to a picker, and no match clears both the name and the
    // hidden key. Several matches with the picker cancelled leave the cells as typed.
    const QList<CellChoice> found = m_entry.depots(m_lines.cell(row, DepotName));
    std::optional<CellChoice> chosen;
    if (found.size() == 1) {
        chosen = found.first();
    } else if (found.size() > 1) {
        QList<catalogue::LookupRow> rows;
        for (const CellChoice& d : found) rows << pickRow(d);
        if (const auto picked = TSearchForm::pick(m_parent, rows))
            for (const CellChoice& d : found)
                if (d.guid == picked->guid) chosen = d;
    }
    if (found.isEmpty()) {
        m_lines.setCell(row, DepotName, QString());
        m_lines.setCell(row, Depot, QString());
    } else if (chosen) {
        m_lines.setCell(row, DepotName, chosen->name);
        m_lines.setCell(row, Depot, chosen->guid.text());
    }
    if (m_entry.priceSide() == 1 && m_lines.hasMaterial(row)) {
        const QString message = m_entry.stockLimitMessage(
            m_lines.material(row), m_lines.depotOr(row, headerDepot ? headerDepot() : Guid()));
        if (!message.isEmpty()) {
            // Orders get the non-modal notice; other documents get a modal information box.
            if (isOrder(m_kind))
                notify(message);
            else
                QMessageBox::information(m_parent, QApplication::applicationDisplayName(), message);
        }
    }
    goTo(row, CurrencyName);
    return false;
}

bool InvoiceGrid::enterCurrency(int row) {
    // Follows the same choice rules as the depot. A chosen currency also writes its rate into
    // Rate, while no match clears the name and key and leaves Rate as it was.
    const QList<CellChoice> found = m_entry.currencies(m_lines.cell(row, CurrencyName));
    std::optional<CellChoice> chosen;
    if (found.size() == 1) {
        chosen = found.first();
    } else if (found.size() > 1) {
        QList<catalogue::LookupRow> rows;
        for (const CellChoice& c : found) rows << pickRow(c);
        if (const auto picked = TSearchForm::pick(m_parent, rows))
            for (const CellChoice& c : found)
                if (c.guid == picked->guid) chosen = c;
    }
    if (found.isEmpty()) {
        m_lines.setCell(row, CurrencyName, QString());
        m_lines.setCell(row, Currency, QString());
    } else if (chosen) {
        m_lines.setCell(row, CurrencyName, chosen->name);
        m_lines.setCell(row, Currency, chosen->guid.text());
        m_lines.setCell(row, Rate, formatNumber(chosen->rate));
    }
    Q_EMIT linesChanged();
    goTo(row, Rate);
    return false;
}

bool InvoiceGrid::enterValidity(int row) {
    GridModel* model = m_view->gridModel();
    // The cursor moves to the next row's name only when editCell returns true; otherwise it stays
    // on the date.
    if (DateDialog::editCell(m_parent, model, model->index(row - 1, Validity))) goTo(row + 1, Name);
    return false;
}

void InvoiceGrid::deleteLine(int row) {
    if (!m_lines.hasMaterial(row)) return;
    // The question carries the line's name, and refusing leaves the line in place.
    if (!MessageBox::confirm(m_parent, tr("هل تريد حذف سطر المادة  ") + m_lines.cell(row, Name))) return;
    m_lines.deleteLine(row);
    Q_EMIT linesChanged();
}

void InvoiceGrid::addMaterial(const Guid& material, double quantity) {
    try {
        // options.sameLine is passed on, and linesChanged is emitted even when the entry failed
        // and a problem was shown.
        m_entry.addMaterial(m_lines, material, quantity, options.sameLine);
    } catch (const CellError& e) {
        showProblem(e);
    }
    Q_EMIT linesChanged();
}

void InvoiceGrid::addComponent(const Guid& material, double quantity) {
    try {
        m_entry.addComponent(m_lines, material, quantity, options.sameLine);
    } catch (const CellError& e) {
        showProblem(e);
    }
    Q_EMIT linesChanged();
}

void InvoiceGrid::applyPriceLevel(PriceLevel level) {
    try {
        m_entry.applyPriceLevel(m_lines, level);
    } catch (const CellError& e) {
        showProblem(e);
    }
    Q_EMIT linesChanged();
}

void InvoiceGrid::findMaterial(const Guid& material) {
    // findMaterial gives 0 when no line holds the material, and the cursor then goes to the first
    // row; in either case focus moves to the grid.
    const int row = m_lines.findMaterial(material);
    goTo(row == 0 ? 1 : row, Name);
    m_view->setFocus();
}

}  // namespace tavrix::ui
