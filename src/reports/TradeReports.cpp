#include "reports/TradeReports.h"

#include "core/Database.h"
#include "core/Numbers.h"
#include "core/Transaction.h"
#include "reports/ReportLines.h"
#include "trading/DocumentKind.h"

#include <QSqlQuery>

namespace tavrix::reports {

TradeCrossData TradeCrossTable::compute(TradeMode mode, const QDate& from, const QDate& to, Status status) {
    ReadSnapshot snapshot(m_db);
    const int side = mode == TradeMode::Sales ? 1 : 0;
    TradeCrossData data;
    QHash<Guid, qsizetype> partyIndex;
    {
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT guid, cname FROM Customer00 WHERE Customer = ? ORDER BY num, guid"),
                                {side});
        while (q.next()) {
            partyIndex.insert(Guid::fromText(q.value(0).toString()), data.parties.size());
            data.parties << TradeParty{Guid::fromText(q.value(0).toString()), q.value(1).toString().trimmed()};
        }
    }
    struct Category {
        Guid guid;
        QString number, name;
    };
    QList<Category> categories;
    QHash<Guid, qsizetype> categoryIndex;
    {
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT guid, cnum, cname FROM Category00 ORDER BY cnum, guid"));
        while (q.next()) {
            categoryIndex.insert(Guid::fromText(q.value(0).toString()), categories.size());
            categories << Category{Guid::fromText(q.value(0).toString()), q.value(1).toString().trimmed(),
                                   q.value(2).toString().trimmed()};
        }
    }
    const QList<MaterialInfo> materials = readMaterials(m_db);
    const QHash<Guid, qsizetype> index = indexOf(materials);

    LineQuery query;
    query.documents = periodCondition(query.documentParams, from, to) +
                      QStringLiteral(" AND a.typef = ? AND a.num <> ? AND a.cguid <> ?");
    query.documentParams << side << kTransferLegNumber << Guid::zero();
    QHash<Guid, QList<double>> cells;  // traded materials with their party quantities
    readLines(m_db, query, [&](const ReportLine& line) {
        const auto m = index.constFind(line.material);
        if (m == index.constEnd()) return;
        const MaterialInfo& info = materials[*m];
        if (status != Status::All && info.lbp != int(status)) return;
        if (!categoryIndex.contains(info.category)) return;
        auto cell = cells.find(line.material);
        if (cell == cells.end()) cell = cells.insert(line.material, QList<double>(data.parties.size(), 0.0));
        const auto party = partyIndex.constFind(line.counterparty);
        if (party == partyIndex.constEnd()) return;
        const std::optional<double> factor = stockFactor(&info.units, line.unit, line.unitName);
        if (factor) (*cell)[*party] += line.amount * *factor;
    });

    QList<QList<qsizetype>> perCategory(categories.size());
    for (qsizetype i = 0; i < materials.size(); ++i)
        if (cells.contains(materials[i].guid)) perCategory[categoryIndex.value(materials[i].category)] << i;
    for (qsizetype c = 0; c < categories.size(); ++c) {
        if (perCategory[c].isEmpty()) continue;
        data.rows << TradeRow{true, categories[c].guid, categories[c].number, categories[c].name, {}, 0};
        for (qsizetype i : perCategory[c]) {
            const MaterialInfo& m = materials[i];
            TradeRow row{false, m.guid, m.number, m.name, cells.value(m.guid), 0};
            double total = 0;
            for (double& q : row.quantities) {
                q = roundHalfEven(q, 6);
                total += q;
            }
            row.total = roundHalfEven(total, 6);
            data.rows << row;
        }
    }
    return data;
}

}  // namespace tavrix::reports
