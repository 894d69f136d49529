/*
 * Supports line entry in the invoice window. It finds materials by name, number or barcode and
 * puts them on InvoiceLines rows with their default unit and prices. It also lists units, depots
 * and currencies for the cell pickers, reprices lines to a price level, and answers the stock and
 * price warnings shown during entry. Every lookup reads through m_db, while the grid changes only
 * through InvoiceLines, whose rows are numbered from 1 with 0 meaning none. m_kind decides the
 * price side given to putMaterial and the warnings orderEntryMessage gives.
 */
#include "trading/InvoiceEntry.h"

#include "core/Database.h"
#include "core/Numbers.h"
#include "trading/InvoiceTotals.h"
#include "trading/StockMoves.h"
#include "trading/StockQuantity.h"

#include <QCoreApplication>
#include <QSqlQuery>

namespace tavrix {

namespace entry_messages {
// Each text is translated on every call under the InvoiceEntry context. aboveUpperLimit,
// belowLowerLimit and notAvailable are stockWarnings' texts; the balance ones belong to
// stockLimitMessage and orderEntryMessage.
QString aboveUpperLimit() { return QCoreApplication::translate("InvoiceEntry", "كميةالمادة تجاوزت الحدالاعلى"); }
QString belowLowerLimit() { return QCoreApplication::translate("InvoiceEntry", "كميةالمادة انخفضت عن الحد الادنى"); }
QString notAvailable() { return QCoreApplication::translate("InvoiceEntry", "الكمية غير موجودة"); }
QString notEnough() { return QCoreApplication::translate("InvoiceEntry", "لا توجد كميات كافية من المادة"); }
QString belowPurchase() { return QCoreApplication::translate("InvoiceEntry", "السعر اقل من سعر الشراء"); }
QString balanceNegative() { return QCoreApplication::translate("InvoiceEntry", "كمية المادة سالبة"); }
QString balanceAboveUpper() { return QCoreApplication::translate("InvoiceEntry", "كمية المادة تجاوزت الحد الاعلى"); }
QString balanceBelowLower() { return QCoreApplication::translate("InvoiceEntry", "كمية المادة انخفضت عن الحد الادنى"); }
}  // namespace entry_messages

namespace {

using namespace line_col;

// Caps each name and picker search, so a short prefix never returns a whole table.
constexpr int kPickListRows = 1000;

// The columns a line reads of a material, and how its default unit is taken.
const QString kMaterialColumns = QStringLiteral(
    "matname, guid, matnum, price1, salp, price2, price3, salp2, salp3, CBVirt, unit1, unit2, "
    "unit3, u1guid, u2guid, u3guid");

// Column numbers follow kMaterialColumns, and CBVirt (column 9) picks the unit. Example: CBVirt 2
// takes unit2 (11) and u2guid (14), with price2 (5) as the purchase price and salp2 (7) as the
// retail price.
MaterialChoice readChoice(const QSqlQuery& q) {
    MaterialChoice m;
    m.name = q.value(0).toString().trimmed();
    m.guid = Guid::fromText(q.value(1).toString());
    m.number = q.value(2).toString().trimmed();
    // A default unit other than 2 or 3 is the base unit, which every material has.
    switch (q.value(9).toInt()) {
        case 2:
            m.unitName = q.value(11).toString().trimmed();
            m.unit = Guid::fromText(q.value(14).toString());
            m.purchasePrice = q.value(5).toDouble();
            m.retailPrice = q.value(7).toDouble();
            break;
        case 3:
            m.unitName = q.value(12).toString().trimmed();
            m.unit = Guid::fromText(q.value(15).toString());
            m.purchasePrice = q.value(6).toDouble();
            m.retailPrice = q.value(8).toDouble();
            break;
        default:
            m.unitName = q.value(10).toString().trimmed();
            m.unit = Guid::fromText(q.value(13).toString());
            m.purchasePrice = q.value(3).toDouble();
            m.retailPrice = q.value(4).toDouble();
    }
    return m;
}

}  // namespace

InvoiceEntry::InvoiceEntry(Database& db, DocumentKind kind) : m_db(db), m_kind(kind) {}

// A code search finds at most one material. A name search is a prefix match, ordered by material
// number and capped at kPickListRows.
QList<MaterialChoice> InvoiceEntry::findMaterials(const QString& textIn, bool byCode) {
    const QString text = textIn.trimmed();
    QList<MaterialChoice> result;
    if (byCode) {
        // An empty code would match an emptied barcode row: it finds nothing.
        if (text.isEmpty()) return result;
        // The code is a material number first, then a barcode of any of its units.
        QSqlQuery q = m_db.exec(
            QStringLiteral("SELECT %1 FROM mat00 WHERE guid = COALESCE("
                           "(SELECT guid FROM mat00 WHERE matnum = ? LIMIT 1), "
                           "(SELECT parentGuid FROM Barcode00 WHERE Barcode = ? LIMIT 1))")
                .arg(kMaterialColumns),
            {text, text});
        // The material number wins over a barcode. When neither matches, COALESCE gives NULL and
        // no row comes back.
        if (q.next()) result << readChoice(q);
        return result;
    }
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT %1 FROM mat00 WHERE matname LIKE ? ORDER BY matnum "
                                           "LIMIT %2")
                                .arg(kMaterialColumns)
                                .arg(kPickListRows),
                            {QString(text + u'%')});
    while (q.next()) result << readChoice(q);
    return result;
}

