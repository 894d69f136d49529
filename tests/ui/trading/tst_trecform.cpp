// The invoice window offscreen, driven by its object names and keys: the layout of
// each kind, typing and scanning lines, totals, refused cells, saving and its checks,
// navigation, deleting a saved line, the close confirmations with the defaults file,
// the quick-access panel, further windows and the material card for an unknown code.
#include "../../trading/InvoiceFixture.h"
#include "InvoiceWindowDriver.h"
#include "../widgets/Typing.h"
#include "core/Numbers.h"
#include "core/Session.h"
#include "core/TextFiles.h"
#include "support/Modal.h"
#include "support/TestShop.h"
#include "trading/InvoiceStore.h"
#include "ui/trading/ButtonPanel.h"
#include "ui/trading/InvoiceGrid.h"
#include "ui/trading/TRecForm.h"
#include "ui/widgets/EditGrid.h"
#include "ui/widgets/LookupField.h"
#include "ui/widgets/MessageBox.h"
#include "ui/widgets/PickList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>

using namespace tavrix;
using namespace tavrix::test;
using namespace tavrix::ui;
using namespace tavrix::line_col;

namespace {

// A fresh TestShop with the data the tests share: two depots, a customer, a supplier and two
// materials. Members initialise in declaration order, so session and db are bound and the depots
// and counterparties exist before the constructor body adds the materials.
struct Shop {
    TestShop shop;
    Session& session = shop.session();
    Database& db = *session.db;
    TestMaterial sugar, oil;
    Guid d1 = addDepot(db, 1), d2 = addDepot(db, 2);
    Guid customer = addCounterparty(db, 1, 1, QStringLiteral("زبون الحي"));
    Guid supplier = addCounterparty(db, 0, 1, QStringLiteral("مورد المدينة"));

    // One MaterialSpec is reused. Sugar is number 100; oil is number 200 with a maximum of 50 and
    // a minimum of 10, which salesWarnings relies on. Only sugar gets the barcode that the
    // scanning test types.
    Shop() {
        MaterialSpec s;
        s.number = QStringLiteral("100");
        s.name = QStringLiteral("سكر");
        sugar = addMaterial(db, s);
        s.number = QStringLiteral("200");
        s.name = QStringLiteral("زيت");
        s.maxm = 50;
        s.minm = 10;
        oil = addMaterial(db, s);
        addBarcode(db, sugar, QStringLiteral("6291041500213"));
    }

    // Derives the window modes from the kind. A sales return always ends up Purchase, and a
    // purchase return always Sale because the later line overrides. Other kinds take Sale only
    // when sideOf gives 1. Opening stock and the return kind are set separately.
    std::unique_ptr<TRecForm> open(DocumentKind kind) {
        WindowModes modes;
        modes.side = sideOf(kind) == 1 && kind != DocumentKind::SalesReturn ? DocumentSide::Sale : DocumentSide::Purchase;
        if (kind == DocumentKind::PurchaseReturn) modes.side = DocumentSide::Sale;
        modes.openingStock = kind == DocumentKind::OpeningStock;
        modes.returnKind = kind == DocumentKind::SalesReturn      ? ReturnKind::SalesReturn
                           : kind == DocumentKind::PurchaseReturn ? ReturnKind::PurchaseReturn
                                                                  : ReturnKind::None;
        // The window is made non-modal, shown and made active so the keys typed later reach it;
        // settle runs the queued events before the caller reads it.
        auto w = std::make_unique<TRecForm>(session, modes);
        w->setModal(false);
        w->show();
        QApplication::setActiveWindow(w.get());
        settle();
        return w;
    }
};

}  // namespace

class TestTRecForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        TAVRIX_REQUIRE_ENGINE();
        // Set once for the whole run, before any window is built.
        QApplication::setLayoutDirection(Qt::RightToLeft);
    }

    // One row per document kind. The columns are the title and the fixed counterparty text (empty
    // where the user picks it), then whether the number box, payment fields, navigation group, New
    // button, CH1 box, validity column and new-window button show or are enabled.
    void layoutByKind_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("counterparty");
        QTest::addColumn<bool>("number");
        QTest::addColumn<bool>("payment");
        QTest::addColumn<bool>("navigation");
        QTest::addColumn<bool>("newEnabled");
        QTest::addColumn<bool>("defaults");
        QTest::addColumn<bool>("validity");
        QTest::addColumn<bool>("newWindow");
        QTest::newRow("purchase") << int(DocumentKind::PurchaseInvoice) << "فاتورة شراء" << "" << true << true << true
                                  << true << false << true << true;
        QTest::newRow("sale") << int(DocumentKind::SalesInvoice) << "فاتورة مبيع" << "" << true << true << true << true
                              << true << false << true;
        QTest::newRow("sales return") << int(DocumentKind::SalesReturn) << "مرتجع مبيع" << "مرتجع مبيع" << true
                                      << false << true << false << false << false << true;
        QTest::newRow("purchase return") << int(DocumentKind::PurchaseReturn) << "مرتجع شراء" << "مرتجع شراء" << true
                                         << false << true << false << false << false << true;
        QTest::newRow("opening stock") << int(DocumentKind::OpeningStock) << "بضاعة اول مدة" << "بضاعة اول مدة"
                                       << false << false << false << false << false << true << false;
    }
    void layoutByKind() {
        QFETCH(int, kind);
        QFETCH(QString, caption);
        QFETCH(QString, counterparty);
        QFETCH(bool, number);
        QFETCH(bool, payment);
        QFETCH(bool, navigation);
        QFETCH(bool, newEnabled);
        QFETCH(bool, defaults);
        QFETCH(bool, validity);
        QFETCH(bool, newWindow);
        Shop s;
        auto w = s.open(DocumentKind(kind));
        QCOMPARE(w->windowTitle(), caption);
        // A non-empty counterparty marks a kind with a reserved party. The field is read-only and
        // holds that party's guid, and Enter looks nothing up, so the guid and text stay.
        auto* sup = w->findChild<LookupField*>(QStringLiteral("TSupName"));
        QCOMPARE(sup->text(), counterparty);
        QCOMPARE(sup->isReadOnly(), !counterparty.isEmpty());
        if (!counterparty.isEmpty()) {
            QCOMPARE(sup->guid(), *reservedCounterparty(DocumentKind(kind)));
            QTest::keyClick(sup, Qt::Key_Return);  // nothing to look up: it stays
            QCOMPARE(sup->guid(), *reservedCounterparty(DocumentKind(kind)));
            QCOMPARE(sup->text(), counterparty);
        }
        // On an empty database the visible number box starts at 1; where it is hidden, as for
        // opening stock, it holds -1.
        QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("TORderNum"))->isVisible(), number);
        QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("TORderNum"))->text(),
                 number ? QStringLiteral("1") : QStringLiteral("-1"));
        QCOMPARE(w->findChild<QToolButton*>(QStringLiteral("tefxSpeedButton7"))->isVisible(), number);
        QCOMPARE(w->findChild<QComboBox*>(QStringLiteral("CTypePay"))->isVisible(), payment);
        QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("TPR"))->isVisible(), payment);
        QCOMPARE(w->findChild<QWidget*>(QStringLiteral("TeGroupBox1"))->isVisible(), navigation);
        QCOMPARE(w->findChild<QWidget*>(QStringLiteral("TRecevingDate"))->isVisible(), number);
        QCOMPARE(w->findChild<QPushButton*>(QStringLiteral("New"))->isEnabled(), newEnabled);
        QCOMPARE(w->findChild<QCheckBox*>(QStringLiteral("CH1"))->isVisible(), defaults);
        QCOMPARE(gridOf(w.get())->isColumnHidden(Validity), !validity);
        QCOMPARE(w->findChild<QPushButton*>(QStringLiteral("NewWinBut"))->isVisible(), newWindow);
        // For every kind, a new document hides ButConserving and starts with the BarCode, CHOp and
        // LCH boxes ticked.
        QVERIFY(!w->findChild<QPushButton*>(QStringLiteral("ButConserving"))->isVisible());
        QVERIFY(w->findChild<QCheckBox*>(QStringLiteral("BarCode"))->isChecked());
        QVERIFY(w->findChild<QCheckBox*>(QStringLiteral("CHOp"))->isChecked());
        QVERIFY(w->findChild<QCheckBox*>(QStringLiteral("LCH"))->isChecked());
        // Each grid header must match lineColumnTitle for its column, for all Count columns.
        for (int c = 0; c < Count; ++c)
            QCOMPARE(gridOf(w.get())->gridModel()->headerData(c, Qt::Horizontal).toString(), lineColumnTitle(c));
    }

    // A scanner types the barcode and Enter three times: one line of quantity 3.
    void scanningTheSameBarcodeThreeTimes() {
        Shop s;
        auto w = s.open(DocumentKind::SalesInvoice);
        for (int i = 0; i < 3; ++i) {
            // The grid is fetched on each pass, and Return goes to whatever holds focus, since the
            // cell editor may have it rather than the grid.
            EditGrid* grid = gridOf(w.get());
            typeText(grid, QStringLiteral("6291041500213"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            settle();
        }
        // The second and third scans find the barcode already on row 1 and raise its quantity
        // instead of adding rows; at a sale price of 12, three give 36.
        QCOMPARE(cell(w.get(), 1, Name), QStringLiteral("سكر"));
        QCOMPARE(cell(w.get(), 1, Amount), QStringLiteral("3"));
        QCOMPARE(cell(w.get(), 2, Material), QString());
        QCOMPARE(total(w.get()), QStringLiteral("36"));
        QCOMPARE(gridOf(w.get())->currentRowIndex(), 1);  // waiting on the empty row 2
    }

    // A line typed cell by cell, then the bill's discounts: 200 less 10 % less 5 is 175.
    void typedLineAndBillDiscounts() {
        Shop s;
        auto w = s.open(DocumentKind::PurchaseInvoice);
        // Typing material number 100 fills the purchase price 10 and moves the cursor to the name
        // cell of row 2 (model row 1).
        typeCell(w.get(), 1, Name, QStringLiteral("100"));
        QCOMPARE(cell(w.get(), 1, Price), QStringLiteral("10"));
        QCOMPARE(gridOf(w.get())->currentIndex(), gridOf(w.get())->gridModel()->index(1, Name));
        // Enter on Amount moves on to Price, and 2 at 100 gives a line total of 200.
        typeCell(w.get(), 1, Amount, QStringLiteral("2"));
        QCOMPARE(gridOf(w.get())->currentColumnIndex(), int(Price));
        typeCell(w.get(), 1, Price, QStringLiteral("100"));
        QCOMPARE(cell(w.get(), 1, Total), QStringLiteral("200"));
        typeField(w.get(), QStringLiteral("TDisc"), QStringLiteral("10"));
        typeField(w.get(), QStringLiteral("TPR"), QStringLiteral("5"));
        QCOMPARE(total(w.get()), QStringLiteral("175"));
        // A total typed into column 4 gives the price: 10 on 4 is 2.5.
        typeCell(w.get(), 1, Amount, QStringLiteral("4"));
        typeCell(w.get(), 1, Total, QStringLiteral("10"));
        QCOMPARE(cell(w.get(), 1, Price), QStringLiteral("2.5"));
    }

    // A total on a zero quantity and a quantity that is not a number are refused with a
    // message; the price and the bill total stay.
    void refusedCellsKeepTheGrid() {
        Shop s;
        auto w = s.open(DocumentKind::PurchaseInvoice);
        typeCell(w.get(), 1, Name, QStringLiteral("100"));
        typeCell(w.get(), 1, Amount, QStringLiteral("0"));
        const QString totalBefore = total(w.get());
        QString message;
        // The handler must be set before the cell is typed, because the refusal opens modally
        // during typeCell; QTRY_VERIFY then waits for the text.
        answerNext(&message);
        typeCell(w.get(), 1, Total, QStringLiteral("10"));
        QTRY_VERIFY(!message.isEmpty());
        QVERIFY(message.contains(QStringLiteral("الكمية صفر")));
        // The refused total leaves the price at 10 and the bill total unchanged.
        QCOMPARE(cell(w.get(), 1, Price), QStringLiteral("10"));
        QCOMPARE(total(w.get()), totalBefore);

        message.clear();
        answerNext(&message);
        // A quantity that does not parse is named in the message. The cell still shows the typed
        // text, and the material stays on the row.
        typeCell(w.get(), 1, Amount, QStringLiteral("1.2.3"));
        QTRY_VERIFY(!message.isEmpty());
        QVERIFY(message.contains(QStringLiteral("1.2.3")));
        QCOMPARE(cell(w.get(), 1, Amount), QStringLiteral("1.2.3"));
        QCOMPARE(cell(w.get(), 1, Name), QStringLiteral("سكر"));
    }

    // Customer and depot by their lookups, a line, "حفظ": the document is saved, the
    // stock moves, and the window is a new document with the next number.
    void savingThroughTheWindow() {
        Shop s;
        auto w = s.open(DocumentKind::SalesInvoice);
        // The lookup resolves a partial name to the one matching customer and shows it with its
        // number in front.
        typeField(w.get(), QStringLiteral("TSupName"), QStringLiteral("زبون"));
        QCOMPARE(w->findChild<LookupField*>(QStringLiteral("TSupName"))->guid(), s.customer);
        QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("TSupName"))->text(), QStringLiteral("1-زبون الحي"));
        typeField(w.get(), QStringLiteral("TDepName"), QStringLiteral("مستودع 2"));
        QCOMPARE(w->findChild<LookupField*>(QStringLiteral("TDepName"))->guid(), s.d2);
        typeCell(w.get(), 1, Name, QStringLiteral("100"));
        typeCell(w.get(), 1, Amount, QStringLiteral("3"));
        // Saving writes one document under the session's user and takes 3 of sugar out of depot 2,
        // leaving -3. The window then becomes a new empty document numbered 2 with a null guid.
        w->findChild<QPushButton*>(QStringLiteral("TeButton2"))->click();
        settle();
        QCOMPARE(count(s.db, QStringLiteral("Au00")), 1);
        QCOMPARE(balance(s.db, s.sugar.guid, s.d2), -3.0);
        QCOMPARE(s.db.scalar(QStringLiteral("SELECT userguid FROM Au00")).toString(), s.session.userGuid().text());
        QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("TORderNum"))->text(), QStringLiteral("2"));
        QCOMPARE(cell(w.get(), 1, Material), QString());
        QCOMPARE(w->documentGuid(), Guid());
    }

    // Each row leaves one part out; without a depot or without a line the save is refused with its
    // own message and Au00 stays empty.
    void saveChecks_data() {
        QTest::addColumn<bool>("depot");
        QTest::addColumn<bool>("line");
        QTest::addColumn<QString>("message");
        QTest::newRow("no depot") << false << true << "ادخل اسم المستودع";
        QTest::newRow("no lines") << true << false << "لا يمكن اضافة فاتورة بدون اقلام";
    }
    void saveChecks() {
        QFETCH(bool, depot);
        QFETCH(bool, line);
        QFETCH(QString, message);
        Shop s;
        auto w = s.open(DocumentKind::PurchaseInvoice);
        typeField(w.get(), QStringLiteral("TSupName"), QStringLiteral("مورد"));
        if (depot) typeField(w.get(), QStringLiteral("TDepName"), QStringLiteral("مستودع 1"));
        if (line) typeCell(w.get(), 1, Name, QStringLiteral("100"));
        QString shown;
        // Registered before the click because the refusal is shown modally inside it.
        answerNext(&shown);
        w->findChild<QPushButton*>(QStringLiteral("TeButton2"))->click();
        QTRY_COMPARE(shown, message);
        QCOMPARE(count(s.db, QStringLiteral("Au00")), 0);
    }

    // The four buttons move in the kind's list; the number box loads a number or clears.
    void navigationAndNumberBox() {
        Shop s;
        InvoiceStore store(s.db);
        const Guid user = s.session.userGuid();
        QList<Guid> docs;
        // Three purchase invoices with amounts 1, 2 and 3, plus one sales invoice. Numbers run per
        // kind, so a new purchase invoice gets 4.
        for (int i = 1; i <= 3; ++i)
            docs << store.save(draft(DocumentKind::PurchaseInvoice, s.supplier, s.d1, {line(s.sugar, 1, i, 10)}), user).guid;
        store.save(draft(DocumentKind::SalesInvoice, s.customer, s.d1, {line(s.sugar, 1, 1, 10)}), user);
        auto w = s.open(DocumentKind::PurchaseInvoice);
        QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("TORderNum"))->text(), QStringLiteral("4"));
        auto click = [&](const char* name) {
            w->findChild<QToolButton*>(QString::fromLatin1(name))->click();
            settle();
        };
        // Button 4 loads the last purchase, docs[2]; its line shows the saved amount 3 both as
        // Amount and as OldAmount.
        click("tefxSpeedButton4");
        QCOMPARE(w->documentGuid(), docs[2]);
        QCOMPARE(cell(w.get(), 1, Amount), QStringLiteral("3"));
        QCOMPARE(cell(w.get(), 1, OldAmount), QStringLiteral("3"));
        QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("MNum"))->text(), QStringLiteral("3"));
        QCOMPARE(w->findChild<LookupField*>(QStringLiteral("TSupName"))->text(), QStringLiteral("مورد المدينة"));
        // Button 2 steps back and stays on the first, button 3 goes from docs[1] to docs[0], and
        // button 1 steps forward.
        click("tefxSpeedButton2");
        QCOMPARE(w->documentGuid(), docs[1]);
        click("tefxSpeedButton3");
        QCOMPARE(w->documentGuid(), docs[0]);
        click("tefxSpeedButton2");  // before the first: stays on it
        QCOMPARE(w->documentGuid(), docs[0]);
        click("tefxSpeedButton1");
        QCOMPARE(w->documentGuid(), docs[1]);
        // QNum loads a document by its number; number 9 does not exist, so the window becomes a
        // new empty document.
        typeField(w.get(), QStringLiteral("QNum"), QStringLiteral("3"));
        QCOMPARE(w->documentGuid(), docs[2]);
        typeField(w.get(), QStringLiteral("QNum"), QStringLiteral("9"));
        QCOMPARE(w->documentGuid(), Guid());
        QCOMPARE(cell(w.get(), 1, Material), QString());
    }

    // A saved line deleted from the menu is deleted at the save, its stock taken back;
    // a line added to the loaded document is inserted.
    void changingALoadedDocument() {
        Shop s;
        InvoiceStore store(s.db);
        store.save(draft(DocumentKind::PurchaseInvoice, s.supplier, s.d1,
                         {line(s.sugar, 2, 2, 60, 1), line(s.oil, 1, 5, 10)}),
                   s.session.userGuid());
        auto w = s.open(DocumentKind::PurchaseInvoice);
        // From a new window, button 3 loads the one saved purchase, whose two lines are sugar and
        // oil; a loaded document enables ButConserving.
        w->findChild<QToolButton*>(QStringLiteral("tefxSpeedButton3"))->click();
        settle();
        QVERIFY(w->findChild<QPushButton*>(QStringLiteral("ButConserving"))->isEnabled());
        // The row menu is built for the first row and its DeleteLine action triggered directly;
        // answerNext says yes to the question, which names the material.
        QMenu* menu = gridOf(w.get())->buildRowMenu(0, w.get());
        QAction* remove = menu->findChild<QAction*>(QStringLiteral("DeleteLine"));
        QVERIFY(remove->isEnabled());
        QString question;
        answerNext(&question);
        remove->trigger();
        QVERIFY(question.contains(QStringLiteral("هل تريد حذف سطر المادة")));
        QVERIFY(question.contains(QStringLiteral("سكر")));
        // The row empties at once, but the stored line waits for the save; the grid keeps it in
        // lines().removed().
        QCOMPARE(cell(w.get(), 1, Material), QString());
        QCOMPARE(w->grid()->lines().removed().size(), 1);
        delete menu;
        // Row 3 gets a new sugar line. The save deletes the removed line and inserts the new one,
        // so pu00 ends with two lines.
        typeCell(w.get(), 3, Name, QStringLiteral("100"));
        w->findChild<QPushButton*>(QStringLiteral("TeButton2"))->click();
        settle();
        QCOMPARE(count(s.db, QStringLiteral("pu00")), 2);
        QCOMPARE(balance(s.db, s.sugar.guid, s.d1), 1.0);  // 13 taken back, 1 added
        QCOMPARE(balance(s.db, s.oil.guid, s.d1), 5.0);
    }

    // Closing asks first; a sales window closed with CH1 keeps its customer and depot
    // for the next one.
    void closeConfirmationAndDefaults() {
        Shop s;
        {
            auto w = s.open(DocumentKind::SalesInvoice);
            QVERIFY(!w->findChild<QCheckBox*>(QStringLiteral("CH1"))->isChecked());
            typeField(w.get(), QStringLiteral("TSupName"), QStringLiteral("زبون"));
            typeField(w.get(), QStringLiteral("TDepName"), QStringLiteral("مستودع 2"));
            w->findChild<QCheckBox*>(QStringLiteral("CH1"))->setChecked(true);
            QString question;
            // The first answer is No: being the main window, it asks about closing every open
            // window, and it stays open. The second answer, Yes, closes it.
            answerNext(&question, false);
            w->findChild<QPushButton*>(QStringLiteral("TeButton1"))->click();
            QCOMPARE(question, QStringLiteral("هذه النافذة رئيسية سيتم اغلاق كل النوافذ المفتوحة هل انت متأكد من حفظ كل الفواتير المفتوحة"));
            QVERIFY(w->isVisible());
            answerNext(nullptr, true);
            w->findChild<QPushButton*>(QStringLiteral("TeButton1"))->click();
            QVERIFY(!w->isVisible());
        }
        // Closing with CH1 ticked wrote four lines to Default.txt in the session's home folder.
        // The next sales window reads them and starts with the same customer and depot and with
        // CH1 ticked.
        QCOMPARE(readTextLines(s.session.home.filePath(QStringLiteral("Default.txt"))).size(), 4);
        auto again = s.open(DocumentKind::SalesInvoice);
        QCOMPARE(again->findChild<LookupField*>(QStringLiteral("TSupName"))->guid(), s.customer);
        QCOMPARE(again->findChild<LookupField*>(QStringLiteral("TDepName"))->guid(), s.d2);
        QCOMPARE(again->findChild<LookupField*>(QStringLiteral("TDepName"))->text(), QStringLiteral("2 - مستودع 2"));
        QVERIFY(again->findChild<QCheckBox*>(QStringLiteral("CH1"))->isChecked());
        // Not ticked: the file is emptied.
        again->findChild<QCheckBox*>(QStringLiteral("CH1"))->setChecked(false);
        // Closing with CH1 unticked empties the file.
        answerNext(nullptr, true);
        again->findChild<QPushButton*>(QStringLiteral("TeButton1"))->click();
        QVERIFY(readTextLines(s.session.home.filePath(QStringLiteral("Default.txt"))).isEmpty());
    }

    void openingStockShowsTheExistingOne() {
        Shop s;
        const Guid opening = InvoiceStore(s.db)
                                 .save(draft(DocumentKind::OpeningStock, Guid(), s.d1, {line(s.oil, 1, 40, 10)}),
                                       s.session.userGuid())
                                 .guid;
        // For opening stock the window does not start a new document: it loads the saved one, with
        // its amount 40, and keeps the number -1.
        auto w = s.open(DocumentKind::OpeningStock);
        QCOMPARE(w->documentGuid(), opening);
        QCOMPARE(cell(w.get(), 1, Amount), QStringLiteral("40"));
        QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("TORderNum"))->text(), QStringLiteral("-1"));
    }

    // Only the invoice window's group of quick buttons; a click adds or counts.
    void quickAccessPanel() {
        Shop s;
        // Two buttons in the same slot, sugar under group -1 and oil under group 5. Only the -1
        // group reaches the panel, so it holds one button.
        for (const auto& [m, group] : {std::pair{s.sugar, QStringLiteral("-1")}, std::pair{s.oil, QStringLiteral("5")}})
            s.db.exec(QStringLiteral("INSERT INTO Food_Buttun_Table(num, BName, BCaption, mattguid, SenderForm) "
                                     "VALUES(1, 'b', 'زر', ?, ?)"),
                      {m.guid, group});
        auto w = s.open(DocumentKind::SalesInvoice);
        auto* panel = w->findChild<ButtonPanel*>(QStringLiteral("FTable"));
        QVERIFY(!panel->isVisible());
        // Button 9 toggles the panel. The panel button adds sugar on the first click and counts it
        // up on the second, giving 2 at 12.
        w->findChild<QToolButton*>(QStringLiteral("tefxSpeedButton9"))->click();
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->buttonCount(), 1);
        auto* button = panel->findChild<QPushButton*>(QStringLiteral("PanelButton1"));
        button->click();
        button->click();
        QCOMPARE(cell(w.get(), 1, Amount), QStringLiteral("2"));
        QCOMPARE(total(w.get()), QStringLiteral("24"));
        w->findChild<QToolButton*>(QStringLiteral("tefxSpeedButton9"))->click();
        QVERIFY(!panel->isVisible());
    }

    // "نافذة فاتورة جديدة": another window of the kind, beside and not modal, whose
    // lines are its own; closing it asks the other question.
    void furtherWindowsKeepToThemselves() {
        Shop s;
        auto w = s.open(DocumentKind::PurchaseInvoice);
        // The further window is created as a child of w, which is how the loop below finds it.
        w->findChild<QPushButton*>(QStringLiteral("NewWinBut"))->click();
        settle();
        TRecForm* other = nullptr;
        for (TRecForm* f : w->findChildren<TRecForm*>())
            if (f != w.get()) other = f;
        QVERIFY(other);
        QVERIFY(!other->isModal());
        QVERIFY(!other->isMainWindow());
        QCOMPARE(other->windowTitle(), QStringLiteral("فاتورة شراء"));
        QApplication::setActiveWindow(other);
        // The oil line typed there stays there; row 1 of w remains empty.
        typeCell(other, 1, Name, QStringLiteral("200"));
        QCOMPARE(cell(other, 1, Material), s.oil.guid.text());
        QCOMPARE(cell(w.get(), 1, Material), QString());
        QString question;
        // Not being the main window, it asks the plain exit question rather than the one about
        // closing every window.
        answerNext(&question, true);
        other->findChild<QPushButton*>(QStringLiteral("TeButton1"))->click();
        QCOMPARE(question, QStringLiteral("هل انت متاكد من الخروج"));
    }

    // An unknown code empties the row and opens the material card; the material it
    // hands back goes on the row.
    void unknownCodeOpensTheMaterialCard() {
        Shop s;
        auto w = s.open(DocumentKind::PurchaseInvoice);
        int opened = 0;
        // The card itself opens on the code typed; left without saving, the row stays empty.
        QString preset;
        // The window's own material card opens first, as a modal named TMatForm with the typed
        // code already in TNo; rejecting it leaves the row's name and material empty.
        onNextModal([&](QWidget* modal) {
            QCOMPARE(modal->objectName(), QStringLiteral("TMatForm"));
            preset = modal->findChild<QLineEdit*>(QStringLiteral("TNo"))->text();
            qobject_cast<QDialog*>(modal)->reject();
        });
        typeCell(w.get(), 1, Name, QStringLiteral("777777"));
        QCOMPARE(preset, QStringLiteral("777777"));
        QCOMPARE(cell(w.get(), 1, Material), QString());
        QCOMPARE(cell(w.get(), 1, Name), QString());
        QString code;
        // setMaterialCard installs a function that gets the parent and the typed code and returns
        // the material to place. Here it returns oil, so the row gets oil with amount 1, and the
        // function runs once.
        w->setMaterialCard([&](QWidget*, const QString& typed) {
                               ++opened;
                               code = typed;
                               return std::optional<Guid>(s.oil.guid);
                           },
                           {});
        typeCell(w.get(), 1, Name, QStringLiteral("999999"));
        QCOMPARE(opened, 1);
        QCOMPARE(code, QStringLiteral("999999"));
        QCOMPARE(cell(w.get(), 1, Material), s.oil.guid.text());
        QCOMPARE(cell(w.get(), 1, Amount), QStringLiteral("1"));
    }

    // The cells that look things up: the unit from the pick list, the depot and the
    // currency by name, the validity date from the date dialog; Enter on a line's own
    // name moves on; the search field finds a material's line.
    void cellLookupsAndDialogs() {
        Shop s;
        // Two currencies with rates 1 and 1500 for the currency cell below.
        addCurrency(s.db, 1, QStringLiteral("ليرة"), 1);
        addCurrency(s.db, 2, QStringLiteral("دولار"), 1500);
        auto w = s.open(DocumentKind::PurchaseInvoice);
        typeCell(w.get(), 1, Name, QStringLiteral("200"));
        typeCell(w.get(), 2, Name, QStringLiteral("100"));
        // Row 2 holds sugar; the pick list's second row is the box unit. Choosing it with OkButton
        // sets the unit guid, the price 60 and the line total 60, then moves on to Discount.
        onNextModal([](QWidget* modal) {
            auto* list = qobject_cast<TSearchForm*>(modal);
            QVERIFY(list);
            QCOMPARE(list->grid()->gridModel()->text(1, 0), QStringLiteral("علبة"));
            list->grid()->goTo(1, 0);
            list->findChild<QPushButton*>(QStringLiteral("OkButton"))->click();
        });
        gridOf(w.get())->goTo(1, Unit);
        gridOf(w.get())->setFocus();
        QTest::keyClick(gridOf(w.get()), Qt::Key_Return);
        settle();
        QCOMPARE(cell(w.get(), 2, Unit), QStringLiteral("علبة"));
        QCOMPARE(cell(w.get(), 2, UnitGuid), s.sugar.u2.text());
        QCOMPARE(cell(w.get(), 2, Price), QStringLiteral("60"));
        QCOMPARE(cell(w.get(), 2, Total), QStringLiteral("60"));
        QCOMPARE(gridOf(w.get())->currentColumnIndex(), int(Discount));

        // Depot and currency are looked up by name. The partial name finds the dollar with its
        // rate 1500, so row 2 counts 60 at 1500 beside oil's 10 on row 1.
        typeCell(w.get(), 2, DepotName, QStringLiteral("مستودع 2"));
        QCOMPARE(cell(w.get(), 2, Depot), s.d2.text());
        QCOMPARE(gridOf(w.get())->currentColumnIndex(), int(CurrencyName));
        typeCell(w.get(), 2, CurrencyName, QStringLiteral("دو"));
        QCOMPARE(cell(w.get(), 2, CurrencyName), QStringLiteral("دولار"));
        QCOMPARE(cell(w.get(), 2, Rate), QStringLiteral("1500"));
        QCOMPARE(total(w.get()), QStringLiteral("90010"));  // 10 + 60 x 1500
        // A depot name that finds nothing clears the depot guid.
        typeCell(w.get(), 2, DepotName, QStringLiteral("لا يوجد"));
        QCOMPARE(cell(w.get(), 2, Depot), QString());

        onNextModal([](QWidget* modal) {
            modal->findChild<QDateEdit*>(QStringLiteral("DateB"))->setDate(QDate(2027, 4, 5));
            qobject_cast<QDialog*>(modal)->accept();
        });
        // Enter on Rate moves to Validity. Enter there opens the date dialog, whose DateB date is
        // stored in the cell as year-month-day, and the cursor drops to the next row.
        gridOf(w.get())->goTo(1, Rate);
        QTest::keyClick(gridOf(w.get()), Qt::Key_Return);
        settle();
        QCOMPARE(gridOf(w.get())->currentColumnIndex(), int(Validity));
        QTest::keyClick(gridOf(w.get()), Qt::Key_Return);
        settle();
        QCOMPARE(cell(w.get(), 2, Validity), QStringLiteral("2027-04-05"));
        QCOMPARE(gridOf(w.get())->currentRowIndex(), 2);

        // Enter on a name cell that already holds its material keeps the line, oil with amount 1,
        // and moves down to row 2.
        gridOf(w.get())->goTo(0, Name);
        QTest::keyClick(gridOf(w.get()), Qt::Key_Return);
        settle();
        QCOMPARE(cell(w.get(), 1, Material), s.oil.guid.text());
        QCOMPARE(cell(w.get(), 1, Amount), QStringLiteral("1"));
        QCOMPARE(gridOf(w.get())->currentRowIndex(), 1);

        // MatName moves the cursor to the line of the material found: sugar is on model row 1 and
        // oil on row 0.
        typeField(w.get(), QStringLiteral("MatName"), QStringLiteral("100"));
        QCOMPARE(gridOf(w.get())->currentRowIndex(), 1);
        QCOMPARE(w->findChild<LookupField*>(QStringLiteral("MatName"))->guid(), s.sugar.guid);
        typeField(w.get(), QStringLiteral("MatName"), QStringLiteral("200"));
        QCOMPARE(gridOf(w.get())->currentRowIndex(), 0);
    }

    // The card buttons follow the user's flags; the print button asks whoever prints,
    // who gets the full save and the document loaded again by its number.
    void cardButtonsAndPrinting() {
        Shop s;
        {
            auto w = s.open(DocumentKind::SalesInvoice);
            QVERIFY(w->findChild<QToolButton*>(QStringLiteral("tefxSpeedButton5"))->isEnabled());
            QVERIFY(w->findChild<QToolButton*>(QStringLiteral("tefxSpeedButton6"))->isEnabled());
        }
        s.session.user->permissions.set(Permission::CustomerCard, false);
        s.session.user->permissions.set(Permission::DepotCard, false);
        auto w = s.open(DocumentKind::SalesInvoice);
        QVERIFY(!w->findChild<QToolButton*>(QStringLiteral("tefxSpeedButton5"))->isEnabled());
        QVERIFY(!w->findChild<QToolButton*>(QStringLiteral("tefxSpeedButton6"))->isEnabled());

        QList<TRecForm*> asked;
        // TeButton4 emits printRequested with the window itself, which this slot records.
        connect(w.get(), &TRecForm::printRequested, this, [&](TRecForm* f) { asked << f; });
        w->findChild<QPushButton*>(QStringLiteral("TeButton4"))->click();
        QCOMPARE(asked, QList<TRecForm*>{w.get()});
        typeField(w.get(), QStringLiteral("TSupName"), QStringLiteral("زبون"));
        typeField(w.get(), QStringLiteral("TDepName"), QStringLiteral("مستودع 1"));
        typeCell(w.get(), 1, Name, QStringLiteral("100"));
        // With CHDo ticked, convertOnPrint is true. saveAndReload saves and loads the document
        // again, so the window shows number 1, the sugar line and a total of 12 instead of a new
        // document.
        w->findChild<QCheckBox*>(QStringLiteral("CHDo"))->setChecked(true);
        QVERIFY(w->convertOnPrint());
        QVERIFY(w->saveAndReload());
        QVERIFY(!w->documentGuid().isNull());
        QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("TORderNum"))->text(), QStringLiteral("1"));
        QCOMPARE(cell(w.get(), 1, Material), s.sugar.guid.text());
        QCOMPARE(total(w.get()), QStringLiteral("12"));
        QCOMPARE(w->notesText(), w->findChild<QLineEdit*>(QStringLiteral("TNotes"))->text());
    }

    // With the main window's alerts shown, a sales line warns about the stock of its
    // depot and a price below the purchase price; the line stays.
    void salesWarnings() {
        Shop s;
        auto w = s.open(DocumentKind::SalesInvoice);
        // The warnings need setAlertsShown(true); depot 1 holds no oil.
        w->setAlertsShown(true);
        typeField(w.get(), QStringLiteral("TDepName"), QStringLiteral("مستودع 1"));
        QStringList shown;
        // Each onNextModal answers one modal, so collect accepts each message and registers itself
        // again until two are gathered. The first is the minimum-stock warning (oil's minimum is
        // 10), the second the missing-quantity one.
        std::function<void(QWidget*)> collect = [&](QWidget* modal) {
            shown << messageText(modal);
            if (auto* d = qobject_cast<QDialog*>(modal)) d->accept();
            if (shown.size() < 2) onNextModal(collect);
        };
        onNextModal(collect);
        typeCell(w.get(), 1, Name, QStringLiteral("200"));
        QTRY_COMPARE(shown.size(), 2);
        QVERIFY(shown[0].contains(QStringLiteral("كميةالمادة انخفضت عن الحد الادنى")));
        QVERIFY(shown[1].contains(QStringLiteral("الكمية غير موجودة")));
        QCOMPARE(cell(w.get(), 1, Material), s.oil.guid.text());
        QString price;
        // A price of 5, below oil's purchase price of 10, brings a warning, but the cell keeps 5.
        answerNext(&price);
        typeCell(w.get(), 1, Price, QStringLiteral("5"));
        QTRY_VERIFY(price.contains(QStringLiteral("السعر اقل من سعر الشراء")));
        QCOMPARE(cell(w.get(), 1, Price), QStringLiteral("5"));
    }
};

QTEST_MAIN(TestTRecForm)
#include "tst_trecform.moc"
