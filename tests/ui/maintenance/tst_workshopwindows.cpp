// The workshop's catalogue windows offscreen: a technician saved and refused, the faults
// window opened from the card (device locked, no navigation, the fault back in the card),
// the fault defaults ("موافق" with nothing ticked changes nothing; a ticked row lands
// below the card's lines), the settings, the card search stepping through every card,
// and the card's "جديد" and customer details putting the new entry back into the card.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include "../../maintenance/CardWorld.h"
#include "core/TextFiles.h"
#include "maintenance/CardDefaults.h"
#include "maintenance/FaultDefaults.h"
#include "maintenance/WorkshopCatalogue.h"
#include "maintenance/WorkshopSettings.h"
#include "support/Modal.h"
#include "ui/core/WindowGate.h"
#include "ui/core/WindowModes.h"
#include "ui/maintenance/DropList.h"
#include "ui/maintenance/TConSearch_Form.h"
#include "ui/maintenance/TConserving_Form.h"
#include "ui/maintenance/TOptionCon_Form.h"
#include "ui/maintenance/TProblem_Form.h"
#include "ui/maintenance/TVirt_Form.h"
#include "ui/maintenance/WorkshopCards.h"
#include "ui/widgets/EditGrid.h"
#include "ui/widgets/LookupField.h"

using namespace tavrix;
using namespace tavrix::ui;
using test::CardWorld;

namespace {

// Looks the control up by object name and stops the run with qFatal when it is missing.
template <class T = QWidget>
T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    if (!c) qFatal("no control %s", name);
    return c;
}

// The text of the next message box, answered with its first button.
void messageSeen(QString* seen) {
    // Waits for the modal named "MessageBox", copies its "Message" label into seen, and accepts
    // the box.
    test::onModalNamed(QStringLiteral("MessageBox"), [seen](QWidget* box) {
        *seen = child<QLabel>(box, "Message")->text();
        qobject_cast<QDialog*>(box)->accept();
    });
}

// This fill sets only the five drop lists; the grids and billing fields stay as the form opens
// them.
void fill(TConserving_Form& f, CardWorld& w) {
    child<DropList>(&f, "TCName")->setChoice(QStringLiteral("سامر"), w.customer);
    child<DropList>(&f, "TDevName")->setChoice(QStringLiteral("موبايل"), w.device);
    child<DropList>(&f, "TMarkName")->setChoice(QStringLiteral("سامسونج"), w.brand);
    child<DropList>(&f, "TMatName")->setChoice(QStringLiteral("جالاكسي"), w.model.guid);
    child<DropList>(&f, "SProblem")->setChoice(QStringLiteral("شاشة"), w.problem);
}

// Writes the devices category file into the shop's home as two lines, the guid text and then the
// name. It is done once, in initTestCase.
void writeDevices(CardWorld& w) {
    QVERIFY(writeTextLines(w.shop.home().filePath(devicesCategoryFileName()),
                           {w.devices.text(), QStringLiteral("اجهزة")}));
}

}  // namespace

// One CardWorld, main widget and gate serve every test function. Qt Test runs the slots in
// declaration order, so data saved by one test is still there in the next: the fault numbered 2
// and the technician numbers are examples.
class TestWorkshopWindows : public QObject {
    Q_OBJECT

    std::unique_ptr<CardWorld> m_w;
    // m_main is the Qt parent of the WindowGate created in initTestCase, so resetting it destroys
    // the gate too.
    std::unique_ptr<QWidget> m_main;
    // The MaintenanceCard opener calls this hook when it is set. searchStepsThroughAllCards sets
    // it and clears it again at its end.
    std::function<void(const CommandContext&)> m_onCard;

private Q_SLOTS:
    void initTestCase() {
        TAVRIX_REQUIRE_ENGINE();
        m_w = std::make_unique<CardWorld>();
        // Every permission is granted, so neither the gate nor the windows refuse a command in
        // these tests.
        m_w->shop.session().user->permissions = Permissions::all();
        m_main = std::make_unique<QWidget>();
        CommandTable table = defaultCommands();
        // The opener is replaced, so a card window requested through the gate is built by the
        // test's hook instead.
        table.setOpener(u"MaintenanceCard", [this](const CommandContext& c) {
            if (m_onCard) m_onCard(c);
        });
        // No member keeps the gate; it lives and dies with m_main.
        new WindowGate(m_w->shop.session(), table, m_main.get());
        writeDevices(*m_w);
    }
    void cleanupTestCase() {
        // The main widget, and with it the gate, is destroyed before the world it was built on.
        m_main.reset();
        m_w.reset();
    }

