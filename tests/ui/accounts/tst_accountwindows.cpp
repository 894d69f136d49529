// The payment, statement and credit-bills windows offscreen: choosing an account,
// paying, correcting and deleting from the grid, the balloon hints, the statement's
// boxes and messages, and the credit bills opening the payment window through the gate.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTabWidget>

#include "../../accounts/AccountFixture.h"
#include "../catalogue/Controls.h"
#include "accounts/PaymentStore.h"
#include "support/Modal.h"
#include "support/TestShop.h"
#include "ui/accounts/TAcountPrint_Form.h"
#include "ui/accounts/TLaterBill_Form.h"
#include "ui/accounts/TPayForm.h"
#include "ui/core/WindowGate.h"
#include "ui/core/WindowModes.h"
#include "ui/widgets/EditGrid.h"
#include "ui/widgets/LookupField.h"

using namespace tavrix;
using namespace tavrix::ui;
using test::child;
using test::click;

namespace {

// Answers the next modal window: the button of the given object name, or closes it;
// returns its text (the message box's label) through `seen`.
void answerNext(const char* button, QString* seen = nullptr) {
    // Registers a one-shot handler for the next modal window, so each call must come before the
    // action that opens that window; otherwise the modal would block the test.
    test::onNextModal([=](QWidget* w) {
        // Label texts are appended, not replaced, so a caller that reuses `seen` clears it first,
        // as correctAndDelete and statementWindow do before their second checks.
        if (seen)
            for (QLabel* l : w->findChildren<QLabel*>())
                if (!l->text().isEmpty()) *seen += l->text();
        if (auto* b = w->findChild<QPushButton*>(QString::fromLatin1(button)))
            b->click();
        else if (auto* d = qobject_cast<QDialog*>(w))
            d->accept();
    });
}

}  // namespace

// Each slot builds its window against the shared shop session, and init reseeds the tables, so the
// figures each test expects start from the same customer with payments of 50 and 20.
class TestAccountWindows : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestShop> m_shop;
    // Borrowed from m_shop; both pointers go stale once cleanupTestCase resets the shop.
    Session* m_session = nullptr;
    Database* m_db = nullptr;
    Guid m_customer, m_supplier;

