/*
 * Holds the invoice grid as text cells and converts them to and from figures and saved lines. Rows
 * run from 1 to kRows and columns from 1 up to below Count; index 0 of m_cells is never filled
 * here. Edits through setCell, putMaterial, addQuantity and the derive methods write cells, then
 * report their row through changed, while clear and load report every row through onChanged.
 * number turns amount, price, discount, total and rate cells into figures within their bounds, and
 * load and toLines map between the grid and InvoiceLine records.
 */
#include "trading/InvoiceLines.h"

#include "core/InputLimits.h"
#include "core/Numbers.h"
#include "trading/InvoiceTotals.h"

#include <QCoreApplication>

namespace tavrix {

using namespace line_col;

// Visible columns get translated titles, key and Old columns return fixed identifiers that are not
// translated, and any other column gives an empty string; these titles also name the column in
// cell error messages.
QString lineColumnTitle(int column) {
    switch (column) {
        case Name: return QCoreApplication::translate("InvoiceLines", "اسم المادة");
        case Amount: return QCoreApplication::translate("InvoiceLines", "الكمية");
        case Price: return QCoreApplication::translate("InvoiceLines", "السعر");
        case Total: return QCoreApplication::translate("InvoiceLines", "الاجمالي");
        case Unit: return QCoreApplication::translate("InvoiceLines", "الوحدة");
        case Discount: return QCoreApplication::translate("InvoiceLines", "حسم مئوي");
        case DepotName: return QCoreApplication::translate("InvoiceLines", "المستودع");
        case Material: return QStringLiteral("matguid");
        case Depot: return QStringLiteral("Depotguid");
        case LineGuid: return QStringLiteral("Guid");
        case CurrencyName: return QCoreApplication::translate("InvoiceLines", "العملة");
        case Currency: return QStringLiteral("CurrGuid");
        case Rate: return QCoreApplication::translate("InvoiceLines", "التعادل");
        case Validity: return QCoreApplication::translate("InvoiceLines", "تاريخ الصلاحية");
        case Gift: return QCoreApplication::translate("InvoiceLines", "هدية");
        case UnitGuid: return QStringLiteral("unitguid");
        case OldAmount: return QStringLiteral("oldamount");
        case OldUnit: return QStringLiteral("oldunitguid");
        case OldDepot: return QStringLiteral("oldDepot");
        case OldGift: return QStringLiteral("oldhadia");
        default: return {};
    }
}

namespace {

QString notANumber(int row, int column, const QString& text) {
    return QCoreApplication::translate("InvoiceLines",
                                       "لا يمكن قراءة \"%1\" كرقم في السطر %2، عمود %3")
        .arg(text, QString::number(row), lineColumnTitle(column));
}

}  // namespace

// Sizing for kRows + 1 rows lets rows index from 1, and each row's Row cell gets its own number.
InvoiceLines::InvoiceLines() : m_cells(kRows + 1) {
    for (int r = 1; r <= kRows; ++r) m_cells[size_t(r)][Row] = QString::number(r);
}

void InvoiceLines::setCell(int row, int column, const QString& text) {
    // Out-of-range cells are ignored without error, and writing the same text again reports no
    // change.
    if (row < 1 || row > kRows || column < 1 || column >= Count) return;
    QString& c = m_cells[size_t(row)][size_t(column)];
    if (c == text) return;
    c = text;
    changed(row);
}

Guid InvoiceLines::depotOr(int row, const Guid& headerDepot) const {
    // A line uses its own depot unless its cell reads as none, in which case the header's depot
    // applies.
    const Guid own = Guid::fromText(cell(row, Depot));
    return own.isNone() ? headerDepot : own;
}

void InvoiceLines::clear() {
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c < Count; ++c) m_cells[size_t(r)][size_t(c)].clear();
    // Clearing also forgets the keys deleteLine recorded, so none of them survive a clear or a
    // load.
    m_removed.clear();
    if (onChanged) onChanged(1, kRows);
}

void InvoiceLines::clearRow(int row) {
    // Every column from 1 up is emptied, including Material, so firstEmptyRow can return this row
    // afterwards.
    for (int c = 1; c < Count; ++c) m_cells[size_t(row)][size_t(c)].clear();
    changed(row);
}

void InvoiceLines::deleteLine(int row) {
    const Guid saved = Guid::fromText(cell(row, LineGuid));
    // A key that reads as non-null is recorded once, even if the row is deleted again; a row
    // without such a key is only cleared.
    if (!saved.isNull() && !m_removed.contains(saved)) m_removed << saved;
    clearRow(row);
}

