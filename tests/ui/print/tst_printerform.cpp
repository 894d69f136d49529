// TPrinter_Form: what it shows from "Printer.txt", what it saves, its printer dialog;
// the save-as-PDF dialog of the report preview in Arabic.
#include "core/Session.h"
#include "core/TextFiles.h"
#include "support/Modal.h"
#include "ui/core/Application.h"
#include "ui/print/ReportPreview.h"
#include "ui/print/TPrinter_Form.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QLabel>
#include <QPrintDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace tavrix;
using namespace tavrix::ui;
using tavrix::test::onNextModal;

namespace {

// Printer.txt sits in the session's home folder. Every test uses its own temporary folder.
QString printerFile(const Session& s) { return s.home.filePath(QStringLiteral("Printer.txt")); }

}  // namespace

class TestPrinterForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every window these tests open is laid out right to left.
    void initTestCase() { QApplication::setLayoutDirection(Qt::RightToLeft); }

    void controls() {
        QTemporaryDir dir;
        // Each test gets a session rooted in a new QTemporaryDir. No test sees another's files.
        Session session{ProgramHome(dir.path())};
        TPrinter_Form form(session);
        QCOMPARE(form.windowTitle(), QStringLiteral("اعدادات الطباعة"));
        const QStringList layouts = {QStringLiteral("A4/2 (210*150)"), QStringLiteral("Env9 (210*100) روول"),
                                     QStringLiteral("A4 (297*210)")};
        // Both invoice lists offer the same three page sizes in the same order.
        for (const char* name : {"SalBill", "PayedBill"}) {
            auto* box = form.findChild<QComboBox*>(QString::fromLatin1(name));
            QVERIFY(box);
            QStringList items;
            for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
            QCOMPARE(items, layouts);
        }
        // The reports list offers only two sizes, in a different order from the invoice lists.
        auto* all = form.findChild<QComboBox*>(QStringLiteral("ALLPrint"));
        QVERIFY(all);
        QCOMPARE(all->count(), 2);
        QCOMPARE(all->itemText(0), QStringLiteral("A4 (297*210)"));
        QCOMPARE(all->itemText(1), QStringLiteral("Env9 (210*100) روول"));
        const QList<std::pair<const char*, QString>> buttons = {
            {"TeButton3", QStringLiteral("اعدادات الطابعة")}, {"TeButton1", QStringLiteral("حفظ")},
            {"TeButton2", QStringLiteral("خروج")}};
        for (const auto& [name, text] : buttons) {
            auto* b = form.findChild<QPushButton*>(QString::fromLatin1(name));
            QVERIFY(b);
            QCOMPARE(b->text(), text);
        }
        QStringList labels;
        for (auto* l : form.findChildren<QLabel*>()) labels << l->text();
        for (const QString& caption : {QStringLiteral("حجم الورق فواتير شراء"), QStringLiteral("حجم الورق فواتير مبيع"),
                                       QStringLiteral("حجم الورق (التقارير)")})
            QVERIFY2(labels.contains(caption), qPrintable(caption));
    }

    // An empty or missing file shows "A4/2 (210*150)" for purchases and
    // "Env9 (210*100) روول" for sales; a file's lines are shown when the window is shown.
    void showsTheFile_data() {
        QTest::addColumn<QStringList>("file");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<int>("purchases");
        QTest::addColumn<int>("sales");
        QTest::newRow("missing") << QStringList{} << false << 0 << 1;
        QTest::newRow("empty") << QStringList{} << true << 0 << 1;
        QTest::newRow("receipts, full pages") << QStringList{"1", "2"} << true << 1 << 2;
    }
    void showsTheFile() {
        QFETCH(QStringList, file);
        QFETCH(bool, exists);
        QFETCH(int, purchases);
        QFETCH(int, sales);
        QTemporaryDir dir;
        Session session{ProgramHome(dir.path())};
        TPrinter_Form form(session);
        auto* sal = form.findChild<QComboBox*>(QStringLiteral("SalBill"));
        auto* payed = form.findChild<QComboBox*>(QStringLiteral("PayedBill"));
        // Both lists are moved to index 2 before the window is shown. The test then sees that
        // showing the window resets them from the file or the defaults.
        sal->setCurrentIndex(2);
        payed->setCurrentIndex(2);
        // For the missing row no file is written. The empty row writes a file with no lines.
        if (exists) QVERIFY(writeTextLines(printerFile(session), file));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(sal->currentIndex(), purchases);
        QCOMPARE(payed->currentIndex(), sales);
    }

    // Saving with both lists on "A4 (297*210)" writes the lines 2 and 2, replacing the
    // file, and shows the done notice.
    void saves() {
        QTemporaryDir dir;
        Session session{ProgramHome(dir.path())};
        // The file starts with three lines. Saving must replace it rather than overwrite only the
        // first lines.
        QVERIFY(writeTextLines(printerFile(session), {"0", "1", "old"}));
        TPrinter_Form form(session);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.findChild<QComboBox*>(QStringLiteral("SalBill"))->setCurrentIndex(2);
        form.findChild<QComboBox*>(QStringLiteral("PayedBill"))->setCurrentIndex(2);
        QString notice;
        // The notice is recognised by its class name. QTRY_COMPARE below waits in case it appears
        // only after the click returns.
        onNextModal([&](QWidget* w) { notice = w->metaObject()->className(); }, &form);
        QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("TeButton1")), Qt::LeftButton);
        QCOMPARE(readTextLines(printerFile(session)), (QStringList{"2", "2"}));
        QTRY_COMPARE(notice, QStringLiteral("tavrix::ui::DoneNotice"));
    }

    // The printer button opens the platform's print dialog; leaving it changes nothing.
    void printerDialog() {
        QTemporaryDir dir;
        Session session{ProgramHome(dir.path())};
        TPrinter_Form form(session);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        bool seen = false;
        onNextModal([&](QWidget* w) {
            seen = qobject_cast<QPrintDialog*>(w) != nullptr;
            // Rejecting the dialog is the same as leaving it without choosing a printer.
            qobject_cast<QDialog*>(w)->reject();
        }, &form);
        QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("TeButton3")), Qt::LeftButton);
        QVERIFY(seen);
        // No Print/Printer option is written: the options file either does not exist or holds no
        // value for it.
        QVERIFY(!session.options.exists() || session.options.text(QStringLiteral("Print/Printer")).isEmpty());
    }

    void exitCloses() {
        QTemporaryDir dir;
        Session session{ProgramHome(dir.path())};
        TPrinter_Form form(session);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("TeButton2")), Qt::LeftButton);
        QVERIFY(!form.isVisible());
        // Exit closes the window with the Rejected result.
        QCOMPARE(form.result(), int(QDialog::Rejected));
    }

    // The save-as-PDF dialog: Qt's own file dialog with Qt's Arabic texts (loaded by the
    // application's set-up), the suggested file chosen, the folder and the file name
    // left to right inside the right-to-left dialog.
    void savePdfDialogInArabic() {
        // Loads the application's set-up, including Qt's Arabic texts, before the dialog is built.
        setupApplication(*qApp);
        QTemporaryDir dir;
        const QString suggested = QDir(dir.path()).filePath(QStringLiteral("فاتورة مبيعات 15.pdf"));
        const std::unique_ptr<QFileDialog> dialog = savePdfDialog(nullptr, suggested);
        QCOMPARE(dialog->objectName(), QStringLiteral("SavePdfDialog"));
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        // Qt's own dialog is used, so its child widgets can be found by name below.
        QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
        QCOMPARE(dialog->layoutDirection(), Qt::RightToLeft);
        auto* fileName = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* folder = dialog->findChild<QComboBox*>(QStringLiteral("lookInCombo"));
        QVERIFY(fileName && folder);
        QCOMPARE(fileName->layoutDirection(), Qt::LeftToRight);
        QCOMPARE(folder->layoutDirection(), Qt::LeftToRight);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        QCOMPARE(fileName->text(), QStringLiteral("فاتورة مبيعات 15.pdf"));
        // Every button speaks Arabic: none is left as "Save" or "Cancel".
        auto arabic = [](const QString& text) {
            for (QChar c : text)
                if (c.script() == QChar::Script_Arabic) return true;
            return false;
        };
        int buttons = 0;
        for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) {
            // Hidden buttons and buttons without text are skipped. Only the ones a user can read
            // are checked.
            if (!b->isVisible() || b->text().isEmpty()) continue;
            ++buttons;
            QVERIFY2(arabic(b->text()), qPrintable(b->text()));
        }
        // At least two buttons must be checked, so the loop cannot pass by checking none.
        QVERIFY(buttons >= 2);
        QVERIFY(arabic(dialog->labelText(QFileDialog::LookIn)));
        QVERIFY(arabic(dialog->labelText(QFileDialog::FileName)));
    }
};

QTEST_MAIN(TestPrinterForm)
#include "tst_printerform.moc"
