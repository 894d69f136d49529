/*
 * Drives the catalogue's card windows the way a user does, through their named controls, and
 * checks both what they show and what they write to the shop database. Each test function builds a
 * local Answers before opening its window, so the Answers poll timer, which also fires inside each
 * modal's own event loop, records message boxes, closes done notices and hands pick lists to
 * answers queued with then(). Qt calls init before each function, and init empties the tables
 * these windows touch, so card numbers start at 1 and row counts are exact. Windows are built
 * through open(), which passes the shared session first.
 */
#include <QApplication>
#include <QGroupBox>

#include "Answers.h"
#include "Controls.h"
#include "catalogue/DepotsCurrencies.h"
#include "catalogue/Fixture.h"
#include "support/Modal.h"
#include "support/TestShop.h"
#include "ui/catalogue/TAddress_Form.h"
#include "ui/catalogue/TCategoryForm.h"
#include "ui/catalogue/TConnect_Acounts_Form.h"
#include "ui/catalogue/TCurrForm.h"
#include "ui/catalogue/TCustForm.h"
#include "ui/catalogue/TDepotForm.h"
#include "ui/core/WindowModes.h"
#include "ui/widgets/EditGrid.h"
#include "ui/widgets/LookupField.h"
#include "ui/widgets/Typing.h"

using namespace tavrix;
using namespace tavrix::ui;
using test::child;
using test::click;
using test::setText;
using test::textOf;

class TestCardWindows : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestShop> m_shop;
    // Both point into m_shop: they are set in initTestCase and stay valid until cleanupTestCase
    // resets the shop, so no test function may keep them past that.
    Session* m_session = nullptr;
    Database* m_db = nullptr;

    // Builds window W with the session as its first constructor argument, followed by the
    // forwarded args, then passes it through test::shown; every window in these tests is made this
    // way.
    template <class W, class... Args>
    std::unique_ptr<W> open(Args&&... args) {
        return test::shown(std::make_unique<W>(*m_session, std::forward<Args>(args)...));
    }

