/*
 * Tests MaterialTreeStore. build() flattens categories and materials into one TreeNode list in
 * which each node's parent is the index of another node in the same list, or negative at the top
 * level. Expected lists come either from explicit shapes or from test::referenceBuild and
 * test::referenceInside, and the store's results must match those field for field, including on
 * random trees. The file also tests categoriesInside and the adding, renaming and deep deletion of
 * categories, and adding a device with a brand. Every slot starts with emptied material, barcode,
 * tree, category, pu00 and Au00 tables.
 */
#include <QRandomGenerator>

#include "Fixture.h"
#include "ReferenceTree.h"
#include "catalogue/Categories.h"
#include "catalogue/MaterialTree.h"
#include "core/Transaction.h"
#include "core/UserError.h"
#include "support/TestShop.h"

using namespace tavrix;
using namespace tavrix::catalogue;
using test::TestShop;

namespace {

// The node list as text: kind, name and the name of the parent, in list order.
QStringList shape(const QList<TreeNode>& nodes) {
    // Turns the parent index into the parent's text, so expectations read as names; parent must
    // index into the same list.
    QStringList out;
    for (const TreeNode& n : nodes)
        out << QStringLiteral("%1 %2 <%3>")
                   .arg(n.kind == TreeNode::Category ? QStringLiteral("C") : QStringLiteral("M"),
                        n.text, n.parent < 0 ? QStringLiteral("top") : nodes[n.parent].text);
    return out;
}

// Compares only the listed fields, node by node in list order; parent and treeRow are indices, so
// the same nodes in a different order count as different.
bool sameNodes(const QList<TreeNode>& a, const QList<TreeNode>& b) {
    if (a.size() != b.size()) return false;
    for (int i = 0; i < a.size(); ++i) {
        const TreeNode &x = a[i], &y = b[i];
        if (x.kind != y.kind || x.text != y.text || x.parent != y.parent ||
            x.treeRow != y.treeRow || x.category != y.category ||
            x.parentCategory != y.parentCategory || x.material != y.material ||
            x.materialNumber != y.materialNumber)
            return false;
    }
    return true;
}

}  // namespace

class TestTree : public QObject {
    Q_OBJECT
    std::unique_ptr<TestShop> m_shop;
    Database* m_db = nullptr;

private Q_SLOTS:
    void initTestCase() {
        TAVRIX_REQUIRE_ENGINE();
        m_shop = std::make_unique<TestShop>();
        m_db = &m_shop->db();
    }
    void cleanupTestCase() { m_shop.reset(); }
    void init() {
        test::emptyTables(*m_db, {"mat00", "Barcode00", "TreeView", "Category00", "pu00", "Au00"});
    }

    // The first material of a category without a tree row stands at the top level;
    // the other materials of that category hang under it.
    void buildRules() {
        const Guid food = test::addCategory(*m_db, 1, QStringLiteral("أغذية"));
        const Guid oils = test::addCategory(*m_db, 2, QStringLiteral("زيوت"));
        const Guid loose = test::addCategory(*m_db, 3, QStringLiteral("صنف خارج الشجرة"));
        // placeCategory's last argument is the tree level: 0 for the top, one more for each step
        // down.
        test::placeCategory(*m_db, food, Guid::zero(), 0);
        test::placeCategory(*m_db, oils, food, 1);
        test::addMaterial(*m_db, QStringLiteral("1"), QStringLiteral("زيت ذرة"), oils);
        test::addMaterial(*m_db, QStringLiteral("2"), QStringLiteral("حلاوة"), loose);
        test::addMaterial(*m_db, QStringLiteral("3"), QStringLiteral("طحينة"), loose);
        test::addMaterial(*m_db, QStringLiteral("4"), QStringLiteral("خبز"), food);
        // A material with no category becomes a top-level node.
        test::addMaterial(*m_db, QStringLiteral("5"), QStringLiteral("ملح"));  // no category
        const QList<TreeNode> nodes = MaterialTreeStore(*m_db).build();
        // Category nodes come first in tree order, then materials in number order. A material of a
        // category outside the tree hangs under that category's first material, which itself
        // stands at the top.
        QCOMPARE(shape(nodes),
                 (QStringList{QStringLiteral("C أغذية <top>"), QStringLiteral("C زيوت <أغذية>"),
                              QStringLiteral("M زيت ذرة <زيوت>"), QStringLiteral("M حلاوة <top>"),
                              QStringLiteral("M طحينة <حلاوة>"), QStringLiteral("M خبز <أغذية>"),
                              QStringLiteral("M ملح <top>")}));
        QCOMPARE(nodes[2].materialNumber, QStringLiteral("1"));
        // parentCategory holds the parent's category key, not a node index.
        QCOMPARE(nodes[1].parentCategory, food);
        QVERIFY(sameNodes(nodes, test::referenceBuild(*m_db)));
    }

