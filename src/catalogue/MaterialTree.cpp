/*
 * Builds the material tree from TreeView rows, their Category00 names and the mat00 materials, and
 * adds, renames and deletes its categories. build feeds category rows in level order, then
 * materials, to TreeBuilder. TreeBuilder hangs each node under the first earlier node carrying its
 * parent category and hands back a flat list. Additions run in one write transaction holding the
 * categories lock, so each next number is read and used under it. deleteCategory gathers the
 * subtree with categoriesInside, refuses when any material in it sits on a document, and then
 * deletes slice by slice.
 */
#include "catalogue/MaterialTree.h"

#include <QCoreApplication>
#include <QHash>
#include <QSqlQuery>

#include "catalogue/Categories.h"
#include "catalogue/Materials.h"
#include "core/Database.h"
#include "core/Transaction.h"
#include "core/UserError.h"

namespace tavrix::catalogue {

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("MaterialTreeStore", text);
}

// Builds the node list while keeping, per category key, the nodes that carry it and,
// per node, its place among its siblings, so that "the first node in tree order"
// needs no walk over the whole tree.
class TreeBuilder {
public:
    // The node's position among its siblings comes from its parent's child counter, or from
    // m_topCount at the top, before that counter grows. A zero counter is then pushed for the new
    // node itself. The parent must already be added. For example, the third child added under node
    // 4 gets position 2 and leaves m_childCount[4] at 3.
    int add(TreeNode node, int parent) {
        node.parent = parent;
        const int index = int(m_nodes.size());
        m_position << (parent < 0 ? m_topCount++ : m_childCount[parent]++);
        m_childCount << 0;
        m_byCategory[node.category] << index;
        m_nodes << std::move(node);
        return index;
    }

    // The first node in tree order (depth first, children in order) carrying the
    // category, or -1.
    int firstWith(const Guid& category) const {
        // Compares each candidate's path of sibling positions from the top; the lexicographically
        // smallest path is the first in depth-first order. For example, [0, 2] comes before [1,
        // 0], and [0] before [0, 1], because a prefix sorts first, so a parent wins over its
        // descendants.
        const auto it = m_byCategory.constFind(category);
        if (it == m_byCategory.cend()) return -1;
        int best = -1;
        QList<int> bestPath;
        for (int candidate : *it) {
            const QList<int> path = pathOf(candidate);
            if (best < 0 || std::lexicographical_compare(path.begin(), path.end(), bestPath.begin(),
                                                         bestPath.end())) {
                best = candidate;
                bestPath = path;
            }
        }
        return best;
    }

    QList<TreeNode> take() { return std::move(m_nodes); }

private:
    // Follows parent links up to -1, prepending each sibling position, so the path reads from the
    // top level down.
    QList<int> pathOf(int node) const {
        QList<int> path;
        for (int n = node; n >= 0; n = m_nodes[n].parent) path.prepend(m_position[n]);
        return path;
    }

    QList<TreeNode> m_nodes;
    // Per node, its index among its siblings.
    QList<int> m_position;
    // Per node, how many children have been added under it so far.
    QList<int> m_childCount;
    int m_topCount = 0;
    // Per category key, the indexes of all nodes carrying it, in order of addition.
    QHash<Guid, QList<int>> m_byCategory;
};

// Runs `work` on the keys in slices small enough for any engine's parameter limit.
template <class Work>
void inSlices(const QList<Guid>& keys, Work work) {
    // Each key gets its own "?" mark, and keys.mid gives a shorter last slice. For example, 900
    // keys run work three times, with 400, 400 and 100 marks; an empty list never runs it.
    constexpr int kSlice = 400;
    for (qsizetype from = 0; from < keys.size(); from += kSlice) {
        const QList<Guid> slice = keys.mid(from, kSlice);
        QStringList marks;
        QVariantList params;
        for (const Guid& g : slice) {
            marks << QStringLiteral("?");
            params << g;
        }
        work(marks.join(u','), params);
    }
}

}  // namespace

namespace treeMessages {
QString renamed() {
    return tr("تم تغيير اسم الصنف");
}
QString confirmDeleteCategory(const QString& name) {
    return tr("سوف يتم حذف الصنف  ") + name +
           tr(" مع كامل محتوياتة من مواد واصناف   هل تريد المتابعة");
}
QString confirmDeleteMaterial(const QString& name) {
    return tr("سيتم حذف المادة  ") + name + tr(" هل تريد المتابعة؟");
}
QString categoryUsedOnDocuments(const QString& name) {
    return tr("لا يمكن حذف الصنف \"%1\" لأن فيه مواد مستخدمة في فواتير أو مستندات، وحذفها "
              "يترك تلك المستندات بلا مادة")
        .arg(name);
}
QString deviceClassMissing() {
    return tr("حدد صنف الاجهزة الافتراضية من بطاقة الاعطال");
}
QString deviceMissing() {
    return tr("حدد الجهاز");
}
QString brandMissing() {
    return tr("حدد الماركة");
}
}  // namespace treeMessages