// Empty when no material has the key; otherwise the same default unit and prices as a search
// result.
std::optional<MaterialChoice> InvoiceEntry::material(const Guid& guid) {
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT %1 FROM mat00 WHERE guid = ?").arg(kMaterialColumns),
                            {guid});
    if (!q.next()) return std::nullopt;
    return readChoice(q);
}

// The row's Name cell is the search text. No match clears the row; one match is entered at once;
// several come back for the user to pick from, leaving the row as typed.
EntryOutcome InvoiceEntry::enterText(InvoiceLines& lines, int row, const EntryOptions& options) {
    const QList<MaterialChoice> found = findMaterials(lines.cell(row, Name), options.barcode);
    if (found.isEmpty()) {
        lines.clearRow(row);
        return {EntryOutcome::NotFound, row, {}};
    }
    if (found.size() == 1) return enterChoice(lines, row, found.first(), options);
    return {EntryOutcome::Several, row, found};
}

EntryOutcome InvoiceEntry::enterChoice(InvoiceLines& lines, int row, const MaterialChoice& choice,
                                       const EntryOptions& options, double quantity) {
    // With sameLine, a material already on the grid gets the quantity added to its line instead of
    // taking a new one. findMaterial gives 0 when the material is on no line.
    if (options.sameLine) {
        int line = lines.findMaterial(choice.guid);
        if (line == row) {
            // The code was typed over the line of that very material: count it there
            // rather than emptying the row the count went to.
            lines.addQuantity(row, quantity);
            lines.setCell(row, Name, choice.name);
            return {EntryOutcome::Counted, row, {}};
        }
        // Counted on the earlier line: the row typed into is emptied, and the outcome points at
        // the line that grew.
        if (line != 0) {
            lines.addQuantity(line, quantity);
            lines.clearRow(row);
            return {EntryOutcome::Counted, line, {}};
        }
    }
    // Otherwise the row takes the material with its default unit and the prices of the kind's
    // side.
    lines.putMaterial(row, choice, quantity, priceSide());
    return {EntryOutcome::Entered, row, {}};
}

// Returns the row that got the quantity. It returns 0 when a new line is needed but no row is
// empty, or when the material is unknown. The sameLine match looks at the material only, whatever
// the line's unit.
int InvoiceEntry::addMaterial(InvoiceLines& lines, const Guid& material, double quantity,
                              bool sameLine) {
    if (sameLine) {
        if (const int line = lines.findMaterial(material)) {
            lines.addQuantity(line, quantity);
            return line;
        }
    }
    const int row = lines.firstEmptyRow();
    if (row == 0) return 0;
    const auto m = this->material(material);
    if (!m) return 0;
    lines.putMaterial(row, *m, quantity, priceSide());
    return row;
}

