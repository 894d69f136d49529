// Every wired command of the main window opens its window, through the menu, as the
// signed-in user with every permission.
#include "support/Modal.h"
#include "support/TestShop.h"
#include "trading/InvoiceFixture.h"
#include "trading/InvoiceStore.h"
#include "ui/core/TMainForm.h"
#include "ui/trading/TRecForm.h"

#include <QAction>
#include <QDialog>
#include <QPushButton>
#include <QToolButton>

using namespace tavrix;
using namespace tavrix::ui;

class TestMainWiring : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TAVRIX_REQUIRE_ENGINE(); }

    void commandOpensItsWindow_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("window");
        QTest::newRow("supplier card") << "N7" << "TCustForm";
        QTest::newRow("customer card") << "N39" << "TCustForm";
        QTest::newRow("material tree") << "N53" << "TMatTree";
        QTest::newRow("material card") << "N8" << "TMatForm";
        QTest::newRow("category card") << "N9" << "TCategoryForm";
        QTest::newRow("depot card") << "N10" << "TDepotForm";
        QTest::newRow("currency") << "N11" << "TCurrForm";
        QTest::newRow("shop information") << "N52" << "TAddress_Form";
        QTest::newRow("link accounts") << "N89" << "TConnect_Acounts_Form";
        QTest::newRow("search") << "N87" << "TSearch_Category_Form";
        QTest::newRow("print settings") << "N68" << "TPrinter_Form";
        QTest::newRow("users") << "N40" << "TUsers_Form";
        QTest::newRow("purchase invoice") << "N13" << "TRecForm";
        QTest::newRow("sales invoice") << "N14" << "TRecForm";
        QTest::newRow("purchase return") << "N29" << "TRecForm";
        QTest::newRow("sales return") << "N30" << "TRecForm";
        QTest::newRow("opening stock") << "N37" << "TRecForm";
        QTest::newRow("about") << "N27" << "TAboutF";
        QTest::newRow("payments") << "N38" << "TPayForm";
        QTest::newRow("account statement") << "N31" << "TAcountPrint_Form";
        QTest::newRow("credit bills") << "N32" << "TLaterBill_Form";
        QTest::newRow("new maintenance card") << "N66" << "TConserving_Form";
        QTest::newRow("restaurant settings") << "N71" << "TFood_Options_form";
        QTest::newRow("restaurant sales") << "N78" << "TRep_Food_Amounts";
        QTest::newRow("restaurant bills") << "N79" << "TRep_Bill_Food";
    }
    void commandOpensItsWindow() {
        QFETCH(QString, command);
        QFETCH(QString, window);
        test::TestShop shop;
        shop.session().options.write({{QStringLiteral("Modules/HiddenCatalogue"), 1},
                                      {QStringLiteral("Modules/Restaurant"), 1}});
        TMainForm main(shop.session(), nullptr, false);
        main.applyPermissions();
        auto* action = main.findChild<QAction*>(command);
        QVERIFY(action);
        QVERIFY(action->isEnabled());
        QString opened;
        test::onNextModal([&](QWidget* w) {
            opened = w->objectName();
            if (opened == u"TRecForm")  // the invoice window asks before it closes
                test::onNextModal([](QWidget* box) {
                    box->findChild<QPushButton*>(QStringLiteral("Yes"))->click();
                }, w);
            if (auto* dialog = qobject_cast<QDialog*>(w)) dialog->reject();
            else w->close();
        });
        action->trigger();
        QCOMPARE(opened, window);
    }

    // The invoice window's print button shows the print preview of its document, and
    // its counterparty-card button opens the card of its side.
    void invoiceWindowPrintsAndOpensCards() {
        test::TestShop shop;
        Session& session = shop.session();
        Database& db = *session.db;
        const test::TestMaterial m = test::addMaterial(db, QStringLiteral("1"));
        const Guid depot = test::addDepot(db, 1);
        const Guid customer = test::addCounterparty(db, 1, 1, QStringLiteral("زبون"));
        InvoiceDraft d = test::draft(DocumentKind::SalesInvoice, customer, depot,
                                     {test::line(m, 1, 2, 12)});
        const Guid saved = InvoiceStore(db).save(d, session.userGuid()).guid;

        TMainForm main(session, nullptr, false);
        main.applyPermissions();
        QStringList opened;
        test::onNextModal([&](QWidget* w) {
            auto* invoice = qobject_cast<TRecForm*>(w);
            QVERIFY(invoice);
            invoice->loadDocument(saved);
            // Card button: the customer card of the sale side.
            test::onNextModal([&](QWidget* card) {
                opened << card->objectName();
                qobject_cast<QDialog*>(card)->reject();
            }, w);
            w->findChild<QToolButton*>(QStringLiteral("tefxSpeedButton5"))->click();
            // Print: the save and reload, then the preview.
            test::onModalNamed(QStringLiteral("ReportPreview"), [&](QWidget* preview) {
                opened << preview->objectName();
                qobject_cast<QDialog*>(preview)->reject();
            });
            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("TeButton4")), Qt::LeftButton);
            test::onNextModal([](QWidget* box) {
                box->findChild<QPushButton*>(QStringLiteral("Yes"))->click();
            }, w);
            qobject_cast<QDialog*>(w)->reject();
        });
        main.findChild<QAction*>(QStringLiteral("N14"))->trigger();
        QCOMPARE(opened, (QStringList{QStringLiteral("TCustForm"), QStringLiteral("ReportPreview")}));
    }
};

QTEST_MAIN(TestMainWiring)
#include "tst_mainwiring.moc"