    // A tree row whose parent has no node becomes a top-level node; with a category
    // placed twice, its children go under the first of the two in tree order.
    void oddRows() {
        const Guid a = test::addCategory(*m_db, 1, QStringLiteral("أ"));
        const Guid b = test::addCategory(*m_db, 2, QStringLiteral("ب"));
        const Guid c = test::addCategory(*m_db, 3, QStringLiteral("ج"));
        const Guid orphan = test::addCategory(*m_db, 4, QStringLiteral("يتيم"));
        test::placeCategory(*m_db, a, Guid::zero(), 0);
        // b also stands at the top level, after a in tree order.
        test::placeCategory(*m_db, b, Guid::zero(), 0);
        test::placeCategory(*m_db, c, b, 1);
        test::placeCategory(*m_db, c, a, 1);  // c again, later, under a
        // The parent category is created but never placed, so it has no node and the orphan rises
        // to the top.
        test::placeCategory(*m_db, orphan, test::addCategory(*m_db, 5, QStringLiteral("غائب")), 1);
        test::addMaterial(*m_db, QStringLiteral("1"), QStringLiteral("مادة ج"), c);
        const QList<TreeNode> nodes = MaterialTreeStore(*m_db).build();
        QVERIFY(sameNodes(nodes, test::referenceBuild(*m_db)));
        QVERIFY(shape(nodes).contains(QStringLiteral("C يتيم <top>")));
        // "ج" under "أ" comes first in tree order (a is the first top-level node).
        const TreeNode& material = nodes.last();
        QCOMPARE(nodes[material.parent].text, QStringLiteral("ج"));
        QCOMPARE(nodes[nodes[material.parent].parent].text, QStringLiteral("أ"));
    }

    // Random trees: the grouped build and walk equal the per-row reference.
    void randomTreesMatchTheReference() {
        // A fixed seed makes every run build the same three trees.
        QRandomGenerator random(20260314);
        for (int round = 0; round < 3; ++round) {
            // init is called by hand so each round starts from empty tables; the test framework
            // only calls it once before the slot.
            init();
            writeTransaction(*m_db, [&] {
                QList<Guid> categories;
                QList<int> levels;
                for (int i = 0; i < 40; ++i) {
                    const Guid g =
                        test::addCategory(*m_db, i + 1, QStringLiteral("صنف %1").arg(i % 7));
                    // The first category always takes this branch, and after that about one in
                    // eight; of those, half stay out of the tree with level -1 and the rest go to
                    // the top.
                    if (random.bounded(8) == 0 ||
                        categories.isEmpty()) {  // some stay out of the tree
                        if (!categories.isEmpty() && random.bounded(2)) {
                            categories << g;
                            levels << -1;
                            continue;
                        }
                        test::placeCategory(*m_db, g, Guid::zero(), 0);
                        categories << g;
                        levels << 0;
                        continue;
                    }
                    const int parent = int(random.bounded(int(categories.size())));
                    // A child of a category outside the tree gets level 1, as if its parent stood
                    // at the top.
                    const int level = levels[parent] < 0 ? 1 : levels[parent] + 1;
                    test::placeCategory(*m_db, g, categories[parent], level);
                    categories << g;
                    levels << level;
                }
                // Numbers fall between 1000 and 1499 and may repeat; about one material in ten has
                // no category.
                for (int m = 0; m < 60; ++m)
                    test::addMaterial(*m_db, QString::number(1000 + random.bounded(500)),
                                      QStringLiteral("مادة %1").arg(m),
                                      random.bounded(10) == 0
                                          ? Guid::zero()
                                          : categories[random.bounded(int(categories.size()))]);
                MaterialTreeStore tree(*m_db);
                QVERIFY(sameNodes(tree.build(), test::referenceBuild(*m_db)));
                for (int k = 0; k < 8; ++k) {
                    // Both out-of-tree and placed categories are picked, so categoriesInside is
                    // checked against the reference for both kinds.
                    const Guid selected = categories[random.bounded(int(categories.size()))];
                    QCOMPARE(tree.categoriesInside(selected),
                             test::referenceInside(*m_db, selected));
                }
            });
        }
    }