int InvoiceLines::findMaterial(const Guid& material) const {
    const QString key = material.text();
    // The Material cell's text is compared with the guid's text, so the first matching row wins
    // and 0 means none.
    for (int r = 1; r <= kRows; ++r)
        if (m_cells[size_t(r)][Material] == key) return r;
    return 0;
}

int InvoiceLines::firstEmptyRow() const {
    for (int r = 1; r <= kRows; ++r)
        if (m_cells[size_t(r)][Material].isEmpty()) return r;
    return 0;
}

void InvoiceLines::putMaterial(int row, const MaterialChoice& m, double quantity, int priceSide) {
    auto& c = m_cells[size_t(row)];
    // The price comes from the choice for the document's price side; discount, depot, currency,
    // rate, gift and line key cells keep what they held.
    const double price = m.priceFor(priceSide);
    c[Name] = m.name;
    c[Material] = m.guid.text();
    c[Amount] = formatNumber(quantity);
    c[Unit] = m.unitName;
    c[UnitGuid] = m.unit.text();
    c[Price] = formatNumber(price);
    c[Total] = formatNumber(lineTotal(quantity, price));
    changed(row);
}

double InvoiceLines::number(int row, int column) const {
    const QString& text = cell(row, column);
    // Rate cells use parseRate and every other column parseNumber; unreadable text throws
    // CellError carrying the row and column.
    const auto value = column == Rate ? parseRate(text) : parseNumber(text);
    if (!value) throw CellError(row, column, notANumber(row, column, text));
    // The bounds every writer of documents keeps; a total is whatever its quantity and
    // price make, and its price is checked where it is derived.
    const QString field = QCoreApplication::translate("InvoiceLines", "%1 في السطر %2")
                              .arg(lineColumnTitle(column))
                              .arg(row);
    std::optional<QString> problem;
    // Total and other columns pass unchecked, while an amount outside the quantity bounds throws
    // even though it parsed.
    if (column == Amount) problem = numberProblem(NumberKind::Quantity, *value, field);
    else if (column == Price || column == Discount) problem = numberProblem(NumberKind::Amount, *value, field);
    else if (column == Rate) problem = numberProblem(NumberKind::Rate, *value, field);
    if (problem) throw CellError(row, column, *problem);
    return *value;
}

void InvoiceLines::addQuantity(int row, double more) {
    // Both cells are read and checked before anything is written, so a bad amount or price leaves
    // the row untouched; amount 2 plus 1 at price 5 writes 3 and lineTotal(3, 5).
    const double quantity = number(row, Amount) + more;
    const double price = number(row, Price);
    auto& c = m_cells[size_t(row)];
    c[Amount] = formatNumber(quantity);
    c[Total] = formatNumber(lineTotal(quantity, price));
    changed(row);
}

void InvoiceLines::deriveTotal(int row) {
    const double quantity = number(row, Amount);
    const double price = number(row, Price);
    auto& c = m_cells[size_t(row)];
    // Empty amount or price cells that number read without error are written as 0, so the row
    // shows the figures its total came from.
    if (c[Amount].trimmed().isEmpty()) c[Amount] = QStringLiteral("0");
    if (c[Price].trimmed().isEmpty()) c[Price] = QStringLiteral("0");
    c[Total] = formatNumber(lineTotal(quantity, price));
    changed(row);
}

void InvoiceLines::derivePrice(int row) {
    const double total = number(row, Total);
    const double quantity = number(row, Amount);
    // A zero quantity would divide by zero, so the error points the user at the Amount cell
    // instead.
    if (quantity == 0)
        throw CellError(row, Amount,
                        QCoreApplication::translate(
                            "InvoiceLines",
                            "لا يمكن حساب السعر من الاجمالي في السطر %1 لأن الكمية صفر: ادخل الكمية اولاً")
                            .arg(row));
    auto& c = m_cells[size_t(row)];
    if (c[Amount].trimmed().isEmpty()) c[Amount] = QStringLiteral("0");
    if (c[Total].trimmed().isEmpty()) c[Total] = QStringLiteral("0");
    // For example, a total of 10 over a quantity of 3 gives a price of 3.333 after rounding half
    // to even at three places.
    c[Price] = formatNumber(roundHalfEven(total / quantity, 3));
    changed(row);
}

