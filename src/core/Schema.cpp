/*
 * Loads the boot script, splits scripts into statements and brings a database's schema up to date.
 * knownMigrations lists the migration resources in run order, and apply() runs the boot script,
 * then each migration whose version is not yet recorded, through runScript. Each newly run version
 * is recorded in schema_migrations, and currentVersion reads the highest one recorded. The boot
 * script is read from disk and unscrambled in memory; the migrations come from the program's
 * resources.
 */
#include "core/Schema.h"

#include "core/Database.h"
#include "core/DbError.h"
#include "core/Numbers.h"
#include "core/Scramble.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <optional>
#include <stdexcept>


namespace tavrix::schema {

namespace {

// One migration file: its four-digit number and its resource path.
struct Migration {
    int version;
    QString path;
};

// The migrations for an engine, in order: "NNNN_name.sql" runs on both engines,
// "NNNN_name.sqlite.sql" and "NNNN_name.postgresql.sql" only on theirs (a version may
// have a shared file and an engine file; the shared one runs first).
QList<Migration> knownMigrations(std::optional<Engine> engine) {
    QList<Migration> list;
    static const QRegularExpression name(
        QStringLiteral("^(\\d{4})_[^.]*(?:\\.(sqlite|postgresql))?\\.sql$"));
    const QDir dir(QStringLiteral(":/schema/migrations"));
    for (const QString& file : dir.entryList(QDir::Files, QDir::Name)) {
        const auto m = name.match(file);
        if (!m.hasMatch()) continue;
        const QString only = m.captured(2);
        // With no engine (as latestVersion asks) every matching file counts; with one, the other
        // engine's files are skipped.
        if (!only.isEmpty() && engine && only != engineName(*engine)) continue;
        list.append({m.captured(1).toInt(), dir.filePath(file)});
    }
    std::stable_sort(list.begin(), list.end(), [](const Migration& a, const Migration& b) {
        if (a.version != b.version) return a.version < b.version;
        // A shared file's path has one dot and an engine file's two, so "0003_x.sql" sorts before
        // "0003_x.sqlite.sql".
        return a.path.count(u'.') < b.path.count(u'.');  // shared file before the engine's
    });
    return list;
}

QString readResource(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("missing migration");
    return QString::fromUtf8(file.readAll());
}

void runScript(Database& db, const QString& script) {
    // The dialect's expandSchema runs on the whole script before it is split, then each statement
    // goes to execDirect in turn.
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
    // Semicolons end statements except inside quotes, PostgreSQL's $$-quoted function
    // bodies, and the BEGIN ... END body of an SQLite trigger.
    static const QRegularExpression triggerBody(
        QStringLiteral("^CREATE\\s+TRIGGER\\b.*\\bBEGIN\\b"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression opens(QStringLiteral("\\b(BEGIN|CASE)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression closes(QStringLiteral("\\bEND\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    QString current;
    bool inQuote = false;
    bool inDollar = false;
    for (qsizetype i = 0; i < script.size(); ++i) {
        const QChar c = script[i];
        // A "--" comment is dropped up to its newline, and a newline takes its place so the next
        // line's text stays apart; inside quotes or $$ bodies the dashes are ordinary text.
        if (!inQuote && !inDollar && c == u'-' && i + 1 < script.size() && script[i + 1] == u'-') {
            while (i < script.size() && script[i] != u'\n') ++i;
            current += u'\n';
            continue;
        }
        // An escaped quote written as '' toggles twice, leaving the state unchanged.
        if (!inDollar && c == u'\'') inQuote = !inQuote;
        if (!inQuote && c == u'$' && i + 1 < script.size() && script[i + 1] == u'$') {
            inDollar = !inDollar;
            current += QStringLiteral("$$");
            ++i;
            continue;
        }
        // Example: "CREATE TRIGGER t AFTER INSERT ON a BEGIN UPDATE b SET n = 1;" has one BEGIN
        // and no END, so this semicolon stays in the statement; at the later "END;" the counts are
        // equal and the whole trigger is emitted as one statement.
        if (c == u';' && !inQuote && !inDollar) {
            const QString text = current.trimmed();
            // Inside the body while BEGIN/CASE outnumber END.
            if (triggerBody.match(text).hasMatch() &&
                text.count(opens) > text.count(closes)) {
                current += c;  // a statement inside the trigger's body
                continue;
            }
            // Empty statements, as between ";;", are dropped.
            if (!text.isEmpty()) out.append(text);
            current.clear();
            continue;
        }
        current += c;
    }
    // Text after the last semicolon counts as a final statement.
    if (!current.trimmed().isEmpty()) out.append(current.trimmed());
    return out;
}

int latestVersion() {
    const auto list = knownMigrations(std::nullopt);
    // 0 when no migration file matches the naming pattern.
    return list.isEmpty() ? 0 : list.last().version;
}

int currentVersion(Database& db) {
    return db.scalar(QStringLiteral("SELECT COALESCE(MAX(version), 0) FROM schema_migrations"))
        .toInt();
}

int apply(Database& db, const QString& bootScript) {
    for (const QString& statement : db.dialect().schemaPrelude()) db.execDirect(statement);
    runScript(db, bootScript);
    // Every known version not recorded yet runs, in order: a number reserved for a
    // change that lands after higher ones still reaches a database already past it.
    QSet<int> applied;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT version FROM schema_migrations"));
        while (q.next()) applied.insert(q.value(0).toInt());
    }
    int version = 0;
    for (const Migration& m : knownMigrations(db.engine())) {
        if (applied.contains(m.version)) continue;
        runScript(db, readResource(m.path));
        // A version with a shared and an engine file runs both but is recorded once: for
        // 0005_a.sql then 0005_a.sqlite.sql, the first inserts 5 and sets version to 5, and the
        // second finds it equal and inserts nothing.
        if (m.version != version)
            db.exec(QStringLiteral("INSERT INTO schema_migrations(version, applied_on) VALUES(?, ?)"),
                    {m.version, QDate::currentDate()});
        version = m.version;
    }
    // The answer is read back from schema_migrations, so it is the highest version recorded there.
    return currentVersion(db);
}

QStringList tableNames(const QString& bootScript) {
    static const QRegularExpression re(
        QStringLiteral("CREATE\\s+TABLE\\s+IF\\s+NOT\\s+EXISTS\\s+(\\w+)"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList names;
    // Each "CREATE TABLE IF NOT EXISTS name" adds its name in script order; tables created any
    // other way are not listed.
    for (auto it = re.globalMatch(bootScript); it.hasNext();) names.append(it.next().captured(1));
    return names;
}

}  // namespace tavrix::schema
