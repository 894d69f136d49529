// The restaurant's windows offscreen: the table map's colours, click and long press;
// the bill's grid keys, dish lookup (one, several), totals on key release, saving,
// printing unsaved, the exit question and CH1; the quick menu's adding, counting and
// deleting; the button editor.
#include "../../restaurant/RestaurantFixture.h"
#include "../catalogue/Answers.h"
#include "../widgets/Typing.h"
#include "core/TextFiles.h"
#include "restaurant/QuickMenuButtons.h"
#include "support/Modal.h"
#include "ui/core/WindowGate.h"
#include "ui/core/WindowModes.h"
#include "ui/restaurant/TBillFood_Form.h"
#include "ui/restaurant/TSettingBut_Form.h"
#include "ui/restaurant/TSpeed_Form.h"
#include "ui/restaurant/TTable_Form.h"
#include "ui/restaurant/TouchButton.h"
#include "ui/widgets/EditGrid.h"
#include "ui/widgets/LookupField.h"
#include "ui/widgets/PickList.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace tavrix;
using namespace tavrix::restaurant;
using namespace tavrix::ui;
using namespace tavrix::test;

namespace {

template <class T>
T* child(QWidget* w, const QString& name) {
    T* c = w->findChild<T*>(name);
    if (!c) qFatal("no control %s", qPrintable(name));
    return c;
}

void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// Triggers the action of the next pop-up menu once it is open.
void chooseInNextMenu(const QString& action, QString* text) {
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [=] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu || ++*tries > 300) {
            timer->stop();
            timer->deleteLater();
        }
        if (!menu) return;
        QAction* a = menu->findChild<QAction*>(action);
        if (text && a) *text = a->text();
        menu->close();
        if (a) a->trigger();
    });
    timer->start(10);
}

// A long press: held past the touch buttons' threshold, then released.
void longPress(QWidget* button) {
    QPointer<QWidget> held(button);
    QTest::mousePress(button, Qt::LeftButton);
    QTest::qWait(TouchButton::kLongPressMs + 150);
    if (held) QTest::mouseRelease(held, Qt::LeftButton);
}

}  // namespace

class TestRestaurantWindows : public QObject {
    Q_OBJECT

    std::unique_ptr<Restaurant> m_r;
    Session* m_session = nullptr;
    std::unique_ptr<QWidget> m_main;
    WindowModes m_seen;
    QWidget* m_seenParent = nullptr;
    std::function<void()> m_onBill;

    std::unique_ptr<TBillFood_Form> bill(int table) {
        WindowModes modes;
        modes.tableNumber = table;
        modes.billMode = table;
        auto w = std::make_unique<TBillFood_Form>(*m_session, modes, m_main.get());
        w->setWindowFlag(Qt::Window);
        w->setProperty("answered", true);  // the window under test, not one to answer
        return shown(std::move(w));
    }
    QString cell(TBillFood_Form* w, int row, int column) { return w->grid()->gridModel()->text(row - 1, column); }
    void typeCell(TBillFood_Form* w, int row, int column, const QString& text, bool enter = true) {
        QApplication::setActiveWindow(w);
        w->grid()->setFocus();
        w->grid()->goTo(row - 1, column);
        typeText(w->grid(), text);
        if (enter) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        settle();
    }
    QString label(QWidget* w, const char* name) { return child<QLabel>(w, QString::fromLatin1(name))->text(); }

private Q_SLOTS:
    void initTestCase() {
        TAVRIX_REQUIRE_ENGINE();
        m_r = std::make_unique<Restaurant>();
        m_session = &m_r->shop.session();
        m_main = std::make_unique<QWidget>();
        CommandTable table = defaultCommands();
        // The commands the restaurant's windows open one another through.
        table.setOpener(u"N73", [this](const CommandContext& c) {
            m_seen = c.modes;
            m_seenParent = c.parent;
            if (m_onBill) m_onBill();
        });
        table.setOpener(u"N85", [this](const CommandContext& c) {
            m_seen = c.modes;
            m_seenParent = c.parent;
        });
        m_session->user->permissions = Permissions::all();
        m_session->options.write({{QStringLiteral("Modules/Restaurant"), 1}});
        new WindowGate(*m_session, table, m_main.get());
    }
    void init() {
        emptyTables(m_r->db, {"FoodBu00", "FoodAu00", "Food_Buttun_Table"});
        writeDefaultCustomer(m_session->home, std::nullopt);
        m_onBill = nullptr;
        m_seenParent = nullptr;
    }

