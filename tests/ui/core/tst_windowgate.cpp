/*
 * Tests WindowGate, which runs commands by item name and returns whether the command ran. It
 * refuses with a message when nobody is signed in or the user lacks the command's flag. It asks
 * first for some commands, dims the main window while the command's opener runs, and reports a
 * UserError thrown by an opener. WindowModes::forCommand supplies the mode values each opener
 * receives in its CommandContext. init gives every test a fresh session with no user, a shown main
 * widget, and a gate whose openers only record their item and the main window's opacity.
 */
#include "core/Session.h"
#include "core/UserError.h"
#include "support/Modal.h"
#include "ui/core/WindowGate.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

using namespace tavrix;
using namespace tavrix::ui;
using test::onNextModal;

namespace {

// Builds a user that holds only the listed flags.
User userWith(std::initializer_list<Permission> flags) {
    User u;
    u.guid = Guid::reserved(42);
    u.username = QStringLiteral("clerk");
    for (Permission p : flags) u.permissions.set(p);
    return u;
}

// Reads the next message box and answers it with `button`.
void answerNextMessage(QString* text, const char* button = "OK") {
    onNextModal([=](QWidget* box) {
        *text = box->findChild<QLabel*>(QStringLiteral("Message"))->text();
        box->findChild<QPushButton*>(QString::fromLatin1(button))->click();
    });
}

}  // namespace

class TestWindowGate : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<QWidget> m_main;
    WindowGate* m_gate = nullptr;
    QStringList m_opened;  // the commands whose openers ran
    // Reset to 0 in init, so it keeps 0 unless an opener runs.
    double m_opacityInside = 0;

    // A window opener that records its command and the main window's opacity.
    Opener recorder(const QString& item) {
        // Captures item by value, since the QString argument does not outlive recorder().
        return [this, item](const CommandContext&) {
            m_opened << item;
            m_opacityInside = m_main->windowOpacity();
        };
    }