    void addAndRenameCategories() {
        MaterialTreeStore tree(*m_db);
        const Guid top = tree.addCategory({Guid::zero(), 0, 0, -1});
        // The second new category gets the default name and the next number, 2, as both text and
        // integer; the tree row values checked below follow from the values passed here.
        const Guid child = tree.addCategory({top, 1, 1, 0});
        QSqlQuery q = m_db->exec(
            QStringLiteral(
                "SELECT c.cname, c.cnum, c.nnum, t.parentGuid, t.levl, t.num, t.TypeNode, "
                "t.id, t.ParentId FROM Category00 c JOIN TreeView t ON "
                "t.CatGuidGuid = c.guid WHERE c.guid = ?"),
            {child});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("صنف جديد"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("2"));
        QCOMPARE(q.value(2).toInt(), 2);
        QCOMPARE(Guid::fromText(q.value(3).toString()), top);
        QCOMPARE(q.value(4).toInt(), 1);
        QCOMPARE(q.value(5).toInt(), 2);
        QCOMPARE(q.value(6).toInt(), 0);
        QCOMPARE(q.value(7).toInt(), 1);
        QCOMPARE(q.value(8).toInt(), 0);
        // The name is stored trimmed, as the shape after the rename shows.
        tree.renameCategory(child, QStringLiteral("  معلبات "));
        QCOMPARE(shape(tree.build()), (QStringList{QStringLiteral("C صنف جديد <top>"),
                                                   QStringLiteral("C معلبات <صنف جديد>")}));
        try {
            // A name of blanks only is refused with nameMissing.
            tree.renameCategory(child, QStringLiteral(" "));
            QFAIL("an empty name was stored");
        } catch (const UserError& e) {
            QCOMPARE(e.message(), categoryMessages::nameMissing());
        }
    }