    void technicianWindow() {
        CardWorld& w = *m_w;
        TFane_Form f(w.shop.session());
        // The next technician number, 3, is shown read-only. Saving with an empty name fails with
        // the name message.
        QCOMPARE(child<QLineEdit>(&f, "FNum")->text(), QStringLiteral("3"));
        QVERIFY(child<QLineEdit>(&f, "FNum")->isReadOnly());
        QString seen;
        messageSeen(&seen);
        QVERIFY(!f.save());
        QCOMPARE(seen, QStringLiteral("ادخل اسم الفني"));
        child<QLineEdit>(&f, "FName")->setText(QStringLiteral("سمير"));
        child<QLineEdit>(&f, "FMob")->setText(QStringLiteral("0944123"));
        // After a save the window moves to a new entry numbered 4. The mobile read back is
        // "944123", without the leading zero that was typed.
        QVERIFY(f.save());
        // A new entry follows, with the next number; the saved one is found again.
        QCOMPARE(child<QLineEdit>(&f, "FNum")->text(), QStringLiteral("4"));
        // Last finds the technician just saved; First finds the first stored technician.
        f.step(catalogue::Step::Last);
        QCOMPARE(child<QLineEdit>(&f, "FName")->text(), QStringLiteral("سمير"));
        QCOMPARE(child<QLineEdit>(&f, "FMob")->text(), QStringLiteral("944123"));
        f.step(catalogue::Step::First);
        QCOMPARE(child<QLineEdit>(&f, "FName")->text(), QStringLiteral("احمد"));
    }

    // The card's fault list "جديد": the faults window with the card's device locked and
    // no navigation; one save puts the fault into the card and closes the window.
    void faultsWindowFromTheCard() {
        CardWorld& w = *m_w;
        TConserving_Form card(w.shop.session(), WindowModes::forCommand(u"N66"));
        fill(card, w);
        bool seen = false;
        // The faults window opens with the device lookup locked to the card's device and the TRB
        // group hidden. The handler types both names, and TeButton2 saves and closes it.
        test::onModalNamed(QStringLiteral("TProblem_Form"), [&](QWidget* window) {
            seen = true;
            auto* device = child<LookupField>(window, "MatName");
            QVERIFY(!device->isEnabled());
            QCOMPARE(device->guid(), w.device);
            QVERIFY(child<QGroupBox>(window, "TRB")->isHidden());
            child<QLineEdit>(window, "SProblemName")->setText(QStringLiteral("لا يشحن"));
            child<QLineEdit>(window, "LProblemName")->setText(QStringLiteral("لا يشحن ابدا"));
            child<QPushButton>(window, "TeButton2")->click();
        });
        // The list's new button opens the faults window modally. Afterwards fault number 2 is the
        // card's choice, LProblem holds the long name, and no modal is left open.
        child<DropList>(&card, "SProblem")->newButton()->click();
        QVERIFY(seen);
        const std::optional<Guid> fault = WorkshopCatalogue(w.db).byNumber(WorkshopEntry::Fault, 2);
        QVERIFY(fault);
        QCOMPARE(child<DropList>(&card, "SProblem")->guid(), *fault);
        QCOMPARE(child<DropList>(&card, "SProblem")->text(), QStringLiteral("لا يشحن"));
        QCOMPARE(child<QLineEdit>(&card, "LProblem")->text(), QStringLiteral("لا يشحن ابدا"));
        QVERIFY(!QApplication::activeModalWidget());
    }

