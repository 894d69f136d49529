// Every wired command of the main window opens its window, through the menu, as the
// signed-in user with every permission.
#include "support/Modal.h"
#include "support/TestShop.h"
#include "ui/core/TMainForm.h"

#include <QAction>
#include <QDialog>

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
        QTest::newRow("about") << "N27" << "TAboutF";
    }
    void commandOpensItsWindow() {
        QFETCH(QString, command);
        QFETCH(QString, window);
        test::TestShop shop;
        shop.session().options.write({{QStringLiteral("Modules/HiddenCatalogue"), 1}});
        TMainForm main(shop.session(), nullptr, false);
        main.applyPermissions();
        auto* action = main.findChild<QAction*>(command);
        QVERIFY(action);
        QVERIFY(action->isEnabled());
        QString opened;
        test::onNextModal([&](QWidget* w) {
            opened = w->objectName();
            if (auto* dialog = qobject_cast<QDialog*>(w)) dialog->reject();
            else w->close();
        });
        action->trigger();
        QCOMPARE(opened, window);
    }
};

QTEST_MAIN(TestMainWiring)
#include "tst_mainwiring.moc"
