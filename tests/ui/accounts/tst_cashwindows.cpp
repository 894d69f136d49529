// The cash-box, sundry and supplier-customer windows offscreen: the balance and the
// adjustment, the kinds and expenses grids with their lookups and saves, the
// supplier-customer window's lookup, link and messages.
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>

#include "../../accounts/AccountFixture.h"
#include "../catalogue/Controls.h"
#include "accounts/CashBox.h"
#include "accounts/SundryStore.h"
#include "core/Numbers.h"
#include "print/CashReports.h"
#include "support/Modal.h"
#include "support/TestShop.h"
#include "ui/accounts/TBoxForm.h"
#include "ui/accounts/TRep_Connect_Form.h"
#include "ui/accounts/TSundres_Form.h"
#include "ui/accounts/TSundres_Pay_Form.h"
#include "ui/accounts/TUpBox_Form.h"
#include "ui/core/WindowGate.h"
#include "ui/core/WindowModes.h"
#include "ui/widgets/EditGrid.h"
#include "ui/widgets/LookupField.h"

using namespace tavrix;
using namespace tavrix::ui;
using test::child;
using test::click;

namespace {

// Answers the next modal window with the button of the given object name (or closes
// it) and collects its labels' texts and its buttons' names.
void answerNext(const char* button, QString* seen = nullptr, QStringList* buttons = nullptr) {
    test::onNextModal([=](QWidget* w) {
        if (seen)
            for (QLabel* l : w->findChildren<QLabel*>())
                if (!l->text().isEmpty()) *seen += l->text();
        if (buttons)
            for (QPushButton* b : w->findChildren<QPushButton*>())
                if (b->isVisible()) *buttons << b->objectName();
        if (auto* b = w->findChild<QPushButton*>(QString::fromLatin1(button)))
            b->click();
        else if (auto* d = qobject_cast<QDialog*>(w))
            d->accept();
    });
}

}  // namespace

class TestCashWindows : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestShop> m_shop;
    Session* m_session = nullptr;
    Database* m_db = nullptr;

