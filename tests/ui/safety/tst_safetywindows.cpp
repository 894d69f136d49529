// The data safety windows offscreen: the repair window's four buttons and the backup
// and restore commands with their progress and their done message.
#include "support/Modal.h"
#include "support/TestShop.h"
#include "trading/InvoiceFixture.h"
#include "trading/InvoiceStore.h"
#include "ui/safety/BackupCommands.h"
#include "ui/safety/TFixForm.h"
#include "ui/safety/TTadoer_Form.h"

#include <QProgressBar>

#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace tavrix;
using namespace tavrix::ui;
using namespace tavrix::test;

// Each test builds its own TestShop, so each gets its own database and home folder. Every modal
// dialog a command opens is answered by a handler registered before the call that opens it,
// because the dialog runs inside that call.
class TestSafetyWindows : public QObject {
    Q_OBJECT

    static void click(QWidget* w, const char* name) {
        // Finds the button by its object name and clicks it with the left mouse button; the name
        // is also the failure text if no such button exists.
        auto* b = w->findChild<QPushButton*>(QLatin1String(name));
        QVERIFY2(b, name);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Answers the done message of a backup or restore, remembering its text.
    static void answerDone(QString* text) {
        // Registered before backupTo or restoreFrom runs, since the done message opens modally
        // inside that call. The handler copies the text, requires the question icon and accepts
        // the box so the call can return.
        onModalNamed(QStringLiteral("SafetyDone"), [text](QWidget* w) {
            auto* box = static_cast<QMessageBox*>(w);
            *text = box->text();
            QCOMPARE(box->icon(), QMessageBox::Question);
            box->accept();
        });
    }

private Q_SLOTS:
    void initTestCase() { TAVRIX_REQUIRE_ENGINE(); }

    void repairWindowShowsWhatItChanged() {
        TestShop shop;
        Session& s = shop.session();
        Database& db = *s.db;
        const TestMaterial m = addMaterial(db, QStringLiteral("1"));
        const Guid depot = addDepot(db, 1);
        const Guid supplier = addCounterparty(db, 0, 1, QStringLiteral("مورد"));
        InvoiceStore(db).save(draft(DocumentKind::PurchaseInvoice, supplier, depot, {line(m, 2, 3, 10)}), s.userGuid());
        // Overwrites every stored stock balance with 1 so it no longer agrees with the purchase
        // just saved; the checks below depend on this one mismatch.
        db.exec(QStringLiteral("UPDATE MaterialAmounts00 SET amount = 1"));

        TFixForm w(s);
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("صيانة"));
        // The order of clicks matters: the check runs before the stock rebuild to see the one
        // error, and again after it to find five checks reporting sound.
        click(&w, "ButtonCheck");
        QVERIFY2(w.resultText().contains(QStringLiteral("stock-balances: 1 خطأ")), qPrintable(w.resultText()));
        click(&w, "ButtonStock");
        QVERIFY2(w.resultText().startsWith(QStringLiteral("عدد ارصدة المخزون التي تغيرت: 1")), qPrintable(w.resultText()));
        // The rebuild lists each changed balance with its new and old value and writes back 18,
        // the amount the saved invoice yields.
        QVERIFY(w.resultText().contains(QStringLiteral(": 18 ← 1")));
        QCOMPARE(balance(db, m.guid, depot), 18.0);
        click(&w, "ButtonCheck");
        QCOMPARE(w.resultText().count(QStringLiteral("سليم")), 5);
        // Button9 reports that no document numbers changed here, and Button3 the database
        // structure version; only the start of each text is compared.
        click(&w, "Button9");
        QVERIFY(w.resultText().startsWith(QStringLiteral("عدد المستندات التي تغير رقمها: 0")));
        click(&w, "Button3");
        QVERIFY(w.resultText().startsWith(QStringLiteral("اصدار بنية قاعدة البيانات:")));
    }

    void backupAndRestoreFromTheMenu() {
        TestShop shop;
        Session& s = shop.session();
        Database& db = *s.db;
        addMaterial(db, QStringLiteral("1"));
        const QString file = shop.home().filePath(QStringLiteral("copy"));
        QString said;
        // With no parent window, backupTo returns true on success, and the handler leaves the done
        // message's text in said.
        answerDone(&said);
        QVERIFY(backupTo(s, nullptr, file));
        QCOMPARE(said, QStringLiteral("تم النسخ بنجاح"));

        // A material added after the copy must be gone once the copy is restored, so the count
        // goes from 2 back to 1.
        addMaterial(db, QStringLiteral("2"));
        QCOMPARE(count(db, QStringLiteral("mat00")), 2);
        answerDone(&said);
        QVERIFY(restoreFrom(s, nullptr, file));
        QCOMPARE(said, QStringLiteral("تم الاسترداد بنجاح"));
        QCOMPARE(count(*s.db, QStringLiteral("mat00")), 1);

        // A file that is no backup: the message box says so and nothing changes.
        QString refused;
        // The options file is not a backup: restoreFrom returns false, this handler reads the
        // box's Message label and rejects it, and the material count stays 1.
        onModalNamed(QStringLiteral("MessageBox"), [&](QWidget* w) {
            if (auto* text = w->findChild<QLabel*>(QStringLiteral("Message"))) refused = text->text();
            static_cast<QDialog*>(w)->reject();
        });
        QVERIFY(!restoreFrom(s, nullptr, shop.home().optionsPath()));
        QCOMPARE(refused, QStringLiteral("الملف ليس نسخة احتياطية من هذا البرنامج"));
        QCOMPARE(count(*s.db, QStringLiteral("mat00")), 1);
    }

    void rolloverWindowHoldsWhileRunning() {
        TestShop shop;
        Session& s = shop.session();
        const TestMaterial m = addMaterial(*s.db, QStringLiteral("1"));
        const Guid depot = addDepot(*s.db, 1);
        const Guid supplier = addCounterparty(*s.db, 0, 1, QStringLiteral("مورد"));
        InvoiceStore(*s.db).save(draft(DocumentKind::PurchaseInvoice, supplier, depot, {line(m, 1, 4, 10)}), s.userGuid());

        TTadoer_Form w(s);
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("تدوير الارصدة"));
        // showRunning(75) puts the window in its running state: both buttons are disabled, and
        // neither close() nor reject() hides it.
        w.showRunning(75);
        QVERIFY(!w.findChild<QPushButton*>(QStringLiteral("TeButton1"))->isEnabled());
        QVERIFY(!w.findChild<QPushButton*>(QStringLiteral("TeButton2"))->isEnabled());
        w.close();
        QVERIFY(w.isVisible());
        w.reject();
        QVERIFY(w.isVisible());

        TTadoer_Form idle(s);
        idle.show();
        // On an idle window TeButton1 runs the rollover to the end within the click. Afterwards it
        // is no longer running, the bar reads 100, Au00 holds one document and the balance of 4 is
        // carried over.
        click(&idle, "TeButton1");
        QVERIFY(!idle.running());
        QCOMPARE(idle.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"))->value(), 100);
        QCOMPARE(count(*s.db, QStringLiteral("Au00")), 1);  // the opening stock alone
        QCOMPARE(balance(*s.db, m.guid, depot), 4.0);
        // TeButton2 closes the idle window.
        click(&idle, "TeButton2");
        QVERIFY(!idle.isVisible());
    }
};

QTEST_MAIN(TestSafetyWindows)
#include "tst_safetywindows.moc"
