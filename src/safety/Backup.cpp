/*
 * Writes and restores backups for SQLite and PostgreSQL. writeBackup dumps one consistent snapshot
 * into a payload file beside the target and checks it against the schema version and row counts
 * read in that same snapshot. writeBackupFile then wraps the payload with its manifest in a second
 * temporary file, which is read back and only then renamed over the target. restoreBackup refuses
 * a backup of another engine or of a newer schema. It rebuilds the data in a side copy or scratch
 * database, checks and upgrades it, backs up the live data, and only then replaces the live data.
 * Failed, DbError and BackupRefused become a UserError carrying the fixed text; during a restore,
 * BackupRefused passes through unchanged.
 */
#include "safety/Backup.h"

#include "core/Database.h"
#include "core/DbError.h"
#include "core/PrivateFiles.h"
#include "core/ProgramHome.h"
#include "core/Schema.h"
#include "core/Transaction.h"
#include "safety/DataCheck.h"
#include "safety/PgTools.h"
#include "safety/SqliteCopy.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QThread>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

namespace tavrix::safety {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("Backup", text); }

// The callback may be empty. Each step reports a percentage from 0 to 100.
void report(const Progress& progress, int percent) {
    if (progress) progress(percent);
}

// A failure of the work itself, as opposed to a refused file.
class Failed : public std::runtime_error {
public:
    // The QString is kept so the reason shown to the user is the text given, not its std::string
    // form.
    explicit Failed(QString reason) : std::runtime_error(reason.toStdString()), m_reason(std::move(reason)) {}
    const QString& reason() const { return m_reason; }

private:
    QString m_reason;
};

// flush hands Qt's buffer to the system and fsync pushes it to disk. Either one failing gives
// false.
bool syncFile(QFile& file) { return file.flush() && ::fsync(file.handle()) == 0; }

// Syncing the folder makes a rename inside it durable. A folder that cannot be opened is skipped
// without an error.
void syncFolder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// A temporary file beside `target` (same folder, so the final rename is one step).
std::unique_ptr<QTemporaryFile> besideTarget(const QString& target, const char* what) {
    const QFileInfo info(target);
    // The target "/b/x.tvx" with what "tmp" gives a hidden file "/b/.x.tvx.tmp-" followed by six
    // characters chosen by QTemporaryFile.
    auto file = std::make_unique<QTemporaryFile>(
        info.absoluteDir().filePath(QStringLiteral(".%1.%2-XXXXXX").arg(info.fileName(), QLatin1String(what))));
    if (!file->open())
        throw Failed(tr("تعذر إنشاء ملف في المجلد %1").arg(QDir::toNativeSeparators(info.absolutePath())));
    return file;
}

void removeSqliteFiles(const QString& path) {
    // The empty suffix removes the database file itself; the others are SQLite's side files.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) QFile::remove(path + QLatin1String(suffix));
}

ConnectionSettings sqliteFileSettings(const QString& path) {
    ConnectionSettings s;
    s.engine = Engine::Sqlite;
    s.sqliteFile = QFileInfo(path).absoluteFilePath();
    return s;
}

// Only the tables of `expected` are compared. A table absent from `found` counts as -1 and so
// always differs: expected {a: 5} against an empty map reports -1 instead of 5. An empty result
// means every count matched.
QString firstDifference(const QMap<QString, qint64>& expected, const QMap<QString, qint64>& found) {
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        if (found.value(it.key(), -1) != it.value())
            return tr("عدد سجلات الجدول %1: %2 بدل %3").arg(it.key()).arg(found.value(it.key(), -1)).arg(it.value());
    return {};
}

// The versions must match exactly, so an older copy fails as well as a newer one.
void checkVersion(Database& copy, int expectedSchema) {
    const int version = schema::currentVersion(copy);
    if (version != expectedSchema) throw Failed(tr("إصدار بنية النسخة %1 بدل %2").arg(version).arg(expectedSchema));
}

// A restored copy holds what the manifest says: its schema version and row counts.
void checkCopyShape(Database& copy, const BackupManifest& manifest) {
    checkVersion(copy, manifest.schema);
    const QString difference = firstDifference(manifest.tables, tableRowCounts(copy));
    if (!difference.isEmpty()) throw Failed(difference);
}

