/*
 * Checks the main window: the menu tree and item texts, the module switches that show hidden
 * groups, how each permission flag enables menu items and toolbar buttons, the sign-in flows, the
 * stock and maintenance alert boxes, and the help and barcode-designer launches. Each test builds
 * its own TestShop and TMainForm, so options, users and rows never carry over between tests. A
 * modal window is handled by an onNextModal callback, registered before the action that opens it,
 * because that action blocks until the window closes. Controls are found by object name, and a
 * missing name stops the run.
 */
#include "core/Users.h"
#include "support/Modal.h"
#include "support/TestShop.h"
#include "ui/core/ConservingAlertBox.h"
#include "ui/core/StockAlertBox.h"
#include "ui/core/TMainForm.h"
#include "ui/core/WindowGate.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableWidget>
#include <QToolButton>

using namespace tavrix;
using namespace tavrix::ui;
using test::onNextModal;
using test::TestShop;

namespace {

// qFatal ends the whole test process instead of returning null, so a renamed control stops the run
// and names itself.
template <class T>
T* child(QObject* w, const QString& name) {
    T* c = w->findChild<T*>(name);
    if (!c) qFatal("no control %s", qPrintable(name));
    return c;
}

// Registers a handler for the next modal other than except: it copies the text of the Message
// label into *text, then clicks the button named by button. Passing except allows this to be set
// up while another modal is already open, without that window being taken for the message.
void answerNextMessage(QString* text, const char* button = "OK", QWidget* except = nullptr) {
    onNextModal(
        [=](QWidget* box) {
            *text = box->findChild<QLabel*>(QStringLiteral("Message"))->text();
            box->findChild<QPushButton*>(QString::fromLatin1(button))->click();
        },
        except);
}

// Only the permissions differ between users made here; the id and user name are fixed.
User userWith(const Permissions& flags) {
    User u;
    u.guid = Guid::reserved(42);
    u.username = QStringLiteral("clerk");
    u.permissions = flags;
    return u;
}

// What each permission flag enables in the main window.
const QHash<int, QStringList>& flagControls() {
    // Built once, on the first call, by the lambda. Each flag maps to its space-separated control
    // names. Names starting with tefx are toolbar buttons and the rest are actions, which is how
    // controlEnabled tells them apart.
    static const QHash<int, QStringList> table = [] {
        QHash<int, QStringList> t;
        auto add = [&](int flag, const char* controls) {
            t.insert(flag, QString::fromLatin1(controls).split(u' '));
        };
        add(1, "N2 N4 N5");
        add(2, "N7 tefxSpeedButton1");
        add(3, "N39 tefxSpeedButton7");
        add(4, "N8");
        add(5, "N9");
        add(6, "N10");
        add(7, "N34");
        add(8, "N11");
        add(9, "N37");
        add(10, "N38 tefxSpeedButton6");
        add(11, "N15");
        add(12, "N13 tefxSpeedButton3");
        add(13, "N14 tefxSpeedButton2");
        add(14, "N30");
        add(15, "N29");
        add(16, "N35");
        add(17, "N19");
        add(18, "N31");
        add(19, "N32");
        add(20, "N33");
        add(21, "N20");
        add(22, "N18");
        add(23, "N28");
        add(24, "N25");
        add(25, "N40");
        add(26, "N42");
        add(27, "N44");
        add(28, "N45");
        add(29, "N46");
        add(30, "N47");
        add(31, "N50");
        add(32, "N51");
        add(33, "N53");
        add(34, "N52");
        add(35, "N49");
        add(36, "N54");
        add(37, "N55");
        add(38, "N56");
        add(39, "N57 N58 N59 N60 N61 N62");
        add(40, "N64");
        add(41, "N65");
        add(42, "N66 tefxSpeedButton10");
        add(43, "N69");
        add(44, "N80 N81 N84 N82");
        return t;
    }();
    return table;
}

// The name prefix decides which kind of control to look up; child stops the run if no control has
// that name.
bool controlEnabled(TMainForm& main, const QString& name) {
    if (name.startsWith(u"tefx")) return child<QToolButton>(&main, name)->isEnabled();
    return child<QAction>(&main, name)->isEnabled();
}

// Separators are skipped, so the expected lists hold only named items, in menu order.
QStringList itemNames(const QList<QAction*>& actions) {
    QStringList names;
    for (const QAction* a : actions)
        if (!a->isSeparator()) names << a->objectName();
    return names;
}

// Inserts a material with the given upper and lower limits and reads back its new id and
// first-unit id through RETURNING. It then writes one document in Au00 and one pu00 line carrying
// stock of that unit. stockAlertBox compares this quantity with the limits.
Guid addMaterial(Database& db, const QString& name, int maxm, int minm, double stock) {
    QSqlQuery q = db.exec(QStringLiteral("INSERT INTO mat00(matnum, matname, maxm, minm, unit1) "
                                         "VALUES(?, ?, ?, ?, ?) RETURNING guid, u1guid"),
                          {name, name, maxm, minm, QStringLiteral("قطعة")});
    // next() moves onto the row RETURNING produced; value() is read from that row.
    q.next();
    const Guid mat = Guid::fromText(q.value(0).toString());
    const QString unit = q.value(1).toString();
    QSqlQuery doc = db.exec(QStringLiteral("INSERT INTO Au00(typef, num, ch) VALUES(0, 1, 1) RETURNING guid"));
    doc.next();
    db.exec(QStringLiteral("INSERT INTO pu00(pguid, matguid, unitguid, nunit, amount) VALUES(?, ?, ?, ?, ?)"),
            {doc.value(0).toString(), mat, unit, QStringLiteral("قطعة"), stock});
    return mat;
}

}  // namespace

class TestMainForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TAVRIX_REQUIRE_ENGINE(); }

    // Checks the menu bar order, then each submenu on its own, so the QHash iteration order does
    // not matter. It then checks a shortcut, a few item texts, a menu title and the new-card
    // button text.
    void titleAndMenuTree() {
        TestShop shop;
        TMainForm main(shop.session(), nullptr, false);
        QCOMPARE(main.windowTitle(), QStringLiteral("الواجهة الرئيسية / سوريا"));
        QCOMPARE(main.layoutDirection(), Qt::RightToLeft);
        QCOMPARE(itemNames(main.menuBar()->actions()),
                 QString::fromLatin1("N1 N6 N36 N12 N48 N70 N80 N16 N24 N26").split(u' '));
        const QHash<QString, QString> menus{
            {"N1", "N40 N41 N2 N3"},
            {"N2", "N4 N5"},
            {"N6", "N7 N39 N53 N8 N9 N10 N34 N11 N52 N89"},
            {"N36", "N37 N38 N45 N47 N15 N69 N86 N87 N91"},
            {"N12", "N13 N14 N29 N30 N35 N50 N51"},
            {"N48", "N49 N66 N54 N55 N56 N57 N64 N67"},
            {"N57", "N58 N59 N60 N61 N62"},
            {"N70", "N72 N73 N74 N76 N71 N77"},
            {"N77", "N78 N79"},
            {"N80", "N81 N84 N83"},
            {"N83", "N82"},
            {"N16", "N19 N46 N33 N31 N32 N18 N20 N21 InventoryToOrder1 N22 N23 N17 N28 N42 N44 N75 N88 N90"},
            {"N24", "N25 N43 N65 N68 N85"},
            {"N26", "N27 N63"},
        };
        // Each submenu is found by an object name equal to its key.
        for (auto it = menus.begin(); it != menus.end(); ++it)
            QCOMPARE(itemNames(child<QMenu>(&main, it.key())->actions()), it.value().split(u' '));

        QCOMPARE(child<QAction>(&main, "N41")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+M")));
        QCOMPARE(child<QAction>(&main, "N41")->text(), QStringLiteral("تسجيل الدخول"));
        QCOMPARE(child<QAction>(&main, "N65")->text(), QStringLiteral("اظهار\\اخفاء تنبيهات الصيانة"));
        QCOMPARE(child<QAction>(&main, "N82")->text(), QStringLiteral("عمليات التصنيع "));
        QCOMPARE(child<QMenu>(&main, "N48")->title(), QStringLiteral("صيانة الكترونيات"));
        QCOMPARE(child<QToolButton>(&main, "tefxSpeedButton10")->text(), QStringLiteral("بطاقة صيانة جديدة"));
    }

    // Hidden by default; a switch in [Modules] shows a group. Two items that open
    // nothing stay hidden in every deployment.
    void hiddenItemsAndModules_data() {
        // Each row names a [Modules] switch and the items it shows.
        QTest::addColumn<QString>("module");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("maintenance") << "Maintenance" << QStringList{"N48"};
        QTest::newRow("restaurant") << "Restaurant" << QStringList{"N70"};
        QTest::newRow("manufacturing") << "Manufacturing" << QStringList{"N80"};
        QTest::newRow("hidden catalogue")
            << "HiddenCatalogue" << QStringList{"N8", "N9", "N21", "InventoryToOrder1", "N22", "N23", "N17"};
    }
    // The first window is built before the option is written and must show every listed item
    // hidden. A second window, built after the option is written, shows them, so the switch takes
    // effect when a window is built.
    void hiddenItemsAndModules() {
        QFETCH(QString, module);
        QFETCH(QStringList, items);
        TestShop shop;
        {
            TMainForm main(shop.session(), nullptr, false);
            for (const QString& item : items) QVERIFY2(!child<QAction>(&main, item)->isVisible(), qPrintable(item));
        }
        shop.session().options.write({{QStringLiteral("Modules/") + module, 1}});
        TMainForm main(shop.session(), nullptr, false);
        main.resize(1400, 900);  // room for every toolbar button
        main.show();
        for (const QString& item : items) QVERIFY2(child<QAction>(&main, item)->isVisible(), qPrintable(item));
        // These two stay hidden even with a module switched on.
        QVERIFY(!child<QAction>(&main, "N67")->isVisible());
        QVERIFY(!child<QAction>(&main, "N90")->isVisible());
        // The new-card button shows with the maintenance menu only.
        QCOMPARE(child<QToolButton>(&main, "tefxSpeedButton10")->isVisible(), module == u"Maintenance");
    }

    // A user holding one flag gets exactly the controls of that flag.
    void eachFlagEnablesItsControls_data() {
        // One row per flag, from 1 to kPermissionCount, named chN.
        QTest::addColumn<int>("flag");
        for (int flag = 1; flag <= kPermissionCount; ++flag)
            QTest::addRow("ch%d", flag) << flag;
    }
    // All module switches are on, so an item cannot look disabled merely because it is hidden. For
    // a user holding only the row's flag, each control in the table must be enabled exactly when
    // its flag is that one. The listed items must be enabled whatever the flags.
    void eachFlagEnablesItsControls() {
        QFETCH(int, flag);
        TestShop shop;
        Session& session = shop.session();
        // Every group shown: a hidden item is never enabled.
        session.options.write({{QStringLiteral("Modules/Maintenance"), 1},
                               {QStringLiteral("Modules/Manufacturing"), 1},
                               {QStringLiteral("Modules/HiddenCatalogue"), 1}});
        // A default Permissions holds no flag; setFlag turns on one flag by its number.
        Permissions one;
        one.setFlag(flag, true);
        session.user = userWith(one);
        TMainForm main(session, nullptr, false);
        for (auto it = flagControls().begin(); it != flagControls().end(); ++it)
            for (const QString& control : it.value())
                QVERIFY2(controlEnabled(main, control) == (it.key() == flag), qPrintable(control));
        // Never guarded.
        for (const char* item : {"N41", "N3", "N89", "N27", "N63", "N43", "N68"})
            QVERIFY2(controlEnabled(main, QString::fromLatin1(item)), item);
    }

    // The supplier card without the customer card: the card buttons of the invoice
    // and order windows stay off.
    void supplierCardWithoutCustomerCard() {
        // The supplier card alone turns on the flag-2 pair but not the flag-3 pair. The gate
        // allows CounterpartyCard only once the customer card is held as well. Assigning a new
        // session user, without building a new window, changes the gate's answer, so the gate
        // checks the current user at each call.
        TestShop shop;
        Session& session = shop.session();
        Permissions p;
        p.set(Permission::SupplierCard);
        session.user = userWith(p);
        TMainForm main(session, nullptr, false);
        QVERIFY(controlEnabled(main, QStringLiteral("N7")));
        QVERIFY(controlEnabled(main, QStringLiteral("tefxSpeedButton1")));
        QVERIFY(!controlEnabled(main, QStringLiteral("N39")));
        QVERIFY(!controlEnabled(main, QStringLiteral("tefxSpeedButton7")));
        QVERIFY(!main.gate().allowed(u"CounterpartyCard"));
        p.set(Permission::CustomerCard);
        session.user = userWith(p);
        QVERIFY(main.gate().allowed(u"CounterpartyCard"));
    }

    // Before anyone signs in only sign-in, exit, about and help are on.
    void beforeSignIn() {
        // With no user, exactly four items are checked on. N89 is off here, but stays on after a
        // failed second sign-in, because someone is still signed in then.
        TestShop shop;
        Session& session = shop.session();
        session.user.reset();
        TMainForm main(session, nullptr, false);
        for (const char* on : {"N41", "N3", "N27", "N63"}) QVERIFY2(controlEnabled(main, QString::fromLatin1(on)), on);
        for (const char* off : {"N40", "N7", "N89", "N86", "N91", "N43", "N68", "tefxSpeedButton2"})
            QVERIFY2(!controlEnabled(main, QString::fromLatin1(off)), off);
    }

    // The first show asks for the sign-in; the main window is dimmed meanwhile.
    void firstShowSignsIn() {
        // This window is built with the default constructor arguments, so its first show opens the
        // sign-in. The handler records that window's name and the main window's opacity while it
        // is open, then signs in with Return. QTRY waits for the user to be set and for the
        // opacity to return to 1.
        TestShop shop;
        Session& session = shop.session();
        session.user.reset();
        TMainForm main(session);
        QString seen;
        double opacity = 0;
        onNextModal([&](QWidget* w) {
            seen = w->objectName();
            opacity = main.windowOpacity();
            QTest::keyClicks(child<QLineEdit>(w, "EName"), QStringLiteral("ADMIN"));
            QTest::keyClicks(child<QLineEdit>(w, "EPass"), QStringLiteral("tulop"));
            QTest::keyClick(child<QLineEdit>(w, "EName"), Qt::Key_Return);
        });
        main.show();
        QTRY_VERIFY(session.user.has_value());
        QCOMPARE(seen, QStringLiteral("TPassWForm"));
        QCOMPARE(opacity, WindowGate::kDimmed);
        QTRY_COMPARE(main.windowOpacity(), 1.0);
        QVERIFY(controlEnabled(main, QStringLiteral("N40")));
        QVERIFY(controlEnabled(main, QStringLiteral("tefxSpeedButton2")));
    }

    // Ctrl+Alt+M signs in again. A wrong password, then closing: every guarded
    // command off, the earlier user still the session's user.
    void signInAgainFromTheShortcut() {
        // The window is shown and activated so the Ctrl+Alt+M shortcut reaches it. While the
        // sign-in is open, the guarded items are already off. A wrong password brings up an error
        // modal on top of it, and TeButton2 then closes the sign-in. The earlier user stays in the
        // session, yet guarded commands stay off and the gate refuses N40.
        TestShop shop;
        Session& session = shop.session();
        const Guid earlier = session.userGuid();
        TMainForm main(session, nullptr, false);
        main.show();
        QApplication::setActiveWindow(&main);
        QVERIFY(QTest::qWaitForWindowActive(&main));
        QString seen, message;
        bool offWhileOpen = false;
        onNextModal([&](QWidget* w) {
            seen = w->objectName();
            offWhileOpen = !controlEnabled(main, QStringLiteral("N40"));
            QTest::keyClicks(child<QLineEdit>(w, "EName"), QStringLiteral("admin"));
            QTest::keyClicks(child<QLineEdit>(w, "EPass"), QStringLiteral("nope"));
            // Registered before Return, because the error box opens modally during that key press,
            // and w is excluded so the sign-in itself is not answered as the message.
            answerNextMessage(&message, "OK", w);
            QTest::keyClick(child<QLineEdit>(w, "EPass"), Qt::Key_Return);
            QTest::mouseClick(child<QPushButton>(w, "TeButton2"), Qt::LeftButton);
        });
        QTest::keyClick(&main, Qt::Key_M, Qt::ControlModifier | Qt::AltModifier);
        QTRY_COMPARE(seen, QStringLiteral("TPassWForm"));
        QTRY_COMPARE(message, QStringLiteral("اسم المستخدم او كلمة المرور خاطئة"));
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QVERIFY(offWhileOpen);
        QVERIFY(!controlEnabled(main, QStringLiteral("N40")));
        QVERIFY(!controlEnabled(main, QStringLiteral("tefxSpeedButton1")));
        QVERIFY(controlEnabled(main, QStringLiteral("N89")));  // still someone signed in
        QCOMPARE(session.userGuid(), earlier);
        QVERIFY(!main.gate().allowed(u"N40"));
    }

    // A user whose every flag is 0: the toolbar and guarded items are off, the user
    // window cannot be reached by any route, sign-in and exit still work.
    void everyFlagZero() {
        // A user saved with empty Permissions signs in through UserStore. Toolbar buttons are off,
        // while sign-in and exit are on. Running N40 through the gate returns false, shows the
        // no-permission message and creates no TUsers_Form. N3 hides the main window.
        TestShop shop;
        Session& session = shop.session();
        UserStore(*session.db).save({Guid(), QStringLiteral("guest"), QStringLiteral("g"), Permissions()});
        session.user = UserStore(*session.db).signIn(QStringLiteral("guest"), QStringLiteral("g"));
        TMainForm main(session, nullptr, false);
        for (const char* b : {"tefxSpeedButton1", "tefxSpeedButton7", "tefxSpeedButton3",
                              "tefxSpeedButton2", "tefxSpeedButton6"})
            QVERIFY2(!controlEnabled(main, QString::fromLatin1(b)), b);
        QVERIFY(controlEnabled(main, QStringLiteral("N41")));
        QVERIFY(controlEnabled(main, QStringLiteral("N3")));
        QString message;
        // Set up before run, because the refusal is a modal message.
        answerNextMessage(&message);
        QVERIFY(!main.gate().run(u"N40"));
        QCOMPARE(message, QStringLiteral("ليس لديك صلاحية لتنفيذ هذا الأمر"));
        QVERIFY(!main.findChild<QDialog*>(QStringLiteral("TUsers_Form")));

        main.show();
        QVERIFY(main.isVisible());
        child<QAction>(&main, "N3")->trigger();
        QVERIFY(!main.isVisible());
    }

    // With the flag the user window opens over the dimmed main window.
    void userWindowOpensWithItsFlag() {
        // The shop's default user holds the user-window flag. The window opens with the main
        // window at kDimmed, and closing it with TeButton2 brings the opacity back to 1 by the
        // time trigger returns, so no QTRY is needed.
        TestShop shop;
        TMainForm main(shop.session(), nullptr, false);
        main.show();
        QString seen;
        double opacity = 0;
        onNextModal([&](QWidget* w) {
            seen = w->objectName();
            opacity = main.windowOpacity();
            QTest::mouseClick(child<QPushButton>(w, "TeButton2"), Qt::LeftButton);
        });
        child<QAction>(&main, "N40")->trigger();
        QCOMPARE(seen, QStringLiteral("TUsers_Form"));
        QCOMPARE(opacity, WindowGate::kDimmed);
        QCOMPARE(main.windowOpacity(), 1.0);

        onNextModal([&](QWidget* w) {
            seen = w->windowTitle();
            w->close();
        });
        child<QAction>(&main, "N27")->trigger();
        QCOMPARE(seen, QStringLiteral("About Company"));
    }

    // One material is above its upper limit (12 against 10). The one with both limits 0 is never
    // listed. The grid always ends with one empty row, and column 2 holds the material id but is
    // hidden. After a below-minimum material (3 against 5) is added, only the refresh button
    // tefxSpeedButton5 brings it into the grid. tefxSpeedButton4 hides the box, and N25 toggles
    // it.
    void stockAlertBox() {
        TestShop shop;
        Session& session = shop.session();
        const Guid oil = addMaterial(*session.db, QStringLiteral("زيت"), 10, 0, 12);
        addMaterial(*session.db, QStringLiteral("ملح"), 0, 0, 50);
        TMainForm main(session, nullptr, false);
        main.show();
        StockAlertBox* box = main.stockAlertBox();
        QCOMPARE(box->objectName(), QStringLiteral("Alert"));
        QVERIFY(!box->isVisible());
        child<QAction>(&main, "N25")->trigger();
        QVERIFY(box->isVisible());
        auto* grid = child<QTableWidget>(box, "STRAlert");
        // One alert line plus the trailing empty row.
        QCOMPARE(grid->rowCount(), 2);  // one line and the empty row
        QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("1"));
        QCOMPARE(grid->item(0, 1)->text(), QStringLiteral("زيت  اكبر من الحد الاعلى"));
        QCOMPARE(grid->item(0, 2)->text(), oil.text());
        QVERIFY(grid->isColumnHidden(2));
        QVERIFY(!grid->item(1, 1));

        addMaterial(*session.db, QStringLiteral("سكر"), 0, 5, 3);
        child<QToolButton>(box, "tefxSpeedButton5")->click();
        QCOMPARE(grid->rowCount(), 3);
        QCOMPARE(grid->item(1, 1)->text(), QStringLiteral("سكر  اقل من الحد الادنى"));
        child<QToolButton>(box, "tefxSpeedButton4")->click();
        QVERIFY(!box->isVisible());
        child<QAction>(&main, "N25")->trigger();
        QVERIFY(box->isVisible());
        child<QAction>(&main, "N25")->trigger();
        QVERIFY(!box->isVisible());
    }

    // Four repair cards for one customer are added, with two days and the states 1, 2, 1 and 3.
    // With the maintenance module off, running N65 still succeeds but shows nothing. With it on,
    // the default state choice (index 3) lists cards 1 to 3 but not card 4. A date narrows that
    // list. Choosing a state clears the date and filters by state alone.
    void maintenanceAlertBox() {
        TestShop shop;
        Session& session = shop.session();
        Database& db = *session.db;
        QSqlQuery c = db.exec(QStringLiteral("INSERT INTO Customer00(Customer, cname) VALUES(1, ?) RETURNING guid"),
                              {QStringLiteral("هدى")});
        c.next();
        const QString huda = c.value(0).toString();
        const QDate day1(2026, 3, 1), day2(2026, 3, 2);
        for (const auto& [num, date, state] :
             {std::tuple{1, day1, 1}, std::tuple{2, day2, 2}, std::tuple{3, day2, 1}, std::tuple{4, day1, 3}})
            db.exec(QStringLiteral("INSERT INTO Conserving00(Num, GuidCoustomer, FromDate, WorkStat) VALUES(?, ?, ?, ?)"),
                    {num, huda, date, state});

        {
            // Switched off: the command does nothing.
            TMainForm main(session, nullptr, false);
            main.show();
            QVERIFY(main.gate().run(u"N65"));
            QVERIFY(!main.maintenanceAlertBox()->isVisible());
            QVERIFY(!child<QToolButton>(&main, "tefxSpeedButton10")->isVisible());
        }
        session.options.write({{QStringLiteral("Modules/Maintenance"), 1}});
        TMainForm main(session, nullptr, false);
        main.show();
        ConservingAlertBox* box = main.maintenanceAlertBox();
        QVERIFY(!box->isVisible());
        child<QAction>(&main, "N65")->trigger();
        QVERIFY(box->isVisible());
        auto* grid = child<QTableWidget>(box, "STRGBC");
        auto* state = child<QComboBox>(box, "CombSat");
        auto* date = child<QDateEdit>(box, "FDate");
        auto nums = [&] {
            QStringList n;
            for (int r = 0; r < grid->rowCount(); ++r) n << grid->item(r, 1)->text();
            return n;
        };
        QCOMPARE(state->currentIndex(), 3);
        QCOMPARE(nums(), (QStringList{"1", "2", "3"}));
        QCOMPARE(grid->item(0, 2)->text(), QStringLiteral("هدى"));
        QCOMPARE(grid->item(0, 3)->text(), QStringLiteral("2026-03-01"));
        QCOMPARE(grid->item(1, 4)->text(), QStringLiteral("انتظار"));
        QCOMPARE(grid->horizontalHeaderItem(1)->text(), QStringLiteral("رقم البطاقة"));
        QVERIFY(grid->isColumnHidden(5));

        // Cards 2 and 3 are the ones dated day2.
        date->setDate(day2);
        QCOMPARE(nums(), (QStringList{"2", "3"}));
        // Choosing a state empties the date and lists by the state alone.
        state->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, which Qt sends only for a choice made by the
        // user, so the test emits it to run the box's handler.
        Q_EMIT state->activated(1);
        QVERIFY(!box->dateFilter());
        QCOMPARE(nums(), (QStringList{"1", "3"}));
        date->setDate(day1);
        // Both filters now apply together: state 1 on day1 leaves only card 1.
        QCOMPARE(nums(), QStringList{"1"});

        // A double click opens that card in the repair-card window.
        QSignalSpy requested(box, &ConservingAlertBox::cardRequested);
        QString opened, openedCard;
        onNextModal([&](QWidget* w) {
            opened = w->objectName();
            if (auto* key = w->findChild<QLineEdit*>(QStringLiteral("TGuid"))) openedCard = key->text();
            w->close();
        });
        // Under the current filters row 0 is card 1, which card1 is read back to match.
        Q_EMIT grid->cellDoubleClicked(0, 2);
        QCOMPARE(requested.size(), 1);
        const QString card1 = db.scalar(QStringLiteral("SELECT guid FROM Conserving00 WHERE Num = 1")).toString();
        QCOMPARE(requested.first().first().value<Guid>().text(), card1);
        QCOMPARE(opened, QStringLiteral("TConserving_Form"));
        QCOMPARE(openedCard, card1);

        child<QToolButton>(box, "tefxSpeedButton9")->click();  // refresh: every open card
        QCOMPARE(state->currentIndex(), 3);
        QVERIFY(!box->dateFilter());
        QCOMPARE(nums().size(), 3);
        // tefxSpeedButton8 closes the box.
        child<QToolButton>(box, "tefxSpeedButton8")->click();
        QVERIFY(!box->isVisible());
    }

    // The desktop services are replaced by two lambdas that record their arguments and return
    // works. The first opens a file; the second starts a program in a working directory. While
    // works is false, help tries Help.pdf in the session home and shows the PDF-reader message,
    // and the barcode item tries BarCode in the home folder and shows its failure message. Once
    // works is true and Programs/BarCode is set, the configured path is started and no message
    // appears.
    void helpAndBarcodeDesigner() {
        TestShop shop;
        Session& session = shop.session();
        TMainForm main(session, nullptr, false);
        main.show();
        QStringList opened, started;
        bool works = false;
        main.setDesktopServices({[&](const QString& f) { opened << f; return works; },
                                 [&](const QString& p, const QString& dir) {
                                     started << p << dir;
                                     return works;
                                 }});
        QString message;
        answerNextMessage(&message);
        child<QAction>(&main, "N63")->trigger();
        QCOMPARE(message, QStringLiteral("تاكد من وجود برنامج PDF Reader"));
        QCOMPARE(opened, QStringList{session.home.filePath(QStringLiteral("Help.pdf"))});

        answerNextMessage(&message);
        child<QAction>(&main, "N43")->trigger();
        QCOMPARE(message, QStringLiteral("حدث مشكلة"));
        // The program path is followed by the home folder as its working directory.
        QCOMPARE(started, (QStringList{session.home.filePath(QStringLiteral("BarCode")), session.home.dir()}));

        // Found: nothing to say. The program may be named in Options.ini.
        works = true;
        message.clear();
        started.clear();
        session.options.write({{QStringLiteral("Programs/BarCode"), QStringLiteral("/opt/labels/designer")}});
        child<QAction>(&main, "N43")->trigger();
        child<QAction>(&main, "N63")->trigger();
        QCOMPARE(started.value(0), QStringLiteral("/opt/labels/designer"));
        // An empty message shows that neither launch opened a box, and no modal is left open.
        QVERIFY(message.isEmpty());
        QVERIFY(!QApplication::activeModalWidget());
    }
};

QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