    // "موافق" with nothing ticked leaves the card as it was; a ticked part and work land
    // below the last used rows.
    void defaultsWindow() {
        CardWorld& w = *m_w;
        // Fault defaults are saved from the example draft, so the defaults window has rows to
        // offer.
        FaultDefaults(w.db).save(w.example());
        TConserving_Form card(w.shop.session(), WindowModes::forCommand(u"N66"));
        fill(card, w);
        GridModel* parts = child<EditGrid>(&card, "StrCon")->gridModel();
        parts->setText(0, TConserving_Form::kPartName, QStringLiteral("سماعة"));
        parts->setText(0, TConserving_Form::kPartCount, QStringLiteral("1"));
        parts->setText(0, TConserving_Form::kPartMat, w.part3.guid.text());
        // Takes a snapshot of the first four rows, every column, of both grids.
        auto cells = [&] {
            QStringList all;
            for (EditGrid* g : {child<EditGrid>(&card, "StrCon"), child<EditGrid>(&card, "STRFane")})
                for (int r = 0; r < 4; ++r)
                    for (int c = 0; c < g->gridModel()->columnCount(); ++c) all << g->gridModel()->text(r, c);
            return all;
        };
        const QStringList before = cells();
        // Pressing OK with nothing ticked leaves every cell as it was before.
        test::onModalNamed(QStringLiteral("TVirt_Form"),
                           [](QWidget* window) { child<QPushButton>(window, "TeButton2")->click(); });
        child<QPushButton>(&card, "TeButton7")->click();
        QCOMPARE(cells(), before);

        // Row 2 of StrMat ("شاشة") and row 1 of StrWork are ticked. The part lands in row 1, below
        // the row 0 filled above, and row 2 stays empty. The work lands in row 0 because the works
        // grid was empty.
        test::onModalNamed(QStringLiteral("TVirt_Form"), [](QWidget* window) {
            QCOMPARE(child<QTableWidget>(window, "StrMat")->item(2, TVirt_Form::kName)->text(), QStringLiteral("شاشة"));
            child<QTableWidget>(window, "StrMat")->item(2, TVirt_Form::kCheck)->setCheckState(Qt::Checked);
            child<QTableWidget>(window, "StrWork")->item(1, TVirt_Form::kCheck)->setCheckState(Qt::Checked);
            child<QPushButton>(window, "TeButton2")->click();
        });
        child<QPushButton>(&card, "TeButton7")->click();
        QCOMPARE(parts->text(1, TConserving_Form::kPartName), QStringLiteral("شاشة"));
        QCOMPARE(parts->text(1, TConserving_Form::kPartMat), w.part2.guid.text());
        QCOMPARE(parts->text(2, TConserving_Form::kPartMat), QString());
        GridModel* works = child<EditGrid>(&card, "STRFane")->gridModel();
        QCOMPARE(works->text(0, TConserving_Form::kWorkName), QStringLiteral("تبديل شاشة"));
        QCOMPARE(works->text(0, TConserving_Form::kWorkGuid), w.work1.text());
    }

    void settingsWindow() {
        CardWorld& w = *m_w;
        // A delivery-day setting of "5" shows in TEndDate. Clearing the box and saving stores 0.
        workshop_settings::setDeliveryDays(w.db, QStringLiteral("5"));
        TOptionCon_Form f(w.shop.session());
        QCOMPARE(child<QLineEdit>(&f, "TEndDate")->text(), QStringLiteral("5"));
        child<QLineEdit>(&f, "TEndDate")->setText(QString());
        QVERIFY(f.save());
        QCOMPARE(workshop_settings::deliveryDays(w.db), 0);
    }

    // "بحث" with no box opens the card window on the first card, navigation shown, and
    // its navigation steps through every card by number; a quick-search row opens its card.
    void searchStepsThroughAllCards() {
        CardWorld& w = *m_w;
        QList<Guid> cards;
        // Three cards are added. The first number is read back from the store so that the expected
        // numbers follow on from it.
        for (int i = 0; i < 3; ++i) cards << w.save(w.draft()).guid;
        const int first = w.load(cards[0]).num;
        TConSearch_Form search(w.shop.session());
        QList<int> walked;
        bool navigationShown = false;
        // The hook builds the card window from the command context and records whether navigation
        // is visible. It then presses BNext up to five times and stops when the number no longer
        // changes.
        m_onCard = [&](const CommandContext& c) {
            TConserving_Form card(c.session, c.modes, c.parent);
            navigationShown = !child<QGroupBox>(&card, "TeGroupBox1")->isHidden();
            walked << child<QLabel>(&card, "LNum")->text().toInt();
            for (int i = 0; i < 5; ++i) {
                child<QAbstractButton>(&card, "BNext")->click();
                const int n = child<QLabel>(&card, "LNum")->text().toInt();
                if (n == walked.last()) break;
                walked << n;
            }
        };
        // A search with no box filled opens the first card with navigation shown, and the walk
        // visits three consecutive numbers.
        QVERIFY(search.search());
        QVERIFY(navigationShown);
        QCOMPARE(walked, (QList<int>{first, first + 1, first + 2}));

        walked.clear();
        // "سا" in FCName gives four rows: the three cards and an empty row. Opening the empty row
        // 3 opens nothing. Opening row 1 records only first + 1.
        child<QLineEdit>(&search, "FCName")->setText(QStringLiteral("سا"));
        auto* grid = child<QTableWidget>(&search, "STRSearch");
        QCOMPARE(grid->rowCount(), 4);  // three cards and the empty row
        QCOMPARE(grid->item(0, TConSearch_Form::kDevice)->text(), QStringLiteral("موبايل"));
        search.openRow(3);
        QVERIFY(walked.isEmpty());
        search.openRow(1);
        QCOMPARE(walked, (QList<int>{first + 1}));
        // The hook is cleared here because it captures this test's locals.
        m_onCard = nullptr;
    }

