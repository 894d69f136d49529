#pragma once

#include <QDialog>

#include "catalogue/MaterialTree.h"

class QLineEdit;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavrix {
struct Session;
}

namespace tavrix::ui {

struct WindowModes;

// What the tree is opened for (the tree call mode of WindowModes).
enum class TreeMode {
    Browse = 0,                   // main menu: materials open in the material card
    PickMaintenanceMaterial = 1,  // the maintenance card picks its material
    PickSearchMaterial = 2,       // the maintenance search picks a material
    PickPartsReportMaterial = 3,  // the spare-parts report picks a material
    PickBrand = 4,                // the maintenance card picks a brand (a category)
    PickDevice = 5,               // the maintenance card picks a device (a category)
};

// The material tree "شجرة المواد": categories of any depth with their materials.
// Categories are added, renamed (edit a node, then Enter) and deleted here, materials
// added, opened and deleted. In the pick modes a material (or, for brands and
// devices, a category sent with "ارسال إلى بطاقة الصيانة") is handed to the window that
// opened the tree through materialPicked / categoryPicked, and the tree closes; the
// maintenance windows connect to those signals.
class TMatTree : public QDialog {
    Q_OBJECT
public:
    TMatTree(Session& session, const WindowModes& modes, QWidget* parent = nullptr);
    TMatTree(Session& session, TreeMode mode, QWidget* parent = nullptr);

    TreeMode mode() const { return m_mode; }
    QTreeWidget* tree() const { return m_tree; }

    // Builds the tree again from the database.
    void rebuild();
    // The search box: selects the first node, in tree order, whose text is exactly
    // `text` (ignoring letter case). False when there is none.
    bool find(const QString& text);
    // The right-click menu for the current node (none: nothing selected).
    QMenu* buildMenu(QTreeWidgetItem* item);
    // What Enter and a double click do on a node.
    void activate(QTreeWidgetItem* item);
    void addCategory(QTreeWidgetItem* selected);
    void addMaterial(QTreeWidgetItem* category);
    void deleteNode(QTreeWidgetItem* item);
    // Stores a category node's edited name (Enter on the node).
    void renameCategory(QTreeWidgetItem* item);

    const catalogue::TreeNode* nodeOf(const QTreeWidgetItem* item) const;
    QTreeWidgetItem* itemOfNode(int node) const;

Q_SIGNALS:
    void materialPicked(const Guid& material, const QString& name);
    void categoryPicked(const Guid& category, const QString& name);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void build(TreeMode mode);
    // Rebuilds and selects a node: a material by key, else a category by key, else
    // the node with the given text.
    void rebuildAndSelect(const Guid& material, const Guid& category, const QString& text);
    void openMaterialCard(const catalogue::TreeNode& node);
    void select(QTreeWidgetItem* item);
    QList<QTreeWidgetItem*> itemsInTreeOrder() const;

    Session& m_session;
    TreeMode m_mode = TreeMode::Browse;
    QList<catalogue::TreeNode> m_nodes;
    QLineEdit* m_search = nullptr;
    QTreeWidget* m_tree = nullptr;
    bool m_built = false;
};

}  // namespace tavrix::ui
