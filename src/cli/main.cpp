// tavrix-cli: the program's logic without windows.
#include "cli/CliContext.h"
#include "cli/Commands.h"
#include "core/DbError.h"
#include "core/PrivateFiles.h"
#include "core/UserError.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QTextStream>

#include <cstdio>

namespace {

void printUsage(QTextStream& out) {
    out << "usage: tavrix-cli [--home DIR] COMMAND [ARGS]\n\ncommands:\n";
    for (const auto& c : tavrix::cli::allCommands())
        out << "  " << c.name << ' ' << c.usage << "\n      " << c.help << '\n';
    out << "  --version\n      print the version and the program home\n";
    out.flush();
}

}  // namespace

int main(int argc, char** argv) {
    // Reports are drawn with real fonts even without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Without a desktop session there is no runtime folder; give Qt a private one
    // rather than a warning on every run: the platform's, or a fresh one for this run.
    QString ownRuntime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        ownRuntime = tavrix::privateRuntimeFolder();
        if (!ownRuntime.isEmpty()) qputenv("XDG_RUNTIME_DIR", QFile::encodeName(ownRuntime));
    }
    // The guard is made before app, so it runs after app is destroyed on every return, and removes
    // the folder only when this run made it.
    const auto removeRuntime = qScopeGuard([&] {
        if (!ownRuntime.isEmpty()) tavrix::removeRuntimeFolder(ownRuntime);
    });
    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("QELM"));
    QGuiApplication::setApplicationName(QStringLiteral("Tavrix"));
    QGuiApplication::setApplicationVersion(QStringLiteral("1.1"));

    // The program's own name is dropped; only the words after it are searched.
    QStringList args = QGuiApplication::arguments().mid(1);
    QString homeDir;
    for (qsizetype i = 0; i < args.size(); ++i) {
        // Only the first --home, in either form, is removed, wherever it stands among the
        // arguments; a trailing "--home" with no value is left in place.
        if (args[i] == u"--home" && i + 1 < args.size()) {
            homeDir = args[i + 1];
            args.remove(i, 2);
            break;
        }
        if (args[i].startsWith(QStringLiteral("--home="))) {
            // mid(7) skips the seven characters of "--home=".
            homeDir = args[i].mid(7);
            args.remove(i);
            break;
        }
    }
    QTextStream out(stdout);
    // No arguments prints usage and exits 2; an explicit --help or help exits 0. Both happen
    // before the program home is resolved.
    if (args.isEmpty() || args.first() == u"--help" || args.first() == u"help") {
        printUsage(out);
        return args.isEmpty() ? 2 : 0;
    }
    // The home is resolved before --version so that it can be printed.
    tavrix::ProgramHome home = tavrix::ProgramHome::resolve(homeDir);
    if (args.first() == u"--version") {
        out << "tavrix-cli " << QGuiApplication::applicationVersion() << "\nhome "
            << home.dir() << Qt::endl;
        return 0;
    }

    // Commands are one or two words ("init", "document save"): the longest match wins.
    const tavrix::cli::Command* command = nullptr;
    int words = 0;
    for (const auto& c : tavrix::cli::allCommands()) {
        const QStringList name = QString::fromLatin1(c.name).split(u' ');
        // Only a longer full match replaces the choice. For "card defaults save 12", "card save"
        // fails on its second word while "card defaults save" matches three words, leaving "12" as
        // the command's arguments.
        if (name.size() > words && args.mid(0, name.size()) == name) {
            command = &c;
            words = int(name.size());
        }
    }
    if (!command) {
        QTextStream err(stderr);
        err << "unknown command: " << args.first() << '\n';
        err.flush();
        printUsage(out);
        return 2;
    }
    tavrix::cli::CliContext ctx(std::move(home), args.mid(words));
    try {
        return command->run(ctx);
    } catch (const tavrix::UserError& e) {
        ctx.err() << e.message() << Qt::endl;
    } catch (const tavrix::DbError& e) {
        ctx.err() << e.message() << Qt::endl;
    }
    return 1;
}
