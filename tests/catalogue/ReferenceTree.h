#pragma once

// The material tree built and walked as the design describes it, a statement per row,
// kept to prove that the grouped reads of MaterialTreeStore give the same result.
#include <QSet>
#include <QSqlQuery>
#include <functional>

#include "catalogue/MaterialTree.h"
#include "core/Database.h"

namespace tavrix::test {

// Index of the first node in tree order (depth first, children in the order added)
// whose category is `category`, or -1: a walk over the whole tree.
inline int referenceFirstInTreeOrder(const QList<catalogue::TreeNode>& nodes,
                                     const Guid& category) {
    std::function<int(int)> visit = [&](int parent) -> int {
        for (int i = 0; i < nodes.size(); ++i) {
            if (nodes[i].parent != parent) continue;
            if (nodes[i].category == category) return i;
            if (const int found = visit(i); found >= 0) return found;
        }
        return -1;
    };
    return visit(-1);
}

inline QList<catalogue::TreeNode> referenceBuild(Database& db) {
    QList<catalogue::TreeNode> nodes;
    QSqlQuery rows = db.exec(QStringLiteral(
        "SELECT guid, CatGuidGuid, parentGuid, levl FROM TreeView ORDER BY levl, num, guid"));
    while (rows.next()) {
        catalogue::TreeNode node;
        node.kind = catalogue::TreeNode::Category;
        node.treeRow = Guid::fromText(rows.value(0).toString());
        node.category = Guid::fromText(rows.value(1).toString());
        node.parentCategory = Guid::fromText(rows.value(2).toString());
        node.text = db.scalar(QStringLiteral("SELECT cname FROM Category00 WHERE guid = ?"),
                              {node.category})
                        .toString()
                        .trimmed();
        node.parent =
            rows.value(3).toInt() == 0 ? -1 : referenceFirstInTreeOrder(nodes, node.parentCategory);
        nodes << node;
    }
    QSqlQuery materials = db.exec(
        QStringLiteral("SELECT guid, matname, matnum, catguid FROM mat00 ORDER BY matnum, guid"));
    while (materials.next()) {
        catalogue::TreeNode node;
        node.kind = catalogue::TreeNode::Material;
        node.material = Guid::fromText(materials.value(0).toString());
        node.text = materials.value(1).toString().trimmed();
        node.materialNumber = materials.value(2).toString().trimmed();
        node.category = Guid::fromText(materials.value(3).toString());
        node.parent = referenceFirstInTreeOrder(nodes, node.category);
        nodes << node;
    }
    return nodes;
}

// Every category of Category00 inside `selected`, walking each one up through the
// parent of its tree row, one statement per step.
inline QSet<Guid> referenceInside(Database& db, const Guid& selected) {
    QSet<Guid> inside;
    QSqlQuery all = db.exec(QStringLiteral("SELECT guid FROM Category00 ORDER BY nnum DESC"));
    while (all.next()) {
        const Guid start = Guid::fromText(all.value(0).toString());
        Guid g = start;
        for (int steps = 0; steps < 10000; ++steps) {
            QSqlQuery row =
                db.exec(QStringLiteral("SELECT parentGuid, CatGuidGuid FROM TreeView WHERE "
                                       "CatGuidGuid = ? ORDER BY num LIMIT 1"),
                        {g});
            if (!row.next()) break;
            if (Guid::fromText(row.value(1).toString()) == selected) {
                inside.insert(start);
                break;
            }
            g = Guid::fromText(row.value(0).toString());
            if (g.isZero()) break;
        }
    }
    return inside;
}

}  // namespace tavrix::test
