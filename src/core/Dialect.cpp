/*
 * Supplies the SQL that differs by engine: Dialect::create returns a SQLite or PostgreSQL
 * implementation. Each one gives its driver name, the statements that open a write transaction and
 * take locks, the error codes worth retrying, a year expression, a random-key expression and the
 * column types for schema tokens. expandSchema, shared by both, rewrites schema text by calling
 * the subclass's typeFor and guidExpression. Neither implementation holds state, so one instance
 * serves any number of calls.
 */
#include "core/Dialect.h"

#include "core/DbError.h"

#include <QRegularExpression>

namespace tavrix {

namespace {

// Default of GUID columns on both engines, so a row inserted without a reference holds this key.
const QString kZeroGuidLiteral = QStringLiteral("'{00000000-0000-0000-0000-000000000000}'");

class SqliteDialect final : public Dialect {
public:
    Engine engine() const override { return Engine::Sqlite; }
    QString driverName() const override { return QStringLiteral("QSQLITE"); }
    QString beginWrite() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    QStringList schemaPrelude() const override { return {}; }
    // BEGIN IMMEDIATE has taken the database's one write lock already.
    QString transactionLock() const override { return {}; }
    bool isRetryable(const DbError& e) const override {
        // SQLITE_BUSY and SQLITE_LOCKED: another writer outlasted the busy timeout.
        return e.nativeCode() == u"5" || e.nativeCode() == u"6";
    }
    QString yearOf(const QString& column) const override {
        return QStringLiteral("CAST(strftime('%Y', %1) AS INTEGER)").arg(column);
    }

protected:
    // Each randomblob(n) gives 2n hex digits. The third and fourth groups drop their first digit
    // with substr, so the fixed '4' and one of 8, 9, A, B take its place. This keeps the groups at
    // 8-4-4-4-12.
    QString guidExpression() const override {
        // A random (version 4) key in the braced upper-case form.
        return QStringLiteral(
            "('{' || upper(hex(randomblob(4))) || '-' || upper(hex(randomblob(2))) || '-4' || "
            "substr(upper(hex(randomblob(2))), 2) || '-' || "
            "substr('89AB', 1 + (abs(random()) % 4), 1) || substr(upper(hex(randomblob(2))), 2) || "
            "'-' || upper(hex(randomblob(6))) || '}')");
    }
    // An unknown token yields empty text. DATE and DATETIME are plain text on SQLite, and strftime
    // in yearOf reads that text.
    QString typeFor(QStringView token) const override {
        if (token == u"GUID") return QStringLiteral("TEXT DEFAULT ") + kZeroGuidLiteral;
        if (token == u"TEXT") return QStringLiteral("TEXT COLLATE NOCASE DEFAULT ''");
        if (token == u"INT") return QStringLiteral("INTEGER DEFAULT 0");
        if (token == u"FLOAT") return QStringLiteral("REAL DEFAULT 0");
        if (token == u"RATE") return QStringLiteral("REAL DEFAULT 1");
        if (token == u"DATE" || token == u"DATETIME") return QStringLiteral("TEXT");
        if (token == u"GUID_TYPE") return QStringLiteral("TEXT");
        return {};
    }
};

class PostgresDialect final : public Dialect {
public:
    Engine engine() const override { return Engine::Postgresql; }
    QString driverName() const override { return QStringLiteral("QPSQL"); }
    QString beginWrite() const override { return QStringLiteral("BEGIN"); }
    QStringList schemaPrelude() const override {
        // Two workstations starting at once must not create the same table twice.
        return {QStringLiteral("SELECT pg_advisory_xact_lock(74827901)"),
                QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext")};
    }
    // Parameters bind by position, class then key; the lock lasts until the transaction commits or
    // rolls back.
    QString transactionLock() const override {
        return QStringLiteral("SELECT pg_advisory_xact_lock(?, ?)");
    }
    bool isRetryable(const DbError& e) const override {
        // serialization_failure, deadlock_detected, lock_not_available
        return e.nativeCode() == u"40001" || e.nativeCode() == u"40P01" ||
               e.nativeCode() == u"55P03";
    }
    QString yearOf(const QString& column) const override {
        return QStringLiteral("CAST(EXTRACT(YEAR FROM %1) AS INTEGER)").arg(column);
    }

protected:
    // gen_random_uuid gives lower-case text without braces; upper() and the braces bring it to the
    // form the SQLite expression produces.
    QString guidExpression() const override {
        return QStringLiteral("('{' || upper(gen_random_uuid()::text) || '}')");
    }
    QString typeFor(QStringView token) const override {
        if (token == u"GUID") return QStringLiteral("VARCHAR(38) DEFAULT ") + kZeroGuidLiteral;
        if (token == u"TEXT") return QStringLiteral("CITEXT DEFAULT ''");
        if (token == u"INT") return QStringLiteral("INTEGER DEFAULT 0");
        if (token == u"FLOAT") return QStringLiteral("DOUBLE PRECISION DEFAULT 0");
        if (token == u"RATE") return QStringLiteral("DOUBLE PRECISION DEFAULT 1");
        if (token == u"DATE") return QStringLiteral("DATE");
        if (token == u"DATETIME") return QStringLiteral("TIMESTAMP");
        if (token == u"GUID_TYPE") return QStringLiteral("VARCHAR(38)");
        return {};
    }
};

}  // namespace

// Every engine other than PostgreSQL gets the SQLite dialect.
std::unique_ptr<Dialect> Dialect::create(Engine engine) {
    if (engine == Engine::Postgresql) return std::make_unique<PostgresDialect>();
    return std::make_unique<SqliteDialect>();
}

// Copies the text between matches unchanged and replaces each token. For example, on SQLite "name
// ${TEXT}" becomes "name TEXT COLLATE NOCASE DEFAULT ''", and "id ${GUID_KEY}" becomes "id TEXT
// NOT NULL PRIMARY KEY DEFAULT" followed by the random-key expression.
QString Dialect::expandSchema(QString sql) const {
    // Only upper-case letters and underscores form a token name, so any other ${...} text passes
    // through unchanged.
    static const QRegularExpression token(QStringLiteral("\\$\\{([A-Z_]+)\\}"));
    QString out;
    out.reserve(sql.size() * 2);
    qsizetype last = 0;
    for (auto it = token.globalMatch(sql); it.hasNext();) {
        const auto m = it.next();
        out += QStringView(sql).mid(last, m.capturedStart() - last);
        const QString name = m.captured(1);
        // GUID_KEY and GUID_NEW add a generated default to the bare key type; any other name goes
        // to typeFor.
        if (name == u"GUID_KEY")
            out += typeFor(u"GUID_TYPE") + QStringLiteral(" NOT NULL PRIMARY KEY DEFAULT ") +
                   guidExpression();
        else if (name == u"GUID_NEW")
            out += typeFor(u"GUID_TYPE") + QStringLiteral(" NOT NULL DEFAULT ") + guidExpression();
        else
            out += typeFor(name);
        // The next copied slice starts just after this token.
        last = m.capturedEnd();
    }
    out += QStringView(sql).mid(last);
    return out;
}

}  // namespace tavrix
