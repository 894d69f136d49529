/*
 * Retries opening the shop database and reading the program values until this succeeds or the user
 * leaves the set-up dialog. Each failure is turned into a message that the dialog shows. Accepting
 * the dialog starts another attempt with the edited options.
 */
#include "ui/core/StartupFlow.h"

#include "core/DbError.h"
#include "core/Session.h"
#include "core/Startup.h"
#include "ui/core/TfrmDbSetup.h"
#include "ui/widgets/MessageBox.h"

#include <QApplication>
#include <QCoreApplication>

namespace tavrix::ui {

bool runStartup(Session& session, QWidget* parent) {
    for (;;) {
        QString problem;
        bool connectionProblem = false;
        try {
            StartupOptions options;
            options.connection = session.options.connectionSettings(session.home);
            options.bootScriptPath = bootScriptPath();
            options.firstUserPassword = session.options.firstUserPassword();
            // The wait cursor is restored on both the success path and the failure path, before
            // any message box appears.
            QApplication::setOverrideCursor(Qt::WaitCursor);
            auto db = openShopDatabase(options);
            session.values = readProgramValues(*db);
            session.store = readStoreInfo(*db);
            // The database is stored in the session only after both reads succeed, so a failed
            // read leaves session.db unchanged.
            session.db = std::move(db);
            QApplication::restoreOverrideCursor();
            return true;
        } catch (const StartupError& e) {
            problem = e.message();
            connectionProblem = e.stage() == StartupStage::Connect;
        } catch (const DbError& e) {
            problem = QCoreApplication::translate("Startup", "تعذر قراءة إعدادات البرنامج من قاعدة "
                                                             "البيانات.") +
                      u'\n' + e.message();
        }
        QApplication::restoreOverrideCursor();
        // A failure to connect shows no message box, only the dialog with its problem text;
        // failures at any other stage show both.
        if (!connectionProblem) MessageBox::error(parent, problem);
        TfrmDbSetup setup(session.options, parent);
        setup.setProblem(problem);
        if (setup.exec() != QDialog::Accepted) return false;
    }
}

}  // namespace tavrix::ui
