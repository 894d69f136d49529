// tavrix: the program's windows.
#include "core/ProgramHome.h"
#include "core/Session.h"
#include "ui/core/Application.h"
#include "ui/core/StartupFlow.h"
#include "ui/core/TMainForm.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tavrix::ui::setupApplication(app);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Tavrix"));
    parser.addHelpOption();
    const QCommandLineOption versionOption(QStringLiteral("version"),
                                           QStringLiteral("Print the version and the program home."));
    const QCommandLineOption homeOption(QStringLiteral("home"),
                                        QStringLiteral("The folder of the shop's files."),
                                        QStringLiteral("DIR"));
    parser.addOption(versionOption);
    parser.addOption(homeOption);
    // process handles --help itself and exits on an unknown option, before any session exists.
    parser.process(app);

    // The session is built before the version check, so --version reports the home folder as
    // resolved from --home.
    tavrix::Session session(tavrix::ProgramHome::resolve(parser.value(homeOption)));
    if (parser.isSet(versionOption)) {
        std::printf("tavrix %s\nhome %s\n", qPrintable(QApplication::applicationVersion()),
                    qPrintable(session.home.dir()));
        return 0;
    }
    // A startup that does not complete ends the program with status 0 and no main window.
    if (!tavrix::ui::runStartup(session)) return 0;

    tavrix::ui::TMainForm mainWindow(session);
    mainWindow.showMaximized();
    return app.exec();
}
