/*
 * Exercises the material card window: creating a material, refused saves, loading by number or
 * barcode, navigation, the barcode grid, the opening modes and the picture. Each function opens a
 * fresh TMatForm on the shared session through open(), with a local Answers already polling.
 * Message boxes are recorded and answered with Enter, done notices are counted and closed, and
 * pick lists go to answers queued with then() before the key that opens them. init runs before
 * each function: it empties the material, barcode, category and tree tables and re-creates two
 * categories, so material numbers start at 1 and m_oils names the fresh category numbered 2.
 */
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include "Answers.h"
#include "catalogue/Fixture.h"
#include "catalogue/MaterialPictures.h"
#include "catalogue/Materials.h"
#include "support/Modal.h"
#include "support/TestShop.h"
#include "ui/catalogue/TMatForm.h"
#include "ui/core/WindowModes.h"
#include "ui/widgets/EditGrid.h"
#include "ui/widgets/Typing.h"

using namespace tavrix;
using namespace tavrix::ui;
using catalogue::MaterialStore;

namespace {

// Finds a descendant control by object name and stops the whole run with qFatal when none exists,
// so a renamed control fails at once instead of being dereferenced as null. Without a type
// argument it looks for a QLineEdit.
template <class T = QLineEdit>
T* child(QWidget* w, const char* name) {
    T* found = w->findChild<T*>(QString::fromLatin1(name));
    if (!found) qFatal("no control %s", name);
    return found;
}

void setText(QWidget* w, const char* name, const QString& text) {
    child(w, name)->setText(text);
}
void click(QWidget* w, const char* name) {
    QTest::mouseClick(child<QPushButton>(w, name), Qt::LeftButton);
}

// Chooses a category as a user does: typing its name into the list and pressing Enter.
void chooseCategory(QWidget* w, const QString& name) {
    // The edit text is cleared first, so the typed letters form the whole name, and Enter goes to
    // the combo's line edit, where a user would press it. Because the choice comes from Enter
    // rather than setEditText, the category carries its key, unlike a name edited by hand.
    auto* combo = child<QComboBox>(w, "CBCat");
    combo->setFocus();
    combo->setEditText(QString());
    test::typeText(combo, name);
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
}

// Writes a 40 by 30 image in one solid colour as JPEG inside the temporary folder and returns its
// path, so each picture test reads a real image file that is removed with the folder.
QString writeJpeg(const QTemporaryDir& dir, const QString& name, Qt::GlobalColor colour) {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.filePath(name);
    image.save(path, "JPEG");
    return path;
}

}  // namespace

class TestMatForm : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestShop> m_shop;
    Session* m_session = nullptr;
    Database* m_db = nullptr;
    // Key of the category named "زيوت", numbered 2. It is re-created in each init, so it is only
    // valid within the current test function.
    Guid m_oils;

    // With the default opening, the form shows a new material card in its normal mode.
    std::unique_ptr<TMatForm> open(const MatFormOpening& opening = {}) {
        return test::shown(std::make_unique<TMatForm>(*m_session, opening));
    }

