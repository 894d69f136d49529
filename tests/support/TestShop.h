#pragma once

#include "core/Database.h"
#include "core/Options.h"
#include "core/ProgramHome.h"
#include "core/Session.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace tavrix::test {

// The engine a test binary runs against: TAVRIX_TEST_ENGINE=sqlite|postgresql.
Engine testEngine();

// Whether the PostgreSQL server of the test run is configured (TAVRIX_TEST_PG_*).
bool postgresConfigured();

// Skips (or, when TAVRIX_TEST_REQUIRE_PG is set, fails) a PostgreSQL run without a server.
#define TAVRIX_REQUIRE_ENGINE()                                                              \
    do {                                                                                     \
        if (::tavrix::test::testEngine() == ::tavrix::Engine::Postgresql &&                  \
            !::tavrix::test::postgresConfigured()) {                                         \
            if (qEnvironmentVariableIsSet("TAVRIX_TEST_REQUIRE_PG"))                         \
                QFAIL("TAVRIX_TEST_PG_HOST/PORT/USER are not set");                          \
            QSKIP("no PostgreSQL server configured for the tests");                          \
        }                                                                                    \
    } while (false)

// A fresh shop for one test: a temporary program home whose Options.ini points at a
// new database of the test engine (a new catalog on the test server, dropped again
// when the shop goes away).
class TestShop {
public:
    TestShop();
    ~TestShop();
    TestShop(const TestShop&) = delete;
    TestShop& operator=(const TestShop&) = delete;

    const ProgramHome& home() const { return m_home; }
    OptionsFile& options() { return m_options; }
    ConnectionSettings settings() const { return m_options.connectionSettings(m_home); }

    // The start-up as the program runs it; a new connection each call.
    std::unique_ptr<Database> open();
    // One connection kept for the test.
    Database& db();
    // A session signed in as the first user.
    Session& session();

private:
    QTemporaryDir m_dir;
    ProgramHome m_home;
    OptionsFile m_options;
    QString m_catalog;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<Session> m_session;
};

// Drops a catalog of the test server (used by TestShop and by tests that create one).
void dropServerCatalog(const QString& catalog);

// Deletes every row of the given tables (fixed names of the schema), so that a test
// starts from only the rows it writes.
inline void emptyTables(Database& db, std::initializer_list<const char*> tables) {
    for (const char* table : tables)
        db.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
}

}  // namespace tavrix::test
