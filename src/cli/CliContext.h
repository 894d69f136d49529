#pragma once

#include "core/Database.h"
#include "core/Options.h"
#include "core/ProgramHome.h"
#include "core/Users.h"

#include <QStringList>
#include <QTextStream>

#include <memory>
#include <optional>

namespace tavrix::cli {

// What a command of tavrix-cli works with: the program home, its settings, the
// command's own arguments and the two output streams.
class CliContext {
public:
    CliContext(ProgramHome home, QStringList args);

    const ProgramHome& home() const { return m_home; }
    OptionsFile& options() { return m_options; }
    QStringList& args() { return m_args; }
    QTextStream& out() { return m_out; }
    QTextStream& err() { return m_err; }

    // Runs the start-up (create or upgrade the database, seed) and returns the
    // open database; prints the reason and returns null when it fails.
    Database* database();

    // Removes "--name VALUE" (or "--name=VALUE") from the arguments.
    std::optional<QString> takeOption(const QString& name);
    // Removes the flag "--name"; true when it was there.
    bool takeFlag(const QString& name);
    // Reports arguments nobody took; false when there were some.
    bool noArgumentsLeft();

    // The user a writing command acts as: the one named by --user (name compared
    // without regard to case or blanks), else the first user. Prints why and returns
    // nothing when there is no such user.
    std::optional<User> user(Database& db, const std::optional<QString>& name);

private:
    ProgramHome m_home;
    OptionsFile m_options;
    QStringList m_args;
    QTextStream m_out;
    QTextStream m_err;
    std::unique_ptr<Database> m_db;
};

}  // namespace tavrix::cli