// The checks of an SQLite copy (a payload or a restored side copy).
void verifySqliteCopy(Database& copy, const BackupManifest& manifest, bool countsToo, int expectedSchema) {
    const CheckFinding integrity = checkIntegrity(copy, IntegrityDepth::Full);
    if (!integrity.ok) throw Failed(tr("فحص سلامة النسخة: ") + integrity.example);
    // A restored copy that has just been upgraded may hold more rows than the manifest. For it,
    // only the version is compared, against expectedSchema.
    if (countsToo)
        checkCopyShape(copy, manifest);
    else
        checkVersion(copy, expectedSchema);
    const CheckFinding sums = checkStockSums(copy);
    if (!sums.ok) throw Failed(tr("مجاميع المخزون في النسخة لا تطابق اسطرها: ") + sums.example);
}

// The SQLite payload: one step of the online backup inside one read transaction of
// a connection of our own, the counts read in that same transaction.
BackupManifest dumpSqlite(Database& db, const QString& payload) {
    BackupManifest m;
    m.engine = Engine::Sqlite;
    // A separate connection, so BEGIN neither joins nor disturbs a transaction on the caller's
    // connection. SQLite takes its read snapshot at the first read after BEGIN, here the version
    // query, so the counts and the copy see the same data. ROLLBACK ends a transaction that wrote
    // nothing.
    auto source = Database::open(db.settings());
    source->execDirect(QStringLiteral("BEGIN"));
    m.schema = schema::currentVersion(*source);
    m.tables = tableRowCounts(*source);
    copyToFile(sqliteHandle(*source), payload);
    source->execDirect(QStringLiteral("ROLLBACK"));
    return m;
}

// The PostgreSQL payload: a repeatable-read transaction exports its snapshot and
// counts the rows; pg_dump dumps that very snapshot while the transaction stays open.
BackupManifest dumpPostgres(Database& db, const QString& payload, const Progress& progress) {
    BackupManifest m;
    m.engine = Engine::Postgresql;
    auto source = Database::open(db.settings(), db.catalog());
    source->execDirect(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
    // pg_export_snapshot requires a repeatable-read transaction. The snapshot can only be used
    // while that transaction is open, which is why COMMIT waits until pgDump has finished.
    const QString snapshot = source->scalar(QStringLiteral("SELECT pg_export_snapshot()")).toString();
    m.schema = schema::currentVersion(*source);
    m.tables = tableRowCounts(*source);
    report(progress, 10);
    pgDump(db.settings(), db.catalog(), snapshot, payload);
    source->execDirect(QStringLiteral("COMMIT"));
    return m;
}

}  // namespace