    void tableMap() {
        m_r->bills.save(m_r->draft(3, {foodLine(m_r->tea, 1, 1)}));
        m_r->bills.save(m_r->draft(11, {foodLine(m_r->tea, 1, 1)}));
        m_r->db.exec(QStringLiteral("UPDATE Option_Table SET NumTables = 20"));
        m_r->bills.save(m_r->draft(15, {foodLine(m_r->tea, 1, 1)}));
        m_r->db.exec(QStringLiteral("UPDATE Option_Table SET NumTables = 12"));
        auto w = std::make_unique<TTable_Form>(*m_session, WindowModes{}, m_main.get());
        w->setWindowFlag(Qt::Window);
        w->setProperty("answered", true);
        w->resize(1100, 600);
        w = shown(std::move(w));
        settle();
        QCOMPARE(w->buttons().size(), 13);  // 12 tables and table 15 with its open bill
        TouchButton* t1 = w->tableButton(1);
        TouchButton* t2 = w->tableButton(2);
        TouchButton* t3 = w->tableButton(3);
        QCOMPARE(t1->text(), QStringLiteral("الطاولة رقم  1"));
        QCOMPARE(t1->size(), QSize(190, 70));
        QCOMPARE(t1->y(), t2->y());
        QCOMPARE(t1->x() - t2->x(), 195);  // table 1 at the top right, the next to its left
        QVERIFY(t3->property("open").toBool());
        QVERIFY(t3->font().bold());
        QCOMPARE(t3->font().pointSize(), 12);
        QVERIFY(!t1->property("open").toBool());
        QCOMPARE(t1->font().pointSize(), 9);
        QVERIFY(w->tableButton(15)->property("open").toBool());

        // A click opens the bill of the table through the gate; the colours follow.
        m_onBill = [this] { m_r->bills.save(m_r->draft(5, {foodLine(m_r->kebab, 1, 3.5)})); };
        QTest::mouseClick(w->tableButton(5), Qt::LeftButton);
        settle();
        QCOMPARE(m_seen.tableNumber, 5);
        QCOMPARE(m_seenParent, w.get());
        QVERIFY(w->tableButton(5)->property("open").toBool());

        // A long press offers to close the table; a right click the same.
        Answers answers;
        QString text;
        chooseInNextMenu(QStringLiteral("CloseTable"), &text);
        longPress(t3);
        QTRY_VERIFY(!t3->property("open").toBool());
        QCOMPARE(text, QStringLiteral("اغلاق حساب الطاولة رقم  3"));
        QTRY_COMPARE(answers.lastMessage(), QStringLiteral("تم اغلاق حساب الطاولة"));
        QVERIFY(!m_r->bills.openBillOf(3));
        chooseInNextMenu(QStringLiteral("CloseTable"), nullptr);
        QContextMenuEvent right(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(5, 5));
        QApplication::sendEvent(w->tableButton(11), &right);
        QTRY_VERIFY(!w->tableButton(11)->property("open").toBool());
        QVERIFY(!m_r->bills.openBillOf(11));

        // Another workstation's bill shows at the next refresh.
        m_r->bills.save(m_r->draft(7, {foodLine(m_r->tea, 1, 1)}));
        w->recolour();
        QVERIFY(w->tableButton(7)->property("open").toBool());
    }