QString MaterialTreeStore::newCategoryName() {
    return tr("صنف جديد");
}

QList<TreeNode> MaterialTreeStore::build() {
    TreeBuilder tree;
    // Rows come by level, so a parent category's node exists before its children look it up; num
    // and then guid fix the order among siblings.
    QSqlQuery rows = m_db.exec(QStringLiteral(
        "SELECT t.guid, t.CatGuidGuid, t.parentGuid, t.levl, c.cname FROM TreeView t "
        "LEFT JOIN Category00 c ON c.guid = t.CatGuidGuid ORDER BY t.levl, t.num, t.guid"));
    while (rows.next()) {
        TreeNode node;
        node.kind = TreeNode::Category;
        node.treeRow = Guid::fromText(rows.value(0).toString());
        node.category = Guid::fromText(rows.value(1).toString());
        node.parentCategory = Guid::fromText(rows.value(2).toString());
        node.text = rows.value(4).toString().trimmed();
        // Level 0 goes to the top whatever its parent key. Any other row hangs under the first
        // node built so far with its parent category, or goes to the top when there is none.
        const int parent = rows.value(3).toInt() == 0 ? -1 : tree.firstWith(node.parentCategory);
        tree.add(std::move(node), parent);
    }
    QSqlQuery materials = m_db.exec(
        QStringLiteral("SELECT guid, matname, matnum, catguid FROM mat00 ORDER BY matnum, guid"));
    while (materials.next()) {
        TreeNode node;
        node.kind = TreeNode::Material;
        node.material = Guid::fromText(materials.value(0).toString());
        node.text = materials.value(1).toString().trimmed();
        node.materialNumber = materials.value(2).toString().trimmed();
        node.category = Guid::fromText(materials.value(3).toString());
        // Materials follow all categories, so they come after their category's subcategories. A
        // material whose category has no node gets -1 and sits at the top level.
        const int parent = tree.firstWith(node.category);
        tree.add(std::move(node), parent);
    }
    return tree.take();
}

Guid MaterialTreeStore::addCategory(const TreePlace& place) {
    return writeTransaction(m_db, [&] {
        // The category number and the tree row's number are both the next free one.
        holdTransactionLock(m_db, CatalogueTable::Categories);
        // Read after the lock is taken; the same number goes in as text for cnum and as an integer
        // for nnum.
        const int nnum = CategoryStore(m_db).nextNumber();
        QSqlQuery q =
            m_db.exec(QStringLiteral("INSERT INTO Category00(cname, cnum, nnum) VALUES(?, ?, ?) "
                                     "RETURNING guid"),
                      {newCategoryName(), QString::number(nnum), nnum});
        q.next();
        const Guid category = Guid::fromText(q.value(0).toString());
        // Releases the RETURNING result before the next statements run.
        q.finish();
        const int num = m_db.nextNumber(QStringLiteral("TreeView"), QStringLiteral("num"));
        // A null parent key is written as Guid::zero(), the key used for the top level.
        m_db.exec(
            QStringLiteral("INSERT INTO TreeView(id, ParentId, num, parentGuid, CatGuidGuid, levl, "
                           "TypeNode) VALUES(?, ?, ?, ?, ?, ?, 0)"),
            {place.id, place.parentId, num,
             place.parentCategory.isNull() ? Guid::zero() : place.parentCategory, category,
             place.level});
        return category;
    });
}

// All checks run before the transaction, and both names are required even when their keys are
// given. For example, a class at index 5, level 1 gives the device id 6, parentId 5, level 2, and
// the brand id 7, parentId 6, level 3. When a device key is given, only the brand is added, under
// that key.
MaterialTreeStore::DeviceAndBrand MaterialTreeStore::addDeviceAndBrand(
    const DeviceClass& deviceClass, const QString& deviceName, const Guid& device,
    const QString& brandName, const Guid& brand) {
    if (deviceClass.guid.isNone()) throw UserError(treeMessages::deviceClassMissing());
    if (deviceName.trimmed().isEmpty()) throw UserError(treeMessages::deviceMissing());
    if (brandName.trimmed().isEmpty()) throw UserError(treeMessages::brandMissing());
    // Inserts a category with the next number and its tree row; it is called only inside the
    // transaction below, after the lock.
    auto place = [&](const QString& name, const Guid& parent, int id, int parentId, int level) {
        const int nnum = CategoryStore(m_db).nextNumber();
        QSqlQuery q = m_db.exec(QStringLiteral("INSERT INTO Category00(cname, cnum, notes, nnum) "
                                               "VALUES(?, ?, '', ?) RETURNING guid"),
                                {name.trimmed(), QString::number(nnum), nnum});
        q.next();
        const Guid category = Guid::fromText(q.value(0).toString());
        q.finish();
        const int num = m_db.nextNumber(QStringLiteral("TreeView"), QStringLiteral("num"));
        m_db.exec(
            QStringLiteral("INSERT INTO TreeView(id, ParentId, num, parentGuid, CatGuidGuid, levl, "
                           "TypeNode) VALUES(?, ?, ?, ?, ?, ?, 0)"),
            {id, parentId, num, parent, category, level});
        return category;
    };
    return writeTransaction(m_db, [&] {
        holdTransactionLock(m_db, CatalogueTable::Categories);
        DeviceAndBrand result{device, brand};
        if (result.device.isNone())
            result.device = place(deviceName, deviceClass.guid, deviceClass.index + 1,
                                  deviceClass.index, deviceClass.level + 1);
        if (result.brand.isNone())
            result.brand = place(brandName, result.device, deviceClass.index + 2,
                                 deviceClass.index + 1, deviceClass.level + 2);
        return result;
    });
}

