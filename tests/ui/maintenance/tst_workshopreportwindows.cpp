// The workshop's report windows offscreen: what showing sets, the reports their print
// buttons preview (nothing without rows, or without a customer), the material picked in
// the material tree, the menu commands, and a report the database cannot compute.
#include "../../maintenance/CardWorld.h"
#include "../catalogue/Answers.h"
#include "support/Modal.h"
#include "ui/catalogue/TMatTree.h"
#include "ui/core/MainCommands.h"
#include "ui/core/WindowGate.h"
#include "ui/core/WindowModes.h"
#include "ui/maintenance/WorkshopReportWindows.h"
#include "ui/widgets/LookupField.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace tavrix;
using namespace tavrix::ui;
using test::CardWorld;

namespace {

template <class T>
T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QLatin1String(name));
    if (!c) qFatal("no control %s", name);
    return c;
}

// The example card, received and delivered today and billed; an open card received today.
struct World : CardWorld {
    World() {
        CardDraft a = example();
        a.deliveryDate = QDate::currentDate();
        a.workStat = 3;
        a.close = true;
        save(a);
        CardDraft b = draft();
        b.workStat = 1;
        b.parts = {part(part1, "2", "10")};
        b.works = {work(tech1, work2, "7.5")};
        save(b);
    }
    template <class W>
    std::unique_ptr<W> open() {
        return test::shown(std::make_unique<W>(shop.session(), WindowModes{}));
    }
};

}  // namespace

class TestWorkshopReportWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TAVRIX_REQUIRE_ENGINE(); }

    // Opening values: state 2, today, nothing chosen; the report of each print.
    void openingValuesAndReports() {
        World w;
        const QDate today = QDate::currentDate();

        auto state = w.open<TStat_Con_Form>();
        QCOMPARE(child<QComboBox>(state.get(), "CombSat")->currentIndex(), 2);
        QCOMPARE(child<QComboBox>(state.get(), "CombSat")->currentText(), QStringLiteral("انتظار"));
        QVERIFY(!state->report());  // no waiting card: nothing is shown
        child<QComboBox>(state.get(), "CombSat")->setCurrentIndex(3);
        auto cards = state->report();
        QVERIFY(cards);
        QCOMPARE(cards->groups.value(0).rows.size(), 1);
        QCOMPARE(cards->columns.value(1).heading, QStringLiteral("تم التسليم"));

        auto dues = w.open<TRepFane_Form>();
        QVERIFY(child<LookupField>(dues.get(), "TSupName")->guid().isNone());
        QCOMPARE(child<QDateEdit>(dues.get(), "FromD")->date(), today);
        QCOMPARE(child<QDateEdit>(dues.get(), "ToD")->date(), today);
        auto duesReport = dues->report();
        QVERIFY(duesReport);
        QCOMPARE(duesReport->groups.value(0).rows.size(), 2);  // the open card's wages too
        child<LookupField>(dues.get(), "TSupName")->setChoice(QStringLiteral("خالد"), w.tech2);
        QCOMPARE(dues->report()->groups.value(0).rows.value(0).values.value(1).toDouble(), 25.0);
        child<QDateEdit>(dues.get(), "FromD")->setDate(today.addDays(1));
        child<QDateEdit>(dues.get(), "ToD")->setDate(today.addDays(1));
        QVERIFY(!dues->report());  // no works in the period: nothing is shown

        auto works = w.open<TCostomer_Work_Prent>();
        QCOMPARE(child<QComboBox>(works.get(), "CombSat")->currentIndex(), 2);
        QCOMPARE(child<QDateEdit>(works.get(), "ToD")->date(), today);
        QVERIFY(!works->report());  // no customer: nothing happens
        child<LookupField>(works.get(), "TSupName")->setChoice(QStringLiteral("سامر"), w.customer);
        child<QComboBox>(works.get(), "CombSat")->setCurrentIndex(3);
        auto worksReport = works->report();
        QVERIFY(worksReport);
        // Two sections over the one card: its parts, then (on a new page) its works.
        QCOMPARE(worksReport->groups.size(), 4);
        QVERIFY(worksReport->groups[2].newPage);
        QCOMPARE(worksReport->groups[1].rows.size(), 3);
        QCOMPARE(worksReport->groups[3].rows.size(), 2);
        QCOMPARE(worksReport->groups[3].columnSet, 0);

        auto profit = w.open<TWinn_S_Form>();
        QCOMPARE(child<QDateEdit>(profit.get(), "FromD")->date(), today);
        QVERIFY(profit->report());
    }

    // The material comes from the material tree (mode 3); an empty one reports all.
    void partsReportMaterialFromTheTree() {
        World w;
        auto parts = w.open<TRep2_Partes_Form>();
        QVERIFY(child<QLineEdit>(parts.get(), "MatName")->text().isEmpty());
        auto all = parts->report();
        QVERIFY(all);
        QCOMPARE(all->groups.value(0).rows.size(), 3);  // the parts of both cards received today
        TreeMode mode = TreeMode::Browse;
        test::onModalNamed(QStringLiteral("TMatTree"), [&mode](QWidget* modal) {
            auto* tree = qobject_cast<TMatTree*>(modal);
            if (!tree) return;
            mode = tree->mode();
            if (tree->find(QStringLiteral("بطارية"))) tree->activate(tree->tree()->currentItem());
        });
        QTest::mouseClick(child<QWidget>(parts.get(), "MatTree"), Qt::LeftButton);
        QCOMPARE(mode, TreeMode::PickPartsReportMaterial);
        QCOMPARE(child<QLineEdit>(parts.get(), "MatName")->text(), QStringLiteral("بطارية"));
        auto one = parts->report();
        QVERIFY(one);
        QCOMPARE(one->groups.value(0).rows.size(), 1);
        QCOMPARE(one->groups[0].rows[0].values.value(1).toDouble(), 3.0);  // 1 + 2
        // A typed name is not a choice: the report goes back to every material.
        QTest::keyClicks(child<QLineEdit>(parts.get(), "MatName"), QStringLiteral("x"));
        QCOMPARE(parts->report()->groups.value(0).rows.size(), 3);
    }

    // A report the database cannot compute says so and shows nothing.
    void reportFailure() {
        World w;
        auto dues = w.open<TRepFane_Form>();
        w.db.execDirect(QStringLiteral("DROP TABLE Charges00"));
        test::Answers answers;
        QVERIFY(!dues->report());
        QTRY_COMPARE(answers.messages.size(), 1);
        QVERIFY2(answers.lastMessage().startsWith(QStringLiteral("تعذر إعداد التقرير")),
                 qPrintable(answers.lastMessage()));
    }

    // The menu commands open the five windows through the gate.
    void menuCommands() {
        World w;
        const QList<std::pair<QString, QString>> commands{{QStringLiteral("N58"), QStringLiteral("TStat_Con_Form")},
                                                          {QStringLiteral("N59"), QStringLiteral("TRepFane_Form")},
                                                          {QStringLiteral("N60"), QStringLiteral("TCostomer_Work_Prent")},
                                                          {QStringLiteral("N61"), QStringLiteral("TRep2_Partes_Form")},
                                                          {QStringLiteral("N62"), QStringLiteral("TWinn_S_Form")}};
        QWidget main;
        CommandTable table = defaultCommands();
        addWindowOpeners(table);
        WindowGate gate(w.shop.session(), std::move(table), &main);
        main.show();
        for (const auto& [command, window] : commands) {
            QString opened;
            test::onNextModal([&opened](QWidget* modal) {
                opened = modal->objectName();
                if (auto* exit = modal->findChild<QPushButton*>(QStringLiteral("TeButton2")))
                    QTest::mouseClick(exit, Qt::LeftButton);
                else
                    QTest::keyClick(modal, Qt::Key_Escape);
            });
            QVERIFY(gate.run(command, &main));
            QCOMPARE(opened, window);
        }
    }
};

QTEST_MAIN(TestWorkshopReportWindows)
#include "tst_workshopreportwindows.moc"
