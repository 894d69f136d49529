/*
 * Exercises ui::runStartup, which opens the database described by the session's options and
 * returns whether a database is open. When the open fails, it shows the TfrmDbSetup dialog so the
 * user can change the settings or cancel. Each test writes refused server settings into the
 * options, then arms a handler with onNextModal before calling runStartup, because the dialog runs
 * modally inside that call. The last test drives TfrmDbSetup on its own over an OptionsFile, to
 * check how the dialog shows and stores the sign-in fields.
 */
#include "core/Scramble.h"
#include "support/Modal.h"
#include "support/TestShop.h"
#include "ui/core/StartupFlow.h"
#include "ui/core/TfrmDbSetup.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace tavrix;
using test::onNextModal;

class TestStartupFlow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TAVRIX_REQUIRE_ENGINE(); }

    void startsWithoutDialogWhenTheDatabaseOpens() {
        test::TestShop shop;
        Session session(shop.home());
        // TestShop's home already holds working settings, so the first open succeeds and no modal
        // handler has to be armed.
        QVERIFY(ui::runStartup(session));
        QVERIFY(session.db);
        QCOMPARE(session.values.endTimeValue, 1);
    }

    void refusedServerShowsTheSetupDialogAndExitEnds() {
        QTemporaryDir dir;
        Session session{ProgramHome(dir.path())};
        // Port 1 on the loopback address is meant to give a refused connection, which forces
        // runStartup into the setup dialog.
        session.options.write({{QStringLiteral("Database/Engine"), QStringLiteral("postgresql")},
                               {QStringLiteral("Database/Port"), 1},
                               {QStringLiteral("SqlServer/Name"), QStringLiteral("127.0.0.1")},
                               {QStringLiteral("SqlServer/Windows"), 0}});
        bool sawDialog = false;
        QString problem;
        onNextModal([&](QWidget* w) {
            sawDialog = w->objectName() == u"TfrmDbSetup";
            problem = w->findChild<QLabel*>(QStringLiteral("lblProblem"))->text();
            // Pressing Cancel ends runStartup with false, so the call below returns instead of
            // trying again.
            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("btnCancel")),
                              Qt::LeftButton);
        });
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!ui::runStartup(session));
        QVERIFY(sawDialog);
        QVERIFY(!problem.isEmpty());
        // The 15-second bound checks that the refused connection is reported promptly rather than
        // after a long connect timeout.
        QVERIFY(timer.elapsed() < 15000);
    }

    void setupDialogFixesTheSettings() {
        // The first attempt is refused; the user switches to working settings in the dialog.
        test::TestShop shop;
        // The working settings are read before the options are overwritten with the refused port,
        // so the handler can type them back in.
        const ConnectionSettings good = shop.settings();
        Session session(shop.home());
        session.options.write({{QStringLiteral("Database/Engine"), QStringLiteral("postgresql")},
                               {QStringLiteral("Database/Port"), 1},
                               {QStringLiteral("SqlServer/Name"), QStringLiteral("127.0.0.1")}});
        onNextModal([&](QWidget* w) {
            // An embedded engine needs only its radio button. A server engine needs the name,
            // port, SQL sign-in and login name, all copied from the working settings.
            if (good.engine == Engine::Sqlite) {
                w->findChild<QRadioButton*>(QStringLiteral("rbEmbedded"))->setChecked(true);
            } else {
                w->findChild<QComboBox*>(QStringLiteral("edtServerName"))->setCurrentText(good.serverName);
                w->findChild<QLineEdit*>(QStringLiteral("edtPort"))->setText(QString::number(good.port));
                w->findChild<QRadioButton*>(QStringLiteral("rbSql"))->setChecked(true);
                w->findChild<QLineEdit*>(QStringLiteral("edtUserName"))->setText(good.loginName);
            }
            // btnOpenDb takes the edited settings and tries again, so this second attempt is the
            // one that makes runStartup return true.
            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("btnOpenDb")), Qt::LeftButton);
        });
        QVERIFY(ui::runStartup(session));
        QVERIFY(session.db);
        QCOMPARE(session.db->engine(), good.engine);
    }

    void setupDialogShowsAndStoresTheSignIn() {
        QTemporaryDir dir;
        // The dialog works on an OptionsFile alone, with no session or database involved.
        OptionsFile options(dir.filePath(QStringLiteral("Options.ini")));
        options.write({{QStringLiteral("Database/Engine"), QStringLiteral("postgresql")},
                       {QStringLiteral("SqlServer/Name"), QStringLiteral("shop-server")},
                       {QStringLiteral("SqlServer/LoginName"), QStringLiteral("clerk")},
                       {QStringLiteral("SqlServer/PassWord"), scramblePassword(QStringLiteral("s3cret"))}});
        ui::TfrmDbSetup dialog(options);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("إعدادات البرنامج "));
        auto* sql = dialog.findChild<QRadioButton*>(QStringLiteral("rbSql"));
        auto* windows = dialog.findChild<QRadioButton*>(QStringLiteral("rbWindows"));
        auto* user = dialog.findChild<QLineEdit*>(QStringLiteral("edtUserName"));
        auto* password = dialog.findChild<QLineEdit*>(QStringLiteral("edtPassWord"));
        QVERIFY(sql->isChecked());  // no Windows key stored: SQL sign-in is offered
        QCOMPARE(user->text(), QStringLiteral("clerk"));
        QCOMPARE(password->text(), QStringLiteral("s3cret"));
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        QVERIFY(user->isEnabled());

        // Switching to Windows sign-in must disable both credential fields.
        windows->setChecked(true);
        QVERIFY(!user->isEnabled() && !password->isEnabled());
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnOpenDb")), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Accepting the dialog writes the Windows choice into the options as the text 1.
        QCOMPARE(options.text(QStringLiteral("SqlServer/Windows")), QStringLiteral("1"));
        // Windows sign-in keeps the stored login and password untouched.
        QCOMPARE(options.text(QStringLiteral("SqlServer/LoginName")), QStringLiteral("clerk"));
        QCOMPARE(unscramblePassword(options.text(QStringLiteral("SqlServer/PassWord"))),
                 QStringLiteral("s3cret"));
    }
};

QTEST_MAIN(TestStartupFlow)
#include "tst_startupflow.moc"
