// init and info: the start-up without windows, and what a home holds.
#include "cli/CliContext.h"
#include "cli/Commands.h"
#include "core/DbError.h"
#include "core/Schema.h"

#include <QDir>

namespace tavrix::cli {

namespace {

// Returns 2 when arguments remain, 1 when `ctx.database()` yields null, and otherwise 0 after
// printing the schema version that `schema::currentVersion` reads from the open database.
int init(CliContext& ctx) {
    if (!ctx.noArgumentsLeft()) return 2;
    Database* db = ctx.database();
    if (!db) return 1;
    ctx.out() << "database ready, schema version " << schema::currentVersion(*db) << Qt::endl;
    return 0;
}

int info(CliContext& ctx) {
    if (!ctx.noArgumentsLeft()) return 2;
    // The settings are built and printed before the database is opened, so the home, engine and
    // target still appear when `ctx.database()` then yields null and the command returns 1.
    const ConnectionSettings settings = ctx.options().connectionSettings(ctx.home());
    ctx.out() << "home: " << QDir::toNativeSeparators(ctx.home().dir()) << Qt::endl;
    ctx.out() << "engine: " << engineName(settings.engine) << Qt::endl;
    // A SQLite setting names a file; every other engine is shown as catalog, server and port.
    if (settings.engine == Engine::Sqlite)
        ctx.out() << "database: " << QDir::toNativeSeparators(settings.sqliteFile) << Qt::endl;
    else
        ctx.out() << "database: " << settings.catalog << " on " << settings.serverName << ':'
                  << settings.port << Qt::endl;
    Database* db = ctx.database();
    if (!db) return 1;
    // The table names come from the parsed boot script, not from the database, and each one gets
    // its own `COUNT(*)` query with the name spliced into the SQL text. A `DbError` or
    // `std::runtime_error` stops the listing with 1, and counts already printed stay on standard
    // output.
    try {
        ctx.out() << "schema version: " << schema::currentVersion(*db) << Qt::endl;
        const QStringList tables = schema::tableNames(schema::loadBootScript(bootScriptPath()));
        for (const QString& table : tables)
            ctx.out() << table << ": "
                      << db->scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toLongLong()
                      << Qt::endl;
    } catch (const DbError& e) {
        ctx.err() << e.message() << Qt::endl;
        return 1;
    } catch (const std::runtime_error& e) {
        ctx.err() << QString::fromStdString(e.what()) << Qt::endl;
        return 1;
    }
    return 0;
}

// `coreCommands` returns a span over this static array, so the span stays valid for the whole run.
const Command kCommands[] = {
    {"init", "[--home DIR]", "create or upgrade the database and seed it", init},
    {"info", "[--home DIR]", "print the home, engine, database, schema version and row counts",
     info},
};

}  // namespace

std::span<const Command> coreCommands() { return kCommands; }

}  // namespace tavrix::cli
