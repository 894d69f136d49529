#include "reports/MovementReports.h"

#include "core/Database.h"
#include "core/Numbers.h"
#include "core/Transaction.h"
#include "reports/ReportLines.h"
#include "reports/StockReports.h"
#include "reports/TradeSums.h"
#include "trading/DocumentKind.h"

#include <QCoreApplication>
#include <QSqlQuery>

#include <algorithm>
#include <tuple>

namespace tavrix::reports {

namespace {

double snap(double value) { return roundHalfEven(value, 6); }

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
    QSqlQuery q = depot ? db.exec(QStringLiteral("SELECT guid, dname FROM Depot00 WHERE guid = ?"), {*depot})
                        : db.exec(QStringLiteral("SELECT guid, dname FROM Depot00 ORDER BY nnum, guid"));
    QList<Depot> out;
    while (q.next()) out << Depot{Guid::fromText(q.value(0).toString()), q.value(1).toString().trimmed()};
    return out;
}

// Lines in the order the movement reports list them when a report orders by date only.
struct Ordered {
    ReportLine line;
    int mn = 0;
};

}  // namespace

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

QString documentNumberText(int docnum) {
    return docnum == kTransferLegNumber ? QStringLiteral(".") : QString::number(docnum);
}

QList<DepotMovementGroup> DepotMovementReport::compute(const DepotMovementFilter& filter) {
    ReadSnapshot snapshot(m_db);
    QList<DepotMovementGroup> groups;
    QHash<Guid, qsizetype> groupOf;
    for (const Depot& d : readDepots(m_db, filter.depot)) {
        groupOf.insert(d.guid, groups.size());
        groups << DepotMovementGroup{d.guid, d.name, {}, 0, 0};
    }
    if (groups.isEmpty()) return groups;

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
    }
    query.lines = lineConditions.join(QStringLiteral(" AND "));

    QList<QList<ReportLine>> perDepot(groups.size());
    readLines(m_db, query, [&](const ReportLine& line) {
        const auto g = groupOf.constFind(line.depot);
        if (g != groupOf.constEnd()) perDepot[*g] << line;
    });
    for (qsizetype i = 0; i < groups.size(); ++i) {
        QList<ReportLine>& lines = perDepot[i];
        std::sort(lines.begin(), lines.end(), [](const ReportLine& a, const ReportLine& b) {
            return std::tie(a.date, a.docnum, a.document, a.row) < std::tie(b.date, b.docnum, b.document, b.row);
        });
        DepotMovementGroup& g = groups[i];
        double sold = 0, bought = 0;
        for (const ReportLine& l : lines) {
            const MaterialInfo* m = find(materials, index, l.material);
            DepotMovementLine out;
            out.date = l.date;
            out.docnum = l.docnum;
            out.material = l.material;
            if (m) {
                out.number = m->number;
                out.name = m->name;
            }
            out.quantity = snap(roundHalfEven(l.amount, 3) * strictFactor(m ? &m->units : nullptr, l.unit));
            out.gift = l.gift;
            if (l.isOpeningStock())
                out.kind = MovementKind::Opening;
            else if (l.isTransferLeg())
                out.kind = l.typef != 0 ? MovementKind::TransferFrom : MovementKind::TransferTo;
            else
                out.kind = l.typef != 0 ? MovementKind::Sale : MovementKind::Purchase;
            (l.typef != 0 ? sold : bought) += l.amount;
            g.lines << out;
        }
        g.sold = snap(sold);
        g.bought = snap(bought);
    }
    return groups;
}

