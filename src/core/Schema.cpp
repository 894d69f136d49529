#include "core/Schema.h"

#include "core/Database.h"
#include "core/DbError.h"
#include "core/Numbers.h"
#include "core/Scramble.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <stdexcept>

namespace tavrix::schema {

namespace {

struct Migration {
    int version;
    QString path;
};

QList<Migration> knownMigrations() {
    QList<Migration> list;
    static const QRegularExpression name(QStringLiteral("^(\\d{4})_.*\\.sql$"));
    const QDir dir(QStringLiteral(":/schema/migrations"));
    for (const QString& file : dir.entryList(QDir::Files, QDir::Name)) {
        const auto m = name.match(file);
        if (m.hasMatch()) list.append({m.captured(1).toInt(), dir.filePath(file)});
    }
    return list;
}

QString readResource(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("missing migration");
    return QString::fromUtf8(file.readAll());
}

void runScript(Database& db, const QString& script) {
    for (const QString& statement : splitStatements(db.dialect().expandSchema(script)))
        db.execDirect(statement);
}

}  // namespace

QString loadBootScript(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("ملف بنية قاعدة البيانات \"Boot.sys\" غير موجود أو لا يمكن قراءته: %1")
                .arg(QDir::toNativeSeparators(path))
                .toStdString());
    return QString::fromUtf8(scrambleScript(file.readAll()));
}

QStringList splitStatements(const QString& script) {
    QStringList out;
    QString current;
    bool inQuote = false;
    for (qsizetype i = 0; i < script.size(); ++i) {
        const QChar c = script[i];
        if (!inQuote && c == u'-' && i + 1 < script.size() && script[i + 1] == u'-') {
            while (i < script.size() && script[i] != u'\n') ++i;
            current += u'\n';
            continue;
        }
        if (c == u'\'') inQuote = !inQuote;
        if (c == u';' && !inQuote) {
            if (!current.trimmed().isEmpty()) out.append(current.trimmed());
            current.clear();
            continue;
        }
        current += c;
    }
    if (!current.trimmed().isEmpty()) out.append(current.trimmed());
    return out;
}

int latestVersion() {
    const auto list = knownMigrations();
    return list.isEmpty() ? 0 : list.last().version;
}

int currentVersion(Database& db) {
    return db.scalar(QStringLiteral("SELECT COALESCE(MAX(version), 0) FROM schema_migrations"))
        .toInt();
}

int apply(Database& db, const QString& bootScript) {
    for (const QString& statement : db.dialect().schemaPrelude()) db.execDirect(statement);
    runScript(db, bootScript);
    int version = currentVersion(db);
    for (const Migration& m : knownMigrations()) {
        if (m.version <= version) continue;
        runScript(db, readResource(m.path));
        db.exec(QStringLiteral("INSERT INTO schema_migrations(version, applied_on) VALUES(?, ?)"),
                {m.version, QDate::currentDate()});
        version = m.version;
    }
    return version;
}

QStringList tableNames(const QString& bootScript) {
    static const QRegularExpression re(
        QStringLiteral("CREATE\\s+TABLE\\s+IF\\s+NOT\\s+EXISTS\\s+(\\w+)"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList names;
    for (auto it = re.globalMatch(bootScript); it.hasNext();) names.append(it.next().captured(1));
    return names;
}

}  // namespace tavrix::schema
