#include "core/Database.h"

#include "core/DbError.h"
#include "core/PrivateFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlError>
#include <QStorageInfo>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace tavrix {

namespace {

std::atomic<int> g_connectionCounter{0};

// After a statement fails inside a PostgreSQL transaction, Qt's driver cannot free the
// statements prepared in it ("Unable to free statement: ... current transaction is
// aborted") and warns once per statement. The failure itself reaches the user as a
// DbError; these echoes of it would only bury the real message.
QtMessageHandler g_previousHandler = nullptr;

void dropStatementEchoes(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && message.contains(QLatin1String("Unable to free statement"))) return;
    if (g_previousHandler) g_previousHandler(type, context, message);
}

void installStatementEchoFilter() {
    static std::once_flag once;
    std::call_once(once, [] { g_previousHandler = qInstallMessageHandler(dropStatementEchoes); });
}

bool isLocalServerName(const QString& name) {
    const QString n = name.trimmed().toLower();
    return n.isEmpty() || n == u"." || n == u"localhost" ||
           n == QSysInfo::machineHostName().toLower();
}

}  // namespace

bool isValidCatalogName(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    return re.match(name).hasMatch();
}

bool isOnNetworkShare(const QString& folder) {
    const QString type = QString::fromLatin1(QStorageInfo(folder).fileSystemType()).toLower();
    static const QStringList network = {
        QStringLiteral("nfs"),   QStringLiteral("nfs4"),  QStringLiteral("cifs"),
        QStringLiteral("smb"),   QStringLiteral("smb2"),  QStringLiteral("smb3"),
        QStringLiteral("smbfs"), QStringLiteral("9p"),    QStringLiteral("afs"),
        QStringLiteral("ncpfs"), QStringLiteral("ceph"),  QStringLiteral("glusterfs"),
        QStringLiteral("fuse.sshfs"), QStringLiteral("davfs")};
    return network.contains(type);
}

Database::Database(QString connectionName, std::unique_ptr<Dialect> dialect,
                   ConnectionSettings settings, QString catalog)
    : m_connectionName(std::move(connectionName)),
      m_dialect(std::move(dialect)),
      m_settings(std::move(settings)),
      m_catalog(std::move(catalog)) {}

Database::~Database() {
    m_kept.clear();
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen()) db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

std::unique_ptr<Database> Database::open(const ConnectionSettings& settings,
                                         const QString& catalogIn) {
    const QString catalog = catalogIn.isEmpty() ? settings.catalog : catalogIn;
    if (!isValidCatalogName(catalog))
        throw DbError(QStringLiteral("اسم قاعدة البيانات غير صالح: %1").arg(catalog));
    auto dialect = Dialect::create(settings.engine);
    const QString name = QStringLiteral("tavrix-%1").arg(++g_connectionCounter);
    bool readOnly = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(dialect->driverName(), name);
        if (settings.engine == Engine::Sqlite) {
            const QString folder = QFileInfo(settings.sqliteFile).absolutePath();
            createPrivateFolder(folder);
            if (isOnNetworkShare(folder)) {
                db = QSqlDatabase();
                QSqlDatabase::removeDatabase(name);
                throw DbError(QStringLiteral(
                    "ملف قاعدة البيانات على مجلد مشترك في الشبكة (%1). لا تصلح قاعدة البيانات "
                    "المدمجة لعدة محطات: استخدم مخدم PostgreSQL.").arg(folder));
            }
            if (QFileInfo::exists(settings.sqliteFile) && !isWritableLocation(settings.sqliteFile)) {
                // A copy on read-only media can still be read. Without a journal beside
                // it the file cannot change under us, which lets the engine skip the
                // shared-memory file it could not create there.
                readOnly = true;
                const QString wal = settings.sqliteFile + QStringLiteral("-wal");
                const bool journal = QFileInfo(wal).size() > 0;
                db.setDatabaseName(QUrl::fromLocalFile(QFileInfo(settings.sqliteFile).absoluteFilePath())
                                       .toString(QUrl::FullyEncoded) +
                                   (journal ? QStringLiteral("?mode=ro") : QStringLiteral("?immutable=1")));
                db.setConnectOptions(
                    QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=10000"));
            } else {
                for (const char* suffix : {"", "-wal", "-shm"})
                    if (*suffix == 0 || QFileInfo::exists(settings.sqliteFile + QLatin1String(suffix)))
                        makePrivateFile(settings.sqliteFile + QLatin1String(suffix));
                db.setDatabaseName(settings.sqliteFile);
                db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
            }
        } else {
            installStatementEchoFilter();
            if (!(settings.windowsSignIn && isLocalServerName(settings.serverName)))
                db.setHostName(settings.serverName.trimmed());
            db.setPort(settings.port);
            if (!settings.windowsSignIn) {
                db.setUserName(settings.loginName);
                db.setPassword(settings.password);
            }
            db.setDatabaseName(catalog);
            db.setConnectOptions(QStringLiteral("connect_timeout=5;application_name=Tavrix"));
        }
        if (!db.open()) {
            const QSqlError error = db.lastError();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw DbError(error);
        }
    }
    std::unique_ptr<Database> result(
        new Database(name, std::move(dialect), settings, catalog));
    result->m_readOnly = readOnly;
    result->applySessionSettings();
    return result;
}

