/*
 * Builds four stock reports, each inside one ReadSnapshot so that all of its queries see the same
 * data. The depot, supplier and reorder reports join the kept quantities from StockQuantities to
 * the material cards from readMaterials; the supplier report also marks which materials appear on
 * each supplier's documents. StockAtDate reads the kept all-time sum per material once, then reads
 * only the lines after an earliest day and turns them into per-day suffix sums. Each later at()
 * call then subtracts one looked-up suffix from the kept figure.
 */
#include "reports/StockReports.h"

#include "core/Database.h"
#include "core/LargeArrays.h"
#include "core/Numbers.h"
#include "core/Transaction.h"
#include "trading/StockQuantity.h"

#include <QSqlQuery>

#include <algorithm>

namespace tavrix::reports {

namespace {

// Rounds half to even at six decimals; it is used on quantities that come from a sum or a
// difference.
double snap(double value) { return roundHalfEven(value, 6); }

}  // namespace

StockQuantityData StockQuantityReport::compute(const StockQuantityFilter& filter) {
    ReadSnapshot snapshot(m_db);
    StockQuantityData data;
    {
        // With a chosen depot only that one is read, so a key that matches no depot leaves the
        // list empty; with no depot chosen, every depot is read by number.
        QSqlQuery q = filter.depot
                          ? m_db.exec(QStringLiteral("SELECT guid, dname FROM Depot00 WHERE guid = ?"), {*filter.depot})
                          : m_db.exec(QStringLiteral("SELECT guid, dname FROM Depot00 ORDER BY num, guid"));
        while (q.next())
            data.depots << StockQuantityDepot{Guid::fromText(q.value(0).toString()), q.value(1).toString().trimmed(), {}};
    }
    // No depot means no rows, so the material and stock reads are skipped.
    if (data.depots.isEmpty()) return data;

    QStringList conditions;
    QVariantList params;
    if (filter.material) {
        conditions << QStringLiteral("m.guid = ?");
        params << *filter.material;
    }
    if (filter.category) {
        conditions << QStringLiteral("m.catguid = ?");
        params << *filter.category;
    }
    // The two conditions are joined with AND, so a chosen material and a chosen category must both
    // match.
    const QList<MaterialInfo> materials = readMaterials(m_db, conditions.join(QStringLiteral(" AND ")), params);

    // Gifts are counted here, unlike in the supplier and reorder figures. With one material
    // chosen, the stock read is narrowed to it; a category narrows only the material list above.
    StockFilter stock;
    stock.depot = filter.depot;
    stock.gifts = true;
    if (filter.material) stock.materials = {*filter.material};
    const QHash<MaterialDepot, double> quantities = StockQuantities(m_db).byMaterialAndDepot(stock);

    double total = 0;
    for (StockQuantityDepot& depot : data.depots) {
        depot.rows.reserve(materials.size());
        for (const MaterialInfo& m : materials) {
            StockQuantityRow row;
            row.material = m.guid;
            row.number = m.number;
            row.name = m.name;
            // A material with no kept quantity in this depot still gets a row, with 0.
            row.quantity = quantities.value({m.guid, depot.depot}, 0.0);
            // Example: quantity 2.5 and price1 4.1237 give round3(2.5 x 4.124) = 10.310.
            row.value = roundHalfEven(row.quantity * roundHalfEven(m.price1, 3), 3);
            total += row.value;
            depot.rows << row;
        }
    }
    // The total adds the already rounded row values, so it matches the sum of the printed values.
    data.total = roundHalfEven(total, 3);
    return data;
}

LineQuery StockAtDate::lineQuery(const QDate& earliestDay, const QList<Guid>& materials) {
    LineQuery query;
    // Only documents dated after the earliest day, or with no date, are read. Lines on or before
    // that day stay inside the kept sum and are never subtracted.
    query.documents = QStringLiteral("a.chdate > ? OR a.chdate IS NULL");
    query.documentParams << earliestDay;
    query.columns = 0;
    // Up to 400 keys go into the IN list. With more keys, or none, the lines of every material are
    // read, and the constructor drops the unwanted ones. fewLines is set for lists of 20 keys or
    // fewer.
    if (!materials.isEmpty() && materials.size() <= 400) {
        query.lines = QStringLiteral("p.matguid IN (%1)").arg(marks(materials.size()));
        query.fewLines = materials.size() <= 20;
        for (const Guid& m : materials) query.lineParams << m;
    }
    return query;
}

StockAtDate::StockAtDate(Database& db, const QDate& earliestDay, const QList<Guid>& materials)
    : m_earliest(earliestDay) {
    ReadSnapshot snapshot(db);
    StockFilter filter;
    filter.materials = materials;
    // The kept all-time sum per material, dated and undated lines alike; the read below supplies
    // what is subtracted from it.
    m_kept = StockQuantities(db).byMaterial(filter);

    // When no materials are named, the units of every material are read so that any line can be
    // converted; otherwise only the named ones are read.
    QHash<Guid, MaterialUnits> unitsOf;
    if (materials.isEmpty())
        for (const MaterialInfo& m : readMaterials(db)) unitsOf.insert(m.guid, m.units);
    else
        unitsOf = readMaterialUnits(db, materials);

    struct Entry {
        // The dense index of the material in m_after, not its key.
        int material;
        qint64 day;
        double quantity;
    };
    LargeVector<Entry> entries;
    // Each material of the read resolved once (by its key number): its units, and its
    // places among the dated and the undated sums, taken when first needed.
    struct Known {
        bool resolved = false, wanted = true;
        const MaterialUnits* units = nullptr;
        int index = -1, never = -1;
        FactorMemo factor;
    };
    std::vector<Known> known;
    QHash<Guid, int> neverSlot;
    std::vector<double> neverSums;
    readLines(db, lineQuery(earliestDay, materials), [&](const ReportLine& line) {
        Known scratch;
        Known* k = &materialSlot(known, line, scratch);
        // A material's first line resolves its units. With a named list, a material without units
        // is marked unwanted and its later lines return at once. With no list, every material is
        // wanted, and stockFactor is asked even with no units.
        if (!k->resolved) {
            const auto u = unitsOf.constFind(line.material);
            k->units = u == unitsOf.constEnd() ? nullptr : &*u;
            k->wanted = materials.isEmpty() || k->units;
            k->resolved = true;
        }
        if (!k->wanted) return;
        const std::optional<double> factor =
            k->factor.of(line, [&] { return stockFactor(k->units, line.unit, line.unitName); });
        // A line whose unit gives no factor is left out of both sums.
        if (!factor) return;
        const double quantity = stockMove(line, *factor);
        // Undated lines are collected separately so that base can take them out of the kept sum; a
        // line with no date counts on no day.
        if (!line.date.isValid()) {
            if (k->never < 0) {
                auto slot = neverSlot.constFind(line.material);
                if (slot == neverSlot.constEnd()) {
                    slot = neverSlot.insert(line.material, int(neverSums.size()));
                    neverSums.push_back(0.0);
                }
                k->never = *slot;
            }
            neverSums[std::size_t(k->never)] += quantity;
            return;
        }
        // Dense indexes are handed out in the order in which each material's first dated line
        // arrives.
        if (k->index < 0) {
            auto index = m_index.constFind(line.material);
            if (index == m_index.constEnd()) index = m_index.insert(line.material, int(m_index.size()));
            k->index = *index;
        }
        entries.push_back({k->index, line.date.toJulianDay(), quantity});
    });
    for (auto it = neverSlot.cbegin(); it != neverSlot.cend(); ++it) m_never.insert(it.key(), neverSums[std::size_t(*it)]);
    // Sorted by material and day, summed per day, then each day's entry becomes the sum
    // of the lines dated on and after it.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.material != b.material ? a.material < b.material : a.day < b.day;
    });
    // Each index gets its list here, and m_after is not resized afterwards, so the pointers handed
    // out by material() stay valid for the object's life.
    m_after.resize(m_index.size());
    // Example: lines on day 10 (+5), day 12 (-2 and -1) and day 15 (+3) become (10, 5), (12, -3),
    // (15, 3).
    for (const Entry& e : entries) {
        auto& days = m_after[e.material];
        if (!days.empty() && days.back().first == e.day)
            days.back().second += e.quantity;
        else
            days.push_back({e.day, e.quantity});
    }
    // Walking backwards, the example becomes (10, 5), (12, 0), (15, 3): each day holds the sum of
    // itself and every later day.
    for (auto& days : m_after) {
        double after = 0;
        for (auto it = days.rbegin(); it != days.rend(); ++it) {
            after += it->second;
            it->second = after;
        }
    }
}