    // The card's customer details open on its own customer; a saved change, and a new
    // customer from "جديد", come back into the card.
    void customerBackIntoTheCard() {
        CardWorld& w = *m_w;
        TConserving_Form card(w.shop.session(), WindowModes::forCommand(u"N66"));
        fill(card, w);
        // The customer window opens on the card's customer, which is renamed and given a phone.
        // After TeButton3 the card shows the new name under the same guid, with the phone in
        // LPhone.
        test::onModalNamed(QStringLiteral("TCustForm"), [](QWidget* window) {
            QCOMPARE(child<QLineEdit>(window, "TName")->text(), QStringLiteral("سامر"));
            child<QLineEdit>(window, "TName")->setText(QStringLiteral("سامر علي"));
            child<QLineEdit>(window, "TMob")->setText(QStringLiteral("0999"));
            child<QPushButton>(window, "TeButton2")->click();
        });
        child<QPushButton>(&card, "TeButton3")->click();
        QCOMPARE(child<DropList>(&card, "TCName")->text(), QStringLiteral("سامر علي"));
        QCOMPARE(child<DropList>(&card, "TCName")->guid(), w.customer);
        QCOMPARE(child<QLabel>(&card, "LPhone")->text(), QStringLiteral("0999"));

        // The new button opens the customer window for a new customer. After the save the card
        // holds a new guid, and Customer00 stores the name, compared after trimming.
        test::onModalNamed(QStringLiteral("TCustForm"), [](QWidget* window) {
            child<QLineEdit>(window, "TName")->setText(QStringLiteral("نور"));
            child<QPushButton>(window, "TeButton2")->click();
        });
        child<DropList>(&card, "TCName")->newButton()->click();
        QCOMPARE(child<DropList>(&card, "TCName")->text(), QStringLiteral("نور"));
        const Guid added = child<DropList>(&card, "TCName")->guid();
        QVERIFY(!added.isNone() && added != w.customer);
        QCOMPARE(w.db.scalar(QStringLiteral("SELECT cname FROM Customer00 WHERE guid = ?"), {added}).toString().trimmed(),
                 QStringLiteral("نور"));
    }

    // "جديد" under the brand list, with a device chosen: the device is kept and locked,
    // the new brand comes back into the card.
    void newBrandBackIntoTheCard() {
        CardWorld& w = *m_w;
        TConserving_Form card(w.shop.session(), WindowModes::forCommand(u"N66"));
        fill(card, w);
        // The brand window opens with DevName locked to the card's device. A brand name is typed
        // and saved.
        test::onModalNamed(QStringLiteral("TAddNode_Form"), [&](QWidget* window) {
            QVERIFY(!child<LookupField>(window, "DevName")->isEnabled());
            QCOMPARE(child<LookupField>(window, "DevName")->guid(), w.device);
            child<LookupField>(window, "MarkName")->setText(QStringLiteral("نوكيا"));
            child<QPushButton>(window, "TeButton2")->click();
        });
        child<DropList>(&card, "TMarkName")->newButton()->click();
        QCOMPARE(child<DropList>(&card, "TDevName")->guid(), w.device);
        QCOMPARE(child<DropList>(&card, "TMarkName")->text(), QStringLiteral("نوكيا"));
        const Guid brand = child<DropList>(&card, "TMarkName")->guid();
        QVERIFY(!brand.isNone() && brand != w.brand);
        // The new brand is stored in TreeView with the device as its parent. The model list is
        // left with no choice after the brand changes.
        QVERIFY(w.db.exec(QStringLiteral("SELECT 1 FROM TreeView WHERE CatGuidGuid = ? AND parentGuid = ?"),
                          {brand, w.device})
                    .next());
        QVERIFY(child<DropList>(&card, "TMatName")->guid().isNone());
    }
};

QTEST_MAIN(TestWorkshopWindows)
#include "tst_workshopwindows.moc"