// One statement outside a transaction; a key with no row changes nothing and raises nothing.
void MaterialTreeStore::renameCategory(const Guid& category, const QString& name) {
    if (name.trimmed().isEmpty()) throw UserError(categoryMessages::nameMissing());
    m_db.exec(QStringLiteral("UPDATE Category00 SET cname = ? WHERE guid = ?"),
              {name.trimmed(), category});
}

QSet<Guid> MaterialTreeStore::categoriesInside(const Guid& category) {
    // The parent of each placed category: the first of its tree rows.
    QHash<Guid, Guid> parentOf;
    // Rows come in descending num and guid, and insert replaces any earlier value, so each
    // category keeps its row with the smallest num, then guid.
    QSqlQuery rows = m_db.exec(QStringLiteral(
        "SELECT CatGuidGuid, parentGuid FROM TreeView ORDER BY num DESC, guid DESC"));
    while (rows.next())
        parentOf.insert(Guid::fromText(rows.value(0).toString()),
                        Guid::fromText(rows.value(1).toString()));

    QSet<Guid> inside;
    QSqlQuery all = m_db.exec(QStringLiteral("SELECT guid FROM Category00"));
    while (all.next()) {
        const Guid start = Guid::fromText(all.value(0).toString());
        QSet<Guid> seen;
        // The missing-row test comes before the match, so the asked category is inside only if it
        // has a tree row. The seen set ends a loop of rows that point at each other. For example,
        // with C under B under A, asking for B puts C and B inside and leaves A outside.
        for (Guid g = start;;) {
            const auto it = parentOf.constFind(g);
            if (it == parentOf.cend()) break;  // no tree row: outside
            if (g == category) {
                inside.insert(start);
                break;
            }
            if (it->isNone() || seen.contains(g)) break;  // reached the top: outside
            seen.insert(g);
            g = *it;
        }
    }
    return inside;
}

void MaterialTreeStore::deleteCategory(const Guid& category) {
    // The check and the deletes share one transaction. A material inside the subtree that appears
    // in pu00, pu00Trans or Puyear00 refuses the whole deletion, naming the category asked for
    // rather than the one holding it. Barcodes go first because they are found through the
    // materials' catguid; materials, categories and tree rows follow.
    writeTransaction(m_db, [&] {
        const QSet<Guid> insideSet = categoriesInside(category);
        QSqlQuery used = m_db.exec(
            QStringLiteral("SELECT DISTINCT m.catguid FROM mat00 m WHERE "
                           "EXISTS (SELECT 1 FROM pu00 p WHERE p.matguid = m.guid) OR "
                           "EXISTS (SELECT 1 FROM pu00Trans t WHERE t.matguid = m.guid) OR "
                           "EXISTS (SELECT 1 FROM Puyear00 y WHERE y.matguid = m.guid)"));
        while (used.next()) {
            if (insideSet.contains(Guid::fromText(used.value(0).toString()))) {
                const QString name =
                    m_db.scalar(QStringLiteral("SELECT cname FROM Category00 WHERE guid = ?"),
                                {category})
                        .toString()
                        .trimmed();
                throw UserError(treeMessages::categoryUsedOnDocuments(name));
            }
        }
        // The set's order is unspecified; each slice deletes on its own, so the end state is the
        // same in any order.
        const QList<Guid> inside(insideSet.cbegin(), insideSet.cend());
        inSlices(inside, [&](const QString& marks, const QVariantList& params) {
            m_db.exec(QStringLiteral("DELETE FROM Barcode00 WHERE parentGuid IN "
                                     "(SELECT guid FROM mat00 WHERE catguid IN (%1))")
                          .arg(marks),
                      params);
            m_db.exec(QStringLiteral("DELETE FROM mat00 WHERE catguid IN (%1)").arg(marks), params);
            m_db.exec(QStringLiteral("DELETE FROM Category00 WHERE guid IN (%1)").arg(marks),
                      params);
            m_db.exec(QStringLiteral("DELETE FROM TreeView WHERE CatGuidGuid IN (%1)").arg(marks),
                      params);
        });
    });
}

}  // namespace tavrix::catalogue
