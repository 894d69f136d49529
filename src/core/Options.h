#pragma once

#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

namespace tavrix {

class ProgramHome;

enum class Engine { Sqlite, Postgresql };

QString engineName(Engine engine);

// Everything needed to open the shop's database.
struct ConnectionSettings {
    Engine engine = Engine::Sqlite;
    QString sqliteFile;     // absolute path of the embedded database file
    QString serverName;     // host name, or a socket folder when it starts with "/"
    int port = 5432;
    bool windowsSignIn = true;  // sign in as the operating-system account
    QString loginName;
    QString password;       // as typed, never written anywhere in clear
    QString catalog = QStringLiteral("Kestrum");
};

// Optional parts of the program that a deployment switches on in [Modules].
enum class Module { Maintenance, Restaurant, Manufacturing, HiddenCatalogue };

// Options.ini in the program home. Sections: [SqlServer] Name, Windows, LoginName,
// PassWord (scrambled); [Database] Engine, File, Port, Catalog; [Modules];
// [Programs] BarCode; [Security] AdminPassword.
class OptionsFile {
public:
    explicit OptionsFile(QString path);

    const QString& path() const { return m_path; }
    bool exists() const;

    // A stored value, or a null QVariant when the key is missing ("Section/Key").
    QVariant value(const QString& key) const;
    QString text(const QString& key, const QString& fallback = {}) const;

    // Writes the given keys, keeping every other entry of the file. The file is
    // readable by its owner only, since it may hold the server password.
    bool write(const std::vector<std::pair<QString, QVariant>>& values);

    // The connection as the program first tries it. With no file (or no engine)
    // that is the embedded database; a server engine without a name tries
    // "SERVER NAME" with operating-system sign-in, which fails into the set-up.
    ConnectionSettings connectionSettings(const ProgramHome& home) const;

    bool moduleEnabled(Module module) const;
    QString barcodeDesigner() const;
    // The password given to the first user when the users table is empty.
    QString firstUserPassword() const;

private:
    QString m_path;
};

}  // namespace tavrix
