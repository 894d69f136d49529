// Data safety on the benchmark shop: the check, a verified backup and a restore of it
// (the same data back, so the shop stays as it was).
#include "core/Database.h"
#include "core/ProgramHome.h"
#include "safety/Backup.h"
#include "safety/DataCheck.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>

namespace tavrix::bench {

void benchSafety(Database& db, const QString& engine, const QString& tempDir) {
    QElapsedTimer t;
    t.start();
    int failed = 0;
    for (const safety::CheckFinding& f : safety::checkData(db)) failed += f.ok ? 0 : 1;
    const double checkS = double(t.nsecsElapsed()) / 1e9;

    const QString file = QDir(tempDir).filePath(QStringLiteral("bench-backup"));
    int updates = 0;
    t.restart();
    safety::writeBackup(db, file, [&](int) { ++updates; });
    const double backupS = double(t.nsecsElapsed()) / 1e9;

    safety::RestoreOptions options;
    options.bootScriptPath = bootScriptPath();
    options.safetyFolder = QDir(tempDir).filePath(QStringLiteral("BackUp"));
    t.restart();
    safety::restoreBackup(db, file, options);
    const double restoreS = double(t.nsecsElapsed()) / 1e9;

    std::printf("safety-bench engine=%s check_s=%.2f check_failed=%d backup_s=%.1f backup_mb=%.0f "
                "progress_updates=%d restore_with_safety_backup_s=%.1f\n",
                qPrintable(engine), checkS, failed, backupS, double(QFileInfo(file).size()) / 1e6, updates, restoreS);
    std::fflush(stdout);
}

}  // namespace tavrix::bench
