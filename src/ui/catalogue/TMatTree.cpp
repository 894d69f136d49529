/*
 * Shows the material catalogue as a tree of categories and materials, built from MaterialTreeStore
 * and searched by item text. m_nodes is a flat list of nodes; each tree item stores its index into
 * that list under kNodeRole, and nodeOf() maps back. Each change (adding, renaming or deleting a
 * category, or saving a material through TMatForm) goes to the store, after which the tree is
 * rebuilt and the affected node selected again, except that a rename updates m_nodes in place. In
 * pick modes, activating a material or sending a category emits a signal and closes the dialog.
 * The tree is built on first show, and the last selected text is kept in the session.
 */
#include "ui/catalogue/TMatTree.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "catalogue/Materials.h"
#include "core/Session.h"
#include "ui/catalogue/CardParts.h"
#include "ui/catalogue/TMatForm.h"
#include "ui/core/WindowModes.h"
#include "ui/widgets/DoneNotice.h"
#include "ui/widgets/LookupField.h"
#include "ui/widgets/MessageBox.h"

namespace tavrix::ui {

using catalogue::MaterialTreeStore;
using catalogue::TreeNode;

namespace {

// The item's index into m_nodes. It stays valid only until the next rebuild() replaces both the
// list and the items.
constexpr int kNodeRole = Qt::UserRole + 1;

// Edits a category's name in place; Enter stores it, leaving the editor otherwise
// only changes what the node shows.
class RenameDelegate : public QStyledItemDelegate {
public:
    // The delegate belongs to the tree widget and keeps the TMatTree so that Enter can store the
    // rename.
    RenameDelegate(TMatTree* tree) : QStyledItemDelegate(tree->tree()), m_tree(tree) {}

    // Records which node was committed before writing the edited text into the item. m_node is
    // mutable because this override is const.
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        m_node = index.data(kNodeRole).toInt();
        QStyledItemDelegate::setModelData(editor, model, index);
    }

protected:
    // Enter commits and closes the editor, then renames on the next event-loop pass, when the
    // edited text is already in the item. commitData runs setModelData, which sets m_node, so the
    // lambda captures the committed node. The key is consumed so the editor does not handle it
    // too.
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* editor = qobject_cast<QWidget*>(object);
        if (editor && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                Q_EMIT commitData(editor);
                Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
                QTimer::singleShot(0, m_tree, [tree = m_tree, node = m_node] {
                    tree->renameCategory(tree->itemOfNode(node));
                });
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    TMatTree* m_tree;
    // Stays -1 until the first commit.
    mutable int m_node = -1;  // the node whose edit was stored last
};

}  // namespace

// The menu's treeCallMode is clamped into the six tree modes; for example, 7 opens mode 5.
TMatTree::TMatTree(Session& session, const WindowModes& modes, QWidget* parent)
    : QDialog(parent), m_session(session) {
    build(TreeMode(std::clamp(modes.treeCallMode, 0, 5)));
}

TMatTree::TMatTree(Session& session, TreeMode mode, QWidget* parent)
    : QDialog(parent), m_session(session) {
    build(mode);
}

// The search box's trailing button and its Return key both run find() on the typed text.
void TMatTree::build(TreeMode mode) {
    m_mode = mode;
    setObjectName(QStringLiteral("TMatTree"));
    setWindowTitle(tr("شجرة المواد"));
    setLayoutDirection(Qt::RightToLeft);
    resize(520, 640);

    m_search = makeTextEdit(this, QStringLiteral("MatName"));
    QAction* go = m_search->addAction(LookupField::buttonIcon(), QLineEdit::TrailingPosition);
    go->setObjectName(QStringLiteral("MatNameButton"));
    connect(go, &QAction::triggered, this, [this] { find(m_search->text()); });
    connect(m_search, &QLineEdit::returnPressed, this, [this] { find(m_search->text()); });

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("TreeV"));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    // Editing starts with the edit key or a click on an already selected item, and only category
    // items carry the editable flag.
    m_tree->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    m_tree->setItemDelegate(new RenameDelegate(this));
    m_tree->setContextMenuPolicy(Qt::DefaultContextMenu);
    // Key presses are filtered on the tree itself, and context menus on its viewport, where the
    // mouse events arrive.
    m_tree->installEventFilter(this);
    m_tree->viewport()->installEventFilter(this);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { activate(item); });

    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(tr("بحث"), this));
    searchRow->addWidget(m_search, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(searchRow);
    layout->addWidget(m_tree, 1);
}

