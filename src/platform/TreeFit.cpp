#include "platform/TreeFit.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace TreeFit {

namespace {

int widest(const QTreeWidget* tree, const QTreeWidgetItem* item, int depth)
{
    // The indentation of the node's level, then its icon and text as the
    // view lays them out.
    int most = tree->indentation() * (depth + (tree->rootIsDecorated() ? 1 : 0)) +
               tree->sizeHintForIndex(tree->indexFromItem(item, 0)).width();
    for (int i = 0; i < item->childCount(); ++i)
        most = qMax(most, widest(tree, item->child(i), depth + 1));
    return most;
}

} // namespace

void fitNodes(QTreeWidget* tree)
{
    int most = 0;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        most = qMax(most, widest(tree, tree->topLevelItem(i), 0));
    // A column sized to its contents measures only the nodes in sight; the
    // least width keeps room for the others.
    tree->header()->setMinimumSectionSize(most);
    if (tree->header()->sectionSize(0) < most)
        tree->header()->resizeSection(0, most);
}

} // namespace TreeFit
