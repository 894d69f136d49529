/*
 * Exercises the catalogue tree window (TMatTree), the add-to-tree form and the category search
 * form against a test shop database, with the whole application laid out right to left. Before
 * every test, init empties the catalogue tables and seeds a small tree: two top-level categories,
 * one child category under the first, and one material under the child and one under the second
 * top-level category. Tests drive the window through its context menu from buildMenu, through key
 * presses on the tree, and through its picked signals. Modal questions and cards are answered by a
 * test::Answers object, which records their messages and done notices.
 */
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QTimer>
#include <QTreeWidget>

#include "Answers.h"
#include "Controls.h"
#include "catalogue/Fixture.h"
#include "support/Modal.h"
#include "support/TestShop.h"
#include "ui/catalogue/TAddNode_Form.h"
#include "ui/catalogue/TMatForm.h"
#include "ui/catalogue/TMatTree.h"
#include "ui/catalogue/TSearch_Category_Form.h"
#include "ui/core/WindowModes.h"
#include "ui/widgets/EditGrid.h"
#include "ui/widgets/LookupField.h"

using namespace tavrix;
using namespace tavrix::ui;
using test::child;
using test::click;
using test::setText;
using test::textOf;

namespace {

// Walks every item in pre-order with QTreeWidgetItemIterator, so when two nodes share a name the
// one earlier in tree order is returned; gives nullptr when no first-column text matches.
QTreeWidgetItem* itemNamed(QTreeWidget* tree, const QString& text) {
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0) == text) return *it;
    return nullptr;
}

// Climbs the parent links and prepends each text, so the list reads from the top-level node down
// to the item itself; a null item gives an empty list.
QStringList pathOf(QTreeWidgetItem* item) {
    QStringList path;
    for (; item; item = item->parent()) path.prepend(item->text(0));
    return path;
}

// Actions are looked up by object name, so the names passed here must be the ones buildMenu gives
// its actions.
bool menuEnabled(QMenu* menu, const char* action) {
    return menu->findChild<QAction*>(QString::fromLatin1(action))->isEnabled();
}

}  // namespace

class TestTreeWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestShop> m_shop;
    // Both pointers point into m_shop and are valid only between initTestCase and cleanupTestCase.
    Session* m_session = nullptr;
    Database* m_db = nullptr;
    // Ids of the three seeded categories; init creates them again before each test, so no test
    // sees ids or rows left by another.
    Guid m_food, m_oils, m_drinks;

    // Builds the tree for the shared session in the given mode (Browse unless told otherwise) and
    // shows it through test::shown; the caller owns the window.
    std::unique_ptr<TMatTree> openTree(TreeMode mode = TreeMode::Browse) {
        return test::shown(std::make_unique<TMatTree>(*m_session, mode));
    }

