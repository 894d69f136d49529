/*
 * Runs backup and restore from the UI, showing a progress dialog and reporting the outcome.
 * backupToDisk and restoreFromDisk ask for a file path and then call backupTo or restoreFrom. Both
 * wrap the safety work in guarded(), which turns UserError and DbError into an error box and a
 * false result. A successful restore reloads the session's start-up values and then opens the
 * sign-in command.
 */
#include "ui/safety/BackupCommands.h"

#include "core/DbError.h"
#include "core/ProgramHome.h"
#include "core/Session.h"
#include "core/Startup.h"
#include "core/UserError.h"
#include "safety/Backup.h"
#include "ui/core/WindowGate.h"
#include "ui/widgets/MessageBox.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QProgressDialog>

namespace tavrix::ui {

namespace {

// Free functions have no class to translate through, so this helper puts their texts under the
// "BackupCommands" context.
QString tr(const char* text) { return QCoreApplication::translate("BackupCommands", text); }

// A modal progress dialog that follows the work's percent; it cannot be cancelled,
// since a backup or restore stops only whole.
class ProgressWindow {
public:
    ProgressWindow(QWidget* parent, const QString& label) : m_dialog(label, QString(), 0, 100, parent) {
        m_dialog.setObjectName(QStringLiteral("BackupProgress"));
        m_dialog.setWindowModality(Qt::WindowModal);
        m_dialog.setCancelButton(nullptr);
        m_dialog.setMinimumDuration(0);
        // With auto-close off, reaching 100 does not hide the dialog. It closes when the
        // ProgressWindow is destroyed.
        m_dialog.setAutoClose(false);
        m_dialog.setValue(0);
    }
    safety::Progress progress() {
        // The callback captures this, so it may only be called while the ProgressWindow exists.
        // User input is excluded from processEvents, so the dialog repaints without letting the
        // user start anything else mid-operation.
        return [this](int percent) {
            m_dialog.setValue(percent);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
    }

private:
    QProgressDialog m_dialog;
};

void showDone(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("SafetyDone"));
    box.exec();
}

// Only UserError and DbError are caught and shown. Any other exception still propagates to the
// caller.
bool guarded(QWidget* parent, const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (const UserError& e) {
        MessageBox::error(parent, e.message());
    } catch (const DbError& e) {
        MessageBox::error(parent, e.message());
    }
    return false;
}

}  // namespace

bool backupTo(Session& session, QWidget* parent, const QString& path) {
    bool ok;
    {
        ProgressWindow progress(parent, tr("نسخ إلى القرص الصلب"));
        ok = guarded(parent, [&] { safety::writeBackup(*session.db, path, progress.progress()); });
    }
    if (ok) showDone(parent, safety::backup_messages::backupDone());
    return ok;
}

bool restoreFrom(Session& session, QWidget* parent, const QString& path) {
    safety::RestoreOptions options;
    options.bootScriptPath = bootScriptPath();
    options.safetyFolder = session.home.backupDir();
    int others = 0;
    // Failing to count the other connections cancels the restore before anything is touched.
    if (!guarded(parent, [&] { others = safety::otherConnections(*session.db); })) return false;
    if (others > 0) {
        if (!MessageBox::confirm(parent, safety::otherConnectionsQuestion(others))) return false;
        options.disconnectOthers = true;
    }
    bool ok;
    {
        ProgressWindow progress(parent, tr("استرجاع من القرص الصلب"));
        options.progress = progress.progress();
        // The session's values are reread inside the same guard, so a failure while reading them
        // after the restore also reports false and shows its error.
        ok = guarded(parent, [&] {
            safety::restoreBackup(*session.db, path, options);
            session.values = readProgramValues(*session.db);
            session.store = readStoreInfo(*session.db);
        });
    }
    if (ok) showDone(parent, safety::backup_messages::restoreDone());
    return ok;
}

void backupToDisk(const CommandContext& c) {
    const QString proposed = safety::proposedBackupPath(c.session.home);
    const QString path = QFileDialog::getSaveFileName(c.parent, tr("نسخ إلى القرص الصلب"), proposed);
    // An empty path means the save dialog was cancelled.
    if (path.isEmpty()) return;
    backupTo(c.session, c.parent, path);
}

void restoreFromDisk(const CommandContext& c) {
    // The open dialog starts in the backup folder, which ensureBackupDir creates first if needed.
    const QString path =
        QFileDialog::getOpenFileName(c.parent, tr("استرجاع من القرص الصلب"), c.session.home.ensureBackupDir());
    if (path.isEmpty()) return;
    // The restored data has its own users: everyone signs in again.
    if (restoreFrom(c.session, c.parent, path)) runCommand(c.parent, u"N41");
}

}  // namespace tavrix::ui
