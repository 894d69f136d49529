/*
 * Reads and writes the backup format: a magic line, a one-line JSON manifest, then the payload
 * bytes. writeBackupFile writes the header with a fixed-length digest field, streams the payload
 * through copyBytes while hashing it, then seeks back to fill that field in. inspectBackup parses
 * the header and checks the payload's length and optionally its digest, and extractPayload copies
 * the payload out and rehashes exactly what it copied. The remaining helpers build day-week-year
 * names and pick a file name that is not yet taken.
 */
#include "safety/BackupFile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace tavrix::safety {

namespace {

constexpr char kMagic[] = "TAVRIX-BACKUP 1";
// Upper bound for the manifest line; a longer or newline-less line is refused as damaged rather
// than read without limit.
constexpr qint64 kMaxManifest = 1 << 20;
// Payloads are copied and hashed one MiB at a time, so memory use does not grow with the database
// size.
constexpr qint64 kChunk = 1 << 20;

QString tr(const char* text) { return QCoreApplication::translate("Backup", text); }

}  // namespace

namespace backup_messages {
QString notABackup() { return tr("الملف ليس نسخة احتياطية من هذا البرنامج"); }
QString damaged() { return tr("ملف النسخة الاحتياطية تالف أو ناقص"); }
QString otherEngine() { return tr("النسخة الاحتياطية من قاعدة بيانات من نوع آخر"); }
QString newerSchema() { return tr("النسخة الاحتياطية من إصدار أحدث من البرنامج"); }
QString restoreFailed() { return tr("فشل الاسترجاع ولم تتغير البيانات"); }
QString backupFailed() { return tr("فشل أخذ النسخة الاحتياطية"); }
QString backupDone() { return tr("تم النسخ بنجاح"); }
QString restoreDone() { return tr("تم الاسترداد بنجاح"); }
QString beforeRestoreName() { return tr("قبل الاسترجاع "); }
}  // namespace backup_messages

QString programVersion() { return QStringLiteral("1.1"); }

QByteArray BackupManifest::toJson() const {
    QJsonObject counts;
    for (auto it = tables.cbegin(); it != tables.cend(); ++it) counts.insert(it.key(), double(it.value()));
    QJsonObject o{{QStringLiteral("engine"), engineName(engine)},
                  {QStringLiteral("schema"), schema},
                  {QStringLiteral("program"), program},
                  {QStringLiteral("created"), created.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"))},
                  {QStringLiteral("payload_bytes"), double(payloadBytes)},
                  {QStringLiteral("payload_sha256"), payloadSha256},
                  {QStringLiteral("tables"), counts}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QString sha256OfFile(const QString& path, qint64 offset) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(offset)) return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file)) return {};
    return QString::fromLatin1(hash.result().toHex());
}

