#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include "core/Guid.h"

namespace tavrix {

class Database;

namespace catalogue {

// One node of the material tree. Categories come from TreeView rows; materials hang
// under the first node (in tree order) that carries their category.
struct TreeNode {
    enum Kind { Category = 0, Material = 1 };
    Kind kind = Category;
    QString text;
    int parent = -1;      // index of the parent node in the list; -1 at the top level
    Guid treeRow;         // category: its TreeView row
    Guid parentCategory;  // category: the parent category of its row
    Guid category;        // category: itself; material: its category
    Guid material;        // material: its key
    QString materialNumber;
};

// Where a category is added: under a category node, or at the top level.
struct TreePlace {
    Guid parentCategory;  // zero for the top level
    int level = 0;        // the new node's depth
    int id = 0;           // the new node's index in the tree (kept, not read back)
    int parentId = -1;    // the index of the node that was selected
};

// The material tree (TreeView, Category00 and mat00 together).
class MaterialTreeStore {
public:
    explicit MaterialTreeStore(Database& db) : m_db(db) {}

    // Every node, parents before their children; a node's children in the order they
    // were added. Categories by level, then materials.
    QList<TreeNode> build();

    // Adds the category "صنف جديد" with the next number and places it; returns its key.
    Guid addCategory(const TreePlace& place);
    void renameCategory(const Guid& category, const QString& name);

    // The categories inside a category (itself included): those whose chain of tree
    // rows leads up to it. A category without a tree row is outside.
    QSet<Guid> categoriesInside(const Guid& category);
    // Deletes a category with every category and material inside it, their tree rows
    // and barcodes, in one unit of work. Refused (UserError) when a material inside
    // stands on a document line.
    void deleteCategory(const Guid& category);

    // The maintenance card adds a device under its device class and a brand under the
    // device, as categories placed in the tree. A part already chosen (its key given)
    // is kept; a new name becomes a category. One unit of work; returns the keys.
    struct DeviceAndBrand {
        Guid device;
        Guid brand;
    };
    struct DeviceClass {
        Guid guid;
        int index = 0;  // the class node's index in the tree
        int level = 0;  // its depth
    };
    DeviceAndBrand addDeviceAndBrand(const DeviceClass& deviceClass, const QString& deviceName,
                                     const Guid& device, const QString& brandName,
                                     const Guid& brand);

    static QString newCategoryName();  // "صنف جديد"

private:
    Database& m_db;
};

namespace treeMessages {
QString renamed();  // "تم تغيير اسم الصنف"
QString confirmDeleteCategory(const QString& name);
QString confirmDeleteMaterial(const QString& name);
QString categoryUsedOnDocuments(const QString& name);
QString deviceClassMissing();  // "حدد صنف الاجهزة الافتراضية من بطاقة الاعطال"
QString deviceMissing();  // "حدد الجهاز"
QString brandMissing();   // "حدد الماركة"
}  // namespace treeMessages

}  // namespace catalogue
}  // namespace tavrix