namespace {
// Key under which the text of the last selected node is kept in the session.
const QString kLastSelected = QStringLiteral("TMatTree/selected");
}  // namespace

// The tree is built only on the first show, so showing it again keeps its state. Text left in the
// search box takes precedence over the remembered node.
void TMatTree::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_built) return;
    rebuild();
    // A pick for the maintenance card finds the text its window left in the box;
    // otherwise the node selected when the tree last closed is found again.
    if (!m_search->text().trimmed().isEmpty())
        find(m_search->text());
    else if (const QString last = m_session.remembered.value(kLastSelected); !last.isEmpty())
        find(last);
}

// Remembers the current item's text, not its guid, so the next show selects the first item with
// that text in tree order.
void TMatTree::done(int result) {
    if (QTreeWidgetItem* item = m_tree->currentItem())
        m_session.remembered.insert(kLastSelected, item->text(0).trimmed());
    QDialog::done(result);
}

// Returns null for a null item or an index outside m_nodes.
const TreeNode* TMatTree::nodeOf(const QTreeWidgetItem* item) const {
    if (!item) return nullptr;
    const int index = item->data(0, kNodeRole).toInt();
    return index >= 0 && index < m_nodes.size() ? &m_nodes[index] : nullptr;
}

// m_built is set even when the store throws, so a failed build is not retried on the next show.
void TMatTree::rebuild() {
    // Errors while building leave the tree with what was built.
    QList<TreeNode> nodes;
    try {
        nodes = MaterialTreeStore(*m_session.db).build();
    } catch (const std::exception&) {
    }
    m_built = true;
    m_nodes = nodes;
    m_tree->clear();
    const QIcon categoryIcon = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon materialIcon = style()->standardIcon(QStyle::SP_FileIcon);
    QList<QTreeWidgetItem*> items;
    items.reserve(m_nodes.size());
    for (int i = 0; i < m_nodes.size(); ++i) {
        const TreeNode& node = m_nodes[i];
        QTreeWidgetItem* item =
            node.parent < 0 ? new QTreeWidgetItem(m_tree) : new QTreeWidgetItem(items[node.parent]);
        item->setText(0, node.text);
        item->setData(0, kNodeRole, i);
        item->setIcon(0, node.kind == TreeNode::Category ? categoryIcon : materialIcon);
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (node.kind == TreeNode::Category) flags |= Qt::ItemIsEditable;
        item->setFlags(flags);
        items << item;
    }
    // Only the top level is expanded, and nothing is current until a find or select.
    m_tree->expandToDepth(0);
    m_tree->setCurrentItem(nullptr);
}

// Scans every item for the stored node index, returning null when none has it.
QTreeWidgetItem* TMatTree::itemOfNode(int node) const {
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if ((*it)->data(0, kNodeRole).toInt() == node) return *it;
    return nullptr;
}

// QTreeWidgetItemIterator walks every item depth-first in display order, collapsed ones included.
QList<QTreeWidgetItem*> TMatTree::itemsInTreeOrder() const {
    QList<QTreeWidgetItem*> out;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) out << *it;
    return out;
}

void TMatTree::select(QTreeWidgetItem* item) {
    if (!item) return;
    m_tree->setCurrentItem(item);
    m_tree->scrollToItem(item);
    m_tree->setFocus();
}

// Selects the first item, category or material, whose trimmed text equals the trimmed search
// ignoring case; for example, "  bolts" finds "Bolts". Returns false when nothing matches.
bool TMatTree::find(const QString& text) {
    const QString wanted = text.trimmed();
    for (QTreeWidgetItem* item : itemsInTreeOrder())
        if (item->text(0).trimmed().compare(wanted, Qt::CaseInsensitive) == 0) {
            select(item);
            return true;
        }
    return false;
}

// After rebuilding, a non-null material guid selects that material. Otherwise a non-null category
// guid selects that category, and failing both, the text is searched.
void TMatTree::rebuildAndSelect(const Guid& material, const Guid& category, const QString& text) {
    rebuild();
    for (QTreeWidgetItem* item : itemsInTreeOrder()) {
        const TreeNode* node = nodeOf(item);
        if ((!material.isNull() && node->kind == TreeNode::Material &&
             node->material == material) ||
            (material.isNull() && !category.isNull() && node->kind == TreeNode::Category &&
             node->category == category)) {
            select(item);
            return;
        }
    }
    if (!text.isEmpty()) find(text);
}

