// tavrix-screens OUTDIR [NAME...]: renders the program's windows to PNG files, on a
// throwaway embedded database, for a person to look at.
#include "core/Startup.h"
#include "core/Users.h"
#include "ui/core/Application.h"
#include "ui/screens/Scenes.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace tavrix;

// Builds a session on a temporary program home and registers every scene. It then shows each
// selected scene's widget in turn, saves its picture as NAME.png in OUTDIR and prints the path.
// The exit code is 0 when all pictures were written and 1 otherwise.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ui::setupApplication(app);
    const QStringList args = QApplication::arguments().mid(1);
    // Without arguments there is no output folder, so usage goes to stderr and the exit code is 2.
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: tavrix-screens OUTDIR [NAME...]\n");
        return 2;
    }
    const QDir out(args.first());
    QDir().mkpath(out.path());
    // The scene names to render; an empty list renders them all.
    const QStringList only = args.mid(1);

    // The program home lives in a temporary folder that is removed when homeDir goes out of scope
    // at the end of main.
    QTemporaryDir homeDir;
    Session session{ProgramHome(homeDir.path())};
    StartupOptions options;
    options.connection = session.options.connectionSettings(session.home);
    options.bootScriptPath = bootScriptPath();
    session.db = openShopDatabase(options);
    session.values = readProgramValues(*session.db);
    session.store = readStoreInfo(*session.db);
    // Takes the first stored user, or a default-constructed one if the list is empty.
    session.user = UserStore(*session.db).list().value(0);

    ui::screens::SceneList scenes;
    ui::screens::addCoreScenes(scenes);
    ui::screens::addCatalogueScenes(scenes);
    ui::screens::addTradingScenes(scenes);
    ui::screens::addPrintScenes(scenes);
    ui::screens::addAccountScenes(scenes);
    ui::screens::addMaintenanceScenes(scenes);
    ui::screens::addWorkshopScenes(scenes);
    ui::screens::addPricingScenes(scenes);
    ui::screens::addManufacturingScenes(scenes);
    ui::screens::addReportScenes(scenes);
    ui::screens::addSafetyScenes(scenes);
    ui::screens::addCashScenes(scenes);
    ui::screens::addRestaurantScenes(scenes);
    ui::screens::addWorkshopReportScenes(scenes);

    int failures = 0;
    for (const auto& scene : scenes) {
        if (!only.isEmpty() && !only.contains(scene.name)) continue;
        std::unique_ptr<QWidget> window = scene.make(session);
        // Dialogs are made non-modal so none of them holds input from the windows shown after it.
        if (auto* dialog = qobject_cast<QDialog*>(window.get())) dialog->setModal(false);
        window->show();
        if (auto* screen = QGuiApplication::primaryScreen(); screen && !window->isMaximized())
            window->move(screen->geometry().center() - window->rect().center());
        const bool wholeScreen = window->property(ui::screens::kWholeScreen).toBool();
        // The waits let the scenes' 50 ms timers fire and the window paint. A whole-screen scene
        // gets 600 ms and is grabbed from the primary screen; when there is no primary screen, the
        // window itself is grabbed.
        QTest::qWait(wholeScreen ? 600 : 150);
        const QString file = out.filePath(scene.name + QStringLiteral(".png"));
        QScreen* screen = QGuiApplication::primaryScreen();
        const QPixmap picture = wholeScreen && screen ? screen->grabWindow(0) : window->grab();
        if (!picture.save(file)) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(file));
            ++failures;
        } else {
            std::printf("%s\n", qPrintable(file));
        }
        // Hidden, not closed: a window that asks before closing (the food bill) would wait.
        window->hide();
    }
    return failures == 0 ? 0 : 1;
}