private Q_SLOTS:
    void initTestCase() {
        TAVRIX_REQUIRE_ENGINE();
        QApplication::setLayoutDirection(Qt::RightToLeft);
        m_shop = std::make_unique<test::TestShop>();
        m_session = &m_shop->session();
        m_db = m_session->db.get();
    }
    void cleanupTestCase() { m_shop.reset(); }
    void init() {
        test::emptyTables(*m_db, {"Customer00", "Au00", "pu00", "PayT00", "UpBox00", "Sundres00",
                                  "Sundres_Pay00", "Connect_Table"});
    }

    // The window shows the balance in LAmount; an empty amount asks "ادخل المبلغ" with
    // OK and No and writes nothing; a decrease is recorded and the balance follows.
    void adjustmentWindow() {
        const Guid customer = test::addAccount(*m_db, 1, 0);
        test::addLine(*m_db, test::addDocument(*m_db, 1, customer, 0, 0, 0, 1, QDate::currentDate()), 4, 50);
        auto w = test::shown(std::make_unique<TUpBox_Form>(*m_session, WindowModes::forCommand(u"N45")));
        QCOMPARE(child<QLabel>(w.get(), "LAmount")->text(), QStringLiteral("200"));
        QVERIFY(child<QRadioButton>(w.get(), "R1")->isChecked());
        QVERIFY(!child(w.get(), "Dec")->isEnabled());
        QCOMPARE(child(w.get(), "Inc")->text(), QStringLiteral("0"));
        child<QRadioButton>(w.get(), "R2")->setChecked(true);
        QVERIFY(child(w.get(), "Dec")->isEnabled());
        QVERIFY(!child(w.get(), "Inc")->isEnabled());
        child(w.get(), "Dec")->clear();
        QString seen;
        QStringList buttons;
        answerNext("OK", &seen, &buttons);
        QVERIFY(!w->save());
        QCOMPARE(seen, QStringLiteral("ادخل المبلغ"));
        buttons.sort();
        QCOMPARE(buttons, (QStringList{QStringLiteral("No"), QStringLiteral("OK")}));
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM UpBox00")).toInt(), 0);

        QTest::keyClicks(child(w.get(), "Dec"), QStringLiteral("7x5.5"));
        QCOMPARE(child(w.get(), "Dec")->text(), QStringLiteral("75.5"));
        child(w.get(), "Notes")->setText(QStringLiteral("مصروف"));
        answerNext("");  // the done notice
        QVERIFY(w->save());
        QCOMPARE(child<QLabel>(w.get(), "LAmount")->text(), QStringLiteral("124.5"));
        QVERIFY(child<QRadioButton>(w.get(), "R1")->isChecked());  // shown again
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT NowAmount FROM UpBox00")).toDouble(), 200.0);
    }

    // The box report of an empty period says no change was made.
    void boxWindow() {
        auto w = test::shown(std::make_unique<TBoxForm>(*m_session, WindowModes::forCommand(u"N33")));
        QCOMPARE(child<QDateEdit>(w.get(), "FromD")->date(), QDate::currentDate());
        const auto report = w->boxReport();
        QVERIFY(report);
        bool said = false;
        for (const print::Line& l : report->header)
            for (const print::Cell& c : l.cells)
                said = said || c.value.toString() == QStringLiteral("لم يتم اي تغيير على راس مال الصندوق");
        QVERIFY(said);
    }

    // Kinds: a name typed into an empty row is saved with the next number; saving again
    // adds nothing.
    void kindsWindow() {
        auto w = test::shown(std::make_unique<TSundres_Form>(*m_session, WindowModes::forCommand(u"N34")));
        EditGrid* grid = child<EditGrid>(w.get(), "STRGLab");
        QVERIFY(grid->isColumnHidden(TSundres_Form::kGuid));
        GridModel* model = grid->gridModel();
        QCOMPARE(model->text(2, TSundres_Form::kNumber), QStringLiteral("3"));
        model->setText(0, TSundres_Form::kName, QStringLiteral("كهرباء"));
        model->setText(1, TSundres_Form::kName, QStringLiteral("ماء"));
        answerNext("");
        QVERIFY(w->save());
        QCOMPARE(SundryStore(*m_db).kinds().size(), 2);
        QVERIFY(!model->text(1, TSundres_Form::kGuid).isEmpty());
        answerNext("");
        QVERIFY(w->save());
        QCOMPARE(SundryStore(*m_db).kinds().size(), 2);
    }

    // Expenses: Enter on a name with no kind empties a new row; one kind fills name and
    // key; on a saved row no match clears only name and kind, and picking a kind again
    // updates the same expense instead of adding a second one.
    void expensesWindow() {
        SundryStore(*m_db).saveKinds({{Guid(), 0, QStringLiteral("كهرباء")}, {Guid(), 0, QStringLiteral("ماء")}},
                                     test::cashier());
        const Guid power = SundryStore(*m_db).kinds()[0].guid;
        auto w = test::shown(
            std::make_unique<TSundres_Pay_Form>(*m_session, WindowModes::forCommand(u"N35")));
        GridModel* model = child<EditGrid>(w.get(), "STRGLab")->gridModel();
        QCOMPARE(model->rowCount(), TSundres_Pay_Form::kRows);
        model->setText(0, TSundres_Pay_Form::kName, QStringLiteral("غاز"));
        model->setText(0, TSundres_Pay_Form::kAmount, QStringLiteral("5"));
        w->lookUpKind(0);
        for (int c = TSundres_Pay_Form::kName; c <= TSundres_Pay_Form::kGuid; ++c)
            QVERIFY(model->text(0, c).isEmpty());
        QCOMPARE(model->text(0, TSundres_Pay_Form::kNumber), QStringLiteral("1"));
        model->setText(0, TSundres_Pay_Form::kName, QStringLiteral("كهر"));
        w->lookUpKind(0);
        QCOMPARE(model->text(0, TSundres_Pay_Form::kName), QStringLiteral("كهرباء"));
        QCOMPARE(model->text(0, TSundres_Pay_Form::kKind), power.text());
        model->setText(0, TSundres_Pay_Form::kAmount, QStringLiteral("40"));
        answerNext("");
        QVERIFY(w->save());
        QCOMPARE(SundryStore(*m_db).expenses().size(), 1);
        QCOMPARE(model->text(0, TSundres_Pay_Form::kDate), formatDate(QDate::currentDate()));

        const QString saved = model->text(0, TSundres_Pay_Form::kGuid);
        model->setText(0, TSundres_Pay_Form::kName, QStringLiteral("غاز"));
        w->lookUpKind(0);
        QVERIFY(model->text(0, TSundres_Pay_Form::kKind).isEmpty());
        QCOMPARE(model->text(0, TSundres_Pay_Form::kGuid), saved);
        QCOMPARE(model->text(0, TSundres_Pay_Form::kAmount), QStringLiteral("40"));
        QString seen;
        answerNext("OK", &seen);
        QVERIFY(!w->save());  // a saved row without a kind is refused, naming the row
        QVERIFY2(seen.contains(QStringLiteral("السطر 1")), qPrintable(seen));
        model->setText(0, TSundres_Pay_Form::kName, QStringLiteral("ما"));
        w->lookUpKind(0);
        answerNext("");
        QVERIFY(w->save());
        const QList<SundryExpense> after = SundryStore(*m_db).expenses();
        QCOMPARE(after.size(), 1);
        QCOMPARE(after[0].guid.text(), saved);
        QCOMPARE(after[0].kindName, QStringLiteral("ماء"));
        QCOMPARE(after[0].amount, 40.0);
    }

    // The small button of the expenses window opens the kinds window through the gate,
    // and only for a user holding the kinds flag.
    void kindsButtonGoesThroughTheGate() {
        for (bool allowed : {true, false}) {
            QWidget main;
            CommandTable table = defaultCommands();
            int opened = 0;
            table.setOpener(u"N34", [&](const CommandContext&) { ++opened; });
            Permissions flags = Permissions::all();
            flags.set(Permission::SundryKinds, allowed);
            m_session->user->permissions = flags;
            new WindowGate(*m_session, table, &main);
            auto w = std::make_unique<TSundres_Pay_Form>(*m_session, WindowModes::forCommand(u"N35"), &main);
            w->setWindowFlag(Qt::Window);
            w->show();
            auto* button = child<QToolButton>(w.get(), "tefxSpeedButton1");
            QCOMPARE(button->isEnabled(), allowed);
            if (allowed) {
                button->click();
                QCOMPARE(opened, 1);
            }
        }
        m_session->user->permissions = Permissions::all();
    }

    // The supplier lookup offers linked suppliers only: an unlinked name is not found
    // and says "لا يوجد حساب مشترك"; a linked one shows its customer. Print is
    // disabled while neither kind is ticked; without a supplier it asks for one.
    void connectWindow() {
        const Guid supplier = test::addAccount(*m_db, 0, 0, QStringLiteral("مورد مرتبط"), 12);
        test::addAccount(*m_db, 0, 0, QStringLiteral("مورد وحيد"), 13);
        const Guid customer = test::addAccount(*m_db, 1, 0, QStringLiteral("زبون مرتبط"), 40);
        m_db->exec(QStringLiteral("INSERT INTO Connect_Table(SupGuid, CoustGuid, num) VALUES(?, ?, 1)"),
                   {supplier, customer});
        auto w = test::shown(
            std::make_unique<TRep_Connect_Form>(*m_session, WindowModes::forCommand(u"N88")));
        QString seen;
        answerNext("OK", &seen);
        QVERIFY(!w->connectReport());
        QCOMPARE(seen, QStringLiteral("ادخل اسم العميل"));

        auto* name = child<LookupField>(w.get(), "PName");
        name->setText(QStringLiteral("مورد و"));
        seen.clear();
        answerNext("OK", &seen);
        name->runLookup();
        QTRY_COMPARE(seen, QStringLiteral("لا يوجد حساب مشترك"));
        QVERIFY(name->guid().isNone());

        name->setText(QStringLiteral("12"));
        name->runLookup();
        QCOMPARE(name->text(), QStringLiteral("12 - مورد مرتبط"));
        QCOMPARE(child(w.get(), "TCoust")->text(), QStringLiteral("زبون مرتبط"));
        QCOMPARE(child(w.get(), "CoustGuid")->text(), customer.text());

        child<QCheckBox>(w.get(), "CHCach")->setChecked(false);
        child<QCheckBox>(w.get(), "CHLater")->setChecked(false);
        QVERIFY(!child<QPushButton>(w.get(), "TeButton1")->isEnabled());
        child<QCheckBox>(w.get(), "CHLater")->setChecked(true);
        QVERIFY(child<QPushButton>(w.get(), "TeButton1")->isEnabled());
        test::addLine(*m_db, test::addDocument(*m_db, 0, supplier, 1), 1, 90);
        QVERIFY(w->connectReport());
    }
};

QTEST_MAIN(TestCashWindows)
#include "tst_cashwindows.moc"