double InvoiceLines::billTotal(const QString& discountPercent, const QString& discountAmount) const {
    QList<LineFigures> figures;
    for (int r = 1; r <= kRows; ++r) {
        // Only rows with a material count, and any bad cell in them throws before a total is made.
        if (!hasMaterial(r)) continue;
        figures << LineFigures{number(r, Amount), number(r, Price), number(r, Rate), number(r, Discount)};
    }
    const auto percent = parseNumber(discountPercent);
    // Header discount errors use row and column 0, since they come from no grid cell.
    if (!percent)
        throw CellError(0, 0, QCoreApplication::translate("InvoiceLines",
                                                          "لا يمكن قراءة الحسم المئوي \"%1\" كرقم")
                                  .arg(discountPercent));
    const auto amount = parseNumber(discountAmount);
    if (!amount)
        throw CellError(0, 0, QCoreApplication::translate("InvoiceLines", "لا يمكن قراءة الحسم \"%1\" كرقم")
                                  .arg(discountAmount));
    return tavrix::billTotal(figures, *percent, *amount);
}

void InvoiceLines::load(const QList<LoadedLine>& lines) {
    // clear also empties m_removed and reports all rows, and lines beyond kRows are dropped by the
    // loop.
    clear();
    int row = 1;
    for (const LoadedLine& l : lines) {
        if (row > kRows) break;
        auto& c = m_cells[size_t(row)];
        const InvoiceLine& line = l.line;
        c[Material] = line.material.text();
        c[LineGuid] = line.guid.text();
        c[Name] = l.materialName;
        c[Amount] = formatNumber(line.amount);
        c[Price] = formatNumber(line.price);
        // Here the total is the plain product of amount and price, not lineTotal as in the editing
        // methods.
        c[Total] = formatNumber(line.amount * line.price);
        c[UnitGuid] = line.unit.text();
        // The Old columns keep the loaded amount, unit, depot and gift beside the editable cells.
        c[OldAmount] = c[Amount];
        c[OldUnit] = c[UnitGuid];
        c[Unit] = l.unitName;
        c[Discount] = formatNumber(line.discount);
        c[Depot] = line.depot.text();
        c[OldDepot] = c[Depot];
        c[DepotName] = l.depotName;
        c[Currency] = line.currency.text();
        c[CurrencyName] = l.currencyName;
        c[Rate] = formatNumber(line.rate);
        if (line.validity) c[Validity] = formatDate(*line.validity);
        // A gift of 0 leaves both Gift cells empty.
        if (line.gift != 0) {
            c[Gift] = formatNumber(line.gift);
            c[OldGift] = c[Gift];
        }
        ++row;
    }
    if (onChanged) onChanged(1, kRows);
}

QList<InvoiceLine> InvoiceLines::toLines() const {
    QList<InvoiceLine> lines;
    for (int r = 1; r <= kRows; ++r) {
        // Rows without a material are skipped and each line keeps its grid row, so gaps between
        // rows survive in l.row.
        if (!hasMaterial(r)) continue;
        InvoiceLine l;
        l.row = r;
        l.guid = Guid::fromText(cell(r, LineGuid));
        l.material = material(r);
        l.unit = Guid::fromText(cell(r, UnitGuid));
        l.amount = number(r, Amount);
        l.price = number(r, Price);
        l.discount = number(r, Discount);
        l.depot = Guid::fromText(cell(r, Depot));
        l.currency = Guid::fromText(cell(r, Currency));
        l.rate = number(r, Rate);
        const QString validity = cell(r, Validity).trimmed();
        if (!validity.isEmpty()) {
            // A non-blank validity that parseDate cannot read throws, while a blank one leaves the
            // date unset.
            const QDate date = parseDate(validity);
            if (!date.isValid())
                throw CellError(r, Validity,
                                QCoreApplication::translate("InvoiceLines",
                                                            "لا يمكن قراءة \"%1\" كتاريخ في السطر %2")
                                    .arg(validity)
                                    .arg(r));
            l.validity = date;
        }
        // The gift must read as a whole number and stay within the quantity bounds.
        const auto gift = parseWholeNumber(cell(r, Gift));
        if (!gift)
            throw CellError(r, Gift, QCoreApplication::translate(
                                         "InvoiceLines", "الهدية في السطر %1 يجب ان تكون عدداً صحيحاً")
                                         .arg(r));
        if (auto problem = numberProblem(NumberKind::Quantity, *gift,
                                         QCoreApplication::translate("InvoiceLines", "الهدية في السطر %1")
                                             .arg(r)))
            throw CellError(r, Gift, *problem);
        l.gift = *gift;
        lines << l;
    }
    return lines;
}

}  // namespace tavrix
