/*
 * Builds the fresh shop each test uses and reads the test run's environment. The constructor gives
 * each shop its own temporary program home. On a PostgreSQL run it also writes Options.ini so that
 * the home points at a newly named catalog on the configured server. open() runs the program's
 * start-up against those settings, while db() and session() each keep one connection, made on
 * first use. The destructor closes both kept connections before it drops the catalog.
 */
#include "support/TestShop.h"

#include "core/DbError.h"
#include "core/Scramble.h"
#include "core/Startup.h"
#include "core/Users.h"

#include <QRandomGenerator>
#include <QUuid>

namespace tavrix::test {

// Any other value, an unset variable included, selects SQLite.
Engine testEngine() {
    return qEnvironmentVariable("TAVRIX_TEST_ENGINE") == u"postgresql" ? Engine::Postgresql
                                                                        : Engine::Sqlite;
}

// Only the host and port are required, since serverSettings falls back to the login name
// "postgres" when TAVRIX_TEST_PG_USER is unset.
bool postgresConfigured() {
    return !qEnvironmentVariableIsEmpty("TAVRIX_TEST_PG_HOST") &&
           !qEnvironmentVariableIsEmpty("TAVRIX_TEST_PG_PORT");
}

namespace {

ConnectionSettings serverSettings(const QString& catalog) {
    ConnectionSettings s;
    s.engine = Engine::Postgresql;
    s.serverName = qEnvironmentVariable("TAVRIX_TEST_PG_HOST");
    s.port = qEnvironmentVariableIntValue("TAVRIX_TEST_PG_PORT");
    s.windowsSignIn = false;
    s.loginName = qEnvironmentVariable("TAVRIX_TEST_PG_USER", QStringLiteral("postgres"));
    s.catalog = catalog;
    return s;
}

}  // namespace

// Errors are only logged, so a failed drop never throws out of the TestShop destructor.
void dropServerCatalog(const QString& catalog) {
    try {
        auto admin = Database::open(serverSettings(catalog), QStringLiteral("postgres"));
        // WITH (FORCE) makes PostgreSQL end any sessions still connected to the catalog rather
        // than refuse the drop.
        admin->execDirect(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(catalog));
    } catch (const DbError& e) {
        qWarning("could not drop test catalog %s: %s", qPrintable(catalog), qPrintable(e.message()));
    }
}

TestShop::TestShop() : m_home(m_dir.path()), m_options(m_home.optionsPath()) {
    if (testEngine() == Engine::Postgresql) {
        // The name is "tavrix_t_" plus the first 16 of the 32 hex digits of a new UUID, so shops
        // in parallel runs get distinct catalogs.
        m_catalog = QStringLiteral("tavrix_t_") +
                    QUuid::createUuid().toString(QUuid::Id128).left(16);
        const ConnectionSettings s = serverSettings(m_catalog);
        // Only PostgreSQL runs rewrite the options, so a SQLite run keeps Options.ini as the fresh
        // home has it.
        m_options.write({{QStringLiteral("Database/Engine"), QStringLiteral("postgresql")},
                         {QStringLiteral("Database/Catalog"), m_catalog},
                         {QStringLiteral("Database/Port"), s.port},
                         {QStringLiteral("SqlServer/Name"), s.serverName},
                         {QStringLiteral("SqlServer/Windows"), 0},
                         {QStringLiteral("SqlServer/LoginName"), s.loginName},
                         {QStringLiteral("SqlServer/PassWord"), scramblePassword(QString())}});
    }
}

TestShop::~TestShop() {
    // Both kept connections are closed first, so that no connection of this shop still holds the
    // catalog while it is dropped.
    m_session.reset();
    m_db.reset();
    if (!m_catalog.isEmpty()) dropServerCatalog(m_catalog);
}

std::unique_ptr<Database> TestShop::open() {
    StartupOptions options;
    options.connection = settings();
    options.bootScriptPath = bootScriptPath();
    options.firstUserPassword = m_options.firstUserPassword();
    return openShopDatabase(options);
}

Database& TestShop::db() {
    if (!m_db) m_db = open();
    return *m_db;
}

// The session opens its own connection through open(), separate from the one db() keeps. It signs
// in as the first row UserStore lists, or as a default user if the list is empty.
Session& TestShop::session() {
    if (!m_session) {
        m_session = std::make_unique<Session>(m_home);
        m_session->db = open();
        m_session->values = readProgramValues(*m_session->db);
        m_session->store = readStoreInfo(*m_session->db);
        m_session->user = UserStore(*m_session->db).list().value(0);
    }
    return *m_session;
}

}  // namespace tavrix::test