// Puts a material in its first unit rather than its default one. sameLine matches only a line with
// both the material and that first unit, so the same material in another unit gets a line of its
// own. Returns 0 when the material is unknown or no row is free.
int InvoiceEntry::addComponent(InvoiceLines& lines, const Guid& material, double quantity, bool sameLine) {
    const QList<CellChoice> units = this->units(material);
    if (units.isEmpty()) return 0;
    const CellChoice& unit1 = units.first();
    if (sameLine) {
        for (int r = 1; r <= InvoiceLines::kRows; ++r)
            if (lines.material(r) == material && Guid::fromText(lines.cell(r, line_col::UnitGuid)) == unit1.guid) {
                lines.addQuantity(r, quantity);
                return r;
            }
    }
    const int row = lines.firstEmptyRow();
    if (row == 0) return 0;
    std::optional<MaterialChoice> m = this->material(material);
    if (!m) return 0;
    // The default unit chosen by readChoice is replaced by the first unit and that unit's prices.
    m->unit = unit1.guid;
    m->unitName = unit1.name;
    m->purchasePrice = unit1.purchasePrice;
    m->retailPrice = unit1.retailPrice;
    lines.putMaterial(row, *m, quantity, priceSide());
    return row;
}

// Gives the three units in order, numbered 1 to 3, even those with empty names; an unknown
// material gives an empty list. Purchase prices come from price1 to price3 and retail prices from
// salp, salp2 and salp3.
QList<CellChoice> InvoiceEntry::units(const Guid& material) {
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT unit1, unit2, unit3, u1guid, u2guid, u3guid, price1, "
                                           "price2, price3, salp, salp2, salp3 FROM mat00 WHERE guid = ?"),
                            {material});
    QList<CellChoice> result;
    if (!q.next()) return result;
    for (int i = 0; i < 3; ++i) {
        CellChoice c;
        c.name = q.value(i).toString().trimmed();
        c.guid = Guid::fromText(q.value(3 + i).toString());
        c.number = QString::number(i + 1);
        c.purchasePrice = q.value(6 + i).toDouble();
        c.retailPrice = q.value(9 + i).toDouble();
        result << c;
    }
    return result;
}

// A prefix match on the depot name, ordered by depot number.
QList<CellChoice> InvoiceEntry::depots(const QString& text) {
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT dname, guid, num FROM Depot00 WHERE dname LIKE ? "
                                           "ORDER BY num LIMIT %1")
                                .arg(kPickListRows),
                            {QString(text.trimmed() + u'%')});
    QList<CellChoice> result;
    while (q.next())
        result << CellChoice{q.value(0).toString().trimmed(), Guid::fromText(q.value(1).toString()),
                             q.value(2).toString().trimmed()};
    return result;
}

QList<CellChoice> InvoiceEntry::currencies(const QString& text) {
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT curname, guid, BalLEB, num FROM Currency00 WHERE "
                                           "curname LIKE ? ORDER BY num LIMIT %1")
                                .arg(kPickListRows),
                            {QString(text.trimmed() + u'%')});
    QList<CellChoice> result;
    while (q.next()) {
        CellChoice c{q.value(0).toString().trimmed(), Guid::fromText(q.value(1).toString()),
                     q.value(3).toString()};
        // The currency's rate comes from BalLEB, while the number shown is column 3.
        c.rate = q.value(2).toDouble();
        result << c;
    }
    return result;
}

