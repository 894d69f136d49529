#pragma once

#include "safety/BackupFile.h"

#include <QDate>
#include <QString>

#include <functional>

namespace tavrix {
class Database;
class ProgramHome;
}

namespace tavrix::safety {

// Percent done, 0 to 100.
using Progress = std::function<void(int)>;

// Writes a verified backup of the whole database to `path` while others keep working:
// one consistent state (SQLite: the online backup in one step inside one read
// transaction; PostgreSQL: pg_dump of an exported repeatable-read snapshot), counted
// in that same state. The file is written under a temporary name beside `path`,
// synced, checked (SQLite: integrity, schema version, row counts, the kept stock sums
// against the copy's lines; PostgreSQL: the archive read back in full with the
// manifest's row counts) and only then renamed over `path`. On failure the temporary
// files are removed, `path` is untouched, and UserError says why.
BackupManifest writeBackup(Database& db, const QString& path, const Progress& progress = {});

// BackUp/ in the program home (created when missing) and the proposed name for today:
// day-ISO week-year.
QString proposedBackupPath(const ProgramHome& home, const QDate& day = QDate::currentDate());

struct RestoreOptions {
    QString bootScriptPath;   // to bring an older backup's schema up to date
    QString safetyFolder;     // where the live data is backed up just before it is replaced
    QDate today = QDate::currentDate();
    bool dryRun = false;      // stop after the side copy's checks
    bool disconnectOthers = false;
    Progress progress;
};

struct RestoreResult {
    BackupManifest manifest;
    int schemaReached = 0;
    QString safetyBackup;  // the live data as it was, empty for a dry run
};

// Replaces the live data with a backup, all or nothing. The file is checked first
// (refused: not a backup, damaged, another engine's, a newer schema), then restored
// into a side copy that is upgraded and checked (integrity, counts, stock sums); only
// then is the live data backed up (BackUp/"قبل الاسترجاع d-w-y") and replaced in one
// step. Any failure leaves the live data as it was: UserError with the refusal, or
// "فشل الاسترجاع ولم تتغير البيانات" and the reason. On PostgreSQL every other
// connection to the database is ended (refused unless `disconnectOthers`) and `db`
// is connected again to the restored database.
RestoreResult restoreBackup(Database& db, const QString& path, const RestoreOptions& options);

// Other connections to the shop's database (other workstations); always 0 for the
// embedded file, whose readers simply see the restored data.
int otherConnections(Database& db);

// "يوجد %1 محطات متصلة بقاعدة البيانات وسيقطع اتصالها. هل تريد المتابعة؟"
QString otherConnectionsQuestion(int count);
// The refusal when others are connected and ending them was not asked for.
QString otherConnectionsRefusal(int count);

}  // namespace tavrix::safety
