#pragma once

#include <QString>

namespace tavrix {

// The folder that holds a shop's files: Options.ini, the per-workstation text
// files, data/, TImage/, BackUp/, exported workbooks and Help.pdf.
class ProgramHome {
public:
    explicit ProgramHome(QString dir);

    // --home DIR wins, then TAVRIX_HOME, then the executable's folder when an
    // Options.ini stands there (a portable install), then the platform's
    // application data folder. The folder is created when missing.
    static ProgramHome resolve(const QString& explicitDir = {});

    const QString& dir() const { return m_dir; }
    QString filePath(const QString& name) const;
    QString optionsPath() const { return filePath(QStringLiteral("Options.ini")); }
    QString dataDir() const { return filePath(QStringLiteral("data")); }
    QString imageDir() const { return filePath(QStringLiteral("TImage")); }
    QString backupDir() const { return filePath(QStringLiteral("BackUp")); }
    // The backup folder, created owner-only when missing (backups hold the whole shop).
    QString ensureBackupDir() const;

private:
    QString m_dir;
};

// The schema file shipped beside the executables.
QString bootScriptPath();

}  // namespace tavrix
