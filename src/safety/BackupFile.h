#pragma once

#include "core/Options.h"
#include "core/UserError.h"

#include <QDate>
#include <QDateTime>
#include <QFileDevice>
#include <QMap>
#include <QString>

namespace tavrix::safety {

// A backup file, the same for both engines:
//   line 1  "TAVRIX-BACKUP 1"
//   line 2  a one-line JSON manifest (engine, schema, program, created, payload_bytes,
//           payload_sha256, tables: each table's row count)
//   then    the payload: an SQLite database file or a pg_dump custom archive.
// The payload's length and digest catch a cut file or a changed byte that the
// engine's own checks could miss.
struct BackupManifest {
    Engine engine = Engine::Sqlite;
    int schema = 0;
    QString program;
    QDateTime created;  // UTC
    qint64 payloadBytes = 0;
    QString payloadSha256;  // lower-case hex
    QMap<QString, qint64> tables;

    QByteArray toJson() const;
};

// A file checked to be a complete backup of this program: its manifest and where the
// payload begins.
struct InspectedBackup {
    BackupManifest manifest;
    qint64 payloadOffset = 0;
};

// A refused backup file, with the message the user reads.
class BackupRefused : public UserError {
public:
    using UserError::UserError;
};

// Reads the header and checks the payload's length and (unless `digestToo` is false)
// its digest. Throws BackupRefused ("الملف ليس نسخة احتياطية من هذا البرنامج" or
// "ملف النسخة الاحتياطية تالف أو ناقص"). Without the digest the file is not yet
// vouched for: only extractPayload, which checks the digest of what it copies, may
// follow.
InspectedBackup inspectBackup(const QString& path, bool digestToo = true);

// Writes the header and then the payload file's bytes to `out` (an open file, at its
// start), in one pass over the payload: its digest is taken while it is copied and
// then written into the header, where its place has a fixed length. Fills in the
// manifest's payload length and digest. Returns false when reading or writing fails.
bool writeBackupFile(QFileDevice& out, BackupManifest& manifest, const QString& payloadPath);

// Copies the payload of a backup file into a file of its own; false unless the copy
// has the manifest's length and digest.
bool extractPayload(const QString& backupPath, const InspectedBackup& backup, const QString& payloadPath);

// The SHA-256 of a file (from an offset), lower-case hex; empty when unreadable.
QString sha256OfFile(const QString& path, qint64 offset = 0);

// Day of the month, ISO week and year without leading zeros: 9-1-2022 for 2022-01-09,
// 1-52-2022 for 2022-01-01 (the year is the calendar year).
QString dayWeekYear(const QDate& date);

// `folder/name`, or "name (2)", "name (3)", ... when it is taken: never an existing file.
QString freeFileName(const QString& folder, const QString& name);

// The program version written into manifests.
QString programVersion();

namespace backup_messages {
QString notABackup();      // "الملف ليس نسخة احتياطية من هذا البرنامج"
QString damaged();         // "ملف النسخة الاحتياطية تالف أو ناقص"
QString otherEngine();     // "النسخة الاحتياطية من قاعدة بيانات من نوع آخر"
QString newerSchema();     // "النسخة الاحتياطية من إصدار أحدث من البرنامج"
QString restoreFailed();   // "فشل الاسترجاع ولم تتغير البيانات"
QString backupFailed();    // "فشل أخذ النسخة الاحتياطية"
QString backupDone();      // "تم النسخ بنجاح"
QString restoreDone();     // "تم الاسترداد بنجاح"
QString beforeRestoreName(); // "قبل الاسترجاع "
}  // namespace backup_messages

}  // namespace tavrix::safety