BackupManifest writeBackup(Database& db, const QString& path, const Progress& progress) {
    try {
        report(progress, 0);
        auto payload = besideTarget(path, "payload");
        // The file is closed so the dump can write it by name. The QTemporaryFile object still
        // owns the file and deletes it when destroyed.
        payload->close();
        BackupManifest m;
        if (db.engine() == Engine::Sqlite) {
            m = dumpSqlite(db, payload->fileName());
            report(progress, 40);
            {
                // The scope closes the copy's connection before its side files are removed.
                auto copy = Database::open(sqliteFileSettings(payload->fileName()));
                verifySqliteCopy(*copy, m, true, m.schema);
                // Leaving WAL mode moves the log's content into the main file, so the payload is
                // the single file whose leftovers are removed below.
                copy->execDirect(QStringLiteral("PRAGMA journal_mode=DELETE"));
            }
            for (const char* suffix : {"-wal", "-shm"}) QFile::remove(payload->fileName() + QLatin1String(suffix));
        } else {
            m = dumpPostgres(db, payload->fileName(), progress);
            report(progress, 40);
            // The archive's counts are read from the archive itself and compared with those taken
            // in the exported snapshot.
            const QString difference = firstDifference(m.tables, archiveRowCounts(payload->fileName()));
            if (!difference.isEmpty()) throw Failed(difference);
        }
        report(progress, 70);
        m.program = programVersion();
        m.created = QDateTime::currentDateTimeUtc();

        auto out = besideTarget(path, "tmp");
        if (!writeBackupFile(*out, m, payload->fileName()) || !syncFile(*out))
            throw Failed(tr("تعذر كتابة الملف %1").arg(QDir::toNativeSeparators(path)));
        // A payload read as empty is refused even though the write reported success.
        if (m.payloadBytes <= 0) throw Failed(tr("تعذر قراءة النسخة"));
        out->close();
        // The payload's temporary file is deleted here, since the backup file now holds its
        // content.
        payload.reset();
        report(progress, 85);
        // What was written is read back before it may replace anything.
        const InspectedBackup written = inspectBackup(out->fileName());
        // The digest read back from disk must equal the one computed while writing.
        if (written.manifest.payloadSha256 != m.payloadSha256) throw Failed(tr("النسخة المكتوبة لا تطابق"));
        std::error_code error;
        // A rename within one folder replaces any existing file at `path` in one step, so the
        // target is never half written.
        std::filesystem::rename(QFile::encodeName(out->fileName()).toStdString(),
                                QFile::encodeName(path).toStdString(), error);
        if (error) throw Failed(tr("تعذر كتابة الملف %1").arg(QDir::toNativeSeparators(path)));
        // The temporary name no longer exists after the rename, so the object must not try to
        // remove anything by it.
        out->setAutoRemove(false);
        syncFolder(QFileInfo(path).absolutePath());
        report(progress, 100);
        return m;
    } catch (const Failed& e) {
        throw UserError(backup_messages::backupFailed() + u'\n' + e.reason());
    } catch (const DbError& e) {
        throw UserError(backup_messages::backupFailed() + u'\n' + e.message());
    } catch (const BackupRefused& e) {
        throw UserError(backup_messages::backupFailed() + u'\n' + e.message());
    }
}

QString proposedBackupPath(const ProgramHome& home, const QDate& day) {
    // The file inside the backup folder is named from the given day through dayWeekYear.
    return QDir(home.ensureBackupDir()).filePath(dayWeekYear(day));
}

QString otherConnectionsQuestion(int count) {
    return tr("يوجد %1 محطات متصلة بقاعدة البيانات وسيقطع اتصالها. هل تريد المتابعة؟").arg(count);
}

QString otherConnectionsRefusal(int count) {
    return tr("يوجد %1 محطات متصلة بقاعدة البيانات: لم يتم الاسترجاع").arg(count);
}

int otherConnections(Database& db) {
    // SQLite always gives 0. For PostgreSQL, every other session on the current database is
    // counted, including this program's other connections.
    if (db.engine() != Engine::Postgresql) return 0;
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                                    "AND pid <> pg_backend_pid()"))
        .toInt();
}

