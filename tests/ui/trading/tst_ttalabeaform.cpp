// The order window offscreen: its controls by side, scanning, the default unit, the
// stock notices, renumbering with "*", a deleted line left unsaved, and the conversion.
#include "../../trading/InvoiceFixture.h"
#include "InvoiceWindowDriver.h"
#include "core/Session.h"
#include "support/TestShop.h"
#include "trading/InvoiceStore.h"
#include "ui/trading/InvoiceGrid.h"
#include "ui/trading/TTalabeaForm.h"
#include "ui/widgets/LookupField.h"

#include <QCheckBox>
#include <QFile>
#include <QMenu>
#include <QToolButton>

using namespace tavrix;
using namespace tavrix::test;
using namespace tavrix::ui;
using namespace tavrix::line_col;

namespace {

// Shared fixture for every test, built fresh per test so numbering and stock start empty. Members
// initialise in declaration order: the shop comes first, then the session and db references that
// the depot and counterparty calls use.
struct Shop {
    TestShop shop;
    Session& session = shop.session();
    Database& db = *session.db;
    TestMaterial sugar, oil, tea;
    Guid d1 = addDepot(db, 1), d2 = addDepot(db, 2);
    Guid customer = addCounterparty(db, 1, 1, QStringLiteral("زبون الحي"));
    Guid supplier = addCounterparty(db, 0, 1, QStringLiteral("مورد المدينة"));

    // One MaterialSpec is reused, so fields carry over. Sugar gets no limits. Oil sets maxm 50 and
    // minm 10. Tea sets both back to 0 and adds a default unit of 3. Only sugar gets a barcode,
    // which the scanning test relies on.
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
        s.number = QStringLiteral("300");
        s.name = QStringLiteral("شاي");
        s.maxm = s.minm = 0;
        s.defaultUnit = 3;
        tea = addMaterial(db, s);
        addBarcode(db, sugar, QStringLiteral("6291041500213"));
    }

    // The side comes only from the kind: SalesOrder opens the sale side, anything else the
    // purchase side. The window is shown non-modal so the test keeps control after show().
    std::unique_ptr<TTalabeaForm> open(DocumentKind kind) {
        WindowModes modes;  // as "طلبية شراء" (N50) and "طلبية مبيع" (N51) set them
        modes.side = kind == DocumentKind::SalesOrder ? DocumentSide::Sale : DocumentSide::Purchase;
        modes.defaultCheck = false;
        auto w = std::make_unique<TTalabeaForm>(session, modes);
        w->setModal(false);
        w->show();
        // Activating the window lets QApplication::focusWidget(), used by scan(), point into this
        // window.
        QApplication::setActiveWindow(w.get());
        settle();
        return w;
    }
    // Stores an order directly through InvoiceStore, so tests can start with saved documents. The
    // counterparty follows the kind and the depot is always d1.
    SavedInvoice order(DocumentKind kind, QList<InvoiceLine> lines) {
        return InvoiceStore(db).save(draft(kind, kind == DocumentKind::SalesOrder ? customer : supplier, d1, lines),
                                     session.userGuid());
    }
    // Writes the balance row for depot d1 only. Tests that expect a notice pick "مستودع 1" in
    // TDepName so this row is the one read.
    void setStock(const TestMaterial& m, double amount) {
        db.exec(QStringLiteral("INSERT INTO MaterialAmounts00(matguid, depotguid, amount) VALUES(?, ?, ?)"),
                {m.guid, d1, amount});
    }
};

// Settling after the click lets queued slots and message boxes run before the caller asserts.
void click(QWidget* w, const char* name) {
    w->findChild<QAbstractButton*>(QString::fromLatin1(name))->click();
    settle();
}

// The texts of the stock notices the window left open, which are closed.
QStringList takeNotices(QWidget* w) {
    // A notice is a QMessageBox child named "StockNotice", so only those are collected and other
    // children are untouched.
    QStringList texts;
    for (QMessageBox* box : w->findChildren<QMessageBox*>(QStringLiteral("StockNotice"))) {
        texts << box->text();
        // Detaching from the window at once removes the box from its children, so it stops
        // counting as open before deleteLater actually runs.
        box->setParent(nullptr);
        box->deleteLater();
    }
    settle();
    return texts;
}

