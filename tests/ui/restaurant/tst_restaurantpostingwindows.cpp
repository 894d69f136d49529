// The restaurant's posting command, settings window and report windows offscreen: the
// posting's question and messages, the settings shown and saved (and a refused number
// of tables), both reports to their previews and their empty messages.
#include "../../restaurant/RestaurantFixture.h"
#include "../catalogue/Answers.h"
#include "core/TextFiles.h"
#include "restaurant/FoodReports.h"
#include "restaurant/RestaurantFiles.h"
#include "restaurant/RestaurantPosting.h"
#include "restaurant/RestaurantSettings.h"
#include "support/Modal.h"
#include "ui/core/WindowGate.h"
#include "ui/core/WindowModes.h"
#include "ui/print/ReportPreview.h"
#include "ui/restaurant/RestaurantPostingCommand.h"
#include "ui/restaurant/TFood_Options_form.h"
#include "ui/restaurant/TRep_Bill_Food.h"
#include "ui/restaurant/TRep_Food_Amounts.h"
#include "ui/widgets/LookupField.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace tavrix;
using namespace tavrix::restaurant;
using namespace tavrix::ui;
using namespace tavrix::test;

namespace {

// Aborts the run with qFatal when the named child is missing, so callers never get null.
template <class T>
T* child(QWidget* w, const QString& name) {
    T* c = w->findChild<T*>(name);
    if (!c) qFatal("no control %s", qPrintable(name));
    return c;
}

// The day both report windows are ranged over. Five days later is used as a range that must hold
// no bills.
const QDate kDay(2026, 5, 4);

}  // namespace

// One restaurant fixture serves all slots. init empties FoodBu00 and FoodAu00 before each slot, so
// bills saved by one slot never reach another.
class TestRestaurantPostingWindows : public QObject {
    Q_OBJECT

    std::unique_ptr<Restaurant> m_r;
    Session* m_session = nullptr;
    // Parent for the windows and for the posting command's messages.
    std::unique_ptr<QWidget> m_main;
    // The dish stored in Option_Table.winingsAcountGuid as the profit material. Posting needs it,
    // and the settings window shows its name.
    Guid m_profit;

    template <class W>
    std::unique_ptr<W> window() {
        // Parented to m_main but flagged Qt::Window, so it still shows as its own top-level
        // window.
        auto w = std::make_unique<W>(*m_session, WindowModes{}, m_main.get());
        w->setWindowFlag(Qt::Window);
        w->setProperty("answered", true);
        return shown(std::move(w));
    }

private Q_SLOTS:
    void initTestCase() {
        TAVRIX_REQUIRE_ENGINE();
        m_r = std::make_unique<Restaurant>();
        m_session = &m_r->shop.session();
        m_main = std::make_unique<QWidget>();
        // Every permission is granted, so no window or command is held back by the user's rights.
        m_session->user->permissions = Permissions::all();
        addDepot(m_r->db, 1);
        m_profit = addDish(m_r->db, QStringLiteral("90"), QStringLiteral("ارباح التصنيع"), 0);
    }
    void init() { emptyTables(m_r->db, {"FoodBu00", "FoodAu00"}); }

    // The question first: "no" leaves everything; "yes" posts and ends with the done
    // notice, or with the refusal.
    void postingCommand() {
        // Sets the profit material, so the first postings can succeed.
        m_r->db.exec(QStringLiteral("UPDATE Option_Table SET winingsAcountGuid = ?"), {m_profit});
        const Guid bill = m_r->bills.save(m_r->draft(-1, {foodLine(m_r->kebab, 2, 3.5)})).guid;
        // IsTravel of the saved bill reads 0 before posting and 1 after, which shows whether
        // posting touched it.
        auto travel = [&] {
            return m_r->db.scalar(QStringLiteral("SELECT IsTravel FROM FoodAu00 WHERE guid = ?"), {bill}).toInt();
        };
        Answers answers;
        // The question is refused, so nothing may change: IsTravel stays 0.
        answers.thenNo();
        postFoodBills(*m_session, m_main.get());
        QCOMPARE(answers.lastMessage(), posting_text::question());
        QCOMPARE(travel(), 0);

        answers.clear();
        // This run posts: the question is the only message, one done notice follows, IsTravel
        // becomes 1, and the wait cursor is removed.
        postFoodBills(*m_session, m_main.get());
        QCOMPARE(answers.messages, QStringList{posting_text::question()});
        QCOMPARE(answers.doneNotices, 1);
        QCOMPARE(travel(), 1);
        QVERIFY(!QGuiApplication::overrideCursor());

        answers.clear();
        // The bill is already posted, so the question is followed by the nothing-to-post message.
        postFoodBills(*m_session, m_main.get());
        QCOMPARE(answers.messages, (QStringList{posting_text::question(), posting_text::nothingToPost()}));

        m_r->bills.save(m_r->draft(-1, {foodLine(m_r->tea, 1, 1)}));
        // A new unposted bill with no profit material gives the refusal instead, and no done
        // notice.
        m_r->db.exec(QStringLiteral("UPDATE Option_Table SET winingsAcountGuid = NULL"));
        answers.clear();
        postFoodBills(*m_session, m_main.get());
        QCOMPARE(answers.messages, (QStringList{posting_text::question(), posting_text::noProfitMaterial()}));
        QCOMPARE(answers.doneNotices, 0);
    }

