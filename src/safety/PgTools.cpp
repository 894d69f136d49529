/*
 * Runs PostgreSQL's pg_dump and pg_restore as child processes. toolPath finds each program, while
 * connectionArgs and prepare give it the server, login and password of the program's own
 * connection. start launches it, and finish waits for it and turns a failed exit into DbError
 * carrying the tool's standard error. pgDump writes an archive as of an exported snapshot,
 * archiveRowCounts streams that archive back as SQL and counts each table's COPY rows, and
 * pgRestore loads it into a catalog.
 */
#include "safety/PgTools.h"

#include "core/DbError.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>

#include <algorithm>

namespace tavrix::safety {

namespace {

// The program from the PATH, else from the newest PostgreSQL installed in the
// Debian layout.
QString toolPath(const QString& name) {
    QString found = QStandardPaths::findExecutable(name);
    if (!found.isEmpty()) return found;
    QDir root(QStringLiteral("/usr/lib/postgresql"));
    QStringList versions = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Directory names compare as numbers, highest first, so version 16 is tried before 9; a name
    // that is not a number counts as 0.
    std::sort(versions.begin(), versions.end(), [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
    for (const QString& v : versions) {
        found = QStandardPaths::findExecutable(name, {root.filePath(v + QStringLiteral("/bin"))});
        if (!found.isEmpty()) return found;
    }
    throw DbError(QCoreApplication::translate("Backup", "برنامج %1 غير موجود على هذا الجهاز").arg(name));
}

bool isLocalServerName(const QString& name) {
    const QString n = name.trimmed().toLower();
    return n.isEmpty() || n == u"." || n == u"localhost" || n == QSysInfo::machineHostName().toLower();
}

// The connection arguments as the program's own connection uses them.
QStringList connectionArgs(const ConnectionSettings& s, const QString& catalog) {
    QStringList args;
    // With Windows sign-in to the local server no --host is passed, so the tool takes libpq's
    // default local connection; every other case names the server.
    if (!(s.windowsSignIn && isLocalServerName(s.serverName)))
        args << QStringLiteral("--host") << s.serverName.trimmed();
    args << QStringLiteral("--port") << QString::number(s.port);
    if (!s.windowsSignIn) args << QStringLiteral("--username") << s.loginName;
    args << QStringLiteral("--dbname") << catalog << QStringLiteral("--no-password");
    return args;
}

void prepare(QProcess& process, const ConnectionSettings& s) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Any PGPASSWORD inherited from this process is dropped first, so a Windows sign-in or an
    // empty password never passes one on to the child.
    env.remove(QStringLiteral("PGPASSWORD"));
    if (!s.windowsSignIn && !s.password.isEmpty()) env.insert(QStringLiteral("PGPASSWORD"), s.password);
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("10"));
    env.insert(QStringLiteral("PGAPPNAME"), QStringLiteral("Tavrix"));
    process.setProcessEnvironment(env);
}

void finish(QProcess& process, const QString& program) {
    // Closing stdin lets a tool that reads it see its end; the wait has no timeout, and a crash or
    // a non-zero exit becomes DbError with the tool's standard error.
    process.closeWriteChannel();
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw DbError(QStringLiteral("%1: %2").arg(program, QString::fromLocal8Bit(process.readAllStandardError()).trimmed()));
}

void start(QProcess& process, const QString& program, const QStringList& args) {
    process.start(toolPath(program), args);
    if (!process.waitForStarted(-1))
        throw DbError(QStringLiteral("%1: %2").arg(program, process.errorString()));
}

}  // namespace

void pgDump(const ConnectionSettings& settings, const QString& catalog, const QString& snapshot,
            const QString& archivePath) {
    QProcess process;
    prepare(process, settings);
    // The archive goes to --file, so standard output is discarded; standard error stays piped for
    // finish to report.
    process.setStandardOutputFile(QProcess::nullDevice());
    start(process, QStringLiteral("pg_dump"),
          connectionArgs(settings, catalog) + QStringList{QStringLiteral("--format=custom"),
                                                          QStringLiteral("--snapshot=") + snapshot,
                                                          QStringLiteral("--file=") + archivePath});
    finish(process, QStringLiteral("pg_dump"));
}

QMap<QString, qint64> archiveRowCounts(const QString& archivePath, const std::function<void(qint64)>& progress) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    process.setProcessEnvironment(env);
    start(process, QStringLiteral("pg_restore"),
          {QStringLiteral("--data-only"), QStringLiteral("--file=-"), archivePath});
    QMap<QString, qint64> counts;
    QString table;  // the table whose COPY data is being read; empty outside
    qint64 rows = 0;
    auto readLines = [&] {
        while (process.canReadLine()) {
            const QByteArray line = process.readLine();
            if (table.isEmpty()) {
                // "COPY public.au00 (guid, ...) FROM stdin;"
                if (line.startsWith("COPY ") && line.trimmed().endsWith("FROM stdin;")) {
                    // The name runs from after "COPY " to the next space, then loses its schema
                    // and quotes: "COPY public.au00 (guid, ...)" gives au00, and "public"."Au00"
                    // gives Au00.
                    QByteArray name = line.mid(5, line.indexOf(' ', 5) - 5);
                    const qsizetype dot = name.lastIndexOf('.');
                    if (dot >= 0) name = name.mid(dot + 1);
                    table = QString::fromUtf8(name).remove(u'"');
                    // Touching the entry lists a table whose data block is empty, with a count of
                    // 0.
                    counts[table];
                }
            } else if (line == "\\.\n") {
                table.clear();
            } else {
                // Inside a block each line is one row, since COPY text format escapes newlines
                // inside values; the block ends at the "\." line.
                ++counts[table];
                if (progress && ++rows % 200000 == 0) progress(rows);
            }
        }
    };
    for (;;) {
        // There is no timeout; once the tool's output ends this returns false, and the lines
        // already buffered are still read before leaving.
        const bool more = process.waitForReadyRead(-1);
        readLines();
        if (!more) break;
    }
    process.waitForFinished(-1);
    // Output that arrived between the last read and the exit is drained before the end-of-block
    // check.
    readLines();
    // An archive cut inside a table's data is no backup.
    if (!table.isEmpty())
        throw DbError(QStringLiteral("pg_restore: the archive ends inside the data of %1").arg(table));
    finish(process, QStringLiteral("pg_restore"));
    return counts;
}

void pgRestore(const ConnectionSettings& settings, const QString& catalog, const QString& archivePath) {
    QProcess process;
    prepare(process, settings);
    process.setStandardOutputFile(QProcess::nullDevice());
    // --single-transaction with --exit-on-error rolls everything back at the first failing
    // statement; --no-owner and --no-privileges leave the objects owned by the connecting login.
    start(process, QStringLiteral("pg_restore"),
          connectionArgs(settings, catalog) + QStringList{QStringLiteral("--single-transaction"),
                                                          QStringLiteral("--exit-on-error"),
                                                          QStringLiteral("--no-owner"),
                                                          QStringLiteral("--no-privileges"), archivePath});
    finish(process, QStringLiteral("pg_restore"));
}

}  // namespace tavrix::safety