namespace {

// The live data backed up just before it is replaced, under a name never taken.
QString safetyBackup(Database& db, const RestoreOptions& options) {
    createPrivateFolder(options.safetyFolder);
    const QString path =
        freeFileName(options.safetyFolder, backup_messages::beforeRestoreName() + dayWeekYear(options.today));
    // The safety backup failing raises Failed, so the restore stops before live data is touched.
    try {
        writeBackup(db, path);
    } catch (const UserError& e) {
        throw Failed(e.message());
    }
    return path;
}

RestoreResult restoreSqlite(Database& db, const QString& path, const InspectedBackup& backup,
                            const RestoreOptions& options) {
    RestoreResult result;
    result.manifest = backup.manifest;
    // The side copy lies beside the live file, in data/.
    const QString folder = QFileInfo(db.settings().sqliteFile).absolutePath();
    QTemporaryFile side(QDir(folder).filePath(QStringLiteral("restore-XXXXXX.db")));
    if (!side.open()) throw Failed(tr("تعذر إنشاء ملف في المجلد %1").arg(QDir::toNativeSeparators(folder)));
    side.close();
    const QString sidePath = side.fileName();
    // Removes the side copy and its -wal, -shm and -journal files on every way out of the
    // function, including the dry run.
    struct Cleanup {
        QString path;
        ~Cleanup() { removeSqliteFiles(path); }
    } cleanup{sidePath};
    if (!extractPayload(path, backup, sidePath)) throw BackupRefused(backup_messages::damaged());
    report(options.progress, 20);
    {
        std::unique_ptr<Database> copy;
        try {
            // The counts are the backup's own, read before the upgrade may add rows;
            // integrity and sums are checked once, on the data that will be restored.
            copy = Database::open(sqliteFileSettings(sidePath));
            // Damage found here, whether a database error or a mismatch, becomes a refusal rather
            // than a failure.
            checkCopyShape(*copy, backup.manifest);
        } catch (const DbError&) {
            throw BackupRefused(backup_messages::damaged());
        } catch (const Failed&) {
            throw BackupRefused(backup_messages::damaged());
        }
        report(options.progress, 35);
        const QString boot = schema::loadBootScript(options.bootScriptPath);
        // The schema upgrade runs in one write transaction on the copy, never on the live file.
        result.schemaReached = writeTransaction(*copy, [&] { return schema::apply(*copy, boot); });
        try {
            // Counts are no longer compared here; the version must now be the latest.
            verifySqliteCopy(*copy, backup.manifest, false, schema::latestVersion());
        } catch (const DbError&) {
            throw BackupRefused(backup_messages::damaged());
        } catch (const Failed&) {
            throw BackupRefused(backup_messages::damaged());
        }
        report(options.progress, 50);
        // A dry run stops after every check, with nothing live changed.
        if (options.dryRun) return result;

        result.safetyBackup = safetyBackup(db, options);
        report(options.progress, 75);
        // The open connection takes the side copy's content in one write transaction:
        // the file is never renamed under the connections that have it open.
        copyOver(sqliteHandle(*copy), sqliteHandle(db));
    }
    report(options.progress, 100);
    return result;
}

QString quotedName(const QString& name) { return u'"' + name + u'"'; }  // checked plain identifiers

void waitForNoConnections(Database& maintenance, const QString& catalog) {
    // Each round ends the other sessions and then counts every session on the catalog, for at most
    // 100 rounds of 100 ms, about ten seconds. The maintenance connection uses "postgres" and is
    // not counted.
    for (int i = 0; i < 100; ++i) {
        maintenance.exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                        "WHERE datname = ? AND pid <> pg_backend_pid()"),
                         {catalog});
        if (maintenance.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = ?"), {catalog})
                .toInt() == 0)
            return;
        QThread::msleep(100);
    }
    throw Failed(tr("تعذر قطع اتصال المحطات الأخرى"));
}