    void settingsWindow() {
        m_r->db.exec(QStringLiteral("UPDATE Option_Table SET winingsAcountGuid = ?, NumTables = 12"), {m_profit});
        // printers.txt is removed first, so the save below must create it, with p1 as its first
        // line.
        QFile::remove(homeFileNoCase(m_session->home, QStringLiteral("printers.txt")));
        Answers answers;
        auto w = window<TFood_Options_form>();
        QCOMPARE(w->windowTitle(), QStringLiteral("اعدادت"));
        auto* tables = child<QLineEdit>(w.get(), QStringLiteral("TNumTable"));
        QCOMPARE(tables->text(), QStringLiteral("12"));
        QCOMPARE(child<QLineEdit>(w.get(), QStringLiteral("MatName"))->text(), QStringLiteral("ارباح التصنيع"));
        for (const char* p : {"p1", "p2", "p3"}) QVERIFY(w->findChild<QComboBox*>(QString::fromLatin1(p)));
        QCOMPARE(child<QPushButton>(w.get(), QStringLiteral("TeButton2"))->text(), QStringLiteral("حفظ"));
        QCOMPARE(child<QPushButton>(w.get(), QStringLiteral("TeButton1"))->text(), QStringLiteral("خروج"));

        // An empty table count is refused with badTables, and the stored count stays 12.
        tables->setText(QString());
        QTest::mouseClick(child<QPushButton>(w.get(), QStringLiteral("TeButton2")), Qt::LeftButton);
        QTRY_COMPARE(answers.lastMessage(), settings_text::badTables());
        QCOMPARE(m_r->bills.tableCount(), 12);

        tables->setText(QStringLiteral("30"));
        QTest::mouseClick(child<QPushButton>(w.get(), QStringLiteral("TeButton2")), Qt::LeftButton);
        QTRY_COMPARE(answers.doneNotices, 1);
        QVERIFY(w->isVisible());  // stays open
        QCOMPARE(m_r->bills.tableCount(), 30);
        QCOMPARE(readTextLines(homeFileNoCase(m_session->home, QStringLiteral("printers.txt"))).value(0),
                 QStringLiteral("p1"));
        // Shown again: emptied, then filled.
        tables->setText(QStringLiteral("7"));
        // showAnew empties the fields and reloads them, so the unsaved 7 gives way to the stored
        // 30.
        w->showAnew();
        QCOMPARE(tables->text(), QStringLiteral("30"));
    }

    void reportWindows() {
        // Two bills with different dishes, kebab and hummus. Choosing tea later therefore matches
        // nothing.
        m_r->bills.save(m_r->draft(1, {foodLine(m_r->kebab, 3, 5)}, 1));
        m_r->bills.save(m_r->draft(-1, {foodLine(m_r->hummus, 2, 10)}));
        Answers answers;
        QStringList previews;
        // Records the window's object name, checks that it is a ReportPreview, and closes it with
        // Escape. Each answers.then(preview) queues it for the next window.
        auto preview = [&previews](QWidget* d) {
            previews << d->objectName();
            QVERIFY(qobject_cast<ReportPreview*>(d));
            QTest::keyClick(d, Qt::Key_Escape);
        };
        {
            auto w = window<TRep_Food_Amounts>();
            QCOMPARE(w->windowTitle(), QStringLiteral("المبيعات بين تاريخين"));
            QCOMPARE(child<QDateEdit>(w.get(), QStringLiteral("ToD"))->date(), QDate::currentDate());
            child<QDateEdit>(w.get(), QStringLiteral("FromD"))->setDate(kDay);
            child<QDateEdit>(w.get(), QStringLiteral("ToD"))->setDate(kDay);
            answers.then(preview);
            QTest::mouseClick(child<QPushButton>(w.get(), QStringLiteral("TeButton1")), Qt::LeftButton);
            QTRY_COMPARE(previews.size(), 1);
            child<LookupField>(w.get(), QStringLiteral("MatName"))->setChoice(QStringLiteral("شاي"), m_r->tea);
            QTest::mouseClick(child<QPushButton>(w.get(), QStringLiteral("TeButton1")), Qt::LeftButton);
            // No bill holds tea, so the amounts window reports noResults instead of previewing.
            QTRY_COMPARE(answers.lastMessage(), food_report_text::noResults());
        }
        {
            auto w = window<TRep_Bill_Food>();
            QCOMPARE(w->windowTitle(), QStringLiteral("استعراض الفواتير"));
            child<QDateEdit>(w.get(), QStringLiteral("FromD"))->setDate(kDay);
            child<QDateEdit>(w.get(), QStringLiteral("ToD"))->setDate(kDay);
            answers.then(preview);
            QTest::mouseClick(child<QPushButton>(w.get(), QStringLiteral("TeButton1")), Qt::LeftButton);
            QTRY_COMPARE(previews.size(), 2);
            child<QDateEdit>(w.get(), QStringLiteral("FromD"))->setDate(kDay.addDays(5));
            child<QDateEdit>(w.get(), QStringLiteral("ToD"))->setDate(kDay.addDays(5));
            QTest::mouseClick(child<QPushButton>(w.get(), QStringLiteral("TeButton1")), Qt::LeftButton);
            // Moving both dates five days on leaves no bills in range, so noBills is shown.
            QTRY_COMPARE(answers.lastMessage(), food_report_text::noBills());
        }
        // Both report windows previewed through a ReportPreview, whose object name is
        // "ReportPreview".
        QCOMPARE(previews, (QStringList{QStringLiteral("ReportPreview"), QStringLiteral("ReportPreview")}));
    }
};

QTEST_MAIN(TestRestaurantPostingWindows)
#include "tst_restaurantpostingwindows.moc"
