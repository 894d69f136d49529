/*
 * Drives the sign-in window TPassWForm and the users window TUsers_Form against a TestShop
 * database that starts with a single user, admin, who holds every flag. Controls are looked up by
 * object name through child(). Modal boxes are answered by handlers armed with onNextModal before
 * the click that raises them, because that click blocks until the box closes. The users window is
 * checked for the naming and placement of its permission check boxes, for record navigation, and
 * for what its save button writes to UserStore, which the tests read back through signIn and list.
 */
#include "core/Users.h"
#include "support/Modal.h"
#include "support/TestShop.h"
#include "ui/core/TPassWForm.h"
#include "ui/core/TUsers_Form.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>

using namespace tavrix;
using namespace tavrix::ui;
using test::onNextModal;
using test::TestShop;

namespace {

// Looks a control up by object name and stops the whole run with qFatal if it is missing, so a
// renamed control fails loudly instead of crashing on a null pointer.
template <class T>
T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    if (!c) qFatal("no control %s", name);
    return c;
}

// Reads the next message box of the program and presses OK.
void answerNextMessage(QString* text, QWidget* except = nullptr) {
    // The lambda copies the text pointer, so the string it points to must outlive the box. except
    // is handed on to onNextModal for handlers armed while another modal window is already open.
    onNextModal(
        [=](QWidget* box) {
            *text = box->findChild<QLabel*>(QStringLiteral("Message"))->text();
            box->findChild<QPushButton*>(QStringLiteral("OK"))->click();
        },
        except);
}

}  // namespace

class TestUsersWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TAVRIX_REQUIRE_ENGINE(); }

    void signInWithTheRightPassword() {
        TestShop shop;
        Session& session = shop.session();
        // Clearing the user means the session is signed in only if the form itself signs someone
        // in.
        session.user.reset();
        TPassWForm form(session);
        QCOMPARE(form.windowTitle(), QStringLiteral("حساب المستخدم"));
        QCOMPARE(child<QLineEdit>(&form, "EPass")->echoMode(), QLineEdit::Password);
        bool accepted = false;
        onNextModal([&](QWidget* w) {
            // The name is typed as Admin with a trailing space, yet the check below expects the
            // signed-in username to be admin.
            QTest::keyClicks(child<QLineEdit>(w, "EName"), QStringLiteral("Admin "));
            QTest::keyClicks(child<QLineEdit>(w, "EPass"), QStringLiteral("tulop"));
            // Pressing Return in the password field submits the form without any button being
            // clicked.
            QTest::keyClick(child<QLineEdit>(w, "EPass"), Qt::Key_Return);
        });
        accepted = form.exec() == QDialog::Accepted;
        QVERIFY(accepted);
        QVERIFY(form.signedIn());
        QVERIFY(session.user);
        QCOMPARE(session.user->username, QStringLiteral("admin"));
        // The signed-in guid must equal that of the first user in the store.
        QCOMPARE(session.userGuid(), UserStore(*session.db).list().first().guid);
    }

    // A wrong password says so and keeps the window open; closing it then signs
    // nobody in and keeps the earlier user.
    void wrongPasswordKeepsTheWindowOpen() {
        TestShop shop;
        Session& session = shop.session();
        // Remembered so the end of the test can show that a failed sign-in left the previous user
        // in place.
        const Guid earlier = session.userGuid();
        TPassWForm form(session);
        QString message;
        bool stillOpen = false;
        onNextModal([&](QWidget* w) {
            QTest::keyClicks(child<QLineEdit>(w, "EName"), QStringLiteral("admin"));
            QTest::keyClicks(child<QLineEdit>(w, "EPass"), QStringLiteral("wrong"));
            // Armed, with w handed on, before the click, since the error box opens modally while
            // TeButton1 is being handled.
            answerNextMessage(&message, w);
            QTest::mouseClick(child<QPushButton>(w, "TeButton1"), Qt::LeftButton);
            // Read after the error box has been dismissed: the sign-in window must still be
            // visible.
            stillOpen = w->isVisible();
            // TeButton2 closes the form, which makes exec() return Rejected.
            QTest::mouseClick(child<QPushButton>(w, "TeButton2"), Qt::LeftButton);
        });
        QCOMPARE(form.exec(), int(QDialog::Rejected));
        QCOMPARE(message, QStringLiteral("اسم المستخدم او كلمة المرور خاطئة"));
        QVERIFY(stillOpen);
        QVERIFY(!form.signedIn());
        QCOMPARE(session.userGuid(), earlier);
    }

    void showingClearsTheFields() {
        TestShop shop;
        TPassWForm form(shop.session());
        // The text is set while the form is hidden; showing the form must clear both fields.
        child<QLineEdit>(&form, "EName")->setText(QStringLiteral("x"));
        child<QLineEdit>(&form, "EPass")->setText(QStringLiteral("y"));
        form.show();
        QVERIFY(child<QLineEdit>(&form, "EName")->text().isEmpty());
        QVERIFY(child<QLineEdit>(&form, "EPass")->text().isEmpty());
    }

    void usersWindowLayout() {
        TestShop shop;
        TUsers_Form form(shop.session());
        QCOMPARE(form.windowTitle(), QStringLiteral("صلاحيات المستخدمين"));
        auto* pages = child<QTabWidget>(&form, "PageControl1");
        QCOMPARE(pages->count(), 2);
        QCOMPARE(pages->tabText(0), QStringLiteral("صلاحيات عامة"));
        QCOMPARE(pages->tabText(1), QStringLiteral("صلاحيات الصيانات"));
        const QWidget* maintenancePage = pages->widget(1);
        const QWidget* reports = child<QGroupBox>(&form, "GBReports");
        // Walks every flag from 1 to kPermissionCount. Flags 1 and 23 are named with Ch and all
        // others with CH, so flag 23 gives Ch23 and flag 24 gives CH24.
        for (int flag = 1; flag <= kPermissionCount; ++flag) {
            QCheckBox* box = form.flagBox(flag);
            const QString expectedName =
                QString::fromLatin1(flag == 1 || flag == 23 ? "Ch%1" : "CH%1").arg(flag);
            QCOMPARE(box->objectName(), expectedName);
            // Flags 35 to 40 and 42 must sit on the maintenance tab, and flags 17 to 24, 26, 27
            // and 29 inside the reports group. Every other flag must be outside both.
            const bool onMaintenance = (flag >= 35 && flag <= 40) || flag == 42;
            const bool inReports = (flag >= 17 && flag <= 24) || flag == 26 || flag == 27 || flag == 29;
            QCOMPARE(maintenancePage->isAncestorOf(box), onMaintenance);
            QCOMPARE(reports->isAncestorOf(box), inReports);
        }
        QCOMPARE(form.flagBox(25)->text(), QStringLiteral("سماحيات المستخدمين"));
        QCOMPARE(child<QGroupBox>(&form, "GBFlags")->title(), QStringLiteral("سماحيات المستخدم"));
    }

    // Nothing is shown until the user moves; moves stop at either end; the stored
    // password is never shown.
    void navigation() {
        TestShop shop;
        UserStore users(*shop.session().db);
        // sami gets only the sales-invoice flag and rana gets none, so the check boxes change with
        // each move.
        Permissions flags;
        flags.set(Permission::SalesInvoice);
        users.save({Guid(), QStringLiteral("sami"), QStringLiteral("pw1"), flags});
        users.save({Guid(), QStringLiteral("rana"), QStringLiteral("pw2"), {}});
        TUsers_Form form(shop.session());
        form.show();
        auto* name = child<QLineEdit>(&form, "EUserName");
        auto* password = child<QLineEdit>(&form, "EPassWord");
        QVERIFY(name->text().isEmpty());
        auto press = [&](const char* button) {
            QTest::mouseClick(child<QPushButton>(&form, button), Qt::LeftButton);
            return name->text();
        };
        // From the sequence below: tefxSpeedButton1 moves to the next user, 2 to the previous, 3
        // to the first and 4 to the last. The users come in the order admin, sami, rana.
        QCOMPARE(press("tefxSpeedButton1"), QStringLiteral("admin"));  // next from nothing: the first
        QCOMPARE(press("tefxSpeedButton1"), QStringLiteral("sami"));
        // The sales-invoice permission shows as check box 13.
        QVERIFY(form.flagBox(13)->isChecked());
        QVERIFY(!form.flagBox(1)->isChecked());
        // The password box stays empty even while a user is loaded.
        QVERIFY(password->text().isEmpty());
        QCOMPARE(press("tefxSpeedButton4"), QStringLiteral("rana"));
        QCOMPARE(press("tefxSpeedButton1"), QStringLiteral("rana"));
        QCOMPARE(press("tefxSpeedButton2"), QStringLiteral("sami"));
        QCOMPARE(press("tefxSpeedButton3"), QStringLiteral("admin"));
        QCOMPARE(press("tefxSpeedButton2"), QStringLiteral("admin"));
        QVERIFY(form.flagBox(44)->isChecked());
        // A loaded user fills EGuid. TeButton3 below empties it together with the name and the
        // flags.
        QVERIFY(!child<QLineEdit>(&form, "EGuid")->text().isEmpty());
        QVERIFY(password->text().isEmpty());
        press("TeButton3");
        QVERIFY(name->text().isEmpty());
        QVERIFY(child<QLineEdit>(&form, "EGuid")->text().isEmpty());
        QVERIFY(!form.flagBox(44)->isChecked());
    }

    void noUsersToShow() {
        TestShop shop;
        Session& session = shop.session();
        // Removing every user leaves navigation nothing to show, so pressing the first-user button
        // raises a message instead.
        session.db->exec(QStringLiteral("DELETE FROM users"));
        TUsers_Form form(session);
        form.show();
        QString text;
        // The handler checks that the box is a QMessageBox and accepts it, so the click below can
        // return.
        onNextModal([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            QVERIFY(box);
            text = box->text();
            box->accept();
        });
        QTest::mouseClick(child<QPushButton>(&form, "tefxSpeedButton3"), Qt::LeftButton);
        QCOMPARE(text, QStringLiteral("لا يوجد جلسات لعرضها"));
    }

    void savingANewUser() {
        TestShop shop;
        Session& session = shop.session();
        TUsers_Form form(session);
        form.show();
        child<QLineEdit>(&form, "EUserName")->setText(QStringLiteral("ليلى"));
        QTest::keyClicks(child<QLineEdit>(&form, "EPassWord"), QStringLiteral("p@ss"));
        form.flagBox(2)->setChecked(true);
        form.flagBox(36)->setChecked(true);
        QString notice;
        onNextModal([&](QWidget* w) { notice = w->objectName(); });  // closes by itself
        // The save goes through with both a name and a password filled in, and the form then
        // clears itself, as the checks below show.
        QTest::mouseClick(child<QPushButton>(&form, "TeButton1"), Qt::LeftButton);
        QCOMPARE(notice, QStringLiteral("TDone_Msg_Fm"));
        // The window starts over, cleared.
        QVERIFY(child<QLineEdit>(&form, "EUserName")->text().isEmpty());
        QVERIFY(!form.flagBox(2)->isChecked());

        // Signing in with the typed name and password proves the save stored both of them.
        const auto user = UserStore(*session.db).signIn(QStringLiteral("ليلى"), QStringLiteral("p@ss"));
        QVERIFY(user);
        Permissions expected;
        // Only flags 2 and 36 are expected, so the save must not have set any other flag.
        expected.setFlag(2, true);
        expected.setFlag(36, true);
        QCOMPARE(user->permissions, expected);
    }

    void refusedSaves_data() {
        QTest::addColumn<bool>("existing");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        // existing says whether admin is loaded first. name is written into the name field.
        // message is the text the refusal box must show.
        QTest::newRow("no name") << false << "" << "ادخل اسم الحساب";
        QTest::newRow("new user without password") << false << "omar" << "ادخل كلمة المرور";
        // A loaded user may be saved without a password, but an empty name is still refused.
        QTest::newRow("name removed from a user") << true << "" << "ادخل اسم الحساب";
    }
    void refusedSaves() {
        QFETCH(bool, existing);
        QFETCH(QString, name);
        QFETCH(QString, message);
        TestShop shop;
        TUsers_Form form(shop.session());
        form.show();
        if (existing) QTest::mouseClick(child<QPushButton>(&form, "tefxSpeedButton3"), Qt::LeftButton);
        child<QLineEdit>(&form, "EUserName")->setText(name);
        QString shown;
        answerNextMessage(&shown);
        QTest::mouseClick(child<QPushButton>(&form, "TeButton1"), Qt::LeftButton);
        QCOMPARE(shown, message);
        // Only admin remains in the store, so a refused save wrote nothing.
        QCOMPARE(UserStore(*shop.session().db).list().size(), 1);
    }

    // Saving a loaded user with the password field left empty keeps the password.
    void editingKeepsThePassword() {
        TestShop shop;
        Session& session = shop.session();
        TUsers_Form form(session);
        form.show();
        // Loads admin; the password field stays empty while the user is loaded.
        QTest::mouseClick(child<QPushButton>(&form, "tefxSpeedButton3"), Qt::LeftButton);
        // Flag 25 is the user-permissions flag checked below.
        form.flagBox(25)->setChecked(false);
        // An empty handler lets the done notice close by itself.
        onNextModal([](QWidget*) {});
        QTest::mouseClick(child<QPushButton>(&form, "TeButton1"), Qt::LeftButton);
        // Signing in with admin's original password shows the password survived a save made with
        // an empty field.
        const auto admin = UserStore(*session.db).signIn(QStringLiteral("admin"), QStringLiteral("tulop"));
        QVERIFY(admin);
        QVERIFY(!admin->permissions.has(Permission::UserPermissions));
        // Backup was never touched and must still be set.
        QVERIFY(admin->permissions.has(Permission::Backup));
    }
};

QTEST_MAIN(TestUsersWindows)
#include "tst_userswindows.moc"
