/*
 * Reads and writes the program's INI options file through QSettings, opening it anew on each call
 * so that nothing is held between reads. value answers null for a missing file as well as for a
 * missing key, which lets text and the typed getters fall back to their defaults.
 * connectionSettings turns the stored keys into a ConnectionSettings, resolving file paths against
 * the ProgramHome and unscrambling the stored password. write creates the file with owner-only
 * permissions before QSettings first writes to it.
 */
#include "core/Options.h"

#include "core/ProgramHome.h"
#include "core/Scramble.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace tavrix {

QString engineName(Engine engine) {
    return engine == Engine::Postgresql ? QStringLiteral("postgresql") : QStringLiteral("sqlite");
}

OptionsFile::OptionsFile(QString path) : m_path(std::move(path)) {}

bool OptionsFile::exists() const { return QFileInfo::exists(m_path); }

QVariant OptionsFile::value(const QString& key) const {
    // A missing file answers null for every key without opening QSettings on it.
    if (!exists()) return {};
    QSettings ini(m_path, QSettings::IniFormat);
    return ini.value(key);
}

QString OptionsFile::text(const QString& key, const QString& fallback) const {
    const QVariant v = value(key);
    return v.isNull() ? fallback : v.toString();
}

bool OptionsFile::write(const std::vector<std::pair<QString, QVariant>>& values) {
    constexpr auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // The file is created empty and restricted first, so the values are written into a file that
    // only its owner can read.
    if (!exists()) {
        QDir().mkpath(QFileInfo(m_path).absolutePath());
        QFile file(m_path);
        if (!file.open(QIODevice::WriteOnly)) return false;
        file.setPermissions(ownerOnly);
    }
    {
        // QSettings is confined to this block so that it is closed before the permissions are set.
        // Its save may write the file anew, which is why the owner-only permission is applied
        // again afterwards.
        QSettings ini(m_path, QSettings::IniFormat);
        for (const auto& [key, v] : values) ini.setValue(key, v);
        ini.sync();
        if (ini.status() != QSettings::NoError) return false;
    }
    return QFile::setPermissions(m_path, ownerOnly);
}

ConnectionSettings OptionsFile::connectionSettings(const ProgramHome& home) const {
    ConnectionSettings s;
    const QString engine = text(QStringLiteral("Database/Engine")).trimmed().toLower();
    // "postgres" is accepted as well. Any other value, an empty one included, selects SQLite.
    s.engine = (engine == u"postgresql" || engine == u"postgres") ? Engine::Postgresql
                                                                   : Engine::Sqlite;
    s.catalog = text(QStringLiteral("Database/Catalog"), QStringLiteral("Kestrum")).trimmed();
    const QString file = text(QStringLiteral("Database/File")).trimmed();
    // With no File key the database is named after the catalog in the data folder, so catalog
    // "Shop" gives dataDir/Shop.db. A relative File is resolved against the program home, not the
    // working directory.
    s.sqliteFile = file.isEmpty() ? home.dataDir() + u'/' + s.catalog + QStringLiteral(".db")
                                  : QDir(home.dir()).absoluteFilePath(file);
    bool portOk = false;
    const int port = text(QStringLiteral("Database/Port")).toInt(&portOk);
    // A port that is not a number, or is zero or negative, leaves the default of 5432.
    if (portOk && port > 0) s.port = port;
    s.serverName = text(QStringLiteral("SqlServer/Name"), QStringLiteral("SERVER NAME"));
    const QVariant windows = value(QStringLiteral("SqlServer/Windows"));
    // A missing key means operating-system sign-in; a present one is read with toBool.
    s.windowsSignIn = windows.isNull() ? true : windows.toBool();
    s.loginName = text(QStringLiteral("SqlServer/LoginName"), QStringLiteral("sa"));
    s.password = unscramblePassword(text(QStringLiteral("SqlServer/PassWord")));
    return s;
}

bool OptionsFile::moduleEnabled(Module module) const {
    // The keys are indexed by the enumerator's value, so their order must follow the Module enum.
    static const char* const keys[] = {"Modules/Maintenance", "Modules/Restaurant",
                                       "Modules/Manufacturing", "Modules/HiddenCatalogue"};
    return value(QString::fromLatin1(keys[int(module)])).toBool();
}

QString OptionsFile::barcodeDesigner() const {
    return text(QStringLiteral("Programs/BarCode"), QStringLiteral("BarCode"));
}

QString OptionsFile::firstUserPassword() const {
    return text(QStringLiteral("Security/AdminPassword"), QStringLiteral("tulop"));
}

}  // namespace tavrix
