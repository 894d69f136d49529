// The repair card window offscreen: a new card, the customer list by number or name,
// the closing tick, the closing question (No writes nothing), a closed card read-only,
// the billing defaults of Default1.txt, the grids' totals and the part lookup.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include "../../maintenance/CardWorld.h"
#include "maintenance/CardDefaults.h"
#include "support/Modal.h"
#include "ui/core/WindowModes.h"
#include "ui/maintenance/DropList.h"
#include "ui/maintenance/TConserving_Form.h"
#include "ui/widgets/EditGrid.h"
#include "ui/widgets/LookupField.h"

using namespace tavrix;
using namespace tavrix::ui;
using test::CardWorld;

namespace {

// Looks the control up by object name and stops the whole run with qFatal when it is missing, so a
// renamed control fails at once instead of leaving a null pointer. T defaults to QWidget for plain
// lookups.
template <class T = QWidget>
T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    if (!c) qFatal("no control %s", name);
    return c;
}

// Answers the next message box with Yes or No and keeps its text.
void answer(bool yes, QString* seen = nullptr) {
    // The handler only waits for the next modal, so answer must be called before the action that
    // raises the box. The lambda captures by value, so the QString that seen points to must
    // outlive that box.
    test::onNextModal([=](QWidget* box) {
        // Every non-empty label is appended with no separator. The comparisons later in the file
        // expect the text of exactly one label.
        if (seen)
            for (QLabel* l : box->findChildren<QLabel*>())
                if (!l->text().isEmpty()) *seen += l->text();
        QDialog* d = qobject_cast<QDialog*>(box);
        const auto buttons = box->findChildren<QPushButton*>();
        // A button matches either by its caption or by its object name. The first match is clicked
        // and the handler returns.
        for (QPushButton* b : buttons)
            if (b->text() == (yes ? QObject::tr("نعم") : QObject::tr("لا")) ||
                b->objectName() == (yes ? u"Yes" : u"No")) {
                b->click();
                return;
            }
        // This fallback runs only when no button matched. A QDialog is accepted for Yes or
        // rejected for No; any other box is left alone.
        if (d) yes ? d->accept() : d->reject();
    });
}

// These are the modes of the menu command. Under them a saved card leaves the window on a fresh
// card, as closingQuestionAndClosedCard checks with an empty guid and LNum 2.
WindowModes menuModes() { return WindowModes::forCommand(u"N66"); }

// The modes open exactly one card: the filter holds only that card, it loads at once, and the
// navigation group stays hidden.
WindowModes cardModes(const Guid& card) {
    WindowModes m;
    m.cards = CardFilter::oneCard(card);
    m.loadFirstCard = true;
    m.hideCardNavigation = true;
    return m;
}

// Fills the window with the example card of the fixture.
void fill(TConserving_Form& f, CardWorld& w) {
    // setChoice gives each list both a text and a guid, so the form holds a chosen entry rather
    // than typed text.
    child<DropList>(&f, "TCName")->setChoice(QStringLiteral("سامر"), w.customer);
    child<DropList>(&f, "TDevName")->setChoice(QStringLiteral("موبايل"), w.device);
    child<DropList>(&f, "TMarkName")->setChoice(QStringLiteral("سامسونج"), w.brand);
    child<DropList>(&f, "TMatName")->setChoice(QStringLiteral("جالاكسي"), w.model.guid);
    child<DropList>(&f, "SProblem")->setChoice(QStringLiteral("شاشة"), w.problem);
    child<LookupField>(&f, "TDepName")->setChoice(QStringLiteral("مستودع 1"), w.depot);
    child<LookupField>(&f, "Catname")->setChoice(QStringLiteral("قطع"), w.partsCategory);
    child<LookupField>(&f, "CName")->setChoice(QStringLiteral("اجور صيانة"), w.wages.guid);
    // The grids are filled through their models by the form's column constants, and the Mat and
    // guid columns take the guid as text. Part row 0 gives 2 × 10 = 20, work row 0 gives 15, and
    // TWings gives 3; these make the totals 20, 15 and 38.
    GridModel* parts = child<EditGrid>(&f, "StrCon")->gridModel();
    parts->setText(0, TConserving_Form::kPartName, QStringLiteral("بطارية"));
    parts->setText(0, TConserving_Form::kPartCount, QStringLiteral("2"));
    parts->setText(0, TConserving_Form::kPartPrice, QStringLiteral("10"));
    parts->setText(0, TConserving_Form::kPartMat, w.part1.guid.text());
    GridModel* works = child<EditGrid>(&f, "STRFane")->gridModel();
    works->setText(0, TConserving_Form::kWorkFane, QStringLiteral("احمد"));
    works->setText(0, TConserving_Form::kWorkName, QStringLiteral("فحص"));
    works->setText(0, TConserving_Form::kWorkWage, QStringLiteral("15"));
    works->setText(0, TConserving_Form::kWorkFaneGuid, w.tech1.text());
    works->setText(0, TConserving_Form::kWorkGuid, w.work2.text());
    child<QLineEdit>(&f, "TWings")->setText(QStringLiteral("3"));
}

}  // namespace

class TestConservingForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The layout direction is set once, before any form is built, so every window in the run lays
    // out right to left.
    void initTestCase() {
        TAVRIX_REQUIRE_ENGINE();
        QApplication::setLayoutDirection(Qt::RightToLeft);
    }

    void newCardAndTheCustomerList() {
        CardWorld w;
        // EndTimeValue feeds the default delivery date. With 4 stored, ToD is expected at today +
        // 4.
        w.db.exec(QStringLiteral("UPDATE Option_Table SET EndTimeValue = 4"));
        // With "12" typed, the list shows one row, the fixture's customer. With "12a" it shows one
        // row, this entry, whose name starts with "12a".
        test::addCounterparty(w.db, 1, 40, QStringLiteral("12a زبون"));
        TConserving_Form f(w.shop.session(), menuModes());
        // These are the defaults of a new card: the waiting status, cash payment, TWings and TDis
        // at 0, and an empty PStat.
        QCOMPARE(child<QComboBox>(&f, "CombSat")->currentText(), QStringLiteral("انتظار"));
        QCOMPARE(child<QComboBox>(&f, "CTypePay")->currentText(), QStringLiteral("نقدي"));
        QCOMPARE(child<QLineEdit>(&f, "TWings")->text(), QStringLiteral("0"));
        QCOMPARE(child<QLineEdit>(&f, "TDis")->text(), QStringLiteral("0"));
        QCOMPARE(child<QDateEdit>(&f, "ToD")->date(), QDate::currentDate().addDays(4));
        QCOMPARE(child<QLabel>(&f, "PStat")->text(), QString());
        // On an empty card table the next number is 1.
        QCOMPARE(child<QLabel>(&f, "LNum")->text(), QStringLiteral("1"));
        // Under the menu modes the navigation group is hidden.
        QVERIFY(child<QGroupBox>(&f, "TeGroupBox1")->isHidden());
        // The form must be shown so that focus and key events reach the drop list.
        f.show();

        DropList* customer = child<DropList>(&f, "TCName");
        QTableWidget* list = child<QTableWidget>(&f, "TCNameList");
        customer->setFocus();
        QTest::keyClicks(customer, QStringLiteral("12"));
        QVERIFY(customer->isListOpen());
        QCOMPARE(list->rowCount(), 1);
        QCOMPARE(list->item(0, 0)->text(), QStringLiteral("سامر"));
        QTest::keyClick(customer, Qt::Key_A);
        QCOMPARE(list->rowCount(), 1);
        QCOMPARE(list->item(0, 0)->text().trimmed(), QStringLiteral("12a زبون"));
        // Backspace brings the filter back to "12". Down moves into the list, and Return picks the
        // row, which closes the list and sets both guid and text.
        QTest::keyClick(customer, Qt::Key_Backspace);
        QTest::keyClick(customer, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(!customer->isListOpen());
        QCOMPARE(customer->guid(), w.customer);
        QCOMPARE(customer->text(), QStringLiteral("سامر"));

        // The brand needs a device: the message, and no list.
        QString seen;
        // No device has been chosen yet, so a key in the brand box raises a message, answered Yes,
        // and the brand list stays closed.
        answer(true, &seen);
        QTest::keyClick(child<DropList>(&f, "TMarkName"), Qt::Key_A);
        QCOMPARE(seen, QStringLiteral("حدد الجهاز"));
        QVERIFY(!child<DropList>(&f, "TMarkName")->isListOpen());
    }

    void totalsAndThePartLookup() {
        CardWorld w;
        TConserving_Form f(w.shop.session(), menuModes());
        fill(f, w);
        // The totals after fill come from this explicit call: Tot1 20 = 2 × 10, Tot2 15, TotAll 38
        // = 20 + 15 + 3 from TWings. A change in TDis is applied by the form itself, with no
        // further call: 38 − 8 = 30.
        f.recomputeTotals();
        QCOMPARE(child<QLabel>(&f, "Tot1")->text(), QStringLiteral("20"));
        QCOMPARE(child<QLabel>(&f, "Tot2")->text(), QStringLiteral("15"));
        QCOMPARE(child<QLabel>(&f, "TotAll")->text(), QStringLiteral("38"));
        child<QLineEdit>(&f, "TDis")->setText(QStringLiteral("8"));
        QCOMPARE(child<QLabel>(&f, "TotAll")->text(), QStringLiteral("30"));

        // Enter on a part's number: a part of the parts category fills the row.
        EditGrid* parts = child<EditGrid>(&f, "StrCon");
        // A number typed in the name cell is looked up when Enter is pressed, and qWait lets the
        // lookup finish. "603" finds part3, in the chosen parts category, and fills the name, the
        // material guid, count 1 and price 12.
        parts->gridModel()->setText(1, TConserving_Form::kPartName, QStringLiteral("603"));
        parts->goTo(1, TConserving_Form::kPartName);
        parts->pressEnter();
        QTest::qWait(50);
        QCOMPARE(parts->gridModel()->text(1, TConserving_Form::kPartName), QStringLiteral("سماعة"));
        QCOMPARE(parts->gridModel()->text(1, TConserving_Form::kPartMat), w.part3.guid.text());
        QCOMPARE(parts->gridModel()->text(1, TConserving_Form::kPartCount), QStringLiteral("1"));
        QCOMPARE(parts->gridModel()->text(1, TConserving_Form::kPartPrice), QStringLiteral("12"));
        // A material outside it empties the row.
        parts->gridModel()->setText(2, TConserving_Form::kPartName, QStringLiteral("700"));
        // "700" is not in the chosen category, so both the material and the name cells of row 2
        // are emptied.
        parts->goTo(2, TConserving_Form::kPartName);
        parts->pressEnter();
        QTest::qWait(50);
        QVERIFY(parts->gridModel()->text(2, TConserving_Form::kPartMat).isEmpty());
        QVERIFY(parts->gridModel()->text(2, TConserving_Form::kPartName).isEmpty());
    }

    void closingQuestionAndClosedCard() {
        CardWorld w;
        TConserving_Form f(w.shop.session(), menuModes());
        fill(f, w);
        QCheckBox* close = child<QCheckBox>(&f, "CHClose");
        // Ticking CHClose switches the status combo to the closed status at once.
        close->click();
        QCOMPARE(child<QComboBox>(&f, "CombSat")->currentText(), QStringLiteral("مسلم"));

        // No: nothing is written.
        QString seen;
        // Answering No to the closing question makes save return false, and no Conserving00 row
        // exists afterwards.
        answer(false, &seen);
        QVERIFY(!f.save());
        QCOMPARE(seen, card_messages::closeQuestion());
        QCOMPARE(test::count(w.db, QStringLiteral("Conserving00")), 0);

        // Yes: created and closed in one save; the menu's window then starts anew.
        answer(true);
        // With Yes, one save writes the card and one Au00 row. The menu modes then reset the
        // window: the card guid is null and LNum moves on to 2.
        QVERIFY(f.save());
        QCOMPARE(test::count(w.db, QStringLiteral("Conserving00")), 1);
        QCOMPARE(test::count(w.db, QStringLiteral("Au00")), 1);
        QVERIFY(f.cardGuid().isNull());
        QCOMPARE(child<QLabel>(&f, "LNum")->text(), QStringLiteral("2"));

        // Card number 1, opened alone, is read-only. Both panels, TeButton2 and CHClose are
        // disabled, the closed status shows in CombSat and PStat, the total 38 is kept, and save
        // is refused.
        const Guid card = *w.store.findByNumber(1);
        TConserving_Form closed(w.shop.session(), cardModes(card));
        QCOMPARE(closed.cardGuid(), card);
        QVERIFY(closed.isClosedCard());
        QVERIFY(!child<QWidget>(&closed, "Panel1")->isEnabled());
        QVERIFY(!child<QWidget>(&closed, "Panel2")->isEnabled());
        QVERIFY(!child<QPushButton>(&closed, "TeButton2")->isEnabled());
        QVERIFY(!child<QCheckBox>(&closed, "CHClose")->isEnabled());
        QCOMPARE(child<QComboBox>(&closed, "CombSat")->currentText(), QStringLiteral("مسلم"));
        QCOMPARE(child<QLabel>(&closed, "PStat")->text(), QStringLiteral("مسلم"));
        QCOMPARE(child<QLabel>(&closed, "TotAll")->text(), QStringLiteral("38"));
        QVERIFY(!closed.save());
    }

    void checksInOrderThenSaved() {
        CardWorld w;
        TConserving_Form f(w.shop.session(), menuModes());
        QString seen;
        answer(true, &seen);
        // On an empty form the first check to fail is the missing customer, and its message is
        // captured.
        QVERIFY(!f.save());
        QCOMPARE(seen, card_messages::noCustomer());
        fill(f, w);
        child<QLineEdit>(&f, "Serials")->setText(QStringLiteral("SN-9"));
        // After fill and a serial, save succeeds. The card is stored open with the reserved
        // unbilled bill, the serial, and only fill's single part row and single work row.
        QVERIFY(f.save());
        const LoadedCard stored = w.load(*w.store.findByNumber(1));
        QVERIFY(!stored.closed);
        QCOMPARE(stored.bill, reserved::unbilledCard());
        QCOMPARE(stored.draft.serials, QStringLiteral("SN-9"));
        QCOMPARE(stored.draft.parts.size(), 1);
        QCOMPARE(stored.draft.works.size(), 1);
    }

    void billingDefaultsFile() {
        CardWorld w;
        // The defaults file sits in the shop's home directory. It holds a guid and a name for each
        // of depot, category and wages.
        const QString path = w.shop.home().filePath(billingDefaultsFileName());
        QVERIFY(writeBillingDefaults(path, {w.depot, QStringLiteral("مستودع 1"), w.partsCategory,
                                            QStringLiteral("قطع"), w.wages.guid, QStringLiteral("اجور صيانة")}));
        // A card stored with another depot: the defaults stand over it.
        CardDraft d = w.draft();
        // The card is stored with a second depot. When it is opened, the depot from the file
        // stands instead, CH1 is ticked and Catname is locked.
        d.depot = test::addDepot(w.db, 2);
        const Guid card = w.save(d).guid;
        TConserving_Form f(w.shop.session(), cardModes(card));
        QVERIFY(child<QCheckBox>(&f, "CH1")->isChecked());
        QCOMPARE(child<LookupField>(&f, "TDepName")->guid(), w.depot);
        QCOMPARE(child<LookupField>(&f, "CName")->text(), QStringLiteral("اجور صيانة"));
        QVERIFY(!child<LookupField>(&f, "Catname")->isEnabled());
        // "جديد" keeps them; unticking empties the file.
        child<QPushButton>(&f, "New")->click();
        QCOMPARE(child<LookupField>(&f, "Catname")->guid(), w.partsCategory);
        child<QCheckBox>(&f, "CH1")->click();
        QVERIFY(readBillingDefaults(w.db, path).isEmpty());
        QVERIFY(child<LookupField>(&f, "Catname")->isEnabled());
    }
};

QTEST_MAIN(TestConservingForm)
#include "tst_conservingform.moc"
