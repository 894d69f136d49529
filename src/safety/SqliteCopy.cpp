/*
 * Wraps SQLite's online backup API. sqliteHandle takes the raw handle out of an open Qt SQLite
 * connection. copyToFile and copyOver both go through runBackup, which copies every page in one
 * step and turns any failure into DbError with SQLite's message and its result code.
 */
#include "safety/SqliteCopy.h"

#include "core/Database.h"
#include "core/DbError.h"

#include <QFile>
#include <QSqlDriver>

#include <sqlite3.h>

namespace tavrix::safety {

namespace {

[[noreturn]] void fail(sqlite3* db, const char* what, int code) {
    throw DbError(QStringLiteral("%1: %2").arg(QLatin1String(what),
                                               QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(code))),
                  QString::number(code));
}

// Copies everything of `source` into `target` in a single step, waiting on the busy
// timeout when another connection holds a lock.
void runBackup(sqlite3* source, sqlite3* target) {
    sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
    if (!backup) fail(target, "backup", sqlite3_errcode(target));
    int rc;
    for (int attempt = 0;; ++attempt) {
        rc = sqlite3_backup_step(backup, -1);
        // A busy or locked source is retried up to 200 times, 50 ms apart (about ten more
        // seconds), before the step's code is reported.
        if ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && attempt < 200) {
            sqlite3_sleep(50);
            continue;
        }
        break;
    }
    // finish runs on every path to free the backup object; the step's error is reported ahead of
    // finish's.
    const int finish = sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) fail(target, "backup step", rc);
    if (finish != SQLITE_OK) fail(target, "backup finish", finish);
}

}  // namespace

sqlite3* sqliteHandle(Database& db) {
    const QVariant v = db.handle().driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        throw DbError(QStringLiteral("not an SQLite connection"));
    // The variant holds the sqlite3 pointer itself, so data() points at that pointer.
    return *static_cast<sqlite3* const*>(v.data());
}

void copyToFile(sqlite3* source, const QString& path) {
    sqlite3* target = nullptr;
    const QByteArray name = QFile::encodeName(path);
    const int rc = sqlite3_open_v2(name.constData(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = QString::fromUtf8(target ? sqlite3_errmsg(target) : sqlite3_errstr(rc));
        // A failed open can still leave a handle behind, and it must be closed.
        sqlite3_close(target);
        throw DbError(QStringLiteral("backup file: ") + message, QString::number(rc));
    }
    try {
        // Ten seconds of busy waiting on the new file, on top of the retries in runBackup.
        sqlite3_busy_timeout(target, 10000);
        runBackup(source, target);
        // The copy carries the source's journal mode (WAL); a file that stands alone
        // uses a rollback journal.
        char* error = nullptr;
        if (sqlite3_exec(target, "PRAGMA journal_mode=DELETE", nullptr, nullptr, &error) != SQLITE_OK) {
            const QString message = QString::fromUtf8(error ? error : "journal mode");
            sqlite3_free(error);
            throw DbError(message);
        }
    } catch (...) {
        sqlite3_close(target);
        throw;
    }
    if (sqlite3_close(target) != SQLITE_OK) throw DbError(QStringLiteral("backup file could not be closed"));
}

void copyOver(sqlite3* source, sqlite3* target) { runBackup(source, target); }

}  // namespace tavrix::safety
