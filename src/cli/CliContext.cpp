/*
 * Holds what a tavrix-cli command works with and lets it consume its own arguments. A command
 * takes its options one by one with takeOption or takeFlag, each removing what it matched, and
 * then calls noArgumentsLeft to reject whatever is left. The database is opened on first request
 * and then reused.
 */
#include "cli/CliContext.h"

#include "core/Startup.h"

#include <QCoreApplication>

#include <cstdio>

namespace tavrix::cli {

CliContext::CliContext(ProgramHome home, QStringList args)
    : m_home(std::move(home)),
      m_options(m_home.optionsPath()),
      m_args(std::move(args)),
      m_out(stdout),
      m_err(stderr) {}

Database* CliContext::database() {
    // The first success is cached, so start-up runs once per context; a StartupError leaves m_db
    // empty, so a later call tries again.
    if (m_db) return m_db.get();
    try {
        StartupOptions options;
        options.connection = m_options.connectionSettings(m_home);
        options.bootScriptPath = bootScriptPath();
        options.firstUserPassword = m_options.firstUserPassword();
        m_db = openShopDatabase(options);
    } catch (const StartupError& e) {
        m_err << e.message() << Qt::endl;
        return nullptr;
    }
    return m_db.get();
}

std::optional<User> CliContext::user(Database& db, const std::optional<QString>& name) {
    const QList<User> users = UserStore(db).list();
    // With no --user the first listed user is taken; with no users at all the message below is
    // printed with an empty name.
    if (!name && !users.isEmpty()) return users.first();
    for (const User& u : users)
        if (name && u.username.trimmed().compare(name->trimmed(), Qt::CaseInsensitive) == 0) return u;
    m_err << QCoreApplication::translate("TradingCommands", "لا يوجد مستخدم باسم %1").arg(name.value_or(QString()))
          << Qt::endl;
    return std::nullopt;
}

std::optional<QString> CliContext::takeOption(const QString& name) {
    const QString flag = QStringLiteral("--") + name;
    for (qsizetype i = 0; i < m_args.size(); ++i) {
        // Only the first match is taken. A trailing "--name" with no value is not consumed, so
        // noArgumentsLeft reports it.
        if (m_args[i] == flag && i + 1 < m_args.size()) {
            const QString value = m_args[i + 1];
            m_args.remove(i, 2);
            return value;
        }
        // The joined form, e.g. "--date=2026-03-31", gives "2026-03-31".
        if (m_args[i].startsWith(flag + u'=')) {
            const QString value = m_args[i].mid(flag.size() + 1);
            m_args.remove(i);
            return value;
        }
    }
    return std::nullopt;
}

bool CliContext::takeFlag(const QString& name) {
    // Removes every occurrence, so a repeated flag counts once.
    return m_args.removeAll(QStringLiteral("--") + name) > 0;
}

bool CliContext::noArgumentsLeft() {
    if (m_args.isEmpty()) return true;
    m_err << "unexpected arguments: " << m_args.join(u' ') << Qt::endl;
    return false;
}

}  // namespace tavrix::cli