private Q_SLOTS:
    void initTestCase() {
        TAVRIX_REQUIRE_ENGINE();
        // Set once, before any window is built, so every window in the run is laid out right to
        // left.
        QApplication::setLayoutDirection(Qt::RightToLeft);
        m_shop = std::make_unique<test::TestShop>();
        m_session = &m_shop->session();
        m_db = m_session->db.get();
    }
    void cleanupTestCase() { m_shop.reset(); }
    // Runs before every test function, so each one starts with these tables empty: a fresh card
    // shows number 1, and countRows compares against rows written by that function alone.
    void init() {
        test::emptyTables(*m_db, {"Customer00", "Connect_Table", "Depot00", "Currency00",
                                  "address00", "Category00"});
    }

    // Number and name cards: create, refuse, load by number, navigate, change.
    void numberedCards_data() {
        // numberedCards runs once per row, with `window` naming the class to open; both windows
        // share one flow and differ only in their control and column names.
        QTest::addColumn<QString>("window");
        QTest::newRow("category") << "TCategoryForm";
        QTest::newRow("depot") << "TDepotForm";
    }
    void numberedCards() {
        QFETCH(QString, window);
        const bool category = window == u"TCategoryForm";
        // Built before the window so its timer is already polling when the first message box
        // opens; being local, its recorded messages and done-notice count belong to this row only.
        test::Answers answers;
        std::unique_ptr<QDialog> w;
        if (category)
            w = open<TCategoryForm>(WindowModes{});
        else
            w = open<TDepotForm>(WindowModes{});
        // The two windows name their controls differently; everything after this point reaches
        // them only through these four names.
        const char* numberField = category ? "TCNo" : "TNo";
        const char* nameField = category ? "TCName" : "TName";
        const char* notesField = category ? "TCNotes" : "TNotes";
        const char* saveButton = category ? "SaveB" : "TeButton2";
        QCOMPARE(w->windowTitle(),
                 category ? QStringLiteral("بطاقة صنف") : QStringLiteral("بطاقة مستودع"));
        QVERIFY(child(w.get(), numberField)->isReadOnly());
        QCOMPARE(textOf(w.get(), numberField), QStringLiteral("1"));

        // Saving with an empty name is refused: Answers records the single message and dismisses
        // it with Enter, so nothing is written and no done notice is counted.
        click(w.get(), saveButton);
        QCOMPARE(answers.messages, QStringList{category ? QStringLiteral("ادخل اسم الصنف")
                                                        : QStringLiteral("ادخل اسم المستودع")});
        // Each pass fills the name and notes and saves. The three saves take numbers 1, 2 and 3,
        // and each one brings a done notice and resets the card, so the fresh card afterwards
        // shows 4.
        for (const QString& name :
             {QStringLiteral("الأول"), QStringLiteral("الثاني"), QStringLiteral("الثالث")}) {
            setText(w.get(), nameField, name);
            setText(w.get(), notesField, QStringLiteral("ملاحظة"));
            click(w.get(), saveButton);
        }
        QCOMPARE(answers.doneNotices, 3);
        QCOMPARE(textOf(w.get(), numberField), QStringLiteral("4"));  // a new card after each save
        QCOMPARE(textOf(w.get(), nameField), QString());

        // Typing a number into QNum and pressing Enter loads that card; a non-empty TGuid shows
        // that an existing record was loaded, not a new card.
        setText(w.get(), "QNum", QStringLiteral("2"));
        test::enter(w.get(), "QNum");
        QCOMPARE(textOf(w.get(), nameField), QStringLiteral("الثاني"));
        QCOMPARE(textOf(w.get(), notesField), QStringLiteral("ملاحظة"));
        QVERIFY(!textOf(w.get(), "TGuid").isEmpty());
        // Navigation moves from card 2 to card 3, then back to card 1, which is edited next.
        click(w.get(), "tefxSpeedButton1");  // next
        QCOMPARE(textOf(w.get(), nameField), QStringLiteral("الثالث"));
        click(w.get(), "tefxSpeedButton3");  // first
        QCOMPARE(textOf(w.get(), nameField), QStringLiteral("الأول"));
        // Saving a loaded card updates its row by number: row nnum = 1 gets the new name, and the
        // table still holds 3 rows.
        setText(w.get(), nameField, QStringLiteral("الأول المعدل"));
        click(w.get(), saveButton);
        const QString table = category ? QStringLiteral("Category00") : QStringLiteral("Depot00");
        const QString nameColumn = category ? QStringLiteral("cname") : QStringLiteral("dname");
        // The table and column names come only from the fixed strings chosen above, so this query
        // always targets the table of the window under test.
        QCOMPARE(
            m_db->scalar(QStringLiteral("SELECT %1 FROM %2 WHERE nnum = 1").arg(nameColumn, table))
                .toString(),
            QStringLiteral("الأول المعدل"));
        QCOMPARE(test::countRows(*m_db, table), 3);
        // Number 77 does not exist, so the window falls back to a new card with an empty TGuid.
        // The message count is still 1: neither the unknown number nor the earlier update opened a
        // message box.
        setText(w.get(), "QNum", QStringLiteral("77"));
        test::enter(w.get(), "QNum");  // no such number: a new card
        QCOMPARE(textOf(w.get(), "TGuid"), QString());
        QCOMPARE(answers.messages.size(), 1);
    }

    void customerCard() {
        test::Answers answers;
        // This fixture row, created with kind 0 and number 9, acts as a supplier in the rest of
        // the test: the customer window skips it, and the supplier window continues from it.
        test::addCustomer(*m_db, 0, 9, QStringLiteral("مورد قديم"));
        WindowModes modes;
        modes.counterparty = CounterpartyKind::Customer;
        auto w = open<TCustForm>(modes);
        QCOMPARE(w->windowTitle(), QStringLiteral("بطاقة زبون"));
        QCOMPARE(textOf(w.get(), "TNo"),
                 QStringLiteral("1"));  // customers count apart from suppliers
        click(w.get(), "TeButton2");
        QCOMPARE(answers.lastMessage(), QStringLiteral("ادخل اسم العميل"));
        setText(w.get(), "TName", QStringLiteral("سوبرماركت الأمانة"));
        auto* mobile = child(w.get(), "TMob");
        mobile->setFocus();
        // Sent key by key rather than set, so the field's own filtering of typed input is
        // exercised: "09x88.1" comes out as "0988.1".
        test::typeText(mobile, QStringLiteral("09x88.1"));  // letters are not taken
        QCOMPARE(mobile->text(), QStringLiteral("0988.1"));
        auto* balance = child(w.get(), "TAmountTadoer");
        test::typeText(balance, QStringLiteral("150.5"));
        click(w.get(), "TeButton2");
        QCOMPARE(answers.doneNotices, 1);
        // The save resets the card, and the next customer number is 2.
        QCOMPARE(textOf(w.get(), "TNo"), QStringLiteral("2"));
        setText(w.get(), "QNum", QStringLiteral("1"));
        test::enter(w.get(), "QNum");
        QCOMPARE(textOf(w.get(), "TName"), QStringLiteral("سوبرماركت الأمانة"));
        QCOMPARE(textOf(w.get(), "TAmountTadoer"), QStringLiteral("150.5"));
        QCOMPARE(textOf(w.get(), "mnum"), QStringLiteral("1"));
        // Number 9 belongs to the supplier, so the customer window does not load it and shows a
        // new card instead.
        setText(w.get(), "QNum", QStringLiteral("9"));  // a supplier's number
        test::enter(w.get(), "QNum");
        QCOMPARE(textOf(w.get(), "TGuid"), QString());
        click(w.get(), "tefxSpeedButton4");  // last customer, never the supplier
        QCOMPARE(textOf(w.get(), "TName"), QStringLiteral("سوبرماركت الأمانة"));

        modes.counterparty = CounterpartyKind::Supplier;
        auto s = open<TCustForm>(modes);
        QCOMPARE(s->windowTitle(), QStringLiteral("بطاقة مورد"));
        // The supplier window numbers from the existing supplier 9, so its new card shows 10.
        QCOMPARE(textOf(s.get(), "TNo"), QStringLiteral("10"));
    }

    void customerCardForTheMaintenanceCard() {
        test::Answers answers;
        // In NewForMaintenance mode the card hides the TRB group and TeButton3, and a save hands
        // the new customer back through customerSaved instead of staying open.
        CustFormOpening opening{
            catalogue::CounterpartyKind::Customer, CustFormMode::NewForMaintenance, {}};
        auto w = open<TCustForm>(opening);
        QVERIFY(!child<QGroupBox>(w.get(), "TRB")->isVisible());
        QVERIFY(!child<QPushButton>(w.get(), "TeButton3")->isVisible());
        setText(w.get(), "TName", QStringLiteral("خالد"));
        setText(w.get(), "TMob", QStringLiteral("0999000111"));
        QString name, mobile;
        Guid guid;
        // The lambda captures locals by reference; they stay alive because the window outlives the
        // click, and the values are read right after it.
        connect(w.get(), &TCustForm::customerSaved, this,
                [&](const Guid& g, const QString& n, const QString& m) {
                    guid = g;
                    name = n;
                    mobile = m;
                });
        click(w.get(), "TeButton2");
        QCOMPARE(name, QStringLiteral("خالد"));
        QCOMPARE(mobile, QStringLiteral("0999000111"));
        QVERIFY(!guid.isNull());
        QVERIFY(!w->isVisible());

        // ShowOne with number "1" reloads the customer just saved; it is the only customer in the
        // emptied table, so it holds number 1.
        CustFormOpening show{catalogue::CounterpartyKind::Customer, CustFormMode::ShowOne,
                             QStringLiteral("1")};
        auto shown = open<TCustForm>(show);
        QCOMPARE(textOf(shown.get(), "TName"), QStringLiteral("خالد"));
        QCOMPARE(answers.messages, QStringList());
    }

    void storeInformation() {
        test::Answers answers;
        auto w = open<TAddress_Form>(WindowModes{});
        QCOMPARE(w->windowTitle(), QStringLiteral("العناوين"));
        setText(w.get(), "Haeder1", QStringLiteral("مخازن الأمانة"));
        setText(w.get(), "Foter1", QStringLiteral("دمشق - المزة"));
        setText(w.get(), "Not1", QStringLiteral("البضاعة لا ترد"));
        // Both saves write the same record: after two done notices, address00 still holds exactly
        // one row.
        click(w.get(), "TeButton2");
        setText(w.get(), "Not2", QStringLiteral("شكراً لكم"));
        click(w.get(), "TeButton2");
        QCOMPARE(answers.doneNotices, 2);
        QCOMPARE(test::countRows(*m_db, QStringLiteral("address00")), 1);
        QCOMPARE(m_session->store.footer2,
                 QStringLiteral("شكراً لكم"));  // printing reads it at once
        // A second window reads the saved values back from the database.
        auto again = open<TAddress_Form>(WindowModes{});
        QCOMPARE(textOf(again.get(), "Foter1"), QStringLiteral("دمشق - المزة"));
    }

    // Family 2 lookups: an exact number or the start of a name; a link needs both.
    void linkedAccounts() {
        test::Answers answers;
        // Suppliers 2 and 12, and a customer also numbered 2, make the lookup show that a number
        // matches exactly and that each field only searches its own kind.
        const Guid supplier = test::addCustomer(*m_db, 0, 2, QStringLiteral("مؤسسة النور"));
        test::addCustomer(*m_db, 0, 12, QStringLiteral("مؤسسة الشرق"));
        const Guid customer = test::addCustomer(*m_db, 1, 2, QStringLiteral("النور - فرع المزة"));
        auto w = open<TConnect_Acounts_Form>(WindowModes{});
        QCOMPARE(w->windowTitle(), QStringLiteral("ربط حساب"));
        // Linking with neither side chosen is refused, first naming the missing supplier; once the
        // supplier is chosen, a second click names the missing customer.
        click(w.get(), "TeButton1");
        QCOMPARE(answers.lastMessage(), QStringLiteral("حدد اسم المورد"));

        setText(w.get(), "PName", QStringLiteral("2"));  // number 2 exactly, not 12
        test::enter(w.get(), "PName");
        // An exact number match fills the field as "number - name" and puts that supplier's key
        // into PGuid.
        QCOMPARE(textOf(w.get(), "PName"), QStringLiteral("2 - مؤسسة النور"));
        QCOMPARE(textOf(w.get(), "PGuid"), supplier.text());
        click(w.get(), "TeButton1");
        QCOMPARE(answers.lastMessage(), QStringLiteral("حدد اسم الزبون"));

        // Several suppliers: the pick list, whose choice reads number_name.
        setText(w.get(), "PName", QStringLiteral("مؤسسة"));
        // Queued before the Enter that opens the pick list, because Answers hands each new modal
        // to the next queued answer. Both supplier names start with the typed text, so the list
        // shows 2 rows, and Enter picks the first one.
        answers.then([](QWidget* pick) {
            auto* grid = pick->findChild<EditGrid*>(QStringLiteral("GridSearch"));
            QCOMPARE(grid->gridModel()->rowCount(), 2);
            QTest::keyClick(grid, Qt::Key_Return);
        });
        test::enter(w.get(), "PName");
        QCOMPARE(textOf(w.get(), "PName"), QStringLiteral("2_مؤسسة النور"));
        // Only one customer name starts with these letters, so no pick list opens and Pguid2 is
        // filled directly; an unexpected list would be left with Escape, and the key comparison
        // would then fail.
        child<LookupField>(w.get(), "PName2")->setFocus();
        test::typeText(child(w.get(), "PName2"), QStringLiteral("الن"));
        test::enter(w.get(), "PName2");
        QCOMPARE(textOf(w.get(), "Pguid2"), customer.text());
        // A complete link is saved as one Connect_Table row, and both sides of the window are
        // cleared for the next link.
        click(w.get(), "TeButton1");
        QCOMPARE(answers.doneNotices, 1);
        QCOMPARE(test::countRows(*m_db, QStringLiteral("Connect_Table")), 1);
        QCOMPARE(textOf(w.get(), "PName"), QString());
        QCOMPARE(textOf(w.get(), "Pguid2"), QString());
    }

    void currencies() {
        test::Answers answers;
        auto w = open<TCurrForm>(WindowModes{});
        QCOMPARE(w->windowTitle(), QStringLiteral("العملة"));
        auto* grid = child<EditGrid>(w.get(), "STRGuidCurr");
        GridModel* model = grid->gridModel();
        // The grid offers 99 rows, column 0 holding the row number, and keeps column 3 hidden; the
        // save fills that hidden column.
        QCOMPARE(model->rowCount(), 99);
        QCOMPARE(model->text(0, 0), QStringLiteral("1"));
        QVERIFY(grid->isColumnHidden(3));
        grid->setFocus();
        QCOMPARE(grid->currentRowIndex(), 0);
        QCOMPARE(grid->currentColumnIndex(), 1);
        test::typeText(grid, QStringLiteral("دولار"));
        // Enter goes to whatever widget has focus, since typing may have moved focus into a cell
        // editor. Enter in column 1 moves the cursor to column 2, and Enter in column 2 moves it
        // to column 1 of the next row; QTRY_COMPARE waits for those moves.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(grid->currentColumnIndex(), 2);
        // The letter is not taken: "13x000" is stored as 13000.
        test::typeText(grid, QStringLiteral("13x000"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(grid->currentRowIndex(), 1);
        QCOMPARE(grid->currentColumnIndex(), 1);
        QCOMPARE(model->text(0, 2), QStringLiteral("13000"));
        // Set straight in the model, so the second currency has a name but no rate.
        model->setText(1, 1, QStringLiteral("يورو"));
        click(w.get(), "BSave");
        click(w.get(), "BSave");  // twice: updated by key, not added again
        QCOMPARE(answers.doneNotices, 2);
        QCOMPARE(test::countRows(*m_db, QStringLiteral("Currency00")), 2);
        // After the saves, referenceRate reads back the stored rate of 13000.
        QCOMPARE(catalogue::CurrencyStore(*m_db).referenceRate(), std::optional<double>(13000));
        QCOMPARE(model->text(1, 2), QStringLiteral("1"));  // an empty rate is stored as 1
        // The save writes a value into the hidden column 3 of the first row, and the second save
        // finds that row by it instead of inserting a new one.
        QVERIFY(!model->text(0, 3).isEmpty());
        QCOMPARE(answers.messages, QStringList());
    }
};

// Creates the QApplication that the windows and Answers need, then runs the private slots:
// initTestCase first, each test function with init before it in declaration order, and
// cleanupTestCase last.
QTEST_MAIN(TestCardWindows)
#include "tst_cardwindows.moc"