    // Grid keys, the dish lookup (one dish; several: the pick list, with the sale price),
    // totals on every key release, the number filters.
    void billGrid() {
        const Guid shawarma = addDish(m_r->db, QStringLiteral("40"), QStringLiteral("شاورما"), 6);
        auto w = bill(-1);
        QVERIFY(!child<QLabel>(w.get(), QStringLiteral("PanNumTable"))->isVisible());
        typeCell(w.get(), 1, food_col::Name, QStringLiteral("1"));
        QCOMPARE(cell(w.get(), 1, food_col::Name), QStringLiteral("كباب حلبي"));
        QCOMPARE(cell(w.get(), 1, food_col::Price), QStringLiteral("3.5"));
        QCOMPARE(cell(w.get(), 1, food_col::Material), m_r->kebab.text());
        QCOMPARE(w->grid()->currentColumnIndex(), int(food_col::Amount));
        typeText(w->grid(), QStringLiteral("2x"));  // no letters in a quantity
        QCOMPARE(label(w.get(), "FirstAmount"), QStringLiteral("7"));  // before Enter: on key release
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        settle();
        QCOMPARE(cell(w.get(), 1, food_col::Amount), QStringLiteral("2"));
        QCOMPARE(w->grid()->currentColumnIndex(), int(food_col::Price));
        QTest::keyClick(w->grid(), Qt::Key_Return);
        settle();
        QCOMPARE(w->grid()->currentColumnIndex(), int(food_col::Notes));
        typeCell(w.get(), 1, food_col::Notes, QStringLiteral("بدون بصل"));
        QCOMPARE(w->grid()->currentRowIndex(), 1);
        QCOMPARE(w->grid()->currentColumnIndex(), int(food_col::Name));

        // Several dishes: the pick list's choice takes its sale price.
        onNextModal([&](QWidget* modal) {
            auto* list = qobject_cast<TSearchForm*>(modal);
            QVERIFY(list);
            list->grid()->goTo(1, 0);
            QTest::keyClick(list->grid(), Qt::Key_Return);
        });
        typeCell(w.get(), 2, food_col::Name, QStringLiteral("شا"));
        QCOMPARE(cell(w.get(), 2, food_col::Material), shawarma.text());
        QCOMPARE(cell(w.get(), 2, food_col::Price), QStringLiteral("6"));
        typeCell(w.get(), 2, food_col::Amount, QStringLiteral(""));
        QCOMPARE(cell(w.get(), 2, food_col::Amount), QStringLiteral("0"));  // an empty cell counts 0
        child<QLineEdit>(w.get(), QStringLiteral("TDisc"))->setFocus();
        QTest::keyClicks(child<QLineEdit>(w.get(), QStringLiteral("TDisc")), QStringLiteral("a1"));
        QCOMPARE(child<QLineEdit>(w.get(), QStringLiteral("TDisc"))->text(), QStringLiteral("01"));
        QCOMPARE(label(w.get(), "DesAmount"), QStringLiteral("01"));
        QCOMPARE(label(w.get(), "FinalAmount"), QStringLiteral("6"));

        // No dish found: name and key emptied.
        typeCell(w.get(), 2, food_col::Name, QStringLiteral("zzz"));
        QVERIFY(cell(w.get(), 2, food_col::Material).isEmpty());
    }