private Q_SLOTS:
    // The right-to-left direction is set application-wide, so every window the tests open lays out
    // right to left, as the product does.
    void initTestCase() {
        TAVRIX_REQUIRE_ENGINE();
        QApplication::setLayoutDirection(Qt::RightToLeft);
        m_shop = std::make_unique<test::TestShop>();
        m_session = &m_shop->session();
        m_db = m_session->db.get();
    }
    // Resetting the shop ends the session, so m_session and m_db must not be used after this.
    void cleanupTestCase() { m_shop.reset(); }
    // Tables are emptied first so materials added, categories deleted or invoice lines written by
    // earlier tests cannot change the counts checked here. Categories are created, then placed,
    // then given materials, because placing and materials both need the category ids.
    void init() {
        test::emptyTables(*m_db, {"mat00", "Barcode00", "Category00", "TreeView", "pu00", "Au00"});
        m_food = test::addCategory(*m_db, 1, QStringLiteral("أغذية"));
        m_oils = test::addCategory(*m_db, 2, QStringLiteral("زيوت"));
        m_drinks = test::addCategory(*m_db, 3, QStringLiteral("مشروبات"));
        // A zero parent places a node at the top; the last argument is its level, 0 at the top and
        // 1 for m_oils under m_food, which addCategories relies on when it expects a deepest level
        // of 2.
        test::placeCategory(*m_db, m_food, Guid::zero(), 0);
        test::placeCategory(*m_db, m_oils, m_food, 1);
        test::placeCategory(*m_db, m_drinks, Guid::zero(), 0);
        test::addMaterial(*m_db, QStringLiteral("1"), QStringLiteral("زيت ذرة"), m_oils);
        test::addMaterial(*m_db, QStringLiteral("2"), QStringLiteral("Tea"), m_drinks);
    }

    // The search field matches the whole name, ignoring surrounding spaces and letter case. A
    // partial name moves nothing, so the earlier match stays current. With duplicate names the
    // first in tree order wins: the nested one under m_food, not the top-level copy added at the
    // start.
    void showsTheTreeAndFinds() {
        // A second "زيوت" later in tree order, at the top level.
        test::placeCategory(*m_db, test::addCategory(*m_db, 4, QStringLiteral("زيوت")),
                            Guid::zero(), 0);
        auto w = openTree();
        QCOMPARE(w->windowTitle(), QStringLiteral("شجرة المواد"));
        auto* tree = child<QTreeWidget>(w.get(), "TreeV");
        QCOMPARE(pathOf(itemNamed(tree, QStringLiteral("زيت ذرة"))),
                 (QStringList{QStringLiteral("أغذية"), QStringLiteral("زيوت"),
                              QStringLiteral("زيت ذرة")}));
        setText(w.get(), "MatName", QStringLiteral(" tea "));  // whole text, any letter case
        test::enter(w.get(), "MatName");
        QCOMPARE(tree->currentItem()->text(0), QStringLiteral("Tea"));
        setText(w.get(), "MatName", QStringLiteral("زيت"));  // not a prefix search
        test::enter(w.get(), "MatName");
        // The failed search left the selection on the previous hit.
        QCOMPARE(tree->currentItem()->text(0), QStringLiteral("Tea"));
        setText(w.get(), "MatName",
                QStringLiteral("زيوت"));  // two of that name: the first in tree order
        test::enter(w.get(), "MatName");
        QCOMPARE(pathOf(tree->currentItem()),
                 (QStringList{QStringLiteral("أغذية"), QStringLiteral("زيوت")}));
    }

    // The node selected when the tree closed is selected again at its next opening.
    void selectionKeptBetweenOpenings() {
        // The remembered state is cleared first, so the selection seen by the second window can
        // only come from the first one closing. The inner scope destroys that window before the
        // second opens.
        m_session->remembered.clear();
        {
            auto w = openTree();
            auto* tree = child<QTreeWidget>(w.get(), "TreeV");
            tree->setCurrentItem(itemNamed(tree, QStringLiteral("Tea")));
            // Closing through reject still stores the current node.
            w->reject();
        }
        auto again = openTree();
        QCOMPARE(child<QTreeWidget>(again.get(), "TreeV")->currentItem()->text(0), QStringLiteral("Tea"));
    }

    // With no node the menu allows only adding a category. A category allows adding both
    // categories and materials. A material allows neither. The Conserving action is off in Browse
    // mode and on in PickBrand mode, where triggering it emits categoryPicked with the category id
    // and hides the window.
    void menuFollowsTheSelection() {
        auto w = openTree();
        auto* tree = w->tree();
        // The test takes ownership of each menu buildMenu returns and deletes it at the end of the
        // scope.
        std::unique_ptr<QMenu> none(w->buildMenu(nullptr));
        QVERIFY(menuEnabled(none.get(), "BAddCat"));
        QVERIFY(!menuEnabled(none.get(), "BAddMat"));
        QVERIFY(!menuEnabled(none.get(), "Conserving"));
        std::unique_ptr<QMenu> category(w->buildMenu(itemNamed(tree, QStringLiteral("زيوت"))));
        QVERIFY(menuEnabled(category.get(), "BAddCat"));
        QVERIFY(menuEnabled(category.get(), "BAddMat"));
        QVERIFY(!menuEnabled(category.get(), "Conserving"));
        std::unique_ptr<QMenu> material(w->buildMenu(itemNamed(tree, QStringLiteral("Tea"))));
        QVERIFY(!menuEnabled(material.get(), "BAddCat"));
        QVERIFY(!menuEnabled(material.get(), "BAddMat"));
        auto pick = openTree(TreeMode::PickBrand);
        std::unique_ptr<QMenu> brand(
            pick->buildMenu(itemNamed(pick->tree(), QStringLiteral("زيوت"))));
        QVERIFY(menuEnabled(brand.get(), "Conserving"));
        Guid picked;
        connect(pick.get(), &TMatTree::categoryPicked, this,
                [&](const Guid& g, const QString&) { picked = g; });
        brand->findChild<QAction*>(QStringLiteral("Conserving"))->trigger();
        QCOMPARE(picked, m_oils);
        QVERIFY(!pick->isVisible());
    }

    // Adding from the empty-selection menu creates a top-level node under the default name and
    // makes it current. Adding under m_oils, which sits at level 1, nests the new node one deeper,
    // so the deepest level stored in TreeView becomes 2. No message box may appear on either path.
    void addCategories() {
        test::Answers answers;
        auto w = openTree();
        std::unique_ptr<QMenu> top(w->buildMenu(nullptr));
        top->findChild<QAction*>(QStringLiteral("BAddCat"))->trigger();
        QTreeWidgetItem* added = w->tree()->currentItem();
        QCOMPARE(pathOf(added), QStringList{QStringLiteral("صنف جديد")});
        std::unique_ptr<QMenu> under(w->buildMenu(itemNamed(w->tree(), QStringLiteral("زيوت"))));
        under->findChild<QAction*>(QStringLiteral("BAddCat"))->trigger();
        QCOMPARE(pathOf(w->tree()->currentItem()),
                 (QStringList{QStringLiteral("أغذية"), QStringLiteral("زيوت"),
                              QStringLiteral("صنف جديد")}));
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT MAX(levl) FROM TreeView")).toInt(), 2);
        QCOMPARE(answers.messages, QStringList());
    }

    // Renaming a node and pressing Enter stores the new name; without Enter it does not.
    void rename() {
        test::Answers answers;
        auto w = openTree();
        auto* tree = w->tree();
        QTreeWidgetItem* item = itemNamed(tree, QStringLiteral("زيوت"));
        tree->setCurrentItem(item);
        // Changing only the item text stands for an edit the user leaves without Enter: the view
        // shows the new name while the Category00 row keeps the old one.
        item->setText(0, QStringLiteral("زيوت نباتية"));  // edited, then the user leaves
        QCOMPARE(
            m_db->scalar(QStringLiteral("SELECT cname FROM Category00 WHERE guid = ?"), {m_oils})
                .toString(),
            QStringLiteral("زيوت"));
        tree->setFocus();
        QTest::keyClick(tree, Qt::Key_Return);
        QCOMPARE(answers.messages, QStringList{QStringLiteral("تم تغيير اسم الصنف")});
        QCOMPARE(
            m_db->scalar(QStringLiteral("SELECT cname FROM Category00 WHERE guid = ?"), {m_oils})
                .toString(),
            QStringLiteral("زيوت نباتية"));
        // In the node's own editor, Enter stores at once.
        tree->editItem(itemNamed(tree, QStringLiteral("مشروبات")));
        // The inline editor is a QLineEdit created inside the viewport. QTRY_COMPARE polls because
        // the stored name appears only after later events have run.
        auto* editor = tree->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->setText(QStringLiteral("مشروبات باردة"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(
            m_db->scalar(QStringLiteral("SELECT cname FROM Category00 WHERE guid = ?"), {m_drinks})
                .toString(),
            QStringLiteral("مشروبات باردة"));
    }

    // A third material under m_oils gets an invoice line, so mat00 starts with three rows. The
    // first Delete on one material is answered No; the next one, with no such answer set up, goes
    // ahead. Deleting m_food is then refused because a material below it is on a document. Once
    // the invoice lines are gone, the same Delete removes m_food together with m_oils and both
    // materials under it: categories go from 3 to 1, and materials go from 2 to 0.
    void deletions() {
        test::Answers answers;
        const auto soldOil =
            test::addMaterial(*m_db, QStringLiteral("3"), QStringLiteral("زيت مباع"), m_oils);
        test::addInvoiceLine(*m_db, soldOil.guid);
        auto w = openTree();
        auto* tree = w->tree();
        tree->setFocus();
        // "No" keeps the material.
        tree->setCurrentItem(itemNamed(tree, QStringLiteral("Tea")));
        // Only the next question is answered No.
        answers.thenNo();
        QTest::keyClick(tree, Qt::Key_Delete);
        // The expected text includes the double space exactly as the window writes it.
        QCOMPARE(answers.lastMessage(), QStringLiteral("سيتم حذف المادة  Tea هل تريد المتابعة؟"));
        QCOMPARE(test::countRows(*m_db, QStringLiteral("mat00")), 3);
        QTest::keyClick(tree, Qt::Key_Delete);
        QCOMPARE(answers.doneNotices, 1);
        QCOMPARE(test::countRows(*m_db, QStringLiteral("mat00")), 2);
        QVERIFY(!itemNamed(tree, QStringLiteral("Tea")));
        // A category holding a sold material is refused with the reason.
        tree->setCurrentItem(itemNamed(tree, QStringLiteral("أغذية")));
        QTest::keyClick(tree, Qt::Key_Delete);
        // mid(2) skips the two questions asked about the first material, leaving the category
        // question and the refusal that follows it.
        QCOMPARE(
            answers.messages.mid(2),
            (QStringList{
                QStringLiteral(
                    "سوف يتم حذف الصنف  أغذية مع كامل محتوياتة من مواد واصناف   هل تريد المتابعة"),
                catalogue::treeMessages::categoryUsedOnDocuments(QStringLiteral("أغذية"))}));
        QCOMPARE(test::countRows(*m_db, QStringLiteral("Category00")), 3);
        // Removing the invoice lines is the only change, so the next Delete shows that those lines
        // alone blocked the deletion.
        m_db->exec(QStringLiteral("DELETE FROM pu00"));
        QTest::keyClick(tree, Qt::Key_Delete);
        QCOMPARE(answers.doneNotices, 2);
        QCOMPARE(test::countRows(*m_db, QStringLiteral("Category00")), 1);
        QCOMPARE(test::countRows(*m_db, QStringLiteral("mat00")), 0);
        QCOMPARE(tree->topLevelItemCount(), 1);
    }

    // A material opens in the card; a material added in the card is selected afterwards.
    void materialCardFromTheTree() {
        // Return on a material opens its card modally; the first handler reads the shown name and
        // closes the card with Escape. The menu's add-material action on m_oils then opens a blank
        // TMatForm with that category preset. After saving, the new material is the current node
        // and sits under m_food and m_oils.
        test::Answers answers;
        auto w = openTree();
        auto* tree = w->tree();
        QString shownName;
        answers.then([&](QWidget* card) {
            shownName = textOf(card, "TName");
            QTest::keyClick(card, Qt::Key_Escape);
        });
        tree->setFocus();
        tree->setCurrentItem(itemNamed(tree, QStringLiteral("زيت ذرة")));
        QTest::keyClick(tree, Qt::Key_Return);
        QCOMPARE(shownName, QStringLiteral("زيت ذرة"));

        answers.then([&](QWidget* card) {
            QCOMPARE(card->objectName(), QStringLiteral("TMatForm"));
            QCOMPARE(child<QComboBox>(card, "CBCat")->currentText(), QStringLiteral("زيوت"));
            // Act once the card's own event loop runs, so its done notice is answered too.
            QTimer::singleShot(0, card, [card] {
                setText(card, "TName", QStringLiteral("زيت سمسم"));
                setText(card, "TU1", QStringLiteral("قنينة"));
                click(card, "TeButton2");
                // Escape is queued again, so it runs only after the save and its notice have been
                // handled.
                QTimer::singleShot(0, card, [card] { QTest::keyClick(card, Qt::Key_Escape); });
            });
        });
        std::unique_ptr<QMenu> menu(w->buildMenu(itemNamed(tree, QStringLiteral("زيوت"))));
        menu->findChild<QAction*>(QStringLiteral("BAddMat"))->trigger();
        QCOMPARE(answers.doneNotices, 1);
        QCOMPARE(tree->currentItem()->text(0), QStringLiteral("زيت سمسم"));
        // Only the first two parts are compared: the two categories above the new material.
        QCOMPARE(pathOf(tree->currentItem()).mid(0, 2),
                 (QStringList{QStringLiteral("أغذية"), QStringLiteral("زيوت")}));
    }

    // In PickMaintenanceMaterial mode, activating a category emits nothing and leaves the window
    // open. Activating a material emits materialPicked with its id and name, then hides the
    // window.
    void pickAMaterial() {
        auto w = openTree(TreeMode::PickMaintenanceMaterial);
        Guid picked;
        QString name;
        connect(w.get(), &TMatTree::materialPicked, this, [&](const Guid& g, const QString& n) {
            picked = g;
            name = n;
        });
        w->activate(itemNamed(w->tree(), QStringLiteral("زيوت")));  // a category is no material
        QVERIFY(picked.isNull());
        w->activate(itemNamed(w->tree(), QStringLiteral("Tea")));
        QCOMPARE(name, QStringLiteral("Tea"));
        QVERIFY(!picked.isNull());
        QVERIFY(!w->isVisible());
    }

    // A device category is placed under m_drinks at level 1, and the form is given m_drinks as its
    // class. Saving asks first for a device and then for a brand. A partial device name is looked
    // up among the class's children and fills DevGuid. An unknown brand name becomes a new brand,
    // stored in TreeView under the device. A form built with no class refuses to save and shows a
    // message instead.
    void addDeviceAndBrand() {
        test::Answers answers;
        const Guid phones = test::addCategory(*m_db, 9, QStringLiteral("هاتف"));
        test::placeCategory(*m_db, phones, m_drinks, 1);
        TAddNode_Form w(*m_session, {QStringLiteral("مشروبات"), m_drinks, 4, 0});
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("إضافة إلى شجرة المواد"));
        click(&w, "TeButton2");
        QCOMPARE(answers.lastMessage(), QStringLiteral("حدد الجهاز"));
        setText(&w, "DevName", QStringLiteral("ها"));
        test::enter(&w, "DevName");  // found among the class's children
        QCOMPARE(textOf(&w, "DevGuid"), phones.text());
        click(&w, "TeButton2");
        QCOMPARE(answers.lastMessage(), QStringLiteral("حدد الماركة"));
        setText(&w, "MarkName", QStringLiteral("نوكيا"));
        test::enter(&w, "MarkName");  // none yet: a new brand
        setText(&w, "MarkName", QStringLiteral("نوكيا"));
        click(&w, "TeButton2");
        QCOMPARE(answers.doneNotices, 1);
        QCOMPARE(w.result().device, phones);
        const Guid brand = w.result().brand;
        QCOMPARE(Guid::fromText(
                     m_db->scalar(QStringLiteral(
                                      "SELECT parentGuid FROM TreeView WHERE CatGuidGuid = ?"),
                                  {brand})
                         .toString()),
                 phones);
        TAddNode_Form noClass(*m_session, {});
        setText(&noClass, "DevName", QStringLiteral("تلفاز"));
        setText(&noClass, "MarkName", QStringLiteral("سوني"));
        click(&noClass, "TeButton2");
        QCOMPARE(answers.lastMessage(),
                 QStringLiteral("حدد صنف الاجهزة الافتراضية من بطاقة الاعطال"));
    }

    // The grid filters as the text changes, with no button press. Both fields empty lists every
    // material that has a category. The material text matches anywhere inside the name. A category
    // filter with no match still leaves one empty row. openRow opens the row's material card
    // modally.
    void searchByCategoryAndMaterial() {
        test::Answers answers;
        TSearch_Category_Form w(*m_session, WindowModes{});
        w.show();
        GridModel* model = child<EditGrid>(&w, "STRMat")->gridModel();
        QCOMPARE(model->rowCount(), 2);  // both empty: every material with a category
        setText(&w, "TMat", QStringLiteral("ذر"));
        QCOMPARE(model->rowCount(), 1);
        // Columns hold the material number, its category, its name and then two more values.
        QCOMPARE(model->text(0, 0), QStringLiteral("1"));
        QCOMPARE(model->text(0, 1), QStringLiteral("زيوت"));
        QCOMPARE(model->text(0, 2), QStringLiteral("زيت ذرة"));
        QCOMPARE(model->text(0, 3), QStringLiteral("10"));
        QCOMPARE(model->text(0, 4), QStringLiteral("15"));
        setText(&w, "TCategory", QStringLiteral("مشروب"));
        QCOMPARE(model->rowCount(), 1);  // no result leaves one empty row
        QVERIFY(model->isRowEmpty(0));
        // Clearing the category field returns to the material-only filter, so row 0 is again the
        // one matched by the material text.
        setText(&w, "TCategory", QString());
        QString shown;
        answers.then([&](QWidget* card) {
            shown = textOf(card, "TName");
            QTest::keyClick(card, Qt::Key_Escape);
        });
        w.openRow(0);
        QCOMPARE(shown, QStringLiteral("زيت ذرة"));
    }
};

QTEST_MAIN(TestTreeWindow)
#include "tst_treewindow.moc"