// Builds a fresh menu for each right-click; the caller deletes it. Adding a category works on a
// category or on empty space, adding a material only on a category, and sending only on a category
// in the brand and device pick modes.
QMenu* TMatTree::buildMenu(QTreeWidgetItem* item) {
    const TreeNode* node = nodeOf(item);
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* addCat = menu->addAction(tr("اضافة صنف"));
    addCat->setObjectName(QStringLiteral("BAddCat"));
    QAction* addMat = menu->addAction(tr("إضافة مادة"));
    addMat->setObjectName(QStringLiteral("BAddMat"));
    QAction* send = menu->addAction(tr("ارسال إلى بطاقة الصيانة"));
    send->setObjectName(QStringLiteral("Conserving"));
    const bool isCategory = node && node->kind == TreeNode::Category;
    addCat->setEnabled(!node || isCategory);
    addMat->setEnabled(isCategory);
    const bool pickCategory = m_mode == TreeMode::PickBrand || m_mode == TreeMode::PickDevice;
    send->setEnabled(pickCategory && isCategory);
    connect(addCat, &QAction::triggered, this, [this, item] { addCategory(item); });
    connect(addMat, &QAction::triggered, this, [this, item] { addMaterial(item); });
    // Sending emits the category's guid and text and closes the dialog as accepted.
    connect(send, &QAction::triggered, this, [this, item] {
        if (const TreeNode* n = nodeOf(item)) {
            Q_EMIT categoryPicked(n->category, n->text);
            accept();
        }
    });
    return menu;
}

bool TMatTree::eventFilter(QObject* object, QEvent* event) {
    if (object == m_tree->viewport() && event->type() == QEvent::ContextMenu) {
        auto* e = static_cast<QContextMenuEvent*>(event);
        // Clicking empty space gives a null item, which also clears the current item, so the menu
        // acts on the top level.
        QTreeWidgetItem* item = m_tree->itemAt(e->pos());
        m_tree->setCurrentItem(item);
        QMenu* menu = buildMenu(item);
        menu->exec(e->globalPos());
        menu->deleteLater();
        return true;
    }
    // Enter on a category stores a name that was edited without Enter, since the item text then
    // differs from the node's. Enter on a material activates it.
    if (object == m_tree && event->type() == QEvent::KeyPress) {  // the tree itself, not an editor
        const int key = static_cast<QKeyEvent*>(event)->key();
        QTreeWidgetItem* item = m_tree->currentItem();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (const TreeNode* node = nodeOf(item))
                node->kind == TreeNode::Category ? renameCategory(item) : activate(item);
            return true;
        }
        // Delete asks for confirmation in deleteNode() before anything is removed.
        if (key == Qt::Key_Delete && item) {
            deleteNode(item);
            return true;
        }
    }
    return QDialog::eventFilter(object, event);
}

// Acts only on materials. Browse opens the material card, the three material pick modes emit the
// material and close, and the brand and device modes ignore materials.
void TMatTree::activate(QTreeWidgetItem* item) {
    const TreeNode* node = nodeOf(item);
    if (!node || node->kind != TreeNode::Material) return;
    switch (m_mode) {
        case TreeMode::Browse:
            openMaterialCard(*node);
            break;
        case TreeMode::PickMaintenanceMaterial:
        case TreeMode::PickSearchMaterial:
        case TreeMode::PickPartsReportMaterial:
            Q_EMIT materialPicked(node->material, node->text);
            accept();
            break;
        case TreeMode::PickBrand:
        case TreeMode::PickDevice:
            break;
    }
}

// Opens the card on this material. The lambda captures by reference, which holds only because the
// card runs modally on this stack frame. The card can save several times; the last save wins.
// Afterwards the tree selects the saved material, or else the one shown.
void TMatTree::openMaterialCard(const TreeNode& node) {
    MatFormOpening opening;
    opening.mode = MatFormMode::OpenFromTree;
    opening.materialNumber = node.materialNumber;
    opening.material = node.material;
    TMatForm card(m_session, opening, this);
    QString savedName;
    Guid savedGuid;
    connect(&card, &TMatForm::materialSaved, this,
            [&](const Guid& g, const Guid&, const QString& name) {
                savedGuid = g;
                savedName = name;
            });
    const Guid shown = node.material;
    card.exec();
    // The saved name is the text fallback when neither guid is found after the rebuild.
    rebuildAndSelect(savedGuid.isNull() ? shown : savedGuid, {}, savedName);
}

