// The owner picker of CW车位设置: the tree of the office's buildings, rooms and
// occupants over the edit panel.
#include "facilities/Spaces.h"

#include <QHash>
#include <QIcon>
#include <QLineEdit>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "facilities/SpacesEditPanel.h"
#include "platform/Controls.h"
#include "platform/TextNode.h"
#include "platform/Errors.h"
#include "platform/FlexGrid.h"
#include "platform/TreeIcons.h"
#include "platform/WaitCursor.h"
#include "shell/Connection.h"

namespace {

// Tree items keep their key and image number.
constexpr int KeyRole = Qt::UserRole;
constexpr int ImageRole = Qt::UserRole + 1;

// The image numbers of the owner tree: 1 a room, 3 an open building, any
// other a closed one.
const QIcon& treeImage(int image)
{
    switch (image) {
    case 1: return TreeIcons::file();
    case 3: return TreeIcons::open();
    default: return TreeIcons::closed();
    }
}

void setImage(QTreeWidgetItem* node, int image)
{
    node->setData(0, ImageRole, image);
    node->setIcon(0, treeImage(image));
}

// A node of the tree: its text, key and image number kept by the node
// itself, its icon that of its image (an office has thousands of nodes).
class OwnerNode : public TextNode {
public:
    explicit OwnerNode(const Ownership::Node& n) : TextNode(n.text), key_(n.key), image_(n.image) {}

    QVariant data(int column, int role) const override
    {
        if (column == 0)
            switch (role) {
            case KeyRole: return key_;
            case ImageRole: return image_;
            case Qt::DecorationRole: return treeImage(image_);
            default: break;
            }
        return TextNode::data(column, role);
    }

    void setData(int column, int role, const QVariant& value) override
    {
        if (column == 0 && (role == KeyRole || role == ImageRole)) {
            if (role == KeyRole)
                key_ = value.toString();
            else
                image_ = value.toInt();
            emitDataChanged();
            return;
        }
        // The icon follows the image number.
        if (column == 0 && role == Qt::DecorationRole)
            return;
        TextNode::setData(column, role, value);
    }

private:
    QString key_;
    int image_;
};

} // namespace

using Ui::tag;
using Ui::setTag;

void CW车位设置::LoadOwnerTree()
{
    // The pointer is normal again before an error is shown.
    Trap(
        [&] {
            const WaitCursor hourglass;
            const QList<Ownership::Node> nodes = Ownership::ownerTree(Ownership::ownerRows(DbConnection(), OfficeCode()));
            TreeView1->clear();
            // Built apart from the tree and handed to it at once (what was
            // built before an error too), not node by node into the view.
            {
                struct Tops {
                    QTreeWidget* tree;
                    QList<QTreeWidgetItem*> items;
                    ~Tops() { tree->addTopLevelItems(items); }
                } tops{TreeView1, {}};
                QHash<QString, QTreeWidgetItem*> byKey;
                byKey.reserve(nodes.size());
                // A node's parent is most often the one of the node before.
                QString lastParentKey;
                QTreeWidgetItem* lastParent = nullptr;
                for (const Ownership::Node& n : nodes) {
                    const qsizetype known = byKey.size();
                    QTreeWidgetItem*& slot = byKey[n.key];
                    if (byKey.size() == known)
                        throw Err::KeyNotUnique();
                    QTreeWidgetItem* parent = nullptr;
                    if (!n.parentKey.isEmpty()) {
                        if (!lastParent || n.parentKey != lastParentKey) {
                            lastParent = byKey.value(n.parentKey);
                            lastParentKey = n.parentKey;
                        }
                        parent = lastParent;
                    }
                    auto* item = new OwnerNode(n);
                    slot = item;
                    if (parent)
                        parent->addChild(item);
                    else
                        tops.items << item;
                }
            }
            if (TreeView1->topLevelItemCount() > 0)
                TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
        },
        ReportNumberBar);
}

void CW车位设置::Command7_Click()
{
    Trap(
        [&] {
            // Over the panel, from the map's top down to the owner box.
            const int top = MSFlexGrid1->y();
            const QLineEdit* owner = Picture8->Text6;
            TreeView1->setGeometry(Picture8->x() + owner->x(), top, owner->width(), Picture8->y() + owner->y() - top);
            QList<QTreeWidgetItem*> all;
            for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
                all << *it;
            for (QTreeWidgetItem* node : all)
                node->setExpanded(false);
            const QString wanted = tag(owner) + QStringLiteral(" Z");
            for (QTreeWidgetItem* node : all)
                if (node->data(0, KeyRole).toString() == wanted) {
                    for (QTreeWidgetItem* p = node->parent(); p; p = p->parent())
                        p->setExpanded(true);
                    TreeView1->setCurrentItem(node);
                    TreeView1->scrollToItem(node);
                    break;
                }
            TreeView1->setVisible(TreeView1->isHidden());
            TreeView1->raise();
        },
        ReportNumberBlank);
}

void CW车位设置::TreeView1_DblClick()
{
    Trap(
        [&] {
            QTreeWidgetItem* node = TreeView1->currentItem();
            if (!node)
                return;
            const QString account = Ownership::occupantAccount(node->data(0, KeyRole).toString());
            if (account.isEmpty())
                return;
            QTreeWidgetItem* room = node->parent();
            QTreeWidgetItem* building = room ? room->parent() : nullptr;
            if (!building)
                throw Err::ObjectRequired();
            Picture8->SetOwner(building->text(0) + room->text(0) + QStringLiteral("室 ") + node->text(0), account);
            TreeView1->hide();
        },
        ReportDescriptionInfo);
}

void CW车位设置::TreeView1_Collapse(QTreeWidgetItem* node) { setImage(node, 2); }
void CW车位设置::TreeView1_Expand(QTreeWidgetItem* node) { setImage(node, 3); }