InspectedBackup inspectBackup(const QString& path, bool digestToo) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw BackupRefused(backup_messages::notABackup());
    // readLine(64) stops after at most 63 bytes, enough for the magic and its newline; anything
    // else, including an empty file, is not ours.
    const QByteArray magic = file.readLine(64);
    if (magic != QByteArray(kMagic) + '\n') throw BackupRefused(backup_messages::notABackup());
    // From here on the file says it is ours: whatever is wrong means damage.
    const QByteArray line = file.readLine(kMaxManifest);
    // A missing newline means the manifest was cut off or is over kMaxManifest, and the payload
    // offset could not be known.
    if (!line.endsWith('\n')) throw BackupRefused(backup_messages::damaged());
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(line.trimmed(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw BackupRefused(backup_messages::damaged());
    const QJsonObject o = doc.object();
    InspectedBackup b;
    BackupManifest& m = b.manifest;
    const QString engine = o.value(QStringLiteral("engine")).toString();
    if (engine == engineName(Engine::Sqlite))
        m.engine = Engine::Sqlite;
    else if (engine == engineName(Engine::Postgresql))
        m.engine = Engine::Postgresql;
    else
        throw BackupRefused(backup_messages::damaged());
    const QJsonValue schema = o.value(QStringLiteral("schema"));
    const QJsonValue bytes = o.value(QStringLiteral("payload_bytes"));
    const QJsonValue counts = o.value(QStringLiteral("tables"));
    m.payloadSha256 = o.value(QStringLiteral("payload_sha256")).toString();
    // Type checks stop a manifest with, say, a text schema from silently reading as 0; the digest
    // must be 64 hex characters as SHA-256 writes it.
    if (!schema.isDouble() || !bytes.isDouble() || !counts.isObject() || m.payloadSha256.size() != 64)
        throw BackupRefused(backup_messages::damaged());
    m.schema = schema.toInt();
    m.payloadBytes = qint64(bytes.toDouble());
    m.program = o.value(QStringLiteral("program")).toString();
    m.created = QDateTime::fromString(o.value(QStringLiteral("created")).toString(), Qt::ISODate);
    const QJsonObject tables = counts.toObject();
    for (auto it = tables.begin(); it != tables.end(); ++it) {
        if (!it.value().isDouble()) throw BackupRefused(backup_messages::damaged());
        m.tables.insert(it.key(), qint64(it.value().toDouble()));
    }
    b.payloadOffset = file.pos();
    // The payload must fill the rest of the file exactly: a cut copy or trailing bytes both change
    // file.size() - payloadOffset.
    if (m.payloadBytes <= 0 || file.size() - b.payloadOffset != m.payloadBytes)
        throw BackupRefused(backup_messages::damaged());
    file.close();
    // sha256OfFile returns empty on a read failure, which never equals a 64-character digest, so
    // an unreadable payload is refused too.
    if (digestToo && sha256OfFile(path, b.payloadOffset) != m.payloadSha256)
        throw BackupRefused(backup_messages::damaged());
    return b;
}

namespace {

bool copyBytes(QFileDevice& from, QFileDevice& to, QCryptographicHash* hash = nullptr) {
    QByteArray buffer;
    while (!from.atEnd()) {
        buffer = from.read(kChunk);
        // An empty read with no error is just the end; an empty read with an error stops the copy
        // instead of looping.
        if (buffer.isEmpty() && from.error() != QFileDevice::NoError) return false;
        if (to.write(buffer) != buffer.size()) return false;
        // Hashing after a full write means the digest covers exactly the bytes that reached the
        // output.
        if (hash) hash->addData(buffer);
    }
    return from.error() == QFileDevice::NoError;
}

}  // namespace

bool writeBackupFile(QFileDevice& out, BackupManifest& manifest, const QString& payloadPath) {
    QFile payload(payloadPath);
    if (!payload.open(QIODevice::ReadOnly)) return false;
    manifest.payloadBytes = payload.size();
    // A stand-in digest of the same length holds the place of the real one.
    manifest.payloadSha256 = QString(64, u'0');
    const QByteArray json = manifest.toJson();
    const QByteArray stand = "\"payload_sha256\":\"" + manifest.payloadSha256.toLatin1() + '"';
    const qsizetype at = json.indexOf(stand);
    // The field must occur exactly once in the JSON, or the seek position below could point into
    // the wrong text.
    if (at < 0 || json.indexOf(stand, at + 1) >= 0) return false;
    const QByteArray header = QByteArray(kMagic) + '\n' + json + '\n';
    // sizeof(kMagic) counts the terminating NUL, which matches the newline after the magic (16
    // bytes). stand is 18 + 64 + 1 = 83 bytes, so subtracting 65 lands on the digest's first
    // character: with the field at JSON offset 100, the digest starts at file byte 16 + 100 + 18 =
    // 134.
    const qint64 digestAt = qint64(sizeof(kMagic)) + at + qint64(stand.size()) - 65;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (out.write(header) != header.size() || !copyBytes(payload, out, &hash)) return false;
    // The header already holds the length read before copying; if the payload grew or shrank
    // meanwhile, the file would disagree with its own manifest.
    if (out.pos() - header.size() != manifest.payloadBytes) return false;
    manifest.payloadSha256 = QString::fromLatin1(hash.result().toHex());
    // The digest has the same 64 characters as the field it overwrites, so nothing after it moves.
    return out.seek(digestAt) && out.write(manifest.payloadSha256.toLatin1()) == 64 && out.flush();
}

bool extractPayload(const QString& backupPath, const InspectedBackup& backup, const QString& payloadPath) {
    QFile in(backupPath);
    QFile out(payloadPath);
    if (!in.open(QIODevice::ReadOnly) || !in.seek(backup.payloadOffset)) return false;
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    // The extracted database copy is readable and writable by its owner only.
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!copyBytes(in, out, &hash) || !out.flush()) return false;
    out.close();
    // The copy is what gets restored: it must be the bytes the digest vouched for
    // (the file may have changed since it was inspected).
    return QFileInfo(payloadPath).size() == backup.manifest.payloadBytes &&
           QString::fromLatin1(hash.result().toHex()) == backup.manifest.payloadSha256;
}

QString dayWeekYear(const QDate& date) {
    return QStringLiteral("%1-%2-%3").arg(date.day()).arg(date.weekNumber()).arg(date.year());
}

QString freeFileName(const QString& folder, const QString& name) {
    const QDir dir(folder);
    QString candidate = dir.filePath(name);
    // QFileInfo::exists follows links and reports a dangling symlink as missing, so isSymLink also
    // counts such a name as taken.
    for (int n = 2; QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink(); ++n)
        candidate = dir.filePath(QStringLiteral("%1 (%2)").arg(name).arg(n));
    return candidate;
}

}  // namespace tavrix::safety
