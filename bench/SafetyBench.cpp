// Data safety on the benchmark shop: the check (each invariant timed), a verified
// backup and a restore of it (the same data back, so the shop stays as it was); and,
// asked for by itself because it empties the year, the balance rollover.
#include "accounts/BalanceRollover.h"
#include "core/Database.h"
#include "core/ProgramHome.h"
#include "core/Schema.h"
#include "core/Transaction.h"
#include "core/Users.h"
#include "safety/Backup.h"
#include "safety/DataCheck.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <sys/resource.h>

#include <cstdio>
#include <functional>

namespace tavrix::bench {

namespace {

// Processor time (user + system) of this process and its finished children
// (pg_dump, pg_restore); a server's own work is not in it.
double processorSeconds() {
    // Child time is counted only for children that have been waited for, so a tool still running
    // is not in it.
    double total = 0;
    for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage u{};
        getrusage(who, &u);
        total += double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
    }
    return total;
}

struct Span {
    double wall = 0, cpu = 0;
};

// The wall clock starts before the processor reading, so the wall figure also includes that
// reading.
Span timed(const std::function<void()>& work) {
    QElapsedTimer t;
    t.start();
    const double cpu = processorSeconds();
    work();
    return {double(t.nsecsElapsed()) / 1e9, processorSeconds() - cpu};
}

// The one-minute load average, or -1 when `getloadavg` does not return one sample.
double loadAverage() {
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : -1;
}

}  // namespace

void benchSafety(Database& db, const QString& engine, const QString& tempDir) {
    // `findings` gathers the results of every run, both the whole check and the steps alone, so
    // `failed` counts each failing finding of each run.
    int failed = 0;
    const double loadBefore = loadAverage();
    QList<safety::CheckFinding> findings;
    // The check as `check` runs it, then each of its steps alone.
    const Span check = timed([&] { findings << safety::checkData(db); });
    const Span integrity = timed([&] { findings << safety::checkIntegrity(db, safety::IntegrityDepth::Quick); });
    const Span fullIntegrity =
        timed([&] { findings << safety::checkIntegrity(db, safety::IntegrityDepth::Full); });
    Span schemaStep, sums, balances, orphans;
    {
        // The four steps run while this snapshot exists; it ends at the closing brace, before the
        // backup starts.
        ReadSnapshot snapshot(db);
        schemaStep = timed([&] { findings << safety::checkSchema(db, schema::latestVersion()); });
        sums = timed([&] { findings << safety::checkStockSums(db); });
        balances = timed([&] { findings << safety::checkStockBalances(db); });
        orphans = timed([&] { findings << safety::checkOrphanLines(db); });
    }
    for (const safety::CheckFinding& f : findings) {
        if (f.ok) continue;
        ++failed;
        std::fprintf(stderr, "check failed: %s %lld %s\n", qPrintable(f.invariant), (long long)f.count, qPrintable(f.example));
    }

    const QString file = QDir(tempDir).filePath(QStringLiteral("bench-backup"));
    // Counts the progress callbacks the backup makes; their argument is ignored.
    int updates = 0;
    const Span backup = timed([&] { safety::writeBackup(db, file, [&](int) { ++updates; }); });

    safety::RestoreOptions options;
    // The restore keeps its safety copy in a `BackUp` folder under the temporary folder, the same
    // folder the rollover bench uses.
    options.bootScriptPath = bootScriptPath();
    options.safetyFolder = QDir(tempDir).filePath(QStringLiteral("BackUp"));
    const Span restore = timed([&] { safety::restoreBackup(db, file, options); });

    // The backup size is read from the file after the restore, as bytes divided by 1e6.
    std::printf("safety-bench engine=%s load=%.1f-%.1f check_failed=%d\n"
                "  check wall_s=%.1f cpu_s=%.1f (alone: integrity %.1f/%.1f, schema %.1f/%.1f, stock-sums %.1f/%.1f, "
                "stock-balances %.1f/%.1f, orphan-lines %.1f/%.1f)\n"
                "  check_full_integrity wall_s=%.1f cpu_s=%.1f\n"
                "  backup wall_s=%.1f cpu_s=%.1f mb=%.0f progress_updates=%d\n"
                "  restore_with_safety_backup wall_s=%.1f cpu_s=%.1f\n",
                qPrintable(engine), loadBefore, loadAverage(), failed, check.wall, check.cpu, integrity.wall,
                integrity.cpu, schemaStep.wall, schemaStep.cpu, sums.wall, sums.cpu, balances.wall, balances.cpu,
                orphans.wall, orphans.cpu, fullIntegrity.wall, fullIntegrity.cpu, backup.wall, backup.cpu, double(QFileInfo(file).size()) / 1e6, updates,
                restore.wall, restore.cpu);
    std::fflush(stdout);
}

void benchRollover(Database& db, const QString& engine, const QString& tempDir) {
    const User user = UserStore(db).list().first();
    const double loadBefore = loadAverage();
    QElapsedTimer t;
    // This timer runs across the whole rollover, so each progress step is stamped with seconds
    // since the start, while `timed` gives the totals.
    t.start();
    QString steps;
    int last = -1;
    RolloverResult r;
    const Span all = timed([&] {
        r = BalanceRollover(db, QDir(tempDir).filePath(QStringLiteral("BackUp")))
                .run(QDate::currentDate(), user, [&](int p) {
                    if (p == last) return;
                    last = p;
                    steps += QStringLiteral(" %1@%2").arg(p).arg(double(t.nsecsElapsed()) / 1e9, 0, 'f', 1);
                });
    });
    // `backup_mb` is the size of the file named in the rollover's result, divided by 1e6.
    std::printf("rollover-bench engine=%s load=%.1f-%.1f wall_s=%.1f cpu_s=%.1f accounts=%d opening_lines=%d "
                "backup_mb=%.0f\n  progress (percent@seconds):%s\n",
                qPrintable(engine), loadBefore, loadAverage(), all.wall, all.cpu, r.accounts, r.openingLines,
                double(QFileInfo(r.backupFile).size()) / 1e6, qPrintable(steps));
    std::fflush(stdout);
}

}  // namespace tavrix::bench