    // Save: refusals, the done notice, the window holding the saved bill; loading shows
    // the discount; the default customer fills new bills only; print unsaved; exit.
    void billSaveAndLoad() {
        Answers answers;
        auto w = bill(-1);
        child<QPushButton>(w.get(), QStringLiteral("TeButton2"))->click();
        QTRY_COMPARE(answers.lastMessage(), QStringLiteral("ادخل اسم الزبون"));
        child<LookupField>(w.get(), QStringLiteral("PName"))->setChoice(QStringLiteral("زبون المطعم"), m_r->customer);
        child<QPushButton>(w.get(), QStringLiteral("TeButton2"))->click();
        QTRY_COMPARE(answers.lastMessage(), QStringLiteral("لايمكن حفظ الفاتورة بدون اقلام"));
        child<QPushButton>(w.get(), QStringLiteral("TeButton3"))->click();
        QTRY_COMPARE(answers.lastMessage(), QStringLiteral("يجب حفظ الفاتورة"));
        QVERIFY(w->addQuickDish(m_r->tea, true));
        child<QPushButton>(w.get(), QStringLiteral("TeButton2"))->click();
        QTRY_COMPARE(answers.doneNotices, 1);
        const Guid saved = w->billGuid();
        QVERIFY(!saved.isNull());
        QVERIFY(!cell(w.get(), 1, food_col::LineGuid).isEmpty());
        QVERIFY(w->addQuickDish(m_r->tea, true));
        child<QPushButton>(w.get(), QStringLiteral("TeButton2"))->click();
        QTRY_COMPARE(answers.doneNotices, 2);
        QCOMPARE(m_r->scalarInt(QStringLiteral("SELECT COUNT(*) FROM FoodAu00")), 1);  // saved twice: one bill
        QCOMPARE(m_r->bills.load(saved)->lines[0].amount, 2.0);

        // A table's open bill: its discount and customer are shown, not the default's.
        m_r->bills.save(m_r->draft(4, {foodLine(m_r->kebab, 2, 3.5)}, 2));
        writeDefaultCustomer(m_session->home, DefaultCustomer{m_r->other, QStringLiteral("زبون آخر")});
        auto t = bill(4);
        QCOMPARE(child<QLabel>(t.get(), QStringLiteral("PanNumTable"))->text(), QStringLiteral("الطاولة رقم   4"));
        QCOMPARE(child<QLineEdit>(t.get(), QStringLiteral("TDisc"))->text(), QStringLiteral("2"));
        QCOMPARE(child<LookupField>(t.get(), QStringLiteral("PName"))->guid(), m_r->customer);
        QVERIFY(child<QCheckBox>(t.get(), QStringLiteral("CH1"))->isChecked());
        QCOMPARE(label(t.get(), "FinalAmount"), QStringLiteral("5"));
        child<QPushButton>(t.get(), QStringLiteral("New"))->click();
        QCOMPARE(child<LookupField>(t.get(), QStringLiteral("PName"))->guid(), m_r->other);
        QVERIFY(t->billGuid().isNull());

        // CH1 off empties the file; on writes the customer.
        auto* ch1 = child<QCheckBox>(t.get(), QStringLiteral("CH1"));
        QTest::mouseClick(ch1, Qt::LeftButton);
        QVERIFY(!readDefaultCustomer(m_session->home));
        QVERIFY(child<LookupField>(t.get(), QStringLiteral("PName"))->isEnabled());
        QTest::mouseClick(ch1, Qt::LeftButton);
        QCOMPARE(readDefaultCustomer(m_session->home)->guid, m_r->other);
        QVERIFY(!child<LookupField>(t.get(), QStringLiteral("PName"))->isEnabled());

        // The exit question: No keeps the window, Yes closes it.
        answers.thenNo();
        child<QPushButton>(t.get(), QStringLiteral("TeButton1"))->click();
        settle();
        QVERIFY(t->isVisible());
        child<QPushButton>(t.get(), QStringLiteral("TeButton1"))->click();
        QTRY_VERIFY(!t->isVisible());
        QCOMPARE(answers.lastMessage(), QStringLiteral("هل انت متأكد من الخروج"));
    }

