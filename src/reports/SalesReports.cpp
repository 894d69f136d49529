#include "reports/SalesReports.h"

#include "accounts/AccountBalance.h"
#include "core/Database.h"
#include "core/Numbers.h"
#include "core/Transaction.h"
#include "reports/ReportLines.h"
#include "reports/TradeSums.h"
#include "trading/DocumentKind.h"

#include <QSqlQuery>

#include <algorithm>

namespace tavrix::reports {

namespace {

double snap(double value) { return roundHalfEven(value, 6); }

double sumOfValues(Database& db, const QString& condition, const QVariantList& params) {
    const QHash<Guid, double> values =
        AccountBalances(db).documentValuesWhere(QStringLiteral("a.ch = 1 AND ") + condition, params);
    // Added in one fixed order (by value), not the hash's, which changes from run to run:
    // the same documents give the same sum to the last bit.
    QList<double> ordered(values.cbegin(), values.cend());
    std::sort(ordered.begin(), ordered.end());
    double sum = 0;
    for (double v : ordered) sum += v;
    // A document value has at most five decimals; the sum is taken to six, so that the
    // binary noise of adding never moves the profit's rounding at a half.
    return snap(sum);
}

// Sold (or returned) base quantities per material, as added up (not rounded).
QHash<Guid, double> sumQuantities(Database& db, const QList<MaterialInfo>& materials, const LineQuery& query) {
    const QHash<Guid, qsizetype> index = indexOf(materials);
    QHash<Guid, double> out;
    auto add = [&](const Guid& material, const Guid& unit, double amount) {
        const auto m = index.constFind(material);
        out[material] += amount * strictFactor(m == index.constEnd() ? nullptr : &materials[*m].units, unit);
    };
    // Summed per material and unit by the engine where it can, else line by line.
    if (!readLineSums(db, query, {QStringLiteral("p.matguid"), QStringLiteral("p.unitguid")}, [&](const LineSum& s) {
            add(Guid::fromText(s.keys[0].toString()), Guid::fromText(s.keys[1].toString()), s.amount);
        }))
        out = strictQuantities(db, query, materials, index, true);
    return out;
}

// The same, each rounded to three decimals.
QHash<Guid, double> quantities(Database& db, const QList<MaterialInfo>& materials, const LineQuery& query) {
    QHash<Guid, double> out = sumQuantities(db, materials, query);
    for (double& q : out) q = roundHalfEven(q, 3);
    return out;
}

LineQuery salesQuery(const QDate& from, const QDate& to) {
    LineQuery q;
    q.documents = periodCondition(q.documentParams, from, to) +
                  QStringLiteral(" AND a.typef = 1 AND a.cguid <> ? AND a.num <> ?");
    q.documentParams << Guid::zero() << kTransferLegNumber;
    return q;
}

LineQuery returnsQuery(const QDate& from, const QDate& to) {
    LineQuery q;
    q.documents = periodCondition(q.documentParams, from, to) + QStringLiteral(" AND a.typef = 0 AND a.cguid = ?");
    q.documentParams << reserved::salesReturn();
    return q;
}

// What was sold in the period, per material (round3). A period that holds most of the
// sale side's documents (a whole year, for a shop in its first year) costs the lines
// outside it instead of its own: the kept all-time sales (SoldSums00, every invoice of
// the sale side) less the lines of the sale side's other invoices (other days, transfer
// legs, documents without a counterparty). A material may then be listed with 0.
QHash<Guid, double> soldInPeriod(Database& db, const QList<MaterialInfo>& materials, const QDate& from,
                                 const QDate& to) {
    const LineQuery inside = salesQuery(from, to);
    QSqlQuery count = db.exec(QStringLiteral("SELECT COUNT(*), COALESCE(SUM(CASE WHEN %1 THEN 1 ELSE 0 END), 0) "
                                             "FROM Au00 a WHERE a.ch = 1 AND a.typef = 1")
                                  .arg(inside.documents),
                              inside.documentParams);
    const qint64 all = count.next() ? count.value(0).toLongLong() : 0;
    const qint64 within = all ? count.value(1).toLongLong() : 0;
    if (within * 2 <= all) return quantities(db, materials, inside);

    LineQuery outside;
    // "IS NOT TRUE": a document whose condition is NULL (no date) is outside too.
    outside.documents = QStringLiteral("a.typef = 1 AND (%1) IS NOT TRUE").arg(inside.documents);
    outside.documentParams = inside.documentParams;
    QHash<Guid, double> sold = keptSoldQuantities(db, materials);
    const QHash<Guid, double> other = sumQuantities(db, materials, outside);
    for (auto it = other.begin(); it != other.end(); ++it) sold[it.key()] -= it.value();
    for (double& q : sold) q = roundHalfEven(q, 3);
    return sold;
}

}  // namespace

QHash<Guid, double> ProfitReport::soldQuantities(const QDate& from, const QDate& to) {
    ReadSnapshot snapshot(m_db);
    return soldInPeriod(m_db, readMaterials(m_db), from, to);
}

QHash<Guid, double> ProfitReport::averageCosts(const QList<Guid>& materials) {
    ReadSnapshot snapshot(m_db);
    const QList<MaterialInfo> cards = readMaterials(m_db);
    const QHash<Guid, qsizetype> index = indexOf(cards);
    const QSet<Guid> wanted(materials.begin(), materials.end());
    QHash<Guid, double> out;
    if (wanted.isEmpty()) return out;
    // The kept all-time purchase sums: a small table instead of every purchase line.
    const QHash<Guid, PurchaseSum> sums = keptPurchases(m_db, cards, wanted);
    for (const Guid& g : wanted) {
        const PurchaseSum s = sums.value(g);
        if (s.quantity != 0)
            out.insert(g, roundHalfEven(s.value / s.quantity, 3));
        else {
            const auto m = index.constFind(g);
            out.insert(g, m == index.constEnd() ? 0.0 : cards[*m].price1);
        }
    }
    return out;
}

ProfitFigures ProfitReport::compute(const QDate& from, const QDate& to) {
    ReadSnapshot snapshot(m_db);
    ProfitFigures f;
    f.from = from;
    f.to = to;
    f.sales = sumOfValues(m_db,
                          QStringLiteral("a.typef = 1 AND a.cguid <> ? AND a.num <> ? AND a.chdate BETWEEN ? AND ?"),
                          {Guid::zero(), kTransferLegNumber, from, to});
    f.returns = sumOfValues(m_db,
                            QStringLiteral("a.typef = 0 AND a.cguid = ? AND a.num <> ? AND a.chdate BETWEEN ? AND ?"),
                            {reserved::salesReturn(), kTransferLegNumber, from, to});

    const QList<MaterialInfo> materials = readMaterials(m_db);
    const QHash<Guid, double> sold = soldInPeriod(m_db, materials, from, to);
    const QHash<Guid, double> returned = quantities(m_db, materials, returnsQuery(from, to));
    QList<Guid> keys = sold.keys();
    for (auto it = returned.begin(); it != returned.end(); ++it)
        if (!sold.contains(it.key())) keys << it.key();
    const QHash<Guid, double> average = averageCosts(keys);
    double cost = 0, returnsCost = 0;
    for (auto it = sold.begin(); it != sold.end(); ++it) cost += roundHalfEven(it.value() * average.value(it.key()), 3);
    for (auto it = returned.begin(); it != returned.end(); ++it)
        returnsCost += roundHalfEven(it.value() * average.value(it.key()), 3);
    f.cost = roundHalfEven(cost, 3);
    f.returnsCost = roundHalfEven(returnsCost, 3);
    f.expenses = roundHalfEven(
        m_db.scalar(QStringLiteral("SELECT COALESCE(SUM(amount), 0) FROM Sundres_Pay00 WHERE sdate BETWEEN ? AND ?"),
                    {from, to})
            .toDouble(),
        3);
    f.profit = roundHalfEven(f.netSales() - f.netCost() - f.expenses, 3);
    return f;
}

QList<YearlySalesRow> YearlySalesReport::compute(int year, const Guid& depot) {
    ReadSnapshot snapshot(m_db);
    const QList<MaterialInfo> materials = readMaterials(m_db);
    const QHash<Guid, qsizetype> index = indexOf(materials);
    QList<YearlySalesRow> rows;
    rows.reserve(materials.size());
    for (const MaterialInfo& m : materials) rows << YearlySalesRow{m.guid, m.number, m.name, {}, 0, 0};

    LineQuery query;
    query.documents = periodCondition(query.documentParams, QDate(year, 1, 1), QDate(year, 12, 31)) +
                      QStringLiteral(" AND a.typef = 1 AND a.num <> ?");
    query.documentParams << kTransferLegNumber;
    query.lines = QStringLiteral("p.depGuid = ?");
    query.lineParams << depot;
    query.columns = 0;
    auto add = [&](const Guid& material, const Guid& unit, const QString& unitName, int month, double amount) {
        const auto m = index.constFind(material);
        if (m == index.constEnd() || month < 1 || month > 12) return;
        const std::optional<double> factor = stockFactor(&materials[*m].units, unit, unitName);
        if (factor) rows[*m].months[month - 1] += amount * *factor;
    };
    // Summed per material, unit and month by the engine where it can, else line by line.
    if (!readLineSums(m_db, query,
                      {QStringLiteral("p.matguid"), QStringLiteral("p.unitguid"), QStringLiteral("p.nunit"),
                       QStringLiteral("CAST(EXTRACT(MONTH FROM a.chdate) AS INTEGER)")},
                      [&](const LineSum& s) {
                          if (s.keys[3].isNull()) return;
                          add(Guid::fromText(s.keys[0].toString()), Guid::fromText(s.keys[1].toString()),
                              s.keys[2].toString().trimmed(), s.keys[3].toInt(), s.amount);
                      }))
    {
        KeyIndex lineIndex(index);  // each material of the lines looked up once
        std::vector<FactorMemo> factors(std::size_t(materials.size()));
        readLines(m_db, query, [&](const ReportLine& line) {
            if (!line.date.isValid()) return;
            const qsizetype m = lineIndex.of(line.materialKey, line.material);
            if (m < 0) return;
            const std::optional<double> factor = factors[std::size_t(m)].of(
                line, [&] { return stockFactor(&materials[m].units, line.unit, line.unitName); });
            if (factor) rows[m].months[line.date.month() - 1] += line.amount * *factor;
        });
    }
    for (YearlySalesRow& r : rows) {
        double total = 0;
        for (double& q : r.months) {
            q = snap(q);
            total += q;
        }
        r.total = snap(total);
        r.average = roundHalfEven(r.total / 12, 3);
    }
    return rows;
}

}  // namespace tavrix::reports
