#pragma once
// A tree's one column as wide as its widest node, the nodes of closed
// parents included: a node shows whole (the tree scrolling sideways where it
// is narrower) as soon as its parent is opened, wherever it lies.
class QModelIndex;
class QTreeView;
class QTreeWidget;

namespace TreeFit {

// Gives the first column of a one-column tree the width of its widest node,
// and keeps it there (the column no longer sized to the nodes in sight);
// call once the tree is filled, and again when nodes are added or their
// texts change. As WidenColumnsToText does for a grid, only the nodes that
// could be the widest are measured whole, so a tree of thousands of nodes
// costs little more than reading their texts.
void fitNodes(QTreeWidget* tree);

// How many pixels the tree lacks to show its widest node (as fitNodes
// found it) whole without scrolling sideways, room for a vertical scroll
// bar kept; 0 when it is wide enough.
int widthLacking(const QTreeView* tree);

// True when the node at index shows only in part in the tree's viewport
// (beyond its right edge, or scrolled past its left one).
bool isCut(const QTreeView* tree, const QModelIndex& index);

// A node cut at the tree's edge shows its whole text as a tooltip where the
// mouse rests on it; a node in sight whole shows its own tooltip, if any.
void tipCutNodes(QTreeView* tree);

} // namespace TreeFit