private Q_SLOTS:
    // Right-to-left layout is set before any window is built, so every form is laid out as the
    // shop runs it.
    void initTestCase() {
        TAVRIX_REQUIRE_ENGINE();
        QApplication::setLayoutDirection(Qt::RightToLeft);
        m_shop = std::make_unique<test::TestShop>();
        m_session = &m_shop->session();
        m_db = m_session->db.get();
    }
    void cleanupTestCase() { m_shop.reset(); }
    // Runs before every test slot: the tables are emptied first, then account 12 is added under
    // two kinds. The sale document and the two payments belong to the customer only, so its paid
    // figure starts at 50 + 20 = 70.
    void init() {
        test::emptyTables(*m_db, {"Customer00", "Au00", "pu00", "PayT00", "Currency00"});
        m_customer = test::addAccount(*m_db, 1, 100, QStringLiteral("زبون أول"), 12);
        m_supplier = test::addAccount(*m_db, 0, 0, QStringLiteral("مورد أول"), 12);
        const Guid sale = test::addDocument(*m_db, 1, m_customer, 1, 5, 0, 1, QDate(2026, 3, 1), 3);
        test::addLine(*m_db, sale, 2, 60, 10);
        test::addPayment(*m_db, m_customer, 50, 1, QDate(2026, 3, 2));
        test::addPayment(*m_db, m_customer, 20, 1, QDate(2026, 3, 3));
    }

    // "12" finds account 12 of the chosen kind; its payments fill the grid and the three
    // figures show 202.6, 70 and 132.6. A change of kind clears window and grid.
    void payFormShowsTheAccount() {
        auto w =
            test::shown(std::make_unique<TPayForm>(*m_session, WindowModes::forCommand(u"N38")));
        // Index 1 is the kind under which account 12 is the customer; gridGrows shows index 0
        // holds the supplier.
        child<QComboBox>(w.get(), "Comp")->setCurrentIndex(1);
        auto* name = child<LookupField>(w.get(), "PName");
        name->setText(QStringLiteral("12"));
        test::enter(w.get(), "PName");
        QCOMPARE(name->text(), QStringLiteral("زبون أول"));
        QCOMPARE(child<QLineEdit>(w.get(), "PGuid")->text(), m_customer.text());
        // Remaining = total − paid: 202.6 − 70 = 132.6.
        QCOMPARE(child<QLabel>(w.get(), "LAmount")->text(), QStringLiteral("202.6"));
        QCOMPARE(child<QLabel>(w.get(), "LamountPay")->text(), QStringLiteral("70"));
        QCOMPARE(child<QLabel>(w.get(), "LAmountStay")->text(), QStringLiteral("132.6"));
        auto* grid = child<EditGrid>(w.get(), "STRG");
        // Row 0 holds the 50 payment and row 1 the one dated the 3rd, so rows follow the seeded
        // payments in order.
        QCOMPARE(grid->gridModel()->text(0, TPayForm::kAmount), QStringLiteral("50"));
        QCOMPARE(grid->gridModel()->text(1, TPayForm::kDate), QStringLiteral("2026-03-03"));
        QVERIFY(grid->isColumnHidden(TPayForm::kGuid));
        // With only two payments the grid still has kRows rows, the rest left empty.
        QCOMPARE(grid->gridModel()->rowCount(), TPayForm::kRows);

        // Switching kind back clears the name, the grid cells and the figures, which drop to 0.
        child<QComboBox>(w.get(), "Comp")->setCurrentIndex(0);
        QVERIFY(name->text().isEmpty());
        QVERIFY(grid->gridModel()->text(0, TPayForm::kAmount).isEmpty());
        QCOMPARE(child<QLabel>(w.get(), "LAmount")->text(), QStringLiteral("0"));
    }

    // The notes start with the reference currency's rate unless the shop keeps them
    // empty ([Accounts] PaymentNotesRate=0).
    void notesRate_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("notes");
        QTest::newRow("default") << QString() << QStringLiteral("1500");
        QTest::newRow("kept empty") << QStringLiteral("0") << QString();
    }
    void notesRate() {
        QFETCH(QString, setting);
        QFETCH(QString, notes);
        // A currency row with rate 1500 is inserted; the default case expects the notes to start
        // with that rate.
        m_db->exec(QStringLiteral(
            "INSERT INTO Currency00(num, curname, BalLEB) VALUES(1, 'دولار', 1500)"));
        // The option is written before the window is built, since the notes are checked straight
        // after construction.
        m_session->options.write({{QStringLiteral("Accounts/PaymentNotesRate"), setting}});
        auto w =
            test::shown(std::make_unique<TPayForm>(*m_session, WindowModes::forCommand(u"N38")));
        QCOMPARE(child<QLineEdit>(w.get(), "TNotes")->text(), notes);
        // Restores the default so later tests see notes filled again.
        m_session->options.write({{QStringLiteral("Accounts/PaymentNotesRate"), QString()}});
    }

    // Paying: the hints without account or amount; a payment is recorded with the
    // account's kind and the figures follow.
    void pay() {
        auto w =
            test::shown(std::make_unique<TPayForm>(*m_session, WindowModes::forCommand(u"N38")));
        // Paying with no account sets a hint property on the name field rather than opening a
        // message.
        click(w.get(), "TeButton1");
        QCOMPARE(child<QWidget>(w.get(), "PName")->property("hint").toString(),
                 payment_messages::accountMissing());
        child<QComboBox>(w.get(), "Comp")->setCurrentIndex(1);
        w->chooseAccount(QStringLiteral("زبون أول"), m_customer);
        click(w.get(), "TeButton1");
        QCOMPARE(child<QWidget>(w.get(), "Amount")->property("hint").toString(),
                 payment_messages::amountMissing());
        // The typed 'x' is dropped by the field's input filter, leaving 30.5.
        QTest::keyClicks(child<QLineEdit>(w.get(), "Amount"), QStringLiteral("3x0.5"));
        QCOMPARE(child<QLineEdit>(w.get(), "Amount")->text(),
                 QStringLiteral("30.5"));  // digits and "." only
        // The notice is answered ahead of the click, because the click opens it modally.
        answerNext("");                    // the done notice
        click(w.get(), "TeButton1");
        QCOMPARE(PaymentStore(*m_db).list(m_customer).size(), 3);
        // 132.6 − 30.5 = 102.1.
        QCOMPARE(child<QLabel>(w.get(), "LAmountStay")->text(), QStringLiteral("102.1"));
        // The new payment lands in row 2, after the two seeded ones.
        QCOMPARE(child<EditGrid>(w.get(), "STRG")->gridModel()->text(2, TPayForm::kAmount),
                 QStringLiteral("30.5"));
    }

    // Correcting: an emptied cell saves 0; a bad cell refuses everything; deleting asks.
    void correctAndDelete() {
        auto w =
            test::shown(std::make_unique<TPayForm>(*m_session, WindowModes::forCommand(u"N38")));
        child<QComboBox>(w.get(), "Comp")->setCurrentIndex(1);
        w->chooseAccount(QStringLiteral("زبون أول"), m_customer);
        GridModel* model = child<EditGrid>(w.get(), "STRG")->gridModel();
        // Row 0 is emptied, which saves as 0; row 1 gets an unreadable amount.
        model->setText(0, TPayForm::kAmount, QString());
        model->setText(1, TPayForm::kAmount, QStringLiteral("2x"));
        QString seen;
        // The error box is answered with OK, and its text is kept to check that it names the
        // second row.
        answerNext("OK", &seen);
        click(w.get(), "TeButton3");
        QVERIFY2(seen.contains(QStringLiteral("السطر 2")), qPrintable(seen));
        // Nothing was written: with one bad cell, even the valid emptied row stays at 50.
        QCOMPARE(PaymentStore(*m_db).list(m_customer)[0].amount, 50.0);
        model->setText(1, TPayForm::kAmount, QStringLiteral("25"));
        answerNext("");
        click(w.get(), "TeButton3");
        // After row 1 is corrected the save goes through: 0 for the emptied row, 25 for the
        // corrected one.
        QCOMPARE(PaymentStore(*m_db).list(m_customer)[0].amount, 0.0);
        QCOMPARE(PaymentStore(*m_db).list(m_customer)[1].amount, 25.0);
        // Paid = 0 + 25 = 25.
        QCOMPARE(child<QLabel>(w.get(), "LamountPay")->text(), QStringLiteral("25"));

        seen.clear();
        // Answering No must leave both payments stored.
        answerNext("No", &seen);
        w->deletePayment(0);
        QCOMPARE(seen, payment_messages::confirmDelete());
        QCOMPARE(PaymentStore(*m_db).list(m_customer).size(), 2);
        answerNext("Yes");
        w->deletePayment(0);
        QCOMPARE(PaymentStore(*m_db).list(m_customer).size(), 1);
        // After the delete the grid refills, and the 25 payment moves up to row 0.
        QCOMPARE(model->text(0, TPayForm::kAmount), QStringLiteral("25"));
    }

    // More payments than the grid's rows: it grows to hold them all.
    void gridGrows() {
        // Adds kRows + 5 supplier payments of 1 each, so the paid figure equals their count.
        for (int i = 0; i < TPayForm::kRows + 5; ++i) test::addPayment(*m_db, m_supplier, 1, 0);
        WindowModes modes = WindowModes::forCommand(u"N38");
        // Presetting the call mode and account opens the window already on the supplier, with the
        // kind combo at index 0.
        modes.paymentCallMode = 0;
        modes.paymentAccount = m_supplier;
        modes.paymentAccountName = QStringLiteral("مورد أول");
        auto w = test::shown(std::make_unique<TPayForm>(*m_session, modes));
        QCOMPARE(child<QComboBox>(w.get(), "Comp")->currentIndex(), 0);
        QCOMPARE(child<LookupField>(w.get(), "PName")->text(), QStringLiteral("مورد أول"));
        GridModel* model = child<EditGrid>(w.get(), "STRG")->gridModel();
        // The row count is strictly greater than the payment count, so at least one empty row
        // stays after the last payment.
        QVERIFY(model->rowCount() > TPayForm::kRows + 5);
        // Index kRows + 4 is the last payment; a filled guid there shows every payment was loaded.
        QVERIFY(!model->text(TPayForm::kRows + 4, TPayForm::kGuid).isEmpty());
        QCOMPARE(child<QLabel>(w.get(), "LamountPay")->text(),
                 QString::number(TPayForm::kRows + 5));
    }

    // The statement window: no account, the message; print disabled without cash and
    // credit; no invoice of the kind, a short message; otherwise the report.
    void statementWindow() {
        auto w = test::shown(
            std::make_unique<TAcountPrint_Form>(*m_session, WindowModes::forCommand(u"N31")));
        QVERIFY(child<QCheckBox>(w.get(), "CHBayed")->isChecked());
        QString seen;
        answerNext("OK", &seen);
        // With no account, no report is built and the missing-account message is shown.
        QVERIFY(!w->statementReport());
        QCOMPARE(seen, payment_messages::accountMissing());

        child<QComboBox>(w.get(), "Comp")->setCurrentIndex(1);
        auto* name = child<LookupField>(w.get(), "PName");
        name->setText(QStringLiteral("12"));
        test::enter(w.get(), "PName");
        // This window shows the account as "number - name", unlike the payment window.
        QCOMPARE(name->text(), QStringLiteral("12 - زبون أول"));
        child<QCheckBox>(w.get(), "CHCach")->setChecked(false);
        child<QCheckBox>(w.get(), "CHLater")->setChecked(false);
        // With both kinds unticked, print is disabled.
        QVERIFY(!child<QPushButton>(w.get(), "TeButton1")->isEnabled());
        child<QCheckBox>(w.get(), "CHCach")->setChecked(true);
        QVERIFY(child<QPushButton>(w.get(), "TeButton1")->isEnabled());
        seen.clear();
        answerNext("OK", &seen);
        // With only cash ticked, no invoice is found, so the short message appears and no report
        // is built.
        QVERIFY(!w->statementReport());
        QCOMPARE(seen, statement_messages::noInvoices());

        child<QCheckBox>(w.get(), "CHLater")->setChecked(true);
        // Ticking credit brings in the customer's seeded sale.
        const std::optional<print::Report> report = w->statementReport();
        QVERIFY(report);
        QCOMPARE(report->groups.size(), 2);  // the invoices and the payments
        QCOMPARE(report->groups[0].rows.size(), 1);
        // The invoice row's last value matches the total shown as LAmount in the payment window.
        QCOMPARE(report->groups[0].rows[0].values.last().toDouble(), 202.6);
    }

    // The credit bills list the accounts that owe or are owed; "تسديد دفعات" opens the
    // payment window through the gate with that row's account, and the lists refill.
    void creditBills() {
        // A further account number 13, with no documents or payments; the check that the customer
        // list's second row is empty shows it is not listed.
        test::addAccount(*m_db, 1, 0, QStringLiteral("صفر"), 13);
        QWidget main;
        CommandTable table = defaultCommands();
        WindowModes seenModes;
        // The N38 opener is replaced: rather than opening a window, it records the modes it got
        // and books a payment of 32.6 for that account.
        table.setOpener(u"N38", [&](const CommandContext& c) {
            seenModes = c.modes;
            test::addPayment(*m_db, c.modes.paymentAccount, 32.6, 1);
        });
        // All permissions are granted so the gate lets the command through.
        m_session->user->permissions = Permissions::all();
        new WindowGate(*m_session, table, &main);
        auto w =
            std::make_unique<TLaterBill_Form>(*m_session, WindowModes::forCommand(u"N32"), &main);
        // The form is a child of main, so it needs the Window flag to show as its own window.
        w->setWindowFlag(Qt::Window);
        w->show();
        QCOMPARE(child<QTabWidget>(w.get(), "STRBayed")->currentIndex(), 0);
        const GridModel* customers = w->grid(AccountKind::Customer)->gridModel();
        QCOMPARE(customers->text(0, TLaterBill_Form::kName), QStringLiteral("زبون أول"));
        QCOMPARE(customers->text(0, TLaterBill_Form::kBalance), QStringLiteral("132.6"));
        QVERIFY(customers->text(1, TLaterBill_Form::kName).isEmpty());
        QVERIFY(
            w->grid(AccountKind::Supplier)->gridModel()->text(0, TLaterBill_Form::kName).isEmpty());
        QCOMPARE(
            w->grid(AccountKind::Customer)->gridModel()->headerData(1, Qt::Horizontal).toString(),
            QStringLiteral("اسم الزبون"));

        // Paying for row 0 goes through the gate with call mode 1 and that row's account and name.
        w->payFor(AccountKind::Customer, 0);
        QCOMPARE(seenModes.paymentCallMode, 1);
        QCOMPARE(seenModes.paymentAccount, m_customer);
        QCOMPARE(seenModes.paymentAccountName, QStringLiteral("زبون أول"));
        // The same model object now reads 132.6 − 32.6 = 100, so the lists were refilled after the
        // opener returned.
        QCOMPARE(customers->text(0, TLaterBill_Form::kBalance), QStringLiteral("100"));
    }
};

// Creates the QApplication and runs the slots, with init before each test.
QTEST_MAIN(TestAccountWindows)
#include "tst_accountwindows.moc"