// The code is typed into the grid's editor, and Return goes to whatever widget holds focus, as a
// scanner's final key would.
void scan(TRecForm* w, const QString& code) {
    typeText(gridOf(w), code);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
}

}  // namespace

class TestTTalabeaForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Right-to-left layout matches the Arabic captions the tests compare.
    void initTestCase() {
        TAVRIX_REQUIRE_ENGINE();
        QApplication::setLayoutDirection(Qt::RightToLeft);
    }

    // Each row gives the expected window title, TB1 text and counterparty and date labels for one
    // side.
    void controlsBySide_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("convert");
        QTest::addColumn<QString>("counterparty");
        QTest::addColumn<QString>("date");
        QTest::newRow("purchase order") << int(DocumentKind::PurchaseOrder) << "طلبية شراء" << "شراء" << "اسم المورد"
                                        << "تاريخ الشراء";
        QTest::newRow("sales order") << int(DocumentKind::SalesOrder) << "طلبية مبيع" << "مبيع" << "اسم الزبون"
                                     << "تاريخ البيع";
    }
    void controlsBySide() {
        QFETCH(int, kind);
        QFETCH(QString, caption);
        QFETCH(QString, convert);
        QFETCH(QString, counterparty);
        QFETCH(QString, date);
        Shop s;
        const bool sale = DocumentKind(kind) == DocumentKind::SalesOrder;
        auto w = s.open(DocumentKind(kind));
        QCOMPARE(w->objectName(), QStringLiteral("TTalabeaForm"));
        QCOMPARE(w->windowTitle(), caption);
        QCOMPARE(w->findChild<QPushButton*>(QStringLiteral("TB1"))->text(), convert);
        QStringList labels;
        // Only visible labels count, so labels kept hidden for the other side cannot satisfy the
        // checks.
        for (QLabel* l : w->findChildren<QLabel*>())
            if (l->isVisible()) labels << l->text();
        QVERIFY(labels.contains(counterparty));
        QVERIFY(labels.contains(date));
        QVERIFY(labels.contains(QStringLiteral("رقم الفاتورة")));
        QVERIFY(labels.contains(QStringLiteral("اجمالي الفاتورة")));
        auto* number = w->findChild<QLineEdit*>(QStringLiteral("TORderNum"));
        QVERIFY(number->isReadOnly());
        // A fresh Shop has no stored orders, so the proposed number is 1.
        QCOMPARE(number->text(), QStringLiteral("1"));
        for (const char* hidden : {"MNum", "TGuid", "TOrderDate", "TValDate", "TPO", "LCH", "NewWinBut",
                                   "tefxSpeedButton8", "tefxSpeedButton9", "tefxSpeedButton10", "SearchLines",
                                   "CHDo", "ButConserving"})
            QVERIFY2(!w->findChild<QWidget*>(QString::fromLatin1(hidden))->isVisible(), hidden);
        QVERIFY(!w->findChild<QCheckBox*>(QStringLiteral("LCH"))->isChecked());
        QCOMPARE(w->findChild<QCheckBox*>(QStringLiteral("LCH"))->text(),
                 sale ? QStringLiteral("بيع طلبية") : QStringLiteral("شراء طلبية"));
        // CH1 shows only on a sales order, and the Validity column is hidden only on a sales
        // order.
        QCOMPARE(w->findChild<QCheckBox*>(QStringLiteral("CH1"))->isVisible(), sale);
        QCOMPARE(gridOf(w.get())->isColumnHidden(Validity), sale);
        auto* print = w->findChild<QPushButton*>(QStringLiteral("TeButton4"));
        QVERIFY(print->isVisible());
        // Print is visible but disabled while no order is loaded.
        QVERIFY(!print->isEnabled());
        QCOMPARE(print->text(), QStringLiteral("طباعة"));
        for (const char* shown : {"tefxSpeedButton5", "tefxSpeedButton6", "tefxSpeedButton7", "TeGroupBox1", "QNum",
                                  "New", "TeButton2", "TeButton1", "BarCode", "CHOp", "TDisc", "TPR", "CTypePay"})
            QVERIFY2(w->findChild<QWidget*>(QString::fromLatin1(shown))->isVisible(), shown);
        // No material card from the grid's menu.
        std::unique_ptr<QMenu> menu(gridOf(w.get())->buildRowMenu(0, w.get()));
        // Row 0 is the first line. The menu offers DeleteLine but no MaterialCard action.
        QVERIFY(menu->findChild<QAction*>(QStringLiteral("DeleteLine")));
        QVERIFY(!menu->findChild<QAction*>(QStringLiteral("MaterialCard")));
    }

    // A barcode scanned three times: one line of 3 with "العد في نفس السطر", else three.
    // A code that finds nothing empties the row, and no card opens.
    void scanningThreeTimes_data() {
        // sameLine drives the CHOp checkbox.
        QTest::addColumn<bool>("sameLine");
        QTest::newRow("same line") << true;
        QTest::newRow("new lines") << false;
    }
    void scanningThreeTimes() {
        QFETCH(bool, sameLine);
        Shop s;
        auto w = s.open(DocumentKind::PurchaseOrder);
        w->findChild<QCheckBox*>(QStringLiteral("CHOp"))->setChecked(sameLine);
        for (int i = 0; i < 3; ++i) scan(w.get(), QStringLiteral("6291041500213"));
        // With CHOp checked, the three scans add to row 1 (amount 3). Otherwise rows 1–3 each hold
        // one sugar line of 1. The total is 30 either way: 3 × 10, or 10 + 10 + 10.
        QCOMPARE(cell(w.get(), 1, Amount), sameLine ? QStringLiteral("3") : QStringLiteral("1"));
        QCOMPARE(cell(w.get(), 1, Price), QStringLiteral("10"));  // purchase price
        for (int row = 2; row <= 3; ++row)
            QCOMPARE(cell(w.get(), row, Material), sameLine ? QString() : s.sugar.guid.text());
        QCOMPARE(total(w.get()), QStringLiteral("30"));
        // The unknown code goes into the first empty row: 2 after one line, 4 after three.
        const int row = sameLine ? 2 : 4;
        typeCell(w.get(), row, Name, QStringLiteral("999"));
        QCOMPARE(cell(w.get(), row, Name), QString());
        QCOMPARE(cell(w.get(), row, Material), QString());
        // No modal window was raised by the failed lookup.
        QVERIFY(!QApplication::activeModalWidget());
    }

    // A default unit of 3 enters unit 3 at salp3 on a sales order; a total typed over
    // follows quantity x price again.
    void defaultUnitThree() {
        Shop s;
        auto w = s.open(DocumentKind::SalesOrder);
        // The depot is chosen before entering the material because the stock check runs on entry.
        // Tea has no balance on a sale, so the notice it raises is discarded.
        w->findChild<LookupField*>(QStringLiteral("TDepName"))->setChoice(QStringLiteral("مستودع 1"), s.d1);
        typeCell(w.get(), 1, Name, QStringLiteral("300"));
        takeNotices(w.get());
        QCOMPARE(cell(w.get(), 1, Unit), QStringLiteral("كرتونة"));
        QCOMPARE(cell(w.get(), 1, UnitGuid), s.tea.u3.text());
        // 2 × 280 gives the 560 checked after the amount is typed.
        QCOMPARE(cell(w.get(), 1, Price), QStringLiteral("280"));
        typeCell(w.get(), 1, Amount, QStringLiteral("2"));
        QCOMPARE(cell(w.get(), 1, Total), QStringLiteral("560"));
        // A hand-typed total of 7 is replaced by amount × price again, and the price stays as it
        // was.
        typeCell(w.get(), 1, Total, QStringLiteral("7"));
        QCOMPARE(cell(w.get(), 1, Total), QStringLiteral("560"));
        QCOMPARE(cell(w.get(), 1, Price), QStringLiteral("280"));
    }

    // After a material is entered: a sales order warns of a balance of 0 or less, else
    // of one below a set minimum; a purchase order of one above a set maximum. A limit
    // of 0 is unset. The notice stays open beside the window while entry goes on.
    void stockNotices_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("code");
        QTest::addColumn<double>("stock");  // none when negative
        QTest::addColumn<QString>("notice");
        const int sale = int(DocumentKind::SalesOrder), purchase = int(DocumentKind::PurchaseOrder);
        // Sugar has both limits at 0 (unset) and oil has minimum 10 and maximum 50. On a sale, no
        // balance row gives the negative notice. Oil at 5 is under 10, and oil at 20 is inside
        // 10–50. On a purchase, oil at 60 exceeds 50. Sugar's unset maximum and a missing balance
        // give nothing.
        QTest::newRow("sale, no balance") << sale << "100" << -1.0 << "كمية المادة سالبة";
        QTest::newRow("sale, zero limits") << sale << "100" << 5.0 << "";
        QTest::newRow("sale, below minimum") << sale << "200" << 5.0 << "كمية المادة انخفضت عن الحد الادنى";
        QTest::newRow("sale, within limits") << sale << "200" << 20.0 << "";
        QTest::newRow("purchase, zero maximum") << purchase << "100" << 500.0 << "";
        QTest::newRow("purchase, above maximum") << purchase << "200" << 60.0 << "كمية المادة تجاوزت الحد الاعلى";
        QTest::newRow("purchase, nothing in stock") << purchase << "200" << -1.0 << "";
    }
    void stockNotices() {
        QFETCH(int, kind);
        QFETCH(QString, code);
        QFETCH(double, stock);
        QFETCH(QString, notice);
        Shop s;
        // A negative stock in the data means no balance row is written at all.
        if (stock >= 0) s.setStock(code == u"100" ? s.sugar : s.oil, stock);
        auto w = s.open(DocumentKind(kind));
        w->findChild<LookupField*>(QStringLiteral("TDepName"))->setChoice(QStringLiteral("مستودع 1"), s.d1);
        typeCell(w.get(), 1, Name, code);
        QCOMPARE(takeNotices(w.get()), notice.isEmpty() ? QStringList() : QStringList{notice});
        QVERIFY(!QApplication::activeModalWidget());
        // The row index is zero-based, so 1 means the cursor moved on to the second row despite
        // the open notice.
        QCOMPARE(gridOf(w.get())->currentRowIndex(), 1);  // entry went on to row 2
    }

    // "*" on a loaded order then save: stored under the next number; a number another
    // document of the side holds is refused.
    void renumberAndSave() {
        Shop s;
        // Two stored purchase orders take numbers 1 and 2, so the window proposes 3.
        const SavedInvoice first = s.order(DocumentKind::PurchaseOrder, {line(s.sugar, 1, 2, 10)});
        s.order(DocumentKind::PurchaseOrder, {line(s.oil, 1, 1, 10)});
        auto w = s.open(DocumentKind::PurchaseOrder);
        QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("TORderNum"))->text(), QStringLiteral("3"));
        // tefxSpeedButton3 loads the first stored order, as the guid and MNum checks confirm.
        click(w.get(), "tefxSpeedButton3");
        QCOMPARE(w->documentGuid(), first.guid);
        QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("MNum"))->text(), QStringLiteral("1"));
        // The "*" button replaces the loaded order's number with the next free one.
        click(w.get(), "tefxSpeedButton7");
        QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("TORderNum"))->text(), QStringLiteral("3"));
        // Saving stores the new number and clears the window. No balance rows appear, because
        // saving an order does not move stock.
        click(w.get(), "TeButton2");
        QCOMPARE(s.db.scalar(QStringLiteral("SELECT ordernum FROM Au00 WHERE guid = ?"), {first.guid}).toString(),
                 QStringLiteral("3"));
        QCOMPARE(w->documentGuid(), Guid());
        QCOMPARE(count(s.db, QStringLiteral("MaterialAmounts00")), 0);
        // Renumbered onto the other order's number: refused, nothing written.
        typeField(w.get(), QStringLiteral("QNum"), QStringLiteral("3"));
        QCOMPARE(w->documentGuid(), first.guid);
        w->findChild<QLineEdit*>(QStringLiteral("TORderNum"))->setText(QStringLiteral("2"));
        QString shown;
        // answerNext captures the text of the next message. Number 2 belongs to the second order,
        // so the save is refused and the stored number stays 3.
        answerNext(&shown);
        click(w.get(), "TeButton2");
        QTRY_COMPARE(shown, QStringLiteral("هذا الرقم موجود"));
        QCOMPARE(s.db.scalar(QStringLiteral("SELECT ordernum FROM Au00 WHERE guid = ?"), {first.guid}).toString(),
                 QStringLiteral("3"));
    }

    // A stored line deleted on screen and the window left without saving stays stored.
    void deletedLineLeftUnsaved() {
        Shop s;
        const SavedInvoice saved =
            s.order(DocumentKind::SalesOrder, {line(s.sugar, 1, 2, 12), line(s.oil, 1, 1, 12)});
        {
            auto w = s.open(DocumentKind::SalesOrder);
            click(w.get(), "tefxSpeedButton3");
            QCOMPARE(w->documentGuid(), saved.guid);
            std::unique_ptr<QMenu> menu(gridOf(w.get())->buildRowMenu(0, w.get()));
            // Answers the delete confirmation without capturing its text.
            answerNext(nullptr);
            menu->findChild<QAction*>(QStringLiteral("DeleteLine"))->trigger();
            QCOMPARE(cell(w.get(), 1, Material), QString());
            QString question;
            answerNext(&question);
            // TeButton1 leaves the window after the exit question, with the deletion still
            // unsaved.
            click(w.get(), "TeButton1");
            QCOMPARE(question, QStringLiteral("هل انت متاكد من الخروج"));
            QVERIFY(!w->isVisible());
        }
        // Both stored lines are still in pu00, so the on-screen delete was never written.
        QCOMPARE(count(s.db, QStringLiteral("pu00")), 2);
        // The window never writes the defaults file.
        QVERIFY(!QFile::exists(s.session.home.filePath(QStringLiteral("Default.txt"))));
    }

    // TB1 without a loaded order asks for one; with one, the changes on screen are saved
    // and the order converted together, the done notice shown and the window new again.
    void convertButton() {
        Shop s;
        const SavedInvoice saved =
            s.order(DocumentKind::PurchaseOrder, {line(s.sugar, 2, 2, 60, 1), line(s.oil, 1, 4, 10)});
        auto w = s.open(DocumentKind::PurchaseOrder);
        QString shown;
        answerNext(&shown);
        // With no order loaded, TB1 only asks for one and writes no stock.
        click(w.get(), "TB1");
        QTRY_COMPARE(shown, QStringLiteral("حدد الطلبية"));
        QCOMPARE(count(s.db, QStringLiteral("MaterialAmounts00")), 0);

        click(w.get(), "tefxSpeedButton3");
        QCOMPARE(w->documentGuid(), saved.guid);
        // Row 1 is the second line, the oil line, deleted on screen before converting.
        std::unique_ptr<QMenu> menu(gridOf(w.get())->buildRowMenu(1, w.get()));
        answerNext(nullptr);
        menu->findChild<QAction*>(QStringLiteral("DeleteLine"))->trigger();
        // Converting saves the screen first. Sugar gets a d1 balance, while oil, deleted on
        // screen, gets no balance row. The order's ch becomes 1.
        click(w.get(), "TB1");
        QCOMPARE(balance(s.db, s.sugar.guid, s.d1), 13.0);
        QVERIFY(!hasBalanceRow(s.db, s.oil.guid, s.d1));
        QCOMPARE(s.db.scalar(QStringLiteral("SELECT ch FROM Au00 WHERE guid = ?"), {saved.guid}).toInt(), 1);
        QCOMPARE(w->documentGuid(), Guid());
        // With only the first order stored and now converted, the window proposes number 2.
        QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("TORderNum"))->text(), QStringLiteral("2"));
        // The converted order has left the window's list.
        click(w.get(), "tefxSpeedButton3");
        // Loading again finds no document, so converted orders are no longer offered.
        QCOMPARE(w->documentGuid(), Guid());
    }
};

// Generates main(), creating the QApplication the widget tests need.
QTEST_MAIN(TestTTalabeaForm)
#include "tst_ttalabeaform.moc"