// Adds a category under the selected category, or at the top level on empty space: parent
// Guid::zero(), level 0, parentId -1. The level counts ancestors plus one; for example, a selected
// category with one parent gives level 2. parentId is its depth-first position, and id is the item
// count, one past the last item.
void TMatTree::addCategory(QTreeWidgetItem* selected) {
    const TreeNode* node = nodeOf(selected);
    // Materials cannot hold categories.
    if (node && node->kind != TreeNode::Category) return;
    catalogue::TreePlace place;
    place.parentCategory = node ? node->category : Guid::zero();
    int depth = 0;
    for (QTreeWidgetItem* p = selected; p && p->parent(); p = p->parent()) ++depth;
    place.level = node ? depth + 1 : 0;
    const QList<QTreeWidgetItem*> order = itemsInTreeOrder();
    place.parentId = node ? int(order.indexOf(selected)) : -1;
    place.id = int(order.size());
    Guid added;
    if (!runCommand(this, [&] { added = MaterialTreeStore(*m_session.db).addCategory(place); }))
        return;
    rebuildAndSelect({}, added, {});
    // The new category's name is edited at once.
    if (QTreeWidgetItem* item = m_tree->currentItem()) m_tree->editItem(item);
}

// Opens the card preset to this category. After it closes, the tree selects the saved material or,
// when nothing was saved, the category itself, and failing both it searches by name.
void TMatTree::addMaterial(QTreeWidgetItem* category) {
    const TreeNode* node = nodeOf(category);
    if (!node || node->kind != TreeNode::Category) return;
    MatFormOpening opening;
    opening.mode = MatFormMode::AddToCategory;
    opening.category = node->category;
    opening.categoryName = node->text;
    TMatForm card(m_session, opening, this);
    Guid savedGuid;
    QString savedName;
    connect(&card, &TMatForm::materialSaved, this,
            [&](const Guid& g, const Guid&, const QString& name) {
                savedGuid = g;
                savedName = name;
            });
    const Guid categoryGuid = node->category;
    card.exec();
    rebuildAndSelect(savedGuid, categoryGuid, savedName);
}

void TMatTree::deleteNode(QTreeWidgetItem* item) {
    const TreeNode* node = nodeOf(item);
    if (!node) return;
    // The node is copied so its guid and text do not depend on m_nodes, which rebuild() replaces.
    const TreeNode copy = *node;
    const bool isCategory = copy.kind == TreeNode::Category;
    const QString question = isCategory ? catalogue::treeMessages::confirmDeleteCategory(copy.text)
                                        : catalogue::treeMessages::confirmDeleteMaterial(copy.text);
    if (!MessageBox::confirm(this, question)) return;
    const bool done = runCommand(this, [&] {
        if (isCategory)
            MaterialTreeStore(*m_session.db).deleteCategory(copy.category);
        else
            catalogue::MaterialStore(*m_session.db).remove(copy.material);
    });
    if (!done) return;
    // Only a successful delete rebuilds the tree, which leaves nothing selected.
    rebuild();
    DoneNotice::show(this);
}

// Compares the trimmed item text with the node's stored name, and sends nothing when they match.
// On failure the item shows the old name again. On success only the node's text is updated, with
// no rebuild.
void TMatTree::renameCategory(QTreeWidgetItem* item) {
    const TreeNode* node = nodeOf(item);
    if (!node || node->kind != TreeNode::Category) return;
    const QString name = item->text(0).trimmed();
    if (name == node->text) return;  // nothing was edited
    const Guid category = node->category;
    if (!runCommand(this,
                    [&] { MaterialTreeStore(*m_session.db).renameCategory(category, name); })) {
        item->setText(0, node->text);
        return;
    }
    // The stored name now matches, so a later Enter on the tree does not rename the category
    // again.
    m_nodes[item->data(0, kNodeRole).toInt()].text = name;
    MessageBox::information(this, catalogue::treeMessages::renamed());
}

}  // namespace tavrix::ui