double StockAtDate::at(const Guid& material, const QDate& day) const { return at(this->material(material), day); }

StockAtDate::Material StockAtDate::material(const Guid& material) const {
    Material m;
    // A material with no kept sum starts from 0 less its undated lines. A material with no dated
    // line after the earliest day gets no days and answers base on every day.
    m.base = m_kept.value(material, 0.0) - m_never.value(material, 0.0);
    const auto index = m_index.constFind(material);
    if (index != m_index.constEnd()) m.days = &m_after[std::size_t(*index)];
    return m;
}

double StockAtDate::at(const Material& material, const QDate& day) const {
    // Earlier days would need the lines on or before the earliest day, which were never read.
    Q_ASSERT(day >= m_earliest);
    double quantity = material.base;
    if (material.days) {
        const auto& days = *material.days;
        const qint64 d = day.toJulianDay();
        // upper_bound finds the first day after `day`, and its suffix is every line dated after
        // it. In the example, day 12 finds day 15 and subtracts 3; day 9 finds day 10 and
        // subtracts 5; day 15 or later finds nothing and subtracts nothing.
        const auto next = std::upper_bound(days.begin(), days.end(), d,
                                           [](qint64 value, const std::pair<qint64, double>& e) { return value < e.first; });
        if (next != days.end()) quantity -= next->second;
    }
    return snap(quantity);
}

