/*
 * Picks the folder of a shop's files and builds paths under it: resolve() chooses a folder, the
 * constructor makes it absolute and creates it, and each getter joins a name onto it.
 */
#include "core/ProgramHome.h"

#include "core/PrivateFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tavrix {

// The result of mkpath is not checked, so a folder that cannot be created still yields a home.
ProgramHome::ProgramHome(QString dir) : m_dir(QDir(dir).absolutePath()) {
    QDir().mkpath(m_dir);
}

ProgramHome ProgramHome::resolve(const QString& explicitDir) {
    if (!explicitDir.isEmpty()) return ProgramHome(explicitDir);
    const QString fromEnv = qEnvironmentVariable("TAVRIX_HOME");
    if (!fromEnv.isEmpty()) return ProgramHome(fromEnv);
    const QString exeDir = QCoreApplication::applicationDirPath();
    if (!exeDir.isEmpty() && QFileInfo::exists(exeDir + QStringLiteral("/Options.ini")))
        return ProgramHome(exeDir);
    return ProgramHome(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

// The path is returned even when the folder could not be created.
QString ProgramHome::ensureBackupDir() const {
    createPrivateFolder(backupDir());
    return backupDir();
}

QString ProgramHome::filePath(const QString& name) const { return m_dir + u'/' + name; }

// TAVRIX_BOOT_SYS, when set, replaces the file beside the executable.
QString bootScriptPath() {
    const QString fromEnv = qEnvironmentVariable("TAVRIX_BOOT_SYS");
    if (!fromEnv.isEmpty()) return fromEnv;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Boot.sys");
}

}  // namespace tavrix
