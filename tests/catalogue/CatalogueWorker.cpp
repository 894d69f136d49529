// tavrix-catalogue-worker HOME TABLE NUMBER: one workstation of the catalogue
// concurrency test. Saves a new material, category, counterparty or depot with the
// given number and prints "saved GUID" or "refused MESSAGE". Once connected it prints
// "ready" and waits for a line on its input, so that the test can let every
// workstation save at the same moment.
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

#include "NumberedSave.h"
#include "core/Options.h"
#include "core/ProgramHome.h"
#include "core/Startup.h"
#include "core/UserError.h"

using namespace tavrix;
using namespace tavrix::test;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(
            stderr,
            "usage: tavrix-catalogue-worker HOME material|category|customer|depot NUMBER\n");
        return 2;
    }
    const ProgramHome home(args[1]);
    StartupOptions options;
    options.connection = OptionsFile(home.optionsPath()).connectionSettings(home);
    options.bootScriptPath = bootScriptPath();
    auto db = openShopDatabase(options);
    QTextStream out(stdout);
    out << "ready" << Qt::endl;
    QTextStream(stdin).readLine();
    try {
        const Guid saved = saveNumbered(*db, args[2], args[3]);
        out << "saved " << saved.text() << Qt::endl;
    } catch (const UserError& e) {
        out << "refused " << e.message() << Qt::endl;
    }
    return 0;
}
