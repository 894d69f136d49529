// stock: the computed stock quantity of every material in every depot, as CSV.
// demo-data: a believable shop in an empty database.
#include "cli/CliContext.h"
#include "cli/Commands.h"
#include "core/Numbers.h"
#include "core/Users.h"
#include "demo/DemoRestaurant.h"
#include "demo/DemoShop.h"
#include "demo/DemoWorkshop.h"
#include "trading/StockQuantity.h"

#include <QElapsedTimer>
#include <QSqlQuery>

namespace tavrix::cli {

namespace {

int stock(CliContext& ctx) {
    StockFilter filter;
    // The depot option must parse into a non-null Guid. Any text that yields a null key is refused
    // with exit 2 before the database is opened.
    if (const auto depot = ctx.takeOption(QStringLiteral("depot"))) {
        filter.depot = Guid::fromText(*depot);
        if (filter.depot->isNull()) {
            ctx.err() << "not a key: " << *depot << Qt::endl;
            return 2;
        }
    }
    // Only one material can be named, so filter.materials holds at most one key.
    if (const auto material = ctx.takeOption(QStringLiteral("material"))) {
        const Guid g = Guid::fromText(*material);
        if (g.isNull()) {
            ctx.err() << "not a key: " << *material << Qt::endl;
            return 2;
        }
        filter.materials = {g};
    }
    // gifts only shapes the computed quantities. The --balances path below reads the stored table
    // and does not look at it.
    filter.gifts = ctx.takeFlag(QStringLiteral("gifts"));
    const bool balances = ctx.takeFlag(QStringLiteral("balances"));
    if (!ctx.noArgumentsLeft()) return 2;
    Database* db = ctx.database();
    if (!db) return 1;
    if (balances) {
        // The stock balances as the saves keep them (MaterialAmounts00), by material and depot.
        QString sql = QStringLiteral("SELECT matguid, depotguid, amount FROM MaterialAmounts00 WHERE 1 = 1");
        QVariantList params;
        if (filter.depot) {
            sql += QStringLiteral(" AND depotguid = ?");
            params << *filter.depot;
        }
        if (!filter.materials.isEmpty()) {
            sql += QStringLiteral(" AND matguid = ?");
            params << filter.materials.first();
        }
        ctx.out() << "matguid,depguid,amount\n";
        // Keys are parsed and printed again so they come out in Guid's text form whatever the
        // table holds. Amounts are rounded half-even to 3 decimals, so 2.0005 prints as 2 rather
        // than 2.001.
        for (QSqlQuery q = db->exec(sql + QStringLiteral(" ORDER BY matguid, depotguid"), params); q.next();)
            ctx.out() << Guid::fromText(q.value(0).toString()).text() << ','
                      << Guid::fromText(q.value(1).toString()).text() << ','
                      << formatNumber(roundHalfEven(q.value(2).toDouble(), 3)) << '\n';
        ctx.out().flush();
        return 0;
    }

    // quantities is a map keyed by (material, depot) pairs that holds only the pairs the filter's
    // lines produced.
    const auto quantities = StockQuantities(*db).byMaterialAndDepot(filter);

    // Every material in every depot, the catalogue's order; then any pair the lines
    // name that the catalogue no longer has.
    QList<Guid> materials = filter.materials, depots;
    // The material list comes from the filter, or from every material in mat00 ordered by mn then
    // matnum. Depots likewise come from the filter or from all of Depot00 ordered by nnum.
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
            // quantities.value returns a default quantity for a pair with no entry. The grid
            // therefore prints every material × depot pair: 3 materials and 2 depots give 6 rows
            // even without any movement.
            ctx.out() << m.text() << ',' << d.text() << ',' << formatNumber(quantities.value({m, d}))
                      << '\n';
            printed.insert({m, d});
        }
    // Pairs that the computed quantities hold but the grid did not print, such as a material gone
    // from mat00, are appended after it in MaterialDepot order, so nothing computed is dropped.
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

int demoData(CliContext& ctx) {
    // The DemoSize defaults stand unless an option overrides them.
    demo::DemoSize size;
    // Each Option points at the int it fills, so one loop parses all nine numeric options alike.
    struct Option {
        const char* name;
        int* value;
    };
    // seed is parsed into an int and cast back to uint32 at the end. Negative values are refused,
    // so only 0 up to INT_MAX can be chosen.
    int seed = int(size.seed);
    int foodBills = 0;
    int cards = 0;
    const Option options[] = {{"materials", &size.materials},  {"customers", &size.customers},
                              {"suppliers", &size.suppliers},  {"depots", &size.depots},
                              {"documents", &size.documents},  {"lines-per-document", &size.linesPerDocument},
                              {"seed", &seed},                 {"food-bills", &foodBills},
                              {"cards", &cards}};
    for (const Option& o : options) {
        if (const auto text = ctx.takeOption(QString::fromLatin1(o.name))) {
            bool ok = false;
            *o.value = text->toInt(&ok);
            // A value that is not a whole number or is below zero gives exit 2 and names the
            // option. Zero is accepted.
            if (!ok || *o.value < 0) {
                ctx.err() << "--" << o.name << " wants a whole number, not " << *text << Qt::endl;
                return 2;
            }
        }
    }
    size.seed = std::uint32_t(seed);
    const QString userName = ctx.takeOption(QStringLiteral("user")).value_or(QString());
    if (!ctx.noArgumentsLeft()) return 2;
    Database* db = ctx.database();
    if (!db) return 1;
    Guid user;
    // With no --user, the first listed user is taken. Otherwise the trimmed name must match
    // case-insensitively.
    for (const User& u : UserStore(*db).list())
        if (userName.isEmpty() || u.username.compare(userName.trimmed(), Qt::CaseInsensitive) == 0) {
            user = u.guid;
            break;
        }
    // This fails both on an unknown name and when the database has no users at all. In the second
    // case the message names an empty user.
    if (user.isNull()) {
        ctx.err() << "no such user: " << userName << Qt::endl;
        return 2;
    }

    QElapsedTimer timer;
    timer.start();
    QString lastStage;
    int lastPercent = -1;
    // percent is done * 100 / total, with integer division: 250 of 1000 gives 25, and a total of 0
    // counts as 100. A call that repeats the last stage and percent prints nothing. '\r' rewrites
    // the same stderr line, and a newline ends it when done reaches total.
    const demo::Progress progress = [&](const QString& stage, qint64 done, qint64 total) {
        const int percent = total > 0 ? int(done * 100 / total) : 100;
        if (stage == lastStage && percent == lastPercent) return;
        lastStage = stage;
        lastPercent = percent;
        ctx.err() << '\r' << stage << ' ' << done << '/' << total << " (" << percent << "%) "
                  << QString::number(timer.elapsed() / 1000.0, 'f', 1) << " s" << (done == total ? "\n" : "")
                  << Qt::flush;
    };
    // Food bills and a workshop alone go into a shop that is there already; otherwise
    // the shop is built first.
    const bool onlyAdditions = (foodBills > 0 || cards > 0) &&
                               db->scalar(QStringLiteral("SELECT 1 FROM mat00 LIMIT 1")).isValid();
    // The shop is skipped only when food bills or cards were asked for and mat00 already has a
    // row. For example, --cards 5 on an empty database builds the shop first and then the
    // workshop.
    if (!onlyAdditions) {
        const auto summary = demo::buildDemoShop(*db, user, size, progress);
        ctx.out() << "materials " << summary.materials << ", categories " << summary.categories
              << ", customers and suppliers " << summary.counterparties << ", documents "
              << summary.documents << ", lines " << summary.lines << ", payments " << summary.payments << ", transfers " << summary.transfers
              << " in " << QString::number(timer.elapsed() / 1000.0, 'f', 1) << " s" << Qt::endl;
    }
    // The workshop and the food bills reuse the shop's seed, so the same options give the same
    // data.
    if (cards > 0) {
        const auto workshop = demo::buildDemoWorkshop(*db, user, cards, size.seed, progress);
        ctx.out() << "repair cards " << workshop.cards << " (" << workshop.billed << " billed), parts and works "
                  << workshop.lines << " in " << QString::number(timer.elapsed() / 1000.0, 'f', 1) << " s" << Qt::endl;
    }
    if (foodBills > 0) {
        demo::FoodBillsSize food;
        food.bills = foodBills;
        food.seed = size.seed;
        const demo::FoodBillsSummary summary = demo::addFoodBills(*db, food, progress);
        ctx.out() << "food bills " << summary.bills << ", lines " << summary.lines << ", open " << summary.open
                  << " in " << QString::number(timer.elapsed() / 1000.0, 'f', 1) << " s" << Qt::endl;
    }
    return 0;
}

// Each entry is name, usage, help text and handler; scaleCommands hands out this array as a span.
const Command kCommands[] = {
    {"stock", "[--home DIR] [--depot GUID] [--material GUID] [--gifts | --balances]",
     "print the computed stock quantity as CSV: matguid,depguid,quantity; with --balances the stock "
     "balances: matguid,depguid,amount",
     stock},
    {"demo-data",
     "[--home DIR] [--materials N] [--customers N] [--suppliers N] [--depots N] [--documents N] "
     "[--lines-per-document K] [--seed S] [--user NAME] [--food-bills N] [--cards N]",
     "fill an empty database with a believable year of a shop's trade; --food-bills N adds N food bills, "
     "--cards N a repair workshop with N cards (to the shop there already, or after building it)",
     demoData},
};

}  // namespace

std::span<const Command> scaleCommands() { return kCommands; }

}  // namespace tavrix::cli
