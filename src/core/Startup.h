#pragma once

#include "core/Database.h"
#include "core/Guid.h"

#include <QString>

#include <memory>
#include <stdexcept>

namespace tavrix {

// The step of start-up that failed, so the caller knows whether new server
// settings may help (Connect) or the installation itself is at fault.
enum class StartupStage { Connect, CreateDatabase, BootScript, Schema, Seed };

class StartupError : public std::runtime_error {
public:
    StartupError(StartupStage stage, QString message)
        : std::runtime_error(message.toStdString()), m_stage(stage), m_message(std::move(message)) {}
    StartupStage stage() const { return m_stage; }
    // A complete Arabic sentence for the user, with the database's own words after it.
    const QString& message() const { return m_message; }

private:
    StartupStage m_stage;
    QString m_message;
};

// Values read once at start-up and used across the program.
struct ProgramValues {
    int endTimeValue = 1;
    Guid winingsAccount;
};

// The shop's own name, address and footer lines for printed documents.
struct StoreInfo {
    QString name;
    QString address;
    QString footer1;
    QString footer2;
};

struct StartupOptions {
    ConnectionSettings connection;
    QString bootScriptPath;
    QString firstUserPassword = QStringLiteral("tulop");
};

// Brings the shop's database to a usable state: connects (creating the database when
// it is missing), runs the boot script and the migrations, and seeds the options row,
// the root category with its tree node and the first user. Schema and seeds are one
// unit of work: a failure leaves nothing half done. Running it again changes nothing.
std::unique_ptr<Database> openShopDatabase(const StartupOptions& options);

// The seeds alone, inside the caller's transaction (used by openShopDatabase).
void seedDefaults(Database& db, const QString& firstUserPassword);

ProgramValues readProgramValues(Database& db);
StoreInfo readStoreInfo(Database& db);

}  // namespace tavrix