private Q_SLOTS:
    void initTestCase() {
        TAVRIX_REQUIRE_ENGINE();
        QApplication::setLayoutDirection(Qt::RightToLeft);
        m_shop = std::make_unique<test::TestShop>();
        m_session = &m_shop->session();
        m_db = m_session->db.get();
    }
    void cleanupTestCase() { m_shop.reset(); }
    void init() {
        test::emptyTables(*m_db, {"mat00", "Barcode00", "Category00", "TreeView"});
        // The second category's name begins with the first one's name, so choosing "زيوت" must
        // pick the exact name, and the save must still report m_oils.
        m_oils = test::addCategory(*m_db, 2, QStringLiteral("زيوت"));
        test::addCategory(*m_db, 3, QStringLiteral("زيوت محركات"));
    }

    void createsAMaterial() {
        test::Answers answers;
        auto form = open();
        QCOMPARE(form->windowTitle(), QStringLiteral("بطاقة مادة"));
        // A card opened normally shows the TRB group and TeButton3 (openingModes shows them
        // hidden), starts at number 1 and dates VD today.
        QVERIFY(child<QGroupBox>(form.get(), "TRB")->isVisible());
        QVERIFY(child<QPushButton>(form.get(), "TeButton3")->isVisible());
        QCOMPARE(child(form.get(), "TNo")->text(), QStringLiteral("1"));
        QCOMPARE(child<QComboBox>(form.get(), "CBLB")->currentText(), QStringLiteral("duty"));
        QVERIFY(child<QRadioButton>(form.get(), "CH1")->isChecked());
        QCOMPARE(child<QDateEdit>(form.get(), "VD")->date(), QDate::currentDate());

        // The number field accepts any typed value here, and the material is saved under exactly
        // this number.
        setText(form.get(), "TNo", QStringLiteral("6290001"));
        setText(form.get(), "TName", QStringLiteral("زيت دوار الشمس"));
        chooseCategory(form.get(), QStringLiteral("زيوت"));
        setText(form.get(), "TU1", QStringLiteral("قنينة"));
        setText(form.get(), "TU2", QStringLiteral("كرتونة"));
        setText(form.get(), "TCon2", QStringLiteral("12"));
        setText(form.get(), "TPr1", QStringLiteral("3.25"));
        setText(form.get(), "TSalP", QStringLiteral("4"));
        setText(form.get(), "TPriceH2", QStringLiteral("42"));
        setText(form.get(), "TMax", QStringLiteral("500"));
        // CH2 and CBLB index 1 come back below as defaultUnit 2 and customs 1.
        child<QRadioButton>(form.get(), "CH2")->setChecked(true);
        child<QComboBox>(form.get(), "CBLB")->setCurrentIndex(1);
        Guid savedGuid;
        // A failed QCOMPARE inside the lambda only returns from the lambda, but the test is still
        // marked failed; savedGuid is then checked outside.
        connect(form.get(), &TMatForm::materialSaved, this,
                [&](const Guid& g, const Guid& cat, const QString& name) {
                    savedGuid = g;
                    QCOMPARE(cat, m_oils);
                    QCOMPARE(name, QStringLiteral("زيت دوار الشمس"));
                });
        click(form.get(), "TeButton2");
        QCOMPARE(answers.messages, QStringList());
        QCOMPARE(answers.doneNotices, 1);
        QVERIFY(!savedGuid.isNull());
        // savedMaterial still returns the saved key after the card has reset to a new one.
        QCOMPARE(form->savedMaterial(), savedGuid);

        const auto saved = MaterialStore(*m_db).load(savedGuid);
        QVERIFY(saved);
        QCOMPARE(saved->number, QStringLiteral("6290001"));
        QCOMPARE(saved->category, m_oils);
        // TCon2 is stored as factor2, and TPriceH2 as the second half-wholesale price, both kept
        // as the typed text.
        QCOMPARE(saved->factor2, QStringLiteral("12"));
        QCOMPARE(saved->halfWholesalePrices[1], QStringLiteral("42"));
        QCOMPARE(saved->defaultUnit, 2);
        QCOMPARE(saved->customs, 1);
        QCOMPARE(saved->maxLimit, QStringLiteral("500"));
        // A save returns the card to a new one.
        QCOMPARE(child(form.get(), "TGuid")->text(), QString());
        // The next card shows 2, not one past the 6290001 just saved.
        QCOMPARE(child(form.get(), "TNo")->text(), QStringLiteral("2"));
        QCOMPARE(child(form.get(), "TName")->text(), QString());
    }

    // A refused save shows the card's message and writes nothing.
    void refusals_data() {
        // Each row starts from a card that would save, then breaks one field; the row names the
        // field, the value written into it, and the one message the save must show.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("no name") << "TName"
                                 << ""
                                 << "ادخل اسم المادة";
        QTest::newRow("no base unit") << "TU1"
                                      << ""
                                      << "ادخل معلومات الوحدة الاساسية";
        QTest::newRow("decimal upper limit")
            << "TMax"
            << "12.5" << catalogue::materialMessages::notWholeNumber(QStringLiteral("الحد الاعلى"));
        QTest::newRow("too many digits")
            << "TIndPer"
            << "123456789012"
            << catalogue::materialMessages::notWholeNumber(QStringLiteral("مدة التصنيع"));
        // This row's value is not written: refusals types a space into the chosen category
        // instead.
        QTest::newRow("category typed by hand") << "CBCat"
                                                << "زيوت"
                                                << "ادخل الصنف";
    }
    void refusals() {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        test::Answers answers;
        auto form = open();
        setText(form.get(), "TName", QStringLiteral("خل"));
        chooseCategory(form.get(), QStringLiteral("زيوت"));
        setText(form.get(), "TU1", QStringLiteral("قنينة"));
        // Typing into the line edit after a choice changes the text away from the chosen entry,
        // which leaves the card without a category key, so the save asks for a category.
        if (field == u"CBCat") {
            // Editing the chosen category by hand leaves it without a key.
            auto* combo = child<QComboBox>(form.get(), "CBCat");
            test::typeText(combo->lineEdit(), QStringLiteral(" "));
        } else {
            // child takes a const char*, and the object names in the table are plain ASCII, so
            // Latin-1 keeps them unchanged.
            setText(form.get(), field.toLatin1().constData(), value);
        }
        click(form.get(), "TeButton2");
        // A refusal shows exactly one message, brings no done notice and leaves mat00 empty.
        QCOMPARE(answers.messages, QStringList{message});
        QCOMPARE(answers.doneNotices, 0);
        QCOMPARE(test::countRows(*m_db, QStringLiteral("mat00")), 0);
        // The card is not reset on refusal; TU1 keeps its text except in the row that blanked it.
        QCOMPARE(child(form.get(), "TNo")->text(),
                 QStringLiteral("1"));  // the card keeps its input
        QCOMPARE(child(form.get(), "TU1")->text(),
                 field == u"TU1" ? QString() : QStringLiteral("قنينة"));
    }

    void loadsByNumberOrBarcodeAndNavigates() {
        test::Answers answers;
        const auto a =
            test::addMaterial(*m_db, QStringLiteral("100"), QStringLiteral("سكر"), m_oils);
        const auto b =
            test::addMaterial(*m_db, QStringLiteral("200"), QStringLiteral("أرز"), m_oils);
        // The barcode belongs to material b and carries b's second unit; b is also the last
        // material by number.
        test::addBarcode(*m_db, b.guid, QStringLiteral("6291041500213"), b.u2);
        auto form = open();
        auto* number = child(form.get(), "QNum");
        // The number field also accepts a barcode: Enter finds the barcode's material and loads
        // it, with MNUM showing the material's own number.
        number->setText(QStringLiteral("6291041500213"));
        QTest::keyClick(number, Qt::Key_Return);
        QCOMPARE(child(form.get(), "TName")->text(), QStringLiteral("أرز"));
        QCOMPARE(child(form.get(), "TGuid")->text(), b.guid.text());
        QCOMPARE(child(form.get(), "MNUM")->text(), QStringLiteral("200"));
        QCOMPARE(child<QComboBox>(form.get(), "CBCat")->currentText(), QStringLiteral("زيوت"));
        GridModel* barcodes = child<EditGrid>(form.get(), "Strbarcode")->gridModel();
        QCOMPARE(barcodes->text(0, 1), QStringLiteral("6291041500213"));
        QCOMPARE(barcodes->text(0, 3), QStringLiteral("علبة"));  // unit 2 of the fixture
        click(form.get(), "tefxSpeedButton2");                   // previous
        QCOMPARE(child(form.get(), "TName")->text(), QStringLiteral("سكر"));
        // Material a has no barcodes, so loading it empties the grid row that showed b's barcode.
        QVERIFY(barcodes->isRowEmpty(0));
        click(form.get(), "tefxSpeedButton4");  // last
        QCOMPARE(child(form.get(), "TGuid")->text(), b.guid.text());
        click(form.get(), "tefxSpeedButton3");  // first
        QCOMPARE(child(form.get(), "TGuid")->text(), a.guid.text());
        click(form.get(), "tefxSpeedButton1");  // next
        QCOMPARE(child(form.get(), "TGuid")->text(), b.guid.text());
        // Neither a number nor a barcode: the form opens a new card numbered 3, one past the two
        // existing materials, and shows no message.
        number->setText(QStringLiteral("999"));
        QTest::keyClick(number, Qt::Key_Return);  // nothing: a new card
        QCOMPARE(child(form.get(), "TGuid")->text(), QString());
        QCOMPARE(child(form.get(), "TNo")->text(), QStringLiteral("3"));
        QCOMPARE(answers.messages, QStringList());
    }

    void barcodeGrid() {
        test::Answers answers;
        const auto m =
            test::addMaterial(*m_db, QStringLiteral("300"), QStringLiteral("شاي"), m_oils);
        // The material starts with one saved barcode, which occupies grid row 0 once the material
        // is loaded; its key is used below to check the database delete.
        const Guid old = test::addBarcode(*m_db, m.guid, QStringLiteral("111"), Guid::zero(), 1);
        auto form = open();
        // loadNumber loads the material directly, without going through QNum.
        form->loadNumber(QStringLiteral("300"));
        auto* grid = child<EditGrid>(form.get(), "Strbarcode");
        GridModel* model = grid->gridModel();
        child<QTabWidget>(form.get(), "Pages")->setCurrentIndex(1);
        grid->setFocus();
        // Typing a barcode and Enter goes to column 1 of the next row.
        grid->goTo(1, 1);
        test::typeText(grid, QStringLiteral("222"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The cursor move after Enter is read only after pending events have been processed twice.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(model->text(1, 1), QStringLiteral("222"));
        QCOMPARE(grid->currentRowIndex(), 2);
        QCOMPARE(grid->currentColumnIndex(), 1);
        // Column 3 takes no typing; Enter picks one of the material's three units.
        grid->goTo(1, 3);
        // Typing in column 3 starts no editor; that cell is filled only through the unit pick
        // list.
        test::typeText(grid, QStringLiteral("x"));
        QVERIFY(!grid->isEditing());
        // Queued before the Enter that opens the list. The list shows the material's three units,
        // row 2 holds the third unit's name, and picking it writes that name into column 3 and the
        // unit's key, m.u3, into column 4.
        answers.then([](QWidget* pick) {
            auto* list = pick->findChild<EditGrid*>(QStringLiteral("GridSearch"));
            QCOMPARE(list->gridModel()->rowCount(), 3);
            QCOMPARE(list->gridModel()->text(2, 0), QStringLiteral("كرتونة"));
            list->goTo(2, 0);
            QTest::keyClick(list, Qt::Key_Return);
        });
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(model->text(1, 3), QStringLiteral("كرتونة"));
        QCOMPARE(model->text(1, 4), m.u3.text());
        QCOMPARE(grid->currentRowIndex(), 2);
        QCOMPARE(grid->currentColumnIndex(), 1);

        // Deleting a saved row removes it from the database at once.
        std::unique_ptr<QMenu> menu(grid->buildRowMenu(0));
        QAction* del = menu->findChild<QAction*>(QStringLiteral("DeleteLine"));
        QVERIFY(del->isEnabled());
        del->trigger();  // the confirmation is answered yes
        QCOMPARE(answers.messages.last(), QStringLiteral("هل تريد حذف الباركود  "));
        QVERIFY(model->isRowEmpty(0));
        QVERIFY(
            m_db->scalar(QStringLiteral("SELECT 1 FROM Barcode00 WHERE guid = ?"), {old}).isNull());
        // A row never saved is only emptied.
        model->setText(4, 1, QStringLiteral("999"));
        std::unique_ptr<QMenu> unsaved(grid->buildRowMenu(4));
        unsaved->findChild<QAction*>(QStringLiteral("DeleteLine"))->trigger();
        QVERIFY(model->isRowEmpty(4));
        QCOMPARE(test::countRows(*m_db, QStringLiteral("Barcode00")), 0);
        // An empty row offers Delete disabled.
        std::unique_ptr<QMenu> emptyRow(grid->buildRowMenu(5));
        QVERIFY(!emptyRow->findChild<QAction*>(QStringLiteral("DeleteLine"))->isEnabled());

        // The save writes only the remaining code "222", with the unit picked for it.
        click(form.get(), "TeButton2");
        QCOMPARE(answers.doneNotices, 1);
        const auto saved = MaterialStore(*m_db).load(m.guid);
        QCOMPARE(saved->barcodes.size(), 1);
        QCOMPARE(saved->barcodes[0].code, QStringLiteral("222"));
        QCOMPARE(saved->barcodes[0].unit, m.u3);
        // The only stored barcode has num 2, so num is not a count of the saved rows.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT num FROM Barcode00")).toInt(), 2);
    }

    // The blocks are scoped so each form is destroyed before the next one opens, while one Answers
    // serves all three, and no block may raise a message.
    void openingModes() {
        test::Answers answers;
        test::addMaterial(*m_db, QStringLiteral("400"), QStringLiteral("عسل"), m_oils);
        {
            // Opening from the tree loads the material by number and hides the TRB group and
            // TeButton3.
            MatFormOpening fromTree;
            fromTree.mode = MatFormMode::OpenFromTree;
            fromTree.materialNumber = QStringLiteral("400");
            auto form = open(fromTree);
            QCOMPARE(child(form.get(), "TName")->text(), QStringLiteral("عسل"));
            QVERIFY(!child<QGroupBox>(form.get(), "TRB")->isVisible());
            QVERIFY(!child<QPushButton>(form.get(), "TeButton3")->isVisible());
        }
        {
            // AddToCategory presets the category from the key and name given here, so no choice is
            // made by hand. After the save the form stays open with a new card in the same
            // category.
            MatFormOpening add;
            add.mode = MatFormMode::AddToCategory;
            add.category = m_oils;
            add.categoryName = QStringLiteral("زيوت");
            auto form = open(add);
            QCOMPARE(child<QComboBox>(form.get(), "CBCat")->currentText(), QStringLiteral("زيوت"));
            setText(form.get(), "TName", QStringLiteral("زيت سمسم"));
            setText(form.get(), "TU1", QStringLiteral("قنينة"));
            click(form.get(), "TeButton2");
            QCOMPARE(answers.messages, QStringList());
            QVERIFY(form->isVisible());  // stays open, a new card in the same category
            QCOMPARE(child<QComboBox>(form.get(), "CBCat")->currentText(), QStringLiteral("زيوت"));
        }
        {
            // NewForInvoice presets the material number. The save closes the form with Accepted,
            // and savedMaterial hands back the new material, which was stored under the preset
            // number.
            MatFormOpening invoice;
            invoice.mode = MatFormMode::NewForInvoice;
            invoice.presetNumber = QStringLiteral("6299999");
            auto form = open(invoice);
            QCOMPARE(child(form.get(), "TNo")->text(), QStringLiteral("6299999"));
            setText(form.get(), "TName", QStringLiteral("ملح"));
            chooseCategory(form.get(), QStringLiteral("زيوت محركات"));
            setText(form.get(), "TU1", QStringLiteral("كيس"));
            click(form.get(), "TeButton2");
            QCOMPARE(answers.messages, QStringList());
            QVERIFY(!form->isVisible());  // the card closes and hands the material back
            QCOMPARE(form->result(), int(QDialog::Accepted));
            QCOMPARE(MaterialStore(*m_db).load(form->savedMaterial())->number,
                     QStringLiteral("6299999"));
        }
    }

    void picture() {
        test::Answers answers;
        QTemporaryDir files;
        const auto m =
            test::addMaterial(*m_db, QStringLiteral("500"), QStringLiteral("بن"), m_oils);
        // Reads from the same image folder the form writes to, so the test can see what the form
        // stored.
        catalogue::MaterialPictures pictures(m_session->home.imageDir());
        auto form = open();
        form->loadNumber(QStringLiteral("500"));
        QVERIFY(!form->hasPicture());  // no folder: no picture and no message
        // A path to a file that does not exist is refused with one message, and nothing is stored.
        QVERIFY(!form->choosePicture(files.filePath(QStringLiteral("missing.jpg"))));
        QCOMPARE(answers.messages.size(), 1);
        // For a loaded material the picture is stored at once. The stored file begins with
        // kMarker, and read still yields data that decodes as an image.
        QVERIFY(form->choosePicture(writeJpeg(files, QStringLiteral("a.jpg"), Qt::red)));
        QVERIFY(pictures.has(m.guid));
        QFile stored(pictures.fileOf(m.guid));
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QCOMPARE(stored.read(1).at(0), catalogue::MaterialPictures::kMarker);
        QVERIFY(!QImage::fromData(pictures.read(m.guid)).isNull());

        // A new material's picture is stored once the material is saved.
        form->newCard();
        QVERIFY(!form->hasPicture());
        QVERIFY(form->choosePicture(writeJpeg(files, QStringLiteral("b.jpeg"), Qt::blue)));
        setText(form.get(), "TName", QStringLiteral("هيل"));
        chooseCategory(form.get(), QStringLiteral("زيوت"));
        setText(form.get(), "TU1", QStringLiteral("كيس"));
        click(form.get(), "TeButton2");
        QVERIFY(pictures.has(form->savedMaterial()));
        form->loadNumber(MaterialStore(*m_db).load(form->savedMaterial())->number);
        QVERIFY(form->hasPicture());
    }
};

QTEST_MAIN(TestMatForm)
#include "tst_matform.moc"
