// backup, restore, check and repair: the data safety tools without windows.
#include "accounts/BalanceRollover.h"
#include "cli/CliContext.h"
#include "cli/Commands.h"
#include "cli/Reports.h"
#include "core/Schema.h"
#include "safety/Backup.h"
#include "safety/DataCheck.h"

#include <QDir>
#include <QFileInfo>

#include <csignal>
#include <optional>

namespace tavrix::cli {

namespace {

using namespace tavrix::safety;

// With TAVRIX_CLI_STOP_AT_PROGRESS=N the process stops itself (SIGSTOP) right after
// writing "progress N": a test can then end it with SIGKILL at that very point and
// look at what a killed process leaves behind.
Progress progressLines(CliContext& ctx) {
    // qEnvironmentVariableIntValue clears stopSet both when the variable is missing and when it
    // does not parse as a whole number, so in either case the stop point becomes -1.
    bool stopSet = false;
    const int stopAt = qEnvironmentVariableIntValue("TAVRIX_CLI_STOP_AT_PROGRESS", &stopSet);
    // The lambda holds ctx by reference, so the Progress it becomes must not outlive the
    // CliContext. It is passed straight into the long call of each command that uses it.
    return [&ctx, stopAt = stopSet ? stopAt : -1](int percent) {
        // Qt::endl flushes stderr, so the "progress N" line is already written when SIGSTOP
        // freezes the process, and a test reading stderr sees it before it kills the process.
        ctx.err() << "progress " << percent << Qt::endl;
        if (percent == stopAt) ::raise(SIGSTOP);
    };
}

// Flushing before the CSV keeps any text already queued on the stream ahead of the table. Flushing
// after gets the table out before the command returns its exit code.
void printTable(CliContext& ctx, const QStringList& header, const QList<QStringList>& rows) {
    ReportOutput table;
    table.header = header;
    table.rows = rows;
    ctx.out().flush();
    ctx.out() << QString::fromUtf8(tableCsv(table));
    ctx.out().flush();
}

// backup [FILE]: the default is BackUp/ and the proposed name of today.
int backup(CliContext& ctx) {
    // At most one positional argument is allowed. Anything left after taking it makes
    // noArgumentsLeft fail, and the exit code is 2 without the database being opened.
    const QString file = ctx.args().isEmpty() ? QString() : ctx.args().takeFirst();
    if (!ctx.noArgumentsLeft()) return 2;
    Database* db = ctx.database();
    if (!db) return 1;
    // A relative FILE is made absolute against the working directory, so the printed path names
    // the file exactly. With no FILE, proposedBackupPath picks the place and name from the home.
    const QString path = file.isEmpty() ? proposedBackupPath(ctx.home()) : QFileInfo(file).absoluteFilePath();
    writeBackup(*db, path, progressLines(ctx));
    ctx.out() << QDir::toNativeSeparators(path) << Qt::endl;
    return 0;
}

// restore FILE [--dry-run] [--disconnect-others]
int restore(CliContext& ctx) {
    // Both flags are taken out of the arguments before they are counted, so exactly FILE must
    // remain whatever order the flags were given in.
    RestoreOptions options;
    options.dryRun = ctx.takeFlag(QStringLiteral("dry-run"));
    options.disconnectOthers = ctx.takeFlag(QStringLiteral("disconnect-others"));
    if (ctx.args().size() != 1) {
        ctx.err() << "usage: restore FILE [--dry-run] [--disconnect-others]" << Qt::endl;
        return 2;
    }
    const QString file = ctx.args().takeFirst();
    Database* db = ctx.database();
    if (!db) return 1;
    options.bootScriptPath = bootScriptPath();
    options.safetyFolder = ctx.home().backupDir();
    options.progress = progressLines(ctx);
    const RestoreResult r = restoreBackup(*db, file, options);
    // Output is key,value lines: "checked," for a dry run or "restored," otherwise, then the
    // schema version the restore reached.
    ctx.out() << (options.dryRun ? "checked," : "restored,") << QDir::toNativeSeparators(file) << '\n'
              << "schema," << r.schemaReached << '\n';
    // The before-restore line appears only when restoreBackup reports a safety backup path; an
    // empty path prints nothing.
    if (!r.safetyBackup.isEmpty()) ctx.out() << "before-restore," << QDir::toNativeSeparators(r.safetyBackup) << '\n';
    ctx.out().flush();
    return 0;
}

// check [--full]
int check(CliContext& ctx) {
    const IntegrityDepth depth = ctx.takeFlag(QStringLiteral("full")) ? IntegrityDepth::Full : IntegrityDepth::Quick;
    if (!ctx.noArgumentsLeft()) return 2;
    Database* db = ctx.database();
    if (!db) return 1;
    QList<QStringList> rows;
    bool ok = true;
    // Each finding becomes one CSV row, and ok goes false on the first failing invariant. An empty
    // list of findings gives exit 0.
    for (const CheckFinding& f : checkData(*db, depth)) {
        rows << QStringList{f.invariant, f.ok ? QStringLiteral("ok") : QStringLiteral("fail"), QString::number(f.count),
                            f.example};
        ok = ok && f.ok;
    }
    printTable(ctx, {"invariant", "status", "count", "example"}, rows);
    return ok ? 0 : 1;
}

// repair schema|numbers|stock
int repair(CliContext& ctx) {
    const QString what = ctx.args().isEmpty() ? QString() : ctx.args().takeFirst();
    if (!ctx.noArgumentsLeft()) return 2;
    // The word is checked before ctx.database() is called, so a wrong or missing word never opens
    // the database. An empty word also fails here and prints the usage.
    if (what != u"schema" && what != u"numbers" && what != u"stock") {
        ctx.err() << "usage: repair schema|numbers|stock" << Qt::endl;
        return 2;
    }
    Database* db = ctx.database();
    if (!db) return 1;
    // rows is filled only by the numbers and stock branches. The schema branch prints its one
    // from/to row directly.
    QList<QStringList> rows;
    if (what == u"schema") {
        const SchemaRepair r = repairSchema(*db, bootScriptPath());
        printTable(ctx, {"from", "to"}, {{QString::number(r.fromVersion), QString::number(r.toVersion)}});
    } else if (what == u"numbers") {
        for (const NumberChange& c : repairNumbers(*db))
            rows << QStringList{c.guid.text(), QString::number(c.typef), c.oldNumber, c.newNumber};
        printTable(ctx, {"guid", "typef", "old", "new"}, rows);
    } else {
        for (const BalanceChange& c : repairStock(*db))
            rows << QStringList{c.material.text(), c.depot.text(), csvNumber(c.oldAmount), csvNumber(c.newAmount)};
        printTable(ctx, {"matguid", "depguid", "old", "new"}, rows);
    }
    return 0;
}

// rollover [--date yyyy-MM-dd] [--user NAME]
int rollover(CliContext& ctx) {
    std::optional<QDate> date;
    // takeDateOption returning false means the option was present but unusable, so the exit code
    // is 2. An absent --date leaves date empty, and today is used below.
    if (!takeDateOption(ctx, QStringLiteral("date"), date)) return 2;
    const std::optional<QString> userName = ctx.takeOption(QStringLiteral("user"));
    if (!ctx.noArgumentsLeft()) return 2;
    Database* db = ctx.database();
    if (!db) return 1;
    // ctx.user chooses the user, by name when --user was given; no user found gives exit 1.
    const std::optional<User> user = ctx.user(*db, userName);
    if (!user) return 1;
    const RolloverResult r = BalanceRollover(*db, ctx.home().backupDir())
                                 .run(date.value_or(QDate::currentDate()), *user, progressLines(ctx));
    // opening-stock prints an empty key when the rollover made no opening stock document, followed
    // by the number of lines it wrote.
    ctx.out() << "backup," << QDir::toNativeSeparators(r.backupFile) << '\n'
              << "accounts," << r.accounts << '\n'
              << "cash," << csvNumber(r.cash) << '\n'
              << "opening-stock," << (r.openingStock.isNull() ? QString() : r.openingStock.text()) << ','
              << r.openingLines << '\n';
    ctx.out().flush();
    return 0;
}

// Each entry is name, usage, help text and handler; safetyCommands hands out this array as a span.
const Command kCommands[] = {
    {"backup", "[FILE]", "write a verified backup (default: BackUp/ and the name of today); prints the file", backup},
    {"restore", "FILE [--dry-run] [--disconnect-others]",
     "replace the data with a backup, all or nothing (--dry-run: only check the file and its copy)", restore},
    {"check", "[--full]",
     "check the data: CSV invariant,status,count,example; exit 1 when one fails (--full: SQLite's integrity_check, "
     "every row looked up in its indexes)",
     check},
    {"repair", "schema|numbers|stock", "repair the schema, the document numbers or the stock balances; CSV of changes",
     repair},
    {"rollover", "[--date yyyy-MM-dd] [--user NAME]",
     "the yearly balance rollover after a verified backup; progress on stderr", rollover},
};

}  // namespace

std::span<const Command> safetyCommands() { return kCommands; }

}  // namespace tavrix::cli
