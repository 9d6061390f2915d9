#pragma once
// A tree's one column as wide as its widest node, the nodes of closed
// parents included: a node shows whole (the tree scrolling sideways where it
// is narrower) as soon as its parent is opened, wherever it lies.
class QTreeWidget;

namespace TreeFit {

// Widens the first column of a one-column tree to its widest node; call once
// the tree is filled. As WidenColumnsToText does for a grid, only the nodes
// that could be the widest are measured whole, so a tree of thousands of
// nodes costs little more than reading their texts.
void fitNodes(QTreeWidget* tree);

} // namespace TreeFit
