#pragma once

#include "core/Dialect.h"
#include "core/Options.h"

#include <QSqlDatabase>
#include <QSet>
#include <QSqlQuery>
#include <QVariant>

#include <functional>
#include <memory>
#include <unordered_map>

namespace tavrix {

// One open connection to the shop's database and the statements run on it.
// Every value reaches SQL as a bound parameter ("?" placeholders, by position).
// Failures throw DbError.
class Database {
public:
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens the given catalog (or the settings' own one). Throws DbError when the
    // server refuses, and when an embedded file lies on a network share.
    static std::unique_ptr<Database> open(const ConnectionSettings& settings,
                                          const QString& catalog = {});

    Engine engine() const { return m_dialect->engine(); }
    const Dialect& dialect() const { return *m_dialect; }
    const ConnectionSettings& settings() const { return m_settings; }
    const QString& catalog() const { return m_catalog; }
    QSqlDatabase handle() const;
    // True for an embedded file opened read-only because it cannot be written (a copy
    // on read-only media): it can be read, and every unit of work is refused.
    bool readOnly() const { return m_readOnly; }

    // Closes the connection and opens it again with the same settings (after the
    // database behind the name was replaced). Throws DbError.
    void reconnect();

    // Prepares a statement for repeated use with run().
    QSqlQuery prepare(const QString& sql);
    // A statement prepared once for this connection and kept for its life, for the
    // writes run many times per unit of work (document lines, stock balances): on
    // SQLite preparing a write compiles its triggers as well, which costs more than
    // running it. Run it with run(); a kept statement that returns rows must be read
    // to its end or finish()ed before the connection moves on.
    QSqlQuery& kept(const QString& sql);
    void run(QSqlQuery& query, const QVariantList& params = {});
    // Reads run once per saved document (key checks, numbers, the new key returned by
    // an insert) on kept statements: each row goes to `row`, and the statement is
    // finished before this returns, so it never holds a read snapshot. A call of the
    // same text from inside `row` gets a statement of its own.
    void eachKept(const QString& sql, const QVariantList& params,
                  const std::function<void(const QSqlQuery&)>& row);
    // The first column of the first row of a kept statement, or a null QVariant.
    QVariant keptScalar(const QString& sql, const QVariantList& params = {});

    // Prepares, binds and executes; the result is positioned before the first row.
    QSqlQuery exec(const QString& sql, const QVariantList& params = {});
    // The first column of the first row, or a null QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& params = {});
    // A large result read row by row without holding it all in memory. On PostgreSQL
    // no other statement may run on this connection until the rows are read.
    QSqlQuery stream(const QString& sql, const QVariantList& params = {});
    // A statement without parameters and without rows (DDL, settings).
    void execDirect(const QString& sql);

    // The largest value of an integer column plus one, an empty set counting as 0.
    // `where` is a fixed condition with "?" placeholders for `params`.
    int nextNumber(const QString& table, const QString& column, const QString& where = {},
                   const QVariantList& params = {});

    // Transaction depth bookkeeping for Transaction; not for other callers.
    int transactionDepth() const { return m_depth; }
    void setTransactionDepth(int depth) { m_depth = depth; }
    // The same for a unit whose nested units share it (Transaction::Nesting::Shared):
    // whether the open unit is one, and whether a nested unit of it failed.
    bool sharedUnit() const { return m_sharedUnit; }
    void setSharedUnit(bool shared) {
        m_sharedUnit = shared;
        m_sharedUnitFailed = false;
    }
    bool sharedUnitFailed() const { return m_sharedUnitFailed; }
    void markSharedUnitFailed() { m_sharedUnitFailed = true; }

private:
    void applySessionSettings();
    void turnOnWriteAheadLog();
    Database(QString connectionName, std::unique_ptr<Dialect> dialect, ConnectionSettings settings,
             QString catalog);

    QString m_connectionName;
    std::unique_ptr<Dialect> m_dialect;
    ConnectionSettings m_settings;
    QString m_catalog;
    int m_depth = 0;
    bool m_sharedUnit = false, m_sharedUnitFailed = false;
    bool m_readOnly = false;
    std::unordered_map<QString, QSqlQuery> m_kept;
    QSet<QString> m_keptBusy;  // kept statements being read by eachKept
};

// The "?,?,..." of an IN list of keys for a kept statement. The keys are padded to one
// of a few fixed lengths by repeating the last one (a repeated key matches nothing more),
// so a handful of statement texts serves every length. `keys` must not be empty.
QString keptInList(QVariantList& keys);

// True for a catalog name that is safe as a file name and a database identifier.
bool isValidCatalogName(const QString& name);

// True when the folder lies on a network file system (NFS, SMB and the like),
// where SQLite's locking cannot be trusted.
bool isOnNetworkShare(const QString& folder);

}  // namespace tavrix