// Resets every material line's price to the chosen level in the line's own unit and recomputes its
// total. Wholesale and half-wholesale have columns of their own; any other level takes the retail
// columns.
void InvoiceEntry::applyPriceLevel(InvoiceLines& lines, PriceLevel level) {
    const QString columns = level == PriceLevel::Wholesale       ? QStringLiteral("Price1, Price2, Price3")
                            : level == PriceLevel::HalfWholesale ? QStringLiteral("priceH1, priceH2, priceH3")
                                                                 : QStringLiteral("salp, salp2, salp3");
    QList<int> rows;
    QList<Guid> materials;
    for (int r = 1; r <= InvoiceLines::kRows; ++r) {
        if (!lines.hasMaterial(r)) continue;
        lines.number(r, Amount);  // refuse before anything changes
        rows << r;
        // Each material is read once, however many lines carry it.
        if (!materials.contains(lines.material(r))) materials << lines.material(r);
    }
    struct Prices {
        MaterialUnits units;
        double price[3] = {0, 0, 0};
    };
    QHash<Guid, Prices> prices;
    constexpr qsizetype kChunk = 400;
    // At 400 keys a query, 900 materials take three queries: 400, 400 and 100.
    for (qsizetype from = 0; from < materials.size(); from += kChunk) {
        const QList<Guid> part = materials.mid(from, kChunk);
        QStringList marks;
        QVariantList params;
        for (const Guid& m : part) {
            marks << QStringLiteral("?");
            params << m;
        }
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT guid, u1guid, u2guid, u3guid, %1 FROM mat00 WHERE "
                                               "guid IN (%2)")
                                    .arg(columns, marks.join(u',')),
                                params);
        while (q.next()) {
            Prices p;
            p.units.u1 = Guid::fromText(q.value(1).toString());
            p.units.u2 = Guid::fromText(q.value(2).toString());
            p.units.u3 = Guid::fromText(q.value(3).toString());
            for (int i = 0; i < 3; ++i) p.price[i] = q.value(4 + i).toDouble();
            prices.insert(Guid::fromText(q.value(0).toString()), p);
        }
    }
    for (int r : rows) {
        const auto it = prices.constFind(lines.material(r));
        if (it != prices.constEnd()) {
            const int index = it->units.unitIndex(Guid::fromText(lines.cell(r, UnitGuid)));
            // unitIndex 1 to 3 picks the matching price column. A line whose unit is not among its
            // material's, or whose material was not read, keeps its price.
            if (index != 0) lines.setCell(r, Price, formatNumber(it->price[index - 1]));
        }
        // The total is recomputed for every material line, whether it was repriced or not.
        lines.setCell(r, Total, formatNumber(lineTotal(lines.number(r, Amount), lines.number(r, Price))));
    }
}

// Warns from the depot's quantity as StockQuantities gives it. A missing material, or a limit of
// 0, turns off that limit's check. Several messages can come together: with minm 5 and a quantity
// of 0, both the below-limit and the not-available texts are returned.
QStringList InvoiceEntry::stockWarnings(const Guid& material, const Guid& depot) {
    // The quantity is a depot's: with no depot chosen yet there is nothing to warn about.
    if (depot.isNone()) return {};
    const double q = StockQuantities(m_db).of(material, depot, false);
    QSqlQuery limits = m_db.exec(
        QStringLiteral("SELECT COALESCE(maxm, 0), COALESCE(minm, 0) FROM mat00 WHERE guid = ?"), {material});
    const bool found = limits.next();
    const double maxm = found ? limits.value(0).toDouble() : 0;
    const double minm = found ? limits.value(1).toDouble() : 0;
    QStringList messages;
    if (maxm != 0 && q > maxm) messages << entry_messages::aboveUpperLimit();
    if (minm != 0 && q < minm) messages << entry_messages::belowLowerLimit();
    if (q <= 0) messages << entry_messages::notAvailable();
    return messages;
}

bool InvoiceEntry::notEnoughStock(const Guid& material, const Guid& unit, double quantity,
                                  const Guid& depot) {
    if (depot.isNone()) return false;
    const MaterialUnits units = readMaterialUnits(m_db, {material}).value(material);
    // The quantity is multiplied by the unit's factor and rounded to three decimals before the
    // comparison: 2.5 in a unit of factor 12 needs 30.
    const double wanted = roundHalfEven(quantity * units.factor(unit), 3);
    return StockQuantities(m_db).of(material, depot, false) < wanted;
}

