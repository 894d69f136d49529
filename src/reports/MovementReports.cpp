/*
 * Computes movement reports from document lines: per-depot movements, a stock card with the
 * running stock, most-sold materials, and stock lots nearing expiry. Each compute opens a
 * ReadSnapshot, then reads and indexes the materials. It streams lines through readLines into
 * compact records and orders those records through LineOrder entries sorted with
 * DocumentKeys::before. The output rows are built once, in order, afterwards. DocumentKeys must
 * see every line through note before sorting, because before looks up documents by the numbers
 * that note stored.
 */
#include "reports/MovementReports.h"

#include "core/Database.h"
#include "core/LargeArrays.h"
#include "core/Numbers.h"
#include "core/Transaction.h"
#include "reports/ReportLines.h"
#include "reports/StockReports.h"
#include "reports/TradeSums.h"
#include "trading/DocumentKind.h"
#include "trading/StockQuantity.h"

#include <QCoreApplication>
#include <QSqlQuery>

#include <algorithm>
#include <tuple>
#include <vector>

namespace tavrix::reports {

namespace {

// Rounds half to even at 6 decimals, so that sums such as 0.1 + 0.2 come out as 0.3 and compare
// equal to it.
double snap(double value) { return roundHalfEven(value, 6); }

// Gives nullptr for a material guid that was not read.
const MaterialInfo* find(const QList<MaterialInfo>& materials, const QHash<Guid, qsizetype>& index, const Guid& g) {
    const auto it = index.constFind(g);
    return it == index.constEnd() ? nullptr : &materials[*it];
}

struct Depot {
    Guid guid;
    QString name;
};

// Depots by their whole number, or the one chosen.
QList<Depot> readDepots(Database& db, const std::optional<Guid>& depot) {
    // With a chosen depot only its own row is read, so an unknown guid gives no depots. Otherwise
    // the nnum-then-guid order fixes the order of the groups.
    QSqlQuery q = depot ? db.exec(QStringLiteral("SELECT guid, dname FROM Depot00 WHERE guid = ?"), {*depot})
                        : db.exec(QStringLiteral("SELECT guid, dname FROM Depot00 ORDER BY nnum, guid"));
    QList<Depot> out;
    while (q.next()) out << Depot{Guid::fromText(q.value(0).toString()), q.value(1).toString().trimmed()};
    return out;
}

// A line's place in the movement reports' order: date, mn and material (the stock
// card), document number, document, row; `at` is where the line itself is kept.
struct LineOrder {
    qint64 day = 0;
    int mn = 0, material = 0;
    int docnum = 0;
    int document = 0;  // the document's key number in the read
    int row = 0;
    // Index of the line's record in the held records kept alongside this order.
    std::size_t at = 0;
};

// The documents of a read by their key numbers, for ordering lines by document key
// without comparing the key of every pair.
class DocumentKeys {
public:
    // Remembers the first document guid seen for each key number, growing the table as needed, and
    // returns the number to store in LineOrder::document; the key number is used as a vector
    // index, so it is expected to be non-negative.
    int note(const ReportLine& line) {
        const std::size_t k = std::size_t(line.documentKey);
        if (k >= m_keys.size()) m_keys.resize(k + 1);
        if (m_keys[k].isNull()) m_keys[k] = line.document;
        return line.documentKey;
    }
    // Compares field by field; documents are compared by their guids only when their key numbers
    // differ. For example, two lines with the same day, mn, material and document number but from
    // different documents are ordered by document guid, not by the order in which they were read.
    bool before(const LineOrder& a, const LineOrder& b) const {
        if (a.day != b.day) return a.day < b.day;
        if (a.mn != b.mn) return a.mn < b.mn;
        if (a.material != b.material) return a.material < b.material;
        if (a.docnum != b.docnum) return a.docnum < b.docnum;
        if (a.document != b.document) {
            const auto c = m_keys[std::size_t(a.document)] <=> m_keys[std::size_t(b.document)];
            if (c != 0) return c < 0;
        }
        return a.row < b.row;
    }

private:
    std::vector<Guid> m_keys;
};

}  // namespace

// Returns the translated label for each kind, and an empty string for a value outside the enum.
QString movementKindText(MovementKind kind) {
    switch (kind) {
        case MovementKind::Opening: return QCoreApplication::translate("Reports", "اول مدة");
        case MovementKind::TransferFrom: return QCoreApplication::translate("Reports", "مناقلة من");
        case MovementKind::TransferTo: return QCoreApplication::translate("Reports", "مناقلة إلى");
        case MovementKind::Sale: return QCoreApplication::translate("Reports", "مبيع");
        case MovementKind::Purchase: return QCoreApplication::translate("Reports", "شراء");
    }
    return {};
}

// A transfer leg shows "." instead of its number.
QString documentNumberText(int docnum) {
    return docnum == kTransferLegNumber ? QStringLiteral(".") : QString::number(docnum);
}

// Builds one group for each depot read, including depots that have no lines, and returns at once
// when no depot is found. Lines of depots outside the groups are dropped. Each group's lines are
// listed in date, document number, document and row order, with the summed sold and bought
// amounts.
QList<DepotMovementGroup> DepotMovementReport::compute(const DepotMovementFilter& filter) {
    ReadSnapshot snapshot(m_db);
    QList<DepotMovementGroup> groups;
    QHash<Guid, qsizetype> groupOf;
    for (const Depot& d : readDepots(m_db, filter.depot)) {
        groupOf.insert(d.guid, groups.size());
        groups << DepotMovementGroup{d.guid, d.name, {}, 0, 0};
    }
    if (groups.isEmpty()) return groups;

    // With a material filter only that material is read; lines of any other material get no number
    // or name.
    const QList<MaterialInfo> materials =
        filter.material ? readMaterials(m_db, QStringLiteral("m.guid = ?"), {*filter.material}) : readMaterials(m_db);
    const QHash<Guid, qsizetype> index = indexOf(materials);

    LineQuery query;
    query.documents = periodCondition(query.documentParams, filter.from, filter.to);
    QStringList lineConditions;
    if (filter.depot) {
        lineConditions << QStringLiteral("p.depGuid = ?");
        query.lineParams << *filter.depot;
    }
    if (filter.material) {
        lineConditions << QStringLiteral("p.matguid = ?");
        query.lineParams << *filter.material;
        query.fewLines = true;
    }
    query.lines = lineConditions.join(QStringLiteral(" AND "));
    query.columns = LineQuery::Depot | LineQuery::Gift | LineQuery::Row;

    // Each line kept as a small record (its material by key number, its document's
    // columns by value) and ordered through another: date, document number, document,
    // row. The printed rows are made once, in order, at the end.
    struct Held {
        int material = -1;  // the material's key number in the read
        int docnum = 0;
        QDate date;
        double quantity = 0, gift = 0, amount = 0;
        MovementKind kind = MovementKind::Sale;
        bool sold = false;
    };
    std::vector<LargeVector<Held>> held(std::size_t(groups.size()));
    std::vector<LargeVector<LineOrder>> orders(std::size_t(groups.size()));
    DocumentKeys documents;
    KeyIndex depotIndex(groupOf), materialIndex(index);
    std::vector<FactorMemo> factors(std::size_t(materials.size()));
    std::vector<Guid> materialKeys;  // by key number
    readLines(m_db, query, [&](const ReportLine& l) {
        // Lines of a depot with no group are skipped.
        const qsizetype g = depotIndex.of(l.depotKey, l.depot);
        if (g < 0) return;
        const qsizetype mi = materialIndex.of(l.materialKey, l.material);
        const MaterialInfo* m = mi < 0 ? nullptr : &materials[mi];
        // Held keeps only the material's key number, so the guid is recorded here by that number
        // and looked up again when the rows are built.
        if (l.materialKey >= 0) {
            if (std::size_t(l.materialKey) >= materialKeys.size()) materialKeys.resize(std::size_t(l.materialKey) + 1);
            materialKeys[std::size_t(l.materialKey)] = l.material;
        }
        Held h;
        h.material = l.materialKey;
        h.docnum = l.docnum;
        h.date = l.date;
        // The factor is memoised per material. A line whose material was not read still gets
        // strictFactor with no units.
        const double factor =
            m ? *factors[std::size_t(mi)].of(l, [&] { return strictFactor(&m->units, l.unit); }) : strictFactor(nullptr, l.unit);
        // The amount is rounded to 3 decimals, then scaled to the stock unit and snapped; for
        // example 2.5 boxes at a factor of 12 gives 30.
        h.quantity = snap(roundHalfEven(l.amount, 3) * factor);
        h.gift = l.gift;
        // The kind is chosen in this order: opening stock, then transfer legs split by typef into
        // from and to, then sales (typef not 0) and purchases.
        if (l.isOpeningStock())
            h.kind = MovementKind::Opening;
        else if (l.isTransferLeg())
            h.kind = l.typef != 0 ? MovementKind::TransferFrom : MovementKind::TransferTo;
        else
            h.kind = l.typef != 0 ? MovementKind::Sale : MovementKind::Purchase;
        // The totals sum the raw line amount, not the converted quantity.
        h.amount = l.amount;
        h.sold = l.typef != 0;
        LargeVector<Held>& mine = held[std::size_t(g)];
        // mn and material are left at 0 here, so within a depot the lines are ordered by date,
        // document number, document and row only.
        orders[std::size_t(g)].push_back(
            LineOrder{l.date.toJulianDay(), 0, 0, l.docnum, documents.note(l), l.row, mine.size()});
        mine.push_back(h);
    });
    for (qsizetype i = 0; i < groups.size(); ++i) {
        LargeVector<LineOrder>& order = orders[std::size_t(i)];
        std::sort(order.begin(), order.end(), [&](const LineOrder& a, const LineOrder& b) { return documents.before(a, b); });
        const LargeVector<Held>& lines = held[std::size_t(i)];
        DepotMovementGroup& g = groups[i];
        g.lines.reserve(qsizetype(order.size()));
        preferHugePages(g.lines.constData(), std::size_t(g.lines.capacity()) * sizeof(DepotMovementLine));
        double sold = 0, bought = 0;
        for (const LineOrder& o : order) {
            const Held& h = lines[o.at];
            (h.sold ? sold : bought) += h.amount;
            DepotMovementLine out;
            out.date = h.date;
            out.docnum = h.docnum;
            if (h.material >= 0) {
                out.material = materialKeys[std::size_t(h.material)];
                const qsizetype mi = materialIndex.of(h.material, out.material);
                if (mi >= 0) {
                    out.number = materials[mi].number;
                    out.name = materials[mi].name;
                }
            }
            out.quantity = h.quantity;
            out.gift = h.gift;
            out.kind = h.kind;
            g.lines.append(std::move(out));
        }
        // The totals are snapped once, after all of the group's lines are summed.
        g.sold = snap(sold);
        g.bought = snap(bought);
    }
    return groups;
}

// Lists each counterparty line from `from` to `to` with the stock of its material at the end of
// that line's day. Lines are ordered by date, mn, material rank, document number, document and
// row.
QList<StockCardLine> StockCardReport::compute(const QDate& from, const QDate& to, const std::optional<Guid>& material) {
    ReadSnapshot snapshot(m_db);
    const QList<MaterialInfo> materials =
        material ? readMaterials(m_db, QStringLiteral("m.guid = ?"), {*material}) : readMaterials(m_db);
    const QHash<Guid, qsizetype> index = indexOf(materials);

    // The lines as small records; a material compared by its place in key order.
    std::vector<int> rank(std::size_t(materials.size()));
    {
        std::vector<int> byKey(std::size_t(materials.size()));
        for (std::size_t i = 0; i < byKey.size(); ++i) byKey[i] = int(i);
        std::sort(byKey.begin(), byKey.end(), [&](int a, int b) { return materials[a].guid < materials[b].guid; });
        for (std::size_t i = 0; i < byKey.size(); ++i)
            rank[std::size_t(byKey[i])] =
                i > 0 && materials[byKey[i]].guid == materials[byKey[i - 1]].guid ? rank[std::size_t(byKey[i - 1])] : int(i);
    }
    // The stock at a listed line's date is that of StockAtDate: the kept all-time sum
    // (no gifts, the computed quantity's unit rule) less the undated lines and the lines
    // dated after the day. It is worked out along the listing's own order: every line
    // from the period on is added to its material's sum "after the day before", and the
    // period's lines are visited day by day, each day's lines counted before that day's
    // lines are listed; the stock is then the kept sum less the undated lines less what
    // came after the day.
    struct Sums {
        double undated = 0, fromPeriod = 0, upToDay = 0;
        FactorMemo factor;
    };
    // One running sum for each material read, indexed like materials.
    std::vector<Sums> sums(std::size_t(materials.size()));
    // The period's lines as small records: the listed ones (opening stock aside) and the
    // unlisted ones that move a listed material's stock.
    struct Held {
        QDate date;
        int docnum = 0;
        qsizetype material = 0;  // in materials
        double quantity = 0;     // by the stock rule, signed
        bool sold = false, listed = false;
    };
    LargeVector<Held> held;
    LargeVector<LineOrder> order;
    qsizetype listed = 0;
    DocumentKeys documents;
    KeyIndex materialIndex(index);
    // The stock query reads the lines after the day before the period, plus the undated lines.
    const QDate before = from.addDays(-1);
    const QList<Guid> only = material ? QList<Guid>{*material} : QList<Guid>{};
    LineQuery query = StockAtDate::lineQuery(before, only);
    query.columns |= LineQuery::Row;
    readLines(m_db, query, [&](const ReportLine& line) {
        // Lines of materials that were not read are ignored entirely.
        const qsizetype m = materialIndex.of(line.materialKey, line.material);
        if (m < 0) return;
        Sums& sum = sums[std::size_t(m)];
        const std::optional<double> factor =
            sum.factor.of(line, [&] { return stockFactor(&materials[m].units, line.unit, line.unitName); });
        // A line whose unit gives no factor moves no stock.
        const double quantity = factor ? stockMove(line, *factor) : 0.0;
        // Undated lines count only toward the amount subtracted from the kept sum; they are never
        // listed.
        if (!line.date.isValid()) {
            sum.undated += quantity;
            return;
        }
        // Every dated line read, including lines after `to`, goes into fromPeriod. Lines after
        // `to` are then dropped here, so they never reach upToDay.
        sum.fromPeriod += quantity;
        if (line.date > to) return;
        const bool listedLine = !line.counterparty.isNone();
        // An unlisted line with no quantity neither shows nor changes the stock, so it is not
        // kept.
        if (!listedLine && quantity == 0) return;
        listed += listedLine;
        // Here mn and rank are set, so each day's lines are grouped by mn and then by material.
        order.push_back(LineOrder{line.date.toJulianDay(), materials[m].mn, rank[std::size_t(m)], line.docnum,
                                  documents.note(line), line.row, held.size()});
        held.push_back(Held{line.date, line.docnum, m, quantity, line.typef != 0, listedLine});
    });
    std::sort(order.begin(), order.end(), [&](const LineOrder& a, const LineOrder& b) { return documents.before(a, b); });
    QList<StockCardLine> out;
    // With no listed line the kept quantities are never read.
    if (listed == 0) return out;
    const QHash<Guid, double> kept = StockQuantities(m_db).byMaterial(StockFilter{std::nullopt, only, false});
    out.reserve(listed);
    preferHugePages(out.constData(), std::size_t(out.capacity()) * sizeof(StockCardLine));
    std::vector<double> base(std::size_t(materials.size()));
    // base is the kept all-time sum less the undated lines.
    for (std::size_t i = 0; i < base.size(); ++i) base[i] = kept.value(materials[qsizetype(i)].guid, 0.0) - sums[i].undated;
    // For each day, the first pass adds all of that day's lines to upToDay, and the second pass
    // lists the day's listed lines. For example, with kept 100, +10 on day 1, -4 on day 2 and +5
    // after `to` (fromPeriod 11), day 1 shows 100 - (11 - 10) = 99 and day 2 shows 100 - (11 - 6)
    // = 95. Every line listed on the same day shows the same stock.
    for (std::size_t day = 0; day < order.size();) {
        std::size_t next = day;
        while (next < order.size() && order[next].day == order[day].day) {
            const Held& h = held[order[next].at];
            sums[std::size_t(h.material)].upToDay += h.quantity;
            ++next;
        }
        for (; day < next; ++day) {
            const Held& h = held[order[day].at];
            if (!h.listed) continue;
            const MaterialInfo& m = materials[h.material];
            const Sums& sum = sums[std::size_t(h.material)];
            out << StockCardLine{h.date, h.docnum, m.guid, m.number, m.name, h.sold,
                                 snap(base[std::size_t(h.material)] - (sum.fromPeriod - sum.upToDay))};
        }
    }
    return out;
}

// A stable sort, so rows with equal quantities keep the order they came in.
void sortMostSold(QList<MostSoldRow>& rows, bool ascending) {
    std::stable_sort(rows.begin(), rows.end(), [ascending](const MostSoldRow& a, const MostSoldRow& b) {
        return ascending ? a.quantity < b.quantity : a.quantity > b.quantity;
    });
}

// Sums sold quantities per material over typef 1 documents in the period. Documents whose
// counterparty guid is Guid::zero() and transfer-leg numbers are left out.
QList<MostSoldRow> MostSoldReport::compute(const QDate& from, const QDate& to, bool ascending) {
    ReadSnapshot snapshot(m_db);
    const QList<MaterialInfo> materials = readMaterials(m_db);
    const QHash<Guid, qsizetype> index = indexOf(materials);
    LineQuery query;
    query.documents = periodCondition(query.documentParams, from, to) +
                      QStringLiteral(" AND a.typef = 1 AND a.cguid <> ? AND a.num <> ?");
    query.documentParams << Guid::zero() << kTransferLegNumber;
    QHash<Guid, double> sold;
    auto add = [&](const Guid& material, const Guid& unit, double amount) {
        const MaterialInfo* m = find(materials, index, material);
        // Amounts of materials that were not read are not counted.
        if (m) sold[material] += amount * strictFactor(&m->units, unit);
    };
    // Summed per material and unit by the engine where it can, else line by line.
    if (!readLineSums(m_db, query, {QStringLiteral("p.matguid"), QStringLiteral("p.unitguid")}, [&](const LineSum& s) {
            add(Guid::fromText(s.keys[0].toString()), Guid::fromText(s.keys[1].toString()), s.amount);
        }))
        sold = strictQuantities(m_db, query, materials, index, false);
    QList<MostSoldRow> rows;
    for (auto it = sold.begin(); it != sold.end(); ++it)
        rows << MostSoldRow{it.key(), materials[index.value(it.key())].name, roundHalfEven(it.value(), 3)};
    // Sorting by name and then guid first means the stable sort on quantity leaves ties in name
    // order.
    std::sort(rows.begin(), rows.end(), [](const MostSoldRow& a, const MostSoldRow& b) {
        return std::tie(a.name, a.material) < std::tie(b.name, b.material);
    });
    sortMostSold(rows, ascending);
    return rows;
}

// For each material and depot, lots are consumed from the earliest expiry on by everything ever
// sold of the pair. Lots that are fully covered drop out, the first one partly covered shows what
// is left of it, and later lots show their whole quantity. For example, with 15 sold and two lots
// of 10, the first is gone and the second shows 5.
QList<ExpiringLot> ExpiringLotsReport::compute(const QDate& today) {
    ReadSnapshot snapshot(m_db);
    const QList<MaterialInfo> materials = readMaterials(m_db);
    const QHash<Guid, qsizetype> index = indexOf(materials);
    QList<Depot> depots = readDepots(m_db, std::nullopt);
    QHash<Guid, qsizetype> depotIndex;
    for (qsizetype i = 0; i < depots.size(); ++i) depotIndex.insert(depots[i].guid, i);

    // The lots: incoming lines with an expiry within 60 days, per material and depot.
    LineQuery lotQuery;
    // Incoming lines (typef 0) whose expiry falls on or before 60 days from today, including lots
    // already expired; lines with no expiry date are excluded.
    lotQuery.documents = QStringLiteral("a.typef = 0");
    lotQuery.lines = QStringLiteral("p.vald <= ? AND p.vald <> ?");
    lotQuery.lineParams << today.addDays(60) << noDate();
    QHash<std::pair<Guid, Guid>, QList<ReportLine>> lots;
    readLines(m_db, lotQuery, [&](const ReportLine& line) {
        if (line.expiry.isValid()) lots[{line.material, line.depot}] << line;
    });
    // Only pairs that have a stock balance row are looked at.
    QSet<std::pair<Guid, Guid>> pairs;
    {
        QSqlQuery q = m_db.stream(QStringLiteral("SELECT matguid, depotguid FROM MaterialAmounts00"));
        while (q.next()) pairs.insert({Guid::fromText(q.value(0).toString()), Guid::fromText(q.value(1).toString())});
    }
    // Pairs of material and depot with no stock balance row are dropped.
    for (auto it = lots.begin(); it != lots.end();)
        it = pairs.contains(it.key()) ? std::next(it) : lots.erase(it);
    if (lots.isEmpty()) return {};

    QSet<Guid> lotSet;
    for (auto it = lots.cbegin(); it != lots.cend(); ++it) lotSet.insert(it.key().first);
    const QList<Guid> lotMaterials(lotSet.begin(), lotSet.end());
    // What was ever sold of those materials, per depot, with gifts: the kept sums.
    const QHash<std::pair<Guid, Guid>, double> sold = keptSales(m_db, materials, lotMaterials);

    QList<ExpiringLot> out;
    for (auto it = lots.begin(); it != lots.end(); ++it) {
        QList<ReportLine>& pairLots = it.value();
        std::sort(pairLots.begin(), pairLots.end(), [](const ReportLine& a, const ReportLine& b) {
            return std::tie(a.expiry, a.docnum, a.document, a.row) < std::tie(b.expiry, b.docnum, b.document, b.row);
        });
        const MaterialInfo* m = find(materials, index, it.key().first);
        const auto d = depotIndex.constFind(it.key().second);
        double remaining = snap(sold.value(it.key(), 0.0));
        for (const ReportLine& lot : pairLots) {
            // A lot's quantity includes its gift; a material that was not read converts with no
            // units.
            const double quantity = snap(lot.amount * strictFactor(m ? &m->units : nullptr, lot.unit) + lot.gift);
            if (remaining >= quantity) {
                remaining = snap(remaining - quantity);
                continue;
            }
            out << ExpiringLot{lot.material, m ? m->name : QString(), lot.depot,
                               d == depotIndex.constEnd() ? QString() : depots[*d].name,
                               snap(quantity - remaining), lot.expiry, lot.docnum};
            // Once a lot is partly covered, nothing sold is left over, so each later lot shows its
            // whole quantity.
            remaining = 0;
        }
    }
    // Lots are ordered by the materials' read order and then the depots' order; a material or
    // depot not found sorts last and is then ordered by its guid.
    const qsizetype last = std::numeric_limits<qsizetype>::max();
    std::stable_sort(out.begin(), out.end(), [&](const ExpiringLot& a, const ExpiringLot& b) {
        const qsizetype ma = index.value(a.material, last), mb = index.value(b.material, last);
        const qsizetype da = depotIndex.value(a.depot, last), db = depotIndex.value(b.depot, last);
        return std::tie(ma, a.material, da, a.depot, a.expiry, a.docnum) <
               std::tie(mb, b.material, db, b.depot, b.expiry, b.docnum);
    });
    return out;
}

}  // namespace tavrix::reports
