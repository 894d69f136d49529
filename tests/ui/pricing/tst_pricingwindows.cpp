// The pricing windows offscreen: the change window's reset, radio buttons, scope
// fields, checks, preview cancel and apply, undo; the repricing window's old rate; the
// price list's export grid.
#include "../catalogue/Answers.h"
#include "../../pricing/PricingFixture.h"
#include "core/Numbers.h"
#include "core/TextFiles.h"
#include "support/Modal.h"
#include "support/TestShop.h"
#include "ui/core/WindowModes.h"
#include "ui/pricing/PriceChangePreview.h"
#include "ui/pricing/TMat_Price.h"
#include "ui/pricing/TPrice_Mat_Form2.h"
#include "ui/pricing/TUpdateDolar_Form.h"
#include "ui/widgets/EditGrid.h"
#include "ui/widgets/LookupField.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

using namespace tavrix;
using namespace tavrix::pricing;
using namespace tavrix::ui;

// Every test shares one TestShop, built once in initTestCase. init() then resets the tables each
// test changes.
class TestPricingWindows : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestShop> m_shop;
    // These are non-owning pointers into m_shop. They stay valid until the test object is
    // destroyed.
    Session* m_session = nullptr;
    Database* m_db = nullptr;
    Guid m_material;

    // Finds a control by object name. If it is missing, qFatal stops the whole run, not just the
    // current test.
    template <class T>
    static T* child(QWidget* w, const char* name) {
        T* c = w->findChild<T*>(QLatin1String(name));
        if (!c) qFatal("no control %s", name);
        return c;
    }
    // A real mouse click rather than QAbstractButton::click(), so the press and release events
    // pass through the button.
    static void click(QWidget* w, const char* name) { QTest::mouseClick(child<QPushButton>(w, name), Qt::LeftButton); }

    // Opens the price change window through test::shown, with default modes.
    std::unique_ptr<TPrice_Mat_Form2> changeWindow() {
        return test::shown(std::make_unique<TPrice_Mat_Form2>(*m_session, WindowModes{}));
    }