bool InvoiceEntry::belowPurchasePrice(const Guid& material, const Guid& unit, double price) {
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT Price1, Price2, Price3, u1Guid, u2Guid, u3Guid FROM "
                                           "mat00 WHERE guid = ?"),
                            {material});
    if (!q.next()) return false;
    MaterialUnits units;
    units.u1 = Guid::fromText(q.value(3).toString());
    units.u2 = Guid::fromText(q.value(4).toString());
    units.u3 = Guid::fromText(q.value(5).toString());
    const int index = units.unitIndex(unit);
    // Compares with the purchase price of the line's own unit: u2Guid gives index 2 and so Price2.
    // An unknown material, or a unit not among its three, is never reported as below.
    return index != 0 && q.value(index - 1).toDouble() > price;
}

InvoiceEntry::StockFlags InvoiceEntry::stockFlags(const Guid& material, const Guid& depot) {
    // Reads the stored balance from MaterialAmounts00 rather than from StockQuantities. With no
    // row for the material and depot, the value reads as 0, which counts as negative.
    const double balance =
        m_db.scalar(QStringLiteral("SELECT COALESCE(amount, 0) FROM MaterialAmounts00 WHERE matguid = ? "
                                   "AND depotguid = ?"),
                    {material, depot})
            .toDouble();
    QSqlQuery limits = m_db.exec(
        QStringLiteral("SELECT COALESCE(maxm, 0), COALESCE(minm, 0) FROM mat00 WHERE guid = ?"), {material});
    const bool found = limits.next();
    const double maxm = found ? limits.value(0).toDouble() : 0;
    const double minm = found ? limits.value(1).toDouble() : 0;
    StockFlags flags;
    flags.negative = balance <= 0;
    flags.aboveMaximum = maxm != 0 && balance > maxm;
    // Below-minimum is raised only when above-maximum is not.
    flags.belowMinimum = !flags.aboveMaximum && minm != 0 && balance < minm;
    return flags;
}

// Gives at most one message, in this order: a balance of zero or less, then above the maximum,
// then below the minimum.
QString InvoiceEntry::stockLimitMessage(const Guid& material, const Guid& depot) {
    if (depot.isNone()) return {};  // a balance is a depot's: nothing to say until there is one
    const StockFlags flags = stockFlags(material, depot);
    if (flags.negative) return entry_messages::balanceNegative();
    if (flags.aboveMaximum) return entry_messages::balanceAboveUpper();
    if (flags.belowMinimum) return entry_messages::balanceBelowLower();
    return {};
}

QString InvoiceEntry::orderEntryMessage(const Guid& material, const Guid& depot) {
    if (depot.isNone()) return {};
    const StockFlags flags = stockFlags(material, depot);
    // Side 0 warns only when the balance passes the maximum. Every other side warns on a balance
    // of zero or less, then on one below the minimum, and never on the maximum.
    if (sideOf(m_kind) == 0) return flags.aboveMaximum ? entry_messages::balanceAboveUpper() : QString();
    if (flags.negative) return entry_messages::balanceNegative();
    if (flags.belowMinimum) return entry_messages::balanceBelowLower();
    return {};
}

QList<PanelButton> InvoiceEntry::quickAccessButtons() {
    // Group -1 holds the invoice window's buttons; the restaurant's groups are others.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT mattguid, BCaption FROM Food_Buttun_Table WHERE "
                                           "SenderForm = ? ORDER BY num"),
                            {QStringLiteral("-1")});
    QList<PanelButton> result;
    while (q.next())
        result << PanelButton{Guid::fromText(q.value(0).toString()), q.value(1).toString().trimmed()};
    return result;
}

std::optional<double> InvoiceEntry::referenceRate() {
    // The rate of the currency numbered 1; empty when there is no such currency.
    const QVariant v = m_db.scalar(QStringLiteral("SELECT BalLEB FROM Currency00 WHERE num = 1"));
    if (!v.isValid()) return std::nullopt;
    return v.toDouble();
}

}  // namespace tavrix
