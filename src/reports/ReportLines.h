#pragma once

// What every stock and sales report reads: invoice lines with their document, the
// materials with their units, and the two rules that turn a line into base units.
#include "core/Guid.h"
#include "trading/StockMoves.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <optional>
#include <vector>

namespace tavrix {
class Database;
}

namespace tavrix::reports {

// The computed stock quantity's rule (stock quantities, stock at a date, the cross
// table, the reorder list, the yearly grid): a line whose unit is the first unit or
// whose unit name is empty counts its amount, the second and third units fact2 and
// fact3; a line in a unit of another name is left out, its gift too (no value).
// `units` may be null (a material without a card).
std::optional<double> stockFactor(const MaterialUnits* units, const Guid& unit, const QString& unitName);

// The strict rule of the sold quantities (profit, most sold, depot movement, expiring
// lots): the first unit 1, the second fact2, the third fact3, anything else 0.
double strictFactor(const MaterialUnits* units, const Guid& unit);

// A material card as the reports list it.
struct MaterialInfo {
    Guid guid;
    QString number, name;
    int mn = 0;
    Guid category;
    int lbp = 0, maxm = 0, minm = 0, consump = 0;
    double price1 = 0;
    MaterialUnits units;
};

// Materials in report order (mn, then number, then key); `condition` restricts mat00
// (alias m), with its parameters.
QList<MaterialInfo> readMaterials(Database& db, const QString& condition = {},
                                  const QVariantList& params = {});
QHash<Guid, qsizetype> indexOf(const QList<MaterialInfo>& materials);

// One invoice line (ch 1) with what the reports need of its document.
struct ReportLine {
    Guid document, counterparty, material, depot, unit;
    QString unitName;
    int typef = 0;
    int docnum = 0;  // the document's internal number (-4: a transfer leg)
    int row = 0;     // the line's row in its document
    QDate date, expiry;
    double amount = 0, price = 0, discount = 0, rate = 1, gift = 0;
    // The document's, material's, depot's and unit's keys and the unit name as numbers
    // within one read: the same text has the same number (a negative number stands for
    // NULL), so that a caller working over a million lines resolves each of
    // them once (see KeyIndex).
    int documentKey = -1, materialKey = -1, depotKey = -1, unitKey = -1, unitNameKey = -1;

    bool isTransferLeg() const;
    bool isOpeningStock() const { return counterparty.isZero(); }
};

// A line's move of the stock in base units by the computed quantity's rule, given its
// factor (stockFactor): in on the purchase side, out on the sale side.
double stockMove(const ReportLine& line, double factor);

// A QHash<Guid, qsizetype> asked once per key number of a read (ReportLine's
// materialKey, depotKey): the key's value, or -1 when the hash does not hold it.
class KeyIndex {
public:
    explicit KeyIndex(const QHash<Guid, qsizetype>& index) : m_index(index) {}
    qsizetype of(int key, const Guid& guid) {
        if (key < 0) return m_index.value(guid, -1);
        if (std::size_t(key) >= m_known.size()) m_known.resize(std::size_t(key) + 1, kUnknown);
        qsizetype& known = m_known[std::size_t(key)];
        if (known == kUnknown) known = m_index.value(guid, -1);
        return known;
    }

private:
    static constexpr qsizetype kUnknown = -2;
    const QHash<Guid, qsizetype>& m_index;
    std::vector<qsizetype> m_known;
};

// What a caller keeps per material of a read, in `slots` by the line's materialKey
// (grown as needed); a line whose material is NULL gets `scratch`.
template <typename Slot>
Slot& materialSlot(std::vector<Slot>& slots, const ReportLine& line, Slot& scratch) {
    if (line.materialKey < 0) return scratch;
    if (std::size_t(line.materialKey) >= slots.size()) slots.resize(std::size_t(line.materialKey) + 1);
    return slots[std::size_t(line.materialKey)];
}

// A line's factor remembered for the last few units and unit names met (per
// material): a material's lines come in its two or three units, mixed, and working a
// factor out compares keys' texts.
class FactorMemo {
public:
    template <typename Compute>
    auto of(const ReportLine& line, Compute&& compute) {
        for (int i = 0; i < m_count; ++i)
            if (m_known[i].unit == line.unitKey && m_known[i].name == line.unitNameKey) return m_known[i].factor;
        Known& k = m_known[m_count < kSize ? m_count++ : (m_next++ % kSize)];
        k = Known{line.unitKey, line.unitNameKey, compute()};
        return k.factor;
    }

private:
    static constexpr int kSize = 4;
    struct Known {
        int unit = 0, name = 0;
        std::optional<double> factor;
    };
    Known m_known[kSize];
    int m_count = 0, m_next = 0;
};

// A condition on the documents (alias a, Au00) and on the lines (alias p, pu00).
struct LineQuery {
    QString documents;  // empty: every invoice
    QVariantList documentParams;
    QString lines;  // empty: every line
    QVariantList lineParams;
    // The line's columns a caller reads beside its material, unit, unit name and
    // amount; the others are not read and keep their empty values (rate 1). A report
    // over a million lines that needs few of them reads a good part faster.
    enum Column : unsigned {
        Depot = 1u << 0,
        Price = 1u << 1,
        Discount = 1u << 2,
        Rate = 1u << 3,
        Gift = 1u << 4,
        Row = 1u << 5,
        Expiry = 1u << 6,
        AllColumns = (1u << 7) - 1,
    };
    unsigned columns = AllColumns;
    // The line condition picks few lines (those of a material or a few): the engine
    // joins them to their documents, where reading every document of the condition
    // would cost more than the lines.
    bool fewLines = false;
};

// Streams the lines of invoices (ch 1) that meet the query, in no particular order.
// On SQLite a join on the text keys costs seconds per million lines, so a question
// over many documents reads the documents once and joins the lines to them in memory;
// PostgreSQL joins in SQL.
void readLines(Database& db, const LineQuery& query, const std::function<void(const ReportLine&)>& each);

// The query's lines added up per material as amount x strictFactor of the line's
// unit, in the order of the lines; a material `index` lacks is left out, or counted
// with factor 0 when `unlisted`.
QHash<Guid, double> strictQuantities(Database& db, const LineQuery& query, const QList<MaterialInfo>& materials,
                                     const QHash<Guid, qsizetype>& index, bool unlisted);

// Where an engine adds up lines itself faster than they reach the program (PostgreSQL):
// the sums of the amounts and gifts of the query's lines grouped by `groupBy` (SQL over
// a and p), one call per group with the group's values. Returns false without calling
// on SQLite, where the caller reads the lines (readLines) and adds them up itself.
struct LineSum {
    QVariantList keys;
    double amount = 0, gift = 0;
};
bool readLineSums(Database& db, const LineQuery& query, const QStringList& groupBy,
                  const std::function<void(const LineSum&)>& each);

// Each counterparty and material met together on a line, once, for the documents
// meeting `documents` (a condition on Au00 a, orders included), in no particular order;
// on SQLite one plain pass over the lines joined in memory.
void readLineMaterials(Database& db, const QString& documents, const QVariantList& params,
                       const std::function<void(const Guid& counterparty, const Guid& material)>& each);

// "a.chdate BETWEEN ? AND ?" with its two parameters appended.
QString periodCondition(QVariantList& params, const QDate& from, const QDate& to);

// Keys of a list as statement parameters and their "?,?,..." marks.
QString marks(qsizetype n);

}  // namespace tavrix::reports