    // The category buttons open the quick menu of their group through the gate; its
    // clicks add to the bill (one line counted, or new lines); a long press deletes one
    // button and the menu is rebuilt at once.
    void quickMenu() {
        QuickMenuButtons buttons(m_r->db);
        buttons.add(3, m_r->tea);
        buttons.add(3, m_r->kebab);
        buttons.add(4, m_r->tea);
        auto w = bill(-1);
        QCOMPARE(child<QPushButton>(w.get(), QStringLiteral("tefxSpeedButton10"))->text(), QStringLiteral("AlCohol"));
        QCOMPARE(child<QPushButton>(w.get(), QStringLiteral("tefxSpeedButton9"))->text(), QStringLiteral("Drinks"));
        child<QPushButton>(w.get(), QStringLiteral("tefxSpeedButton3"))->click();
        QCOMPARE(m_seen.quickMenuGroup, 3);
        QCOMPARE(m_seenParent, w.get());

        WindowModes modes;
        modes.quickMenuGroup = 3;
        auto menu = std::make_unique<TSpeed_Form>(*m_session, modes, w.get());
        menu->setWindowFlag(Qt::Window);
        menu->setProperty("answered", true);
        menu = shown(std::move(menu));
        QCOMPARE(menu->buttons().size(), 2);
        QVERIFY(child<QCheckBox>(menu.get(), QStringLiteral("Ch1"))->isChecked());
        TouchButton* tea = menu->buttons()[0];
        QCOMPARE(tea->text(), QStringLiteral("شاي"));
        for (int i = 0; i < 3; ++i) QTest::mouseClick(tea, Qt::LeftButton);
        QCOMPARE(cell(w.get(), 1, food_col::Amount), QStringLiteral("3"));
        child<QCheckBox>(menu.get(), QStringLiteral("Ch1"))->setChecked(false);
        for (int i = 0; i < 2; ++i) QTest::mouseClick(menu->buttons()[1], Qt::LeftButton);
        QCOMPARE(cell(w.get(), 2, food_col::Amount), QStringLiteral("1"));
        QCOMPARE(cell(w.get(), 3, food_col::Amount), QStringLiteral("1"));
        QCOMPARE(label(w.get(), "FirstAmount"), QStringLiteral("10.75"));  // 3 x 1.25 + 2 x 3.5

        Answers answers;
        QString text;
        chooseInNextMenu(QStringLiteral("DeleteButton"), &text);
        longPress(tea);
        QTRY_COMPARE(menu->buttons().size(), 1);
        QCOMPARE(text, QStringLiteral("حذف   شاي"));
        QCOMPARE(answers.lastMessage(), QStringLiteral("تم حذف الزر"));
        QCOMPARE(buttons.group(4).size(), 1);  // the same dish in another group stays

        // "جديد" opens the button editor for the group; its save rebuilds the menu.
        int editorGroup = 0;
        answers.then([&](QWidget* editor) {
            editorGroup = qobject_cast<TSettingBut_Form*>(editor)->group();
            child<LookupField>(editor, QStringLiteral("MatName"))->setChoice(QStringLiteral("حمص بطحينة"), m_r->hummus);
            child<QLineEdit>(editor, QStringLiteral("BCaption"))->setText(QStringLiteral("حمص"));
            child<QPushButton>(editor, QStringLiteral("SaveB"))->click();
        });
        child<QPushButton>(menu.get(), QStringLiteral("New"))->click();
        QCOMPARE(editorGroup, 3);
        QCOMPARE(menu->buttons().size(), 2);
        QCOMPARE(menu->buttons()[1]->text(), QStringLiteral("حمص"));
    }

    void buttonEditor() {
        Answers answers;
        auto w = std::make_unique<TSettingBut_Form>(*m_session, 7, m_main.get());
        w->setWindowFlag(Qt::Window);
        w->setProperty("answered", true);
        w = shown(std::move(w));
        child<QPushButton>(w.get(), QStringLiteral("SaveB"))->click();
        QTRY_COMPARE(answers.lastMessage(), QStringLiteral("ادخل اسم المادة"));
        auto* name = child<LookupField>(w.get(), QStringLiteral("MatName"));
        name->setFocus();
        QTest::keyClicks(name, QStringLiteral("3"));
        QTest::keyClick(name, Qt::Key_Return);
        QCOMPARE(child<QLineEdit>(w.get(), QStringLiteral("BCaption"))->text(), QStringLiteral("شاي"));
        child<QPushButton>(w.get(), QStringLiteral("SaveB"))->click();
        QTRY_COMPARE(answers.doneNotices, 1);
        QTRY_VERIFY(!w->isVisible());
        const QList<QuickButton> saved = QuickMenuButtons(m_r->db).group(7);
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved[0].caption, QStringLiteral("شاي"));
        QCOMPARE(saved[0].material, m_r->tea);
    }

    // With [Modules] Restaurant off the gate refuses the restaurant menu's commands, not
    // the quick-access setup.
    void moduleSwitch() {
        WindowGate* gate = WindowGate::find(m_main.get());
        QVERIFY(gate->allowed(u"N72"));
        m_session->options.write({{QStringLiteral("Modules/Restaurant"), 0}});
        QVERIFY(!gate->allowed(u"N72"));
        QVERIFY(!gate->allowed(u"N73"));
        QVERIFY(gate->allowed(u"N85"));
        m_session->options.write({{QStringLiteral("Modules/Restaurant"), 1}});
    }
};

QTEST_MAIN(TestRestaurantWindows)
#include "tst_restaurantwindows.moc"