RestoreResult restorePostgres(Database& db, const QString& path, const InspectedBackup& backup,
                              const RestoreOptions& options) {
    RestoreResult result;
    result.manifest = backup.manifest;
    const int others = otherConnections(db);
    // Other sessions block the restore only when it would really swap the databases and the caller
    // has not agreed to disconnect them.
    if (others > 0 && !options.disconnectOthers && !options.dryRun)
        throw BackupRefused(otherConnectionsRefusal(others));

    QTemporaryFile archive(QDir::temp().filePath(QStringLiteral("tavrix-restore-XXXXXX")));
    if (!archive.open()) throw Failed(tr("تعذر إنشاء ملف مؤقت"));
    archive.close();
    if (!extractPayload(path, backup, archive.fileName())) throw BackupRefused(backup_messages::damaged());
    report(options.progress, 10);

    const ConnectionSettings settings = db.settings();
    const QString live = db.catalog();
    const QString scratch =
        QStringLiteral("%1_restore_%2").arg(live.left(40)).arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0'));
    auto maintenance = Database::open(settings, QStringLiteral("postgres"));
    // Built from template0 so the restore fills an empty database.
    maintenance->execDirect(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' "
                                           "LC_CTYPE 'C'")
                                .arg(quotedName(scratch)));
    // Until the rename succeeds, DropScratch drops the scratch database on every exit, the dry run
    // included. Errors from that drop are ignored.
    bool scratchInUse = true;  // dropped unless it became the live database
    struct DropScratch {
        Database& maintenance;
        const QString& scratch;
        bool& drop;
        ~DropScratch() {
            if (!drop) return;
            try {
                maintenance.execDirect(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quotedName(scratch)));
            } catch (const DbError&) {
            }
        }
    } dropScratch{*maintenance, scratch, scratchInUse};

    try {
        pgRestore(settings, scratch, archive.fileName());
    } catch (const DbError&) {
        throw BackupRefused(backup_messages::damaged());
    }
    report(options.progress, 30);
    {
        auto copy = Database::open(settings, scratch);
        // Counts are compared before the upgrade can add rows. A version that differs from the
        // manifest's is treated as damage.
        const QString difference = firstDifference(backup.manifest.tables, tableRowCounts(*copy));
        if (!difference.isEmpty()) throw Failed(difference);
        if (schema::currentVersion(*copy) != backup.manifest.schema) throw BackupRefused(backup_messages::damaged());
        const QString boot = schema::loadBootScript(options.bootScriptPath);
        result.schemaReached = writeTransaction(*copy, [&] { return schema::apply(*copy, boot); });
        const CheckFinding sums = checkStockSums(*copy);
        if (!sums.ok) throw Failed(tr("مجاميع المخزون في النسخة لا تطابق اسطرها: ") + sums.example);
    }
    report(options.progress, 50);
    if (options.dryRun) return result;

    result.safetyBackup = safetyBackup(db, options);
    report(options.progress, 75);

    // The swap: no new connections, the others ended, the live database renamed aside
    // and the restored one into its name.
    const QString aside = QStringLiteral("%1_before_%2").arg(live.left(40)).arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0'));
    // New connections are refused first, then this program's own connection is closed so it is not
    // ended along with the others.
    maintenance->execDirect(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS false").arg(quotedName(live)));
    db.handle().close();
    // Records whether the live database was renamed, so the undo below renames back only what was
    // actually renamed.
    bool renamedAside = false;
    try {
        waitForNoConnections(*maintenance, live);
        maintenance->execDirect(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(quotedName(live), quotedName(aside)));
        renamedAside = true;
        maintenance->execDirect(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(quotedName(scratch), quotedName(live)));
        scratchInUse = false;
    } catch (...) {
        // Put the live database back as it was.
        try {
            if (renamedAside)
                maintenance->execDirect(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(quotedName(aside), quotedName(live)));
            maintenance->execDirect(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS true").arg(quotedName(live)));
        } catch (const DbError&) {
        }
        try {
            db.reconnect();
        } catch (const DbError&) {
        }
        throw;
    }
    // Reconnects under the live name, which now refers to the restored database.
    db.reconnect();
    try {
        // The old data is dropped only after the swap has succeeded. If the drop fails, a warning
        // is logged and the restore still succeeds.
        maintenance->execDirect(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quotedName(aside)));
    } catch (const DbError& e) {
        qWarning("the replaced database %s was left on the server: %s", qPrintable(aside), qPrintable(e.message()));
    }
    report(options.progress, 100);
    return result;
}

}  // namespace

RestoreResult restoreBackup(Database& db, const QString& path, const RestoreOptions& options) {
    report(options.progress, 0);
    // The digest is checked once, on the copy the restore works from (extractPayload),
    // before anything live is touched.
    const InspectedBackup backup = inspectBackup(path, false);
    // A backup with an older schema is accepted because the restore upgrades it.
    if (backup.manifest.engine != db.engine()) throw BackupRefused(backup_messages::otherEngine());
    if (backup.manifest.schema > schema::latestVersion()) throw BackupRefused(backup_messages::newerSchema());
    try {
        return db.engine() == Engine::Sqlite ? restoreSqlite(db, path, backup, options)
                                             : restorePostgres(db, path, backup, options);
    } catch (const BackupRefused&) {
        throw;
    } catch (const Failed& e) {
        throw UserError(backup_messages::restoreFailed() + u'\n' + e.reason());
    } catch (const DbError& e) {
        throw UserError(backup_messages::restoreFailed() + u'\n' + e.message());
    } catch (const std::runtime_error& e) {
        throw UserError(backup_messages::restoreFailed() + u'\n' + QString::fromStdString(e.what()));
    }
}

}  // namespace tavrix::safety