void Database::applySessionSettings() {
    if (m_readOnly) {
        execDirect(QStringLiteral("PRAGMA busy_timeout=10000"));
    } else if (engine() == Engine::Sqlite) {
        turnOnWriteAheadLog();
        execDirect(QStringLiteral("PRAGMA synchronous=FULL"));
        execDirect(QStringLiteral("PRAGMA busy_timeout=10000"));
        // A page cache of up to 32 MB (the default is 2 MB): a unit of work that writes
        // thousands of lines keeps its pages in memory instead of spilling them to the
        // log before it commits, and reports over a large shop read less from disk.
        execDirect(QStringLiteral("PRAGMA cache_size=-32768"));
        // The file read through memory mapping (up to 2 GB, the most this SQLite
        // allows): a page is read where it lies instead of being copied into the page
        // cache by a system call, and a report over a million lines read them a fifth
        // faster that way. Writes still go through the log as before.
        execDirect(QStringLiteral("PRAGMA mmap_size=2147418112"));
    } else {
        execDirect(QStringLiteral("SET client_min_messages = warning"));
        execDirect(QStringLiteral("SET lock_timeout = '15s'"));
        execDirect(QStringLiteral("SET idle_in_transaction_session_timeout = '10min'"));
    }
}

void Database::turnOnWriteAheadLog() {
    // Several workstations opening a new file at the same moment all turn it to the
    // write-ahead log. The change reads the file's header and then writes it; SQLite
    // refuses such an upgrade at once, without the busy timeout, while another
    // connection does the same, so the change is tried again for as long as the
    // busy timeout would have waited.
    QElapsedTimer waited;
    waited.start();
    for (int attempt = 1;; ++attempt) {
        try {
            execDirect(QStringLiteral("PRAGMA journal_mode=WAL"));
            return;
        } catch (const DbError& e) {
            if (!m_dialect->isRetryable(e) || waited.elapsed() > 10000) throw;
            QThread::msleep(std::min(5 * attempt, 100));
        }
    }
}

void Database::reconnect() {
    // Statements prepared on the old connection die with it.
    m_kept.clear();
    QSqlDatabase db = handle();
    if (db.isOpen()) db.close();
    m_depth = 0;
    if (!db.open()) throw DbError(db.lastError());
    applySessionSettings();
}

QSqlDatabase Database::handle() const { return QSqlDatabase::database(m_connectionName, false); }

QSqlQuery Database::prepare(const QString& sql) {
    QSqlQuery query(handle());
    // On PostgreSQL a forward-only result is streamed row by row and is lost as soon
    // as another statement runs on the connection; a buffered result lets callers
    // query while they walk the rows. SQLite steps each statement on its own.
    query.setForwardOnly(engine() == Engine::Sqlite);
    if (!query.prepare(sql)) throw DbError(query.lastError(), sql);
    return query;
}

QSqlQuery& Database::kept(const QString& sql) {
    auto it = m_kept.find(sql);
    if (it == m_kept.end()) it = m_kept.emplace(sql, prepare(sql)).first;
    return it->second;
}

void Database::eachKept(const QString& sql, const QVariantList& params,
                        const std::function<void(const QSqlQuery&)>& row) {
    if (m_keptBusy.contains(sql)) {
        QSqlQuery q = exec(sql, params);
        while (q.next()) row(q);
        return;
    }
    QSqlQuery& q = kept(sql);
    m_keptBusy.insert(sql);
    const auto done = qScopeGuard([&] {
        q.finish();
        m_keptBusy.remove(sql);
    });
    run(q, params);
    while (q.next()) row(q);
}

QVariant Database::keptScalar(const QString& sql, const QVariantList& params) {
    QVariant value;
    bool first = true;
    eachKept(sql, params, [&](const QSqlQuery& q) {
        if (first) value = q.value(0);
        first = false;
    });
    return value;
}

QString keptInList(QVariantList& keys) {
    Q_ASSERT(!keys.isEmpty());
    qsizetype length = 1;
    while (length < keys.size()) length *= 2;
    const QVariant last = keys.last();
    while (keys.size() < length) keys << last;
    QString marks = QStringLiteral("?");
    marks.reserve(int(length * 2));
    for (qsizetype i = 1; i < length; ++i) marks += QStringLiteral(",?");
    return marks;
}

QSqlQuery Database::stream(const QString& sql, const QVariantList& params) {
    QSqlQuery query(handle());
    query.setForwardOnly(true);
    if (!query.prepare(sql)) throw DbError(query.lastError(), sql);
    run(query, params);
    return query;
}

void Database::run(QSqlQuery& query, const QVariantList& params) {
    for (int i = 0; i < params.size(); ++i) query.bindValue(i, params[i]);
    if (!query.exec()) throw DbError(query.lastError(), query.lastQuery());
}

QSqlQuery Database::exec(const QString& sql, const QVariantList& params) {
    QSqlQuery query = prepare(sql);
    run(query, params);
    return query;
}

QVariant Database::scalar(const QString& sql, const QVariantList& params) {
    QSqlQuery query = exec(sql, params);
    return query.next() ? query.value(0) : QVariant();
}

void Database::execDirect(const QString& sql) {
    QSqlQuery query(handle());
    if (!query.exec(sql)) throw DbError(query.lastError(), sql);
}

int Database::nextNumber(const QString& table, const QString& column, const QString& where,
                         const QVariantList& params) {
    QString sql = QStringLiteral("SELECT COALESCE(MAX(%1), 0) FROM %2").arg(column, table);
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    return keptScalar(sql, params).toInt() + 1;
}

}  // namespace tavrix