    // Deleting a category takes every category and material inside it, however deep,
    // with their barcodes and tree rows, and nothing outside it.
    void deepDeletion() {
        const Guid a = test::addCategory(*m_db, 1, QStringLiteral("أ"));
        const Guid b = test::addCategory(*m_db, 2, QStringLiteral("ب"));
        const Guid c = test::addCategory(*m_db, 3, QStringLiteral("ج"));
        const Guid d = test::addCategory(*m_db, 4, QStringLiteral("د"));
        const Guid other = test::addCategory(*m_db, 5, QStringLiteral("آخر"));
        const Guid loose = test::addCategory(*m_db, 6, QStringLiteral("بلا شجرة"));
        test::placeCategory(*m_db, a, Guid::zero(), 0);
        test::placeCategory(*m_db, b, a, 1);
        test::placeCategory(*m_db, c, b, 2);
        test::placeCategory(*m_db, d, c, 3);
        test::placeCategory(*m_db, other, Guid::zero(), 0);
        const auto deep = test::addMaterial(*m_db, QStringLiteral("1"), QStringLiteral("عميق"), d);
        test::addMaterial(*m_db, QStringLiteral("2"), QStringLiteral("وسط"), b);
        const auto outside =
            test::addMaterial(*m_db, QStringLiteral("3"), QStringLiteral("خارج"), other);
        test::addMaterial(*m_db, QStringLiteral("4"), QStringLiteral("طليق"), loose);
        test::addBarcode(*m_db, deep.guid, QStringLiteral("111"));
        test::addBarcode(*m_db, outside.guid, QStringLiteral("333"));
        MaterialTreeStore tree(*m_db);
        // categoriesInside holds the category itself and every category below it, at any depth.
        QCOMPARE(tree.categoriesInside(b), (QSet<Guid>{b, c, d}));
        tree.deleteCategory(b);
        // Six categories less b, c and d leave three; five tree rows less three leave two. The
        // materials under b and d go, and so does the barcode of the deep one.
        QCOMPARE(test::countRows(*m_db, QStringLiteral("Category00")), 3);
        QCOMPARE(test::countRows(*m_db, QStringLiteral("TreeView")), 2);
        QCOMPARE(shape(tree.build()),
                 (QStringList{QStringLiteral("C أ <top>"), QStringLiteral("C آخر <top>"),
                              QStringLiteral("M خارج <آخر>"), QStringLiteral("M طليق <top>")}));
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT Barcode FROM Barcode00")).toString(),
                 QStringLiteral("333"));
    }

    // A category holding, however deep, a material on a document line is refused whole.
    void deletionRefusedForUsedMaterials() {
        const Guid a = test::addCategory(*m_db, 1, QStringLiteral("مشروبات"));
        const Guid b = test::addCategory(*m_db, 2, QStringLiteral("عصائر"));
        test::placeCategory(*m_db, a, Guid::zero(), 0);
        test::placeCategory(*m_db, b, a, 1);
        test::addMaterial(*m_db, QStringLiteral("1"), QStringLiteral("ماء"), a);
        const auto juice = test::addMaterial(*m_db, QStringLiteral("2"), QStringLiteral("عصير"), b);
        test::addInvoiceLine(*m_db, juice.guid);
        try {
            MaterialTreeStore(*m_db).deleteCategory(a);
            QFAIL("a category with a sold material was deleted");
        } catch (const UserError& e) {
            // The message names the category being deleted, even though the used material sits in
            // its child.
            QCOMPARE(e.message(), treeMessages::categoryUsedOnDocuments(QStringLiteral("مشروبات")));
        }
        // Every count is unchanged, so the check for used materials runs before anything is
        // deleted.
        QCOMPARE(test::countRows(*m_db, QStringLiteral("mat00")), 2);
        QCOMPARE(test::countRows(*m_db, QStringLiteral("Category00")), 2);
        QCOMPARE(test::countRows(*m_db, QStringLiteral("TreeView")), 2);
    }

    // A new device goes under its class and a new brand under the device; a device
    // already chosen is kept.
    void devicesAndBrands() {
        MaterialTreeStore tree(*m_db);
        const Guid devices = test::addCategory(*m_db, 1, QStringLiteral("أجهزة"));
        test::placeCategory(*m_db, devices, Guid::zero(), 0);
        // Returns the refusal message, or an empty string when the pair was added.
        auto refused = [&](const MaterialTreeStore::DeviceClass& c, const QString& device,
                           const QString& brand) {
            try {
                tree.addDeviceAndBrand(c, device, Guid(), brand, Guid());
            } catch (const UserError& e) {
                return e.message();
            }
            return QString();
        };
        // A default DeviceClass has no class key, so the class check fails first.
        QCOMPARE(refused({}, QStringLiteral("هاتف"), QStringLiteral("سامسونج")),
                 treeMessages::deviceClassMissing());
        QCOMPARE(refused({devices, 0, 0}, QString(), QStringLiteral("سامسونج")),
                 treeMessages::deviceMissing());
        QCOMPARE(refused({devices, 0, 0}, QStringLiteral("هاتف"), QStringLiteral(" ")),
                 treeMessages::brandMissing());
        // Only the class category remains, so none of the three refusals wrote anything.
        QCOMPARE(test::countRows(*m_db, QStringLiteral("Category00")), 1);

        const auto first = tree.addDeviceAndBrand({devices, 0, 0}, QStringLiteral("هاتف"), Guid(),
                                                  QStringLiteral("سامسونج"), Guid());
        // Passing first.device reuses that device, so the new brand joins it as a sibling of the
        // first brand.
        const auto second = tree.addDeviceAndBrand({devices, 0, 0}, QStringLiteral("هاتف"),
                                                   first.device, QStringLiteral("نوكيا"), Guid());
        QCOMPARE(second.device, first.device);
        QCOMPARE(
            shape(tree.build()),
            (QStringList{QStringLiteral("C أجهزة <top>"), QStringLiteral("C هاتف <أجهزة>"),
                         QStringLiteral("C سامسونج <هاتف>"), QStringLiteral("C نوكيا <هاتف>")}));
        // The brand's tree level is two steps below the class, which is at level 0.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT levl FROM TreeView WHERE CatGuidGuid = ?"),
                              {second.brand})
                     .toInt(),
                 2);
    }

    void messages() {
        // The texts are compared verbatim, doubled spaces included, so any change to their spacing
        // breaks this test.
        QCOMPARE(treeMessages::confirmDeleteCategory(QStringLiteral("زيوت")),
                 QStringLiteral(
                     "سوف يتم حذف الصنف  زيوت مع كامل محتوياتة من مواد واصناف   هل تريد المتابعة"));
        QCOMPARE(treeMessages::confirmDeleteMaterial(QStringLiteral("سكر")),
                 QStringLiteral("سيتم حذف المادة  سكر هل تريد المتابعة؟"));
    }
};

QTEST_GUILESS_MAIN(TestTree)
#include "tst_tree.moc"
