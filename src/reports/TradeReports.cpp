/*
 * Builds the cross table of traded base quantities, with one column per party of the mode and one
 * row per traded material under its category heading. It reads the parties, categories and
 * material cards, then streams the period's invoice lines of the mode's side once. Each line adds
 * its converted quantity into the cell of its material and its document's party. The rows are laid
 * out afterwards in category order and, inside a category, in the materials' order.
 */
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
    // The same value, 1 or 0, picks customers or suppliers in Customer00 and the invoice side in
    // typef.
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
    // Transfer legs and documents with the zero counterparty key are excluded in the query itself.
    query.documentParams << side << kTransferLegNumber << Guid::zero();
    query.columns = 0;
    // Traded materials (by their index) with their party quantities; each material and
    // each document of the lines is resolved once.
    std::vector<QList<double>> cells(std::size_t(materials.size()));
    std::vector<bool> traded(std::size_t(materials.size()), false);
    // -1 means not checked yet, 1 that the material's category exists and 0 that it does not.
    // Dropping materials of an unknown category keeps the category index used when laying out rows
    // valid.
    std::vector<signed char> inCategory(std::size_t(materials.size()), -1);
    KeyIndex lineIndex(index);
    std::vector<FactorMemo> factors(std::size_t(materials.size()));
    int document = -1;
    qsizetype party = -1;
    readLines(m_db, query, [&](const ReportLine& line) {
        const qsizetype m = lineIndex.of(line.materialKey, line.material);
        if (m < 0) return;
        const MaterialInfo& info = materials[m];
        if (status != Status::All && info.lbp != int(status)) return;
        signed char& listed = inCategory[std::size_t(m)];
        if (listed < 0) listed = categoryIndex.contains(info.category) ? 1 : 0;
        if (!listed) return;
        // A material is marked traded at its first line that passes the status and category
        // checks, before the party and the factor are checked. Such a material can therefore get a
        // row of zeros.
        if (!traded[std::size_t(m)]) {
            traded[std::size_t(m)] = true;
            cells[std::size_t(m)] = QList<double>(data.parties.size(), 0.0);
        }
        // The party is looked up once per document; a negative document key has nothing to reuse,
        // so it is looked up on each line.
        if (line.documentKey < 0 || line.documentKey != document) {
            party = partyIndex.value(line.counterparty, -1);
            document = line.documentKey;
        }
        if (party < 0) return;
        const std::optional<double> factor =
            factors[std::size_t(m)].of(line, [&] { return stockFactor(&info.units, line.unit, line.unitName); });
        // Only amount times the unit factor is added; gifts are not counted.
        if (factor) cells[std::size_t(m)][party] += line.amount * *factor;
    });
    auto tradedAt = [&](const Guid& material) -> qsizetype {
        const qsizetype m = index.value(material, -1);
        return m >= 0 && traded[std::size_t(m)] ? m : -1;
    };

    QList<QList<qsizetype>> perCategory(categories.size());
    for (qsizetype i = 0; i < materials.size(); ++i)
        if (tradedAt(materials[i].guid) >= 0) perCategory[categoryIndex.value(materials[i].category)] << i;
    for (qsizetype c = 0; c < categories.size(); ++c) {
        if (perCategory[c].isEmpty()) continue;
        // A heading row, with no quantities, is written only for a category that has at least one
        // traded material.
        data.rows << TradeRow{true, categories[c].guid, categories[c].number, categories[c].name, {}, 0};
        for (qsizetype i : perCategory[c]) {
            const MaterialInfo& m = materials[i];
            TradeRow row{false, m.guid, m.number, m.name, cells[std::size_t(tradedAt(m.guid))], 0};
            double total = 0;
            // Each cell is rounded to six decimals, and the total adds the rounded cells, so it
            // agrees with the printed row.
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