QList<SupplierStockGroup> SupplierStockReport::compute(const std::optional<Guid>& supplier) {
    ReadSnapshot snapshot(m_db);
    QList<SupplierStockGroup> groups;
    {
        // Customer = 0 picks suppliers, so a key that is no supplier gives no group and the report
        // ends empty.
        QSqlQuery q = supplier ? m_db.exec(QStringLiteral("SELECT guid, cname FROM Customer00 WHERE Customer = 0 "
                                                          "AND guid = ?"),
                                           {*supplier})
                               : m_db.exec(QStringLiteral("SELECT guid, cname FROM Customer00 WHERE Customer = 0 "
                                                          "ORDER BY num, guid"));
        while (q.next())
            groups << SupplierStockGroup{Guid::fromText(q.value(0).toString()), q.value(1).toString().trimmed(), {}};
    }
    if (groups.isEmpty()) return groups;

    // Every material on any document of the suppliers (orders too), marked by its place
    // in the materials' order.
    const QList<MaterialInfo> materials = readMaterials(m_db);
    const QHash<Guid, qsizetype> index = indexOf(materials);
    QHash<Guid, qsizetype> groupOf;
    for (qsizetype g = 0; g < groups.size(); ++g) groupOf.insert(groups[g].supplier, g);
    // Each group's flag list is sized only when its first material is noted, so a supplier without
    // documents keeps an empty list and an empty group.
    std::vector<std::vector<bool>> bought(std::size_t(groups.size()));
    auto note = [&](const Guid& party, const Guid& material) {
        const qsizetype g = groupOf.value(party, -1), m = index.value(material, -1);
        // Lines of other parties, or of materials without a card, are ignored.
        if (g < 0 || m < 0) return;
        std::vector<bool>& mine = bought[std::size_t(g)];
        if (mine.empty()) mine.assign(std::size_t(materials.size()), false);
        mine[std::size_t(m)] = true;
    };
    if (supplier)
        readLineMaterials(m_db, QStringLiteral("a.cguid = ?"), {*supplier}, note);
    else
        readLineMaterials(m_db, QStringLiteral("a.cguid IN (SELECT guid FROM Customer00 WHERE Customer = 0)"), {}, note);
    const QHash<Guid, double> stock = StockQuantities(m_db).byMaterial({});
    for (qsizetype g = 0; g < groups.size(); ++g) {
        const std::vector<bool>& mine = bought[std::size_t(g)];
        if (mine.empty()) continue;
        // Rows follow the materials' order, and each material appears once however many lines name
        // it.
        for (qsizetype i = 0; i < materials.size(); ++i) {
            if (!mine[std::size_t(i)]) continue;
            const MaterialInfo& m = materials[i];
            SupplierStockRow row;
            row.material = m.guid;
            row.number = m.number;
            row.name = m.name;
            row.minm = m.minm;
            row.maxm = m.maxm;
            row.stock = stock.value(m.guid, 0.0);
            // Example: maxm 50 and stock 12.5 give reorder 37.5. A stock above maxm gives a
            // negative figure here, whereas the reorder list skips such materials.
            row.reorder = snap(m.maxm - row.stock);
            // Example: stock 12.5 and consump 4 give a period of 3.125; a consump of 0 leaves the
            // period empty.
            if (m.consump != 0) row.period = roundHalfEven(row.stock / m.consump, 3);
            groups[g].rows << row;
        }
    }
    return groups;
}

QList<ReorderRow> ReorderList::compute(Status status) {
    ReadSnapshot snapshot(m_db);
    // Duty and Bonded compare lbp with the enum's value, 0 or 1; All reads every material.
    const QList<MaterialInfo> materials =
        status == Status::All ? readMaterials(m_db)
                              : readMaterials(m_db, QStringLiteral("m.lbp = ?"), {int(status)});
    const QHash<Guid, double> stock = StockQuantities(m_db).byMaterial({});
    QList<ReorderRow> rows;
    for (const MaterialInfo& m : materials) {
        const double q = stock.value(m.guid, 0.0);
        // A material whose stock exceeds maxm is left out; a stock equal to maxm stays, with a
        // reorder quantity of 0.
        if (m.maxm < q) continue;
        // In field order, the reorder column receives minm and the last field receives the stock.
        rows << ReorderRow{m.guid, m.number, m.name, snap(m.maxm - q), m.minm, q};
    }
    return rows;
}

}  // namespace tavrix::reports