QList<StockCardLine> StockCardReport::compute(const QDate& from, const QDate& to, const std::optional<Guid>& material) {
    ReadSnapshot snapshot(m_db);
    const QList<MaterialInfo> materials =
        material ? readMaterials(m_db, QStringLiteral("m.guid = ?"), {*material}) : readMaterials(m_db);
    const QHash<Guid, qsizetype> index = indexOf(materials);

    LineQuery query;
    query.documents = periodCondition(query.documentParams, from, to) + QStringLiteral(" AND a.cguid <> ?");
    query.documentParams << Guid::zero();
    if (material) {
        query.lines = QStringLiteral("p.matguid = ?");
        query.lineParams << *material;
    }
    QList<Ordered> lines;
    readLines(m_db, query, [&](const ReportLine& line) {
        if (const MaterialInfo* m = find(materials, index, line.material)) lines << Ordered{line, m->mn};
    });
    std::sort(lines.begin(), lines.end(), [](const Ordered& a, const Ordered& b) {
        return std::tie(a.line.date, a.mn, a.line.material, a.line.docnum, a.line.document, a.line.row) <
               std::tie(b.line.date, b.mn, b.line.material, b.line.docnum, b.line.document, b.line.row);
    });
    QList<StockCardLine> out;
    if (lines.isEmpty()) return out;
    const StockAtDate stock(m_db, from.addDays(-1), material ? QList<Guid>{*material} : QList<Guid>{});
    out.reserve(lines.size());
    for (const Ordered& o : lines) {
        const MaterialInfo* m = find(materials, index, o.line.material);
        out << StockCardLine{o.line.date, o.line.docnum, o.line.material, m->number, m->name,
                             o.line.typef != 0, stock.at(o.line.material, o.line.date)};
    }
    return out;
}

void sortMostSold(QList<MostSoldRow>& rows, bool ascending) {
    std::stable_sort(rows.begin(), rows.end(), [ascending](const MostSoldRow& a, const MostSoldRow& b) {
        return ascending ? a.quantity < b.quantity : a.quantity > b.quantity;
    });
}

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
        if (m) sold[material] += amount * strictFactor(&m->units, unit);
    };
    // Summed per material and unit by the engine where it can, else line by line.
    if (!readLineSums(m_db, query, {QStringLiteral("p.matguid"), QStringLiteral("p.unitguid")}, [&](const LineSum& s) {
            add(Guid::fromText(s.keys[0].toString()), Guid::fromText(s.keys[1].toString()), s.amount);
        }))
        readLines(m_db, query, [&](const ReportLine& line) { add(line.material, line.unit, line.amount); });
    QList<MostSoldRow> rows;
    for (auto it = sold.begin(); it != sold.end(); ++it)
        rows << MostSoldRow{it.key(), materials[index.value(it.key())].name, roundHalfEven(it.value(), 3)};
    std::sort(rows.begin(), rows.end(), [](const MostSoldRow& a, const MostSoldRow& b) {
        return std::tie(a.name, a.material) < std::tie(b.name, b.material);
    });
    sortMostSold(rows, ascending);
    return rows;
}

QList<ExpiringLot> ExpiringLotsReport::compute(const QDate& today) {
    ReadSnapshot snapshot(m_db);
    const QList<MaterialInfo> materials = readMaterials(m_db);
    const QHash<Guid, qsizetype> index = indexOf(materials);
    QList<Depot> depots = readDepots(m_db, std::nullopt);
    QHash<Guid, qsizetype> depotIndex;
    for (qsizetype i = 0; i < depots.size(); ++i) depotIndex.insert(depots[i].guid, i);

    // The lots: incoming lines with an expiry within 60 days, per material and depot.
    LineQuery lotQuery;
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
            const double quantity = snap(lot.amount * strictFactor(m ? &m->units : nullptr, lot.unit) + lot.gift);
            if (remaining >= quantity) {
                remaining = snap(remaining - quantity);
                continue;
            }
            out << ExpiringLot{lot.material, m ? m->name : QString(), lot.depot,
                               d == depotIndex.constEnd() ? QString() : depots[*d].name,
                               snap(quantity - remaining), lot.expiry, lot.docnum};
            remaining = 0;
        }
    }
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