private Q_SLOTS:
    void init() {
        m_session = std::make_unique<Session>(ProgramHome(m_dir.path()));
        m_main = std::make_unique<QWidget>();
        // all is kept as a separate copy, so its commands can be iterated while openers are
        // replaced in table.
        CommandTable table = defaultCommands();
        const CommandTable all = defaultCommands();
        for (const Command& c : all.commands()) table.setOpener(c.item, recorder(c.item));
        // An empty opener leaves N13 allowed but with nothing to run, as
        // aCommandWithoutAWindowDoesNothing checks.
        table.setOpener(u"N13", {});  // a window not built yet
        m_gate = new WindowGate(*m_session, std::move(table), m_main.get());
        m_main->show();
        m_opened.clear();
        m_opacityInside = 0;
    }
    void cleanup() {
        m_main.reset();
        m_session.reset();
    }

    // side is 0 for purchase and 1 for sale. check is the default check value, which is false for
    // opening stock and for orders.
    void modeValues_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("side");
        QTest::addColumn<bool>("opening");
        QTest::addColumn<int>("returnKind");
        QTest::addColumn<bool>("check");
        using R = ReturnKind;
        QTest::newRow("purchase") << "N13" << 0 << false << int(R::None) << true;
        QTest::newRow("sale") << "N14" << 1 << false << int(R::None) << true;
        // A return takes the side opposite its original: a purchase return has side 1 and a sales
        // return has side 0.
        QTest::newRow("purchase return") << "N29" << 1 << false << int(R::PurchaseReturn) << true;
        QTest::newRow("sales return") << "N30" << 0 << false << int(R::SalesReturn) << true;
        QTest::newRow("opening stock") << "N37" << 0 << true << int(R::None) << false;
        QTest::newRow("purchase order") << "N50" << 0 << false << int(R::None) << false;
        QTest::newRow("sales order") << "N51" << 1 << false << int(R::None) << false;
    }
    void modeValues() {
        QFETCH(QString, item);
        QFETCH(int, side);
        QFETCH(bool, opening);
        QFETCH(int, returnKind);
        QFETCH(bool, check);
        const WindowModes m = WindowModes::forCommand(item);
        QCOMPARE(int(m.side), side);
        QCOMPARE(m.openingStock, opening);
        QCOMPARE(int(m.returnKind), returnKind);
        QCOMPARE(m.defaultCheck, check);
    }

    void otherModeValues() {
        QCOMPARE(WindowModes::forCommand(u"N7").counterparty, CounterpartyKind::Supplier);
        QCOMPARE(WindowModes::forCommand(u"N39").counterparty, CounterpartyKind::Customer);
        QCOMPARE(WindowModes::forCommand(u"N18").reportMode, 0);
        QCOMPARE(WindowModes::forCommand(u"N17").reportMode, 1);
        // N66 opens with no card list, does not load a first card, and hides card navigation.
        const WindowModes card = WindowModes::forCommand(u"N66");
        QVERIFY(card.cards.isEmpty());
        QVERIFY(!card.loadFirstCard);
        QVERIFY(card.hideCardNavigation);
    }

    // The opener receives the values of its command.
    void modesReachTheWindow() {
        m_session->user = userWith({Permission::PurchaseReturn});
        WindowModes seen;
        // The opener is replaced after init, through the table the gate exposes.
        m_gate->table().setOpener(u"N29", [&](const CommandContext& c) { seen = c.modes; });
        QVERIFY(m_gate->run(u"N29"));
        QCOMPARE(seen.returnKind, ReturnKind::PurchaseReturn);
        QCOMPARE(seen.side, DocumentSide::Sale);
    }

    void refusedWithoutItsFlag() {
        m_session->user = userWith({Permission::SalesInvoice});
        QString message;
        answerNextMessage(&message);
        // A refusal shows the message, runs no opener, and leaves opacity at 1.0.
        QVERIFY(!m_gate->run(u"N40"));
        QCOMPARE(message, QStringLiteral("ليس لديك صلاحية لتنفيذ هذا الأمر"));
        QVERIFY(m_opened.isEmpty());
        QCOMPARE(m_main->windowOpacity(), 1.0);

        // The same user can still run the command that its one flag guards.
        QVERIFY(m_gate->run(u"N14"));
        QCOMPARE(m_opened, QStringList{QStringLiteral("N14")});
    }

    // Nobody signed in: only sign-in, exit, about and help run.
    void nobodySignedIn() {
        // These four commands are allowed with nobody signed in.
        for (const char* item : {"N41", "N3", "N27", "N63"})
            QVERIFY2(m_gate->allowed(QString::fromLatin1(item)), item);
        QString message;
        answerNextMessage(&message);
        QVERIFY(!m_gate->run(u"N89"));  // never guarded by a flag, but someone must sign in
        QCOMPARE(message, QStringLiteral("سجل الدخول أولاً"));
        QVERIFY(m_opened.isEmpty());
    }

    // A user whose every flag is 0 still runs the commands no flag guards.
    void noFlagsRunsTheUnguardedCommands() {
        m_session->user = userWith({});
        // Both commands run and are recorded in the order they were called.
        QVERIFY(m_gate->run(u"N89"));
        QVERIFY(m_gate->run(u"N41"));
        QVERIFY(!m_gate->allowed(u"N7"));
        QCOMPARE(m_opened, (QStringList{QStringLiteral("N89"), QStringLiteral("N41")}));
    }

    void dimsWhileTheWindowIsOpen() {
        m_session->user = userWith({Permission::UserPermissions, Permission::Alerts});
        QVERIFY(m_gate->run(u"N40"));
        // The opener saw kDimmed, and once run() returns the opacity is back at 1.0.
        QCOMPARE(m_opacityInside, WindowGate::kDimmed);
        QCOMPARE(m_main->windowOpacity(), 1.0);
        // The alert box toggle and the material tree do not dim.
        QVERIFY(m_gate->run(u"N25"));
        QCOMPARE(m_opacityInside, 1.0);
    }

    // A window opened from another window leaves the main window dimmed when it
    // closes; the first window then brings it back.
    void nestedWindowsKeepTheDim() {
        m_session->user = userWith({Permission::SalesInvoice, Permission::DepotCard});
        double afterInner = 0;
        m_gate->table().setOpener(u"N14", [&](const CommandContext& c) {
            // The inner dialog takes its parent from the context, and runCommand sends N10 through
            // the gate from that dialog.
            QDialog invoice(c.parent);
            runCommand(&invoice, u"N10");
            afterInner = m_main->windowOpacity();
        });
        QVERIFY(m_gate->run(u"N14"));
        // Only N10 is recorded, because N14's recording opener was replaced above.
        QCOMPARE(m_opened, QStringList{QStringLiteral("N10")});
        QCOMPARE(afterInner, WindowGate::kDimmed);
        QCOMPARE(m_main->windowOpacity(), 1.0);
    }

    // Buttons inside other windows go through the same gate; the counterparty-card
    // buttons need both card flags.
    void routesFromOtherWindows_data() {
        QTest::addColumn<bool>("supplier");
        QTest::addColumn<bool>("customer");
        QTest::newRow("supplier card only") << true << false;
        QTest::newRow("customer card only") << false << true;
        QTest::newRow("both") << true << true;
    }
    void routesFromOtherWindows() {
        QFETCH(bool, supplier);
        QFETCH(bool, customer);
        User u = userWith({});
        // set with a bool turns each card flag on or off according to the data row.
        u.permissions.set(Permission::SupplierCard, supplier);
        u.permissions.set(Permission::CustomerCard, customer);
        m_session->user = u;
        QDialog invoice(m_main.get());
        const bool both = supplier && customer;
        QCOMPARE(u.permissions.counterpartyCards(), both);
        QCOMPARE(commandAllowed(&invoice, u"CounterpartyCard"), both);
        QString message;
        // The message handler is armed only when a refusal is expected, since an allowed run shows
        // no box.
        if (!both) answerNextMessage(&message);
        QCOMPARE(runCommand(&invoice, u"CounterpartyCard"), both);
        // The opener runs once when both flags are held, and otherwise never.
        QCOMPARE(m_opened.size(), both ? 1 : 0);
        if (!both) QVERIFY(!message.isEmpty());
    }

    void aCommandWithoutAWindowDoesNothing() {
        m_session->user = userWith({Permission::PurchaseInvoice});
        QVERIFY(m_gate->allowed(u"N13"));
        QVERIFY(!m_gate->run(u"N13"));  // no message box either: the test would hang
        // An unknown item is also refused and records nothing.
        QVERIFY(!m_gate->run(u"NoSuchItem"));
        QVERIFY(m_opened.isEmpty());
    }

    void balanceRolloverAsksFirst_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("opens");
        QTest::newRow("OK") << "OK" << true;
        QTest::newRow("No") << "No" << false;
    }
    void balanceRolloverAsksFirst() {
        QFETCH(QString, answer);
        QFETCH(bool, opens);
        m_session->user = userWith({Permission::BalanceRollover});
        QString question;
        // The data row picks the button, and only OK lets the opener run.
        answerNextMessage(&question, answer == u"OK" ? "OK" : "No");
        QCOMPARE(m_gate->run(u"N15"), opens);
        QCOMPARE(question, QStringLiteral("هل تريد بالفعل تدوير الارصدة؟"));
        QCOMPARE(m_opened.size(), opens ? 1 : 0);
        // When the command opens, its opener still runs dimmed after the question has been
        // answered.
        if (opens) QCOMPARE(m_opacityInside, WindowGate::kDimmed);
    }

    // A window that refuses to open tells the user and leaves nothing dimmed.
    void aFailingWindowIsReported() {
        m_session->user = userWith({Permission::Currency});
        m_gate->table().setOpener(u"N11", [](const CommandContext&) {
            // The opener throws instead of opening a window.
            throw UserError(QStringLiteral("لا توجد عملات"));
        });
        QString message;
        answerNextMessage(&message);
        // run() still returns true because the command was allowed and its opener was called. The
        // error text reaches a message box, and the opacity is restored.
        QVERIFY(m_gate->run(u"N11"));
        QCOMPARE(message, QStringLiteral("لا توجد عملات"));
        QCOMPARE(m_main->windowOpacity(), 1.0);
    }
};

QTEST_MAIN(TestWindowGate)
#include "tst_windowgate.moc"