private Q_SLOTS:
    void initTestCase() {
        TAVRIX_REQUIRE_ENGINE();
        m_shop = std::make_unique<test::TestShop>();
        m_session = &m_shop->session();
        m_db = m_session->db.get();
    }

    void init() {
        // Empties these three tables before each test. The one material is then re-added with
        // prices {5, 6, 7, 1000, 250, 40, 8, 9, 10}, so every test starts from the same figures.
        test::emptyTables(*m_db, {"PriceChangeLine00", "PriceChange00", "mat00"});
        m_material = test::addPricedMaterial(*m_db, QStringLiteral("7"), test::Prices{5, 6, 7, 1000, 250, 40, 8, 9, 10});
        // Removes Default5.txt from the session's home folder before each test.
        QFile::remove(m_session->home.filePath(QStringLiteral("Default5.txt")));
    }

    void resetOnShowAndRadioButtons() {
        auto w = changeWindow();
        auto* r1 = child<QRadioButton>(w.get(), "R1");
        auto* r2 = child<QRadioButton>(w.get(), "R2");
        auto* e1 = child<QLineEdit>(w.get(), "E1");
        auto* e2 = child<QLineEdit>(w.get(), "E2");
        // R1 is the default choice, and only the field of the checked radio button is enabled.
        QVERIFY(r1->isChecked() && e1->isEnabled() && !e2->isEnabled());
        QTest::mouseClick(r2, Qt::LeftButton);
        QVERIFY(r2->isChecked() && !e1->isEnabled() && e2->isEnabled());
        QTest::keyClicks(e2, QStringLiteral("1a2.5"));
        QCOMPARE(e2->text(), QStringLiteral("12.5"));  // digits and "." only
        child<QComboBox>(w.get(), "CMBox")->setCurrentIndex(1);
        child<QCheckBox>(w.get(), "CH3")->setChecked(true);
        child<LookupField>(w.get(), "MatName")->setChoice(QStringLiteral("مادة 7"), m_material);

        // Hiding and showing again must reset every control changed above, not only the radio
        // buttons.
        w->hide();
        w->show();
        QVERIFY(r1->isChecked() && e1->isEnabled() && !e2->isEnabled());
        QVERIFY(e2->text().isEmpty());
        QCOMPARE(child<QComboBox>(w.get(), "CMBox")->currentIndex(), 0);
        QVERIFY(!child<QCheckBox>(w.get(), "CH3")->isChecked());
        QVERIFY(child<LookupField>(w.get(), "MatName")->guid().isNull());
        QVERIFY(child<QLineEdit>(w.get(), "MatGuid")->text().isEmpty());
    }

    // A key in one scope field, Enter too, empties the other field and its key.
    void scopeFieldsExcludeEachOther() {
        auto w = changeWindow();
        auto* category = child<LookupField>(w.get(), "CatacgoryName");
        auto* material = child<LookupField>(w.get(), "MatName");
        // Sets the category's text and guid directly, without running a lookup.
        category->setChoice(QStringLiteral("صنف"), Guid::fromText(u"{11111111-2222-3333-4444-555555555555}"));
        // Even a single key typed into the material field empties the category's text and guid.
        QTest::keyClick(material, Qt::Key_A);
        QVERIFY(category->text().isEmpty());
        QVERIFY(category->guid().isNull());
        material->setChoice(QStringLiteral("مادة 7"), m_material);
        test::Answers answers;  // Enter runs the category's lookup, which may ask
        QTest::keyClick(category, Qt::Key_Return);
        QVERIFY(material->text().isEmpty());
        QVERIFY(child<QLineEdit>(w.get(), "MatGuid")->text().isEmpty());
    }

    // Each row gives the radio choice (amount or percent), the figure typed, whether CH2 is
    // ticked, and the one message save must show. "1..2" cannot be read as a number, so it counts
    // as missing.
    void checks_data() {
        QTest::addColumn<bool>("amount");
        QTest::addColumn<QString>("figure");
        QTest::addColumn<bool>("level");
        QTest::addColumn<QString>("message");
        QTest::newRow("percent empty") << false << "" << true << pricing_messages::percentMissing();
        QTest::newRow("percent unreadable") << false << "1..2" << true << pricing_messages::percentMissing();
        QTest::newRow("amount empty") << true << "" << true << pricing_messages::amountMissing();
        QTest::newRow("no level") << false << "10" << false << pricing_messages::noLevel();
    }
    void checks() {
        QFETCH(bool, amount);
        QFETCH(QString, figure);
        QFETCH(bool, level);
        QFETCH(QString, message);
        auto w = changeWindow();
        // Percent is the default, so R2 is ticked only for the amount rows.
        if (amount) child<QRadioButton>(w.get(), "R2")->setChecked(true);
        child<QLineEdit>(w.get(), amount ? "E2" : "E1")->setText(figure);
        child<QCheckBox>(w.get(), "CH2")->setChecked(level);
        test::Answers answers;
        click(w.get(), "TeButton1");
        QCOMPARE(answers.messages, QStringList{message});
        QVERIFY(w->isVisible());
        // Price index 3 still holds the 1000 set in init(), so a refused save wrote nothing.
        QCOMPARE(test::pricesOf(*m_db, m_material)[3], 1000.0);
    }

    // Cancel in the preview writes nothing and keeps the input; apply writes, shows the
    // done notice and closes. Undo goes through the same preview and marks kept cells.
    void previewCancelApplyAndUndo() {
        auto w = changeWindow();
        child<QLineEdit>(w.get(), "E1")->setText(QStringLiteral("10"));
        child<QCheckBox>(w.get(), "CH2")->setChecked(true);
        // Answers stays alive for the whole test. Each then() sets how the next dialog is handled.
        test::Answers answers;
        QString summary;
        int rows = 0;
        answers.then([&](QWidget* preview) {
            summary = child<QLabel>(preview, "Summary")->text();
            rows = child<QTableView>(preview, "Cells")->model()->rowCount();
            click(preview, "CancelButton");
        });
        click(w.get(), "TeButton1");
        // A 10 percent change with CH2 ticked touches three prices of the one material, so the
        // preview lists three rows.
        QCOMPARE(summary, QStringLiteral("سيتغير 3 سعرا في 1 مادة"));
        QCOMPARE(rows, 3);
        QCOMPARE(test::pricesOf(*m_db, m_material)[3], 1000.0);
        QVERIFY(w->isVisible());
        QCOMPARE(child<QLineEdit>(w.get(), "E1")->text(), QStringLiteral("10"));

        answers.then([](QWidget* preview) { click(preview, "ApplyButton"); });
        click(w.get(), "TeButton1");
        // The same 10 percent is applied to the three prices at indexes 3 to 5: 1000 becomes 1100,
        // 250 becomes 275 and 40 becomes 44. The other prices keep their values.
        QCOMPARE(test::pricesOf(*m_db, m_material), (test::Prices{5, 6, 7, 1100, 275, 44, 8, 9, 10}));
        QCOMPARE(answers.doneNotices, 1);
        QVERIFY(!w->isVisible());

        // An invoice changes salp2 meanwhile: the undo keeps it and says so.
        m_db->exec(QStringLiteral("UPDATE mat00 SET salp2 = 300 WHERE guid = ?"), {QVariant(m_material)});
        auto again = changeWindow();
        QStringList marks;
        answers.then([&](QWidget* preview) {
            QAbstractItemModel* model = child<QTableView>(preview, "Cells")->model();
            // Column 4 of the preview is read for each row. The second row holds a mark instead of
            // a value.
            for (int r = 0; r < model->rowCount(); ++r) marks << model->index(r, 4).data().toString();
            click(preview, "ApplyButton");
        });
        click(again.get(), "UndoButton");
        QCOMPARE(marks, (QStringList{QStringLiteral("1000"), QStringLiteral("تغير بعد التعديل"), QStringLiteral("40")}));
        // Undo restores 1000 and 40 and keeps 300, the value written after the change.
        QCOMPARE(test::pricesOf(*m_db, m_material), (test::Prices{5, 6, 7, 1000, 300, 40, 8, 9, 10}));

        answers.messages.clear();
        // The change was undone once already, so a second undo finds nothing.
        click(again.get(), "UndoButton");
        QCOMPARE(answers.messages, QStringList{pricing_messages::nothingToUndo()});
    }

    // TOld is editable only while no rate is stored; after a repricing it shows the new
    // rate, read-only.
    void repricingWindowOldRate() {
        auto w = test::shown(std::make_unique<TUpdateDolar_Form>(*m_session, WindowModes{}));
        auto* old = child<QLineEdit>(w.get(), "TOld");
        QVERIFY(!old->isReadOnly());
        // With no rate stored, TOld shows 0 and can still be edited.
        QCOMPARE(old->text(), QStringLiteral("0"));
        test::Answers answers;
        child<QLineEdit>(w.get(), "TNew")->setText(QStringLiteral("1650"));
        click(w.get(), "TeButton1");
        QCOMPARE(answers.messages, QStringList{pricing_messages::oldRateMissing()});

        old->setText(QStringLiteral("1500"));
        answers.messages.clear();
        // The rate goes from 1500 to 1650, a factor of 1.1, so price 1000 becomes 1100.
        click(w.get(), "TeButton1");  // the question is answered yes
        QCOMPARE(answers.messages, QStringList{QStringLiteral("هل انت متأكد من تعديل الاسعار؟")});
        QCOMPARE(answers.doneNotices, 1);
        QCOMPARE(test::pricesOf(*m_db, m_material)[3], 1100.0);
        // After saving, the new rate becomes the old one and TOld locks. TNew returns to 0.
        QCOMPARE(old->text(), QStringLiteral("1650"));
        QVERIFY(old->isReadOnly());
        QCOMPARE(child<QLineEdit>(w.get(), "TNew")->text(), QStringLiteral("0"));

        // The next question is answered no. Rate 3300 would have doubled the prices, but index 3
        // stays at 1100.
        answers.thenNo();  // no: nothing changes
        child<QLineEdit>(w.get(), "TNew")->setText(QStringLiteral("3300"));
        click(w.get(), "TeButton1");
        QCOMPARE(test::pricesOf(*m_db, m_material)[3], 1100.0);
    }

    // The export grid holds every row of the list and writes PriceMat.xlsx.
    void priceListGridExport() {
        // Category00 is emptied and one category is added, and every material is moved into it.
        // This fixes the grid's rows.
        test::emptyTables(*m_db, {"Category00"});
        const Guid category = test::addPricingCategory(*m_db, 77, QStringLiteral("صنف التصدير"));
        m_db->exec(QStringLiteral("UPDATE mat00 SET catguid = ?"), {QVariant(category)});
        auto w = test::shown(std::make_unique<TMat_Price>(*m_session, WindowModes{}));
        test::Answers answers;
        QStringList cells;
        answers.then([&](QWidget* form) {
            auto* grid = child<EditGrid>(form, "STRGPrint");
            for (int r = 0; r < grid->gridModel()->rowCount(); ++r) cells << grid->gridModel()->text(r, 1);
            // The clicks are queued with singleShot, so they run after this handler returns, once
            // the export form is waiting for input.
            QTimer::singleShot(0, form, [form] {
                click(form, "TeButton1");  // export, then exit
                click(form, "TeButton2");
            });
        });
        click(w.get(), "TeButton3");
        // Column 1 lists an empty first row, then the category, then its material.
        QCOMPARE(cells, (QStringList{QString(), QStringLiteral("صنف التصدير"), QStringLiteral("مادة 7")}));
        QCOMPARE(answers.doneNotices, 1);
        QVERIFY(QFile::exists(m_session->home.filePath(QStringLiteral("PriceMat.xlsx"))));
    }
};

QTEST_MAIN(TestPricingWindows)
#include "tst_pricingwindows.moc"
