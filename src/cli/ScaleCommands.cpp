// stock: the computed stock quantity of every material in every depot, as CSV.
#include "cli/CliContext.h"
#include "cli/Commands.h"
#include "core/Numbers.h"
#include "trading/StockQuantity.h"

#include <QSqlQuery>

namespace tavrix::cli {

namespace {

int stock(CliContext& ctx) {
    StockFilter filter;
    if (const auto depot = ctx.takeOption(QStringLiteral("depot"))) {
        filter.depot = Guid::fromText(*depot);
        if (filter.depot->isNull()) {
            ctx.err() << "not a key: " << *depot << Qt::endl;
            return 2;
        }
    }
    if (const auto material = ctx.takeOption(QStringLiteral("material"))) {
        const Guid g = Guid::fromText(*material);
        if (g.isNull()) {
            ctx.err() << "not a key: " << *material << Qt::endl;
            return 2;
        }
        filter.materials = {g};
    }
    filter.gifts = ctx.takeFlag(QStringLiteral("gifts"));
    if (!ctx.noArgumentsLeft()) return 2;
    Database* db = ctx.database();
    if (!db) return 1;

    const auto quantities = StockQuantities(*db).byMaterialAndDepot(filter);

    // Every material in every depot, the catalogue's order; then any pair the lines
    // name that the catalogue no longer has.
    QList<Guid> materials = filter.materials, depots;
    if (materials.isEmpty())
        for (QSqlQuery q = db->exec(QStringLiteral("SELECT guid FROM mat00 ORDER BY mn, matnum"));
             q.next();)
            materials << Guid::fromText(q.value(0).toString());
    if (filter.depot)
        depots = {*filter.depot};
    else
        for (QSqlQuery q = db->exec(QStringLiteral("SELECT guid FROM Depot00 ORDER BY nnum"));
             q.next();)
            depots << Guid::fromText(q.value(0).toString());

    QSet<MaterialDepot> printed;
    ctx.out() << "matguid,depguid,quantity\n";
    for (const Guid& m : materials)
        for (const Guid& d : depots) {
            ctx.out() << m.text() << ',' << d.text() << ',' << formatNumber(quantities.value({m, d}))
                      << '\n';
            printed.insert({m, d});
        }
    QList<MaterialDepot> rest;
    for (auto it = quantities.cbegin(); it != quantities.cend(); ++it)
        if (!printed.contains(it.key())) rest << it.key();
    std::sort(rest.begin(), rest.end());
    for (const MaterialDepot& key : rest)
        ctx.out() << key.first.text() << ',' << key.second.text() << ','
                  << formatNumber(quantities.value(key)) << '\n';
    ctx.out().flush();
    return 0;
}

const Command kCommands[] = {
    {"stock", "[--home DIR] [--depot GUID] [--material GUID] [--gifts]",
     "print the computed stock quantity as CSV: matguid,depguid,quantity", stock},
};

}  // namespace

std::span<const Command> scaleCommands() { return kCommands; }

}  // namespace tavrix::cli
