#pragma once
// Every text a screen shows, whole and uncovered: the captions of labels,
// buttons, check and option boxes and frames, the texts of line edits, the
// items of trees and lists, and the title cells of grids. Each is measured in
// its own font against the room it has (a tree's nodes at their column's
// width, the nodes of a closed parent as they show once it is opened), and no sibling control stacked above
// it (nor above one of its containers) may lie over it. Panels laid over the
// screen (Ui::panel) cover by design while they are open and do not count;
// hidden controls and empty texts are skipped.
#include <QWidget>
#include "platform/MsgBox.h"
#include <string>

class FlexGrid;
class QTreeView;

void ExpectTextsFit(QWidget* screen, const std::string& context);

// The cells of a grid below its title rows, each whole in its column (a
// column of width 0 is hidden and skipped).
void ExpectGridCellsFit(FlexGrid* grid, const std::string& context);

// The cells of a grid below its title rows in sight: each column that shows
// one ends within the grid's width, so none is cut at its right edge.
void ExpectGridCellsInSight(FlexGrid* grid, const std::string& context);

// The nodes of a tree in sight, those of closed parents included: each shows
// whole within the tree's width, so none is cut at its right edge nor needs
// the tree to scroll sideways.
void ExpectTreeNodesInSight(const QTreeView* tree, const std::string& context);

// A message box as the program shows it is wide enough for its title: the
// title in the box's font beside the window's icon and buttons, which a
// title bar needs besides the text.
void ExpectMessageBoxFits(const QString& text, MsgBox::Buttons buttons, MsgBox::Icon icon, const QString& title);

// An input box as the program shows it, asked for answers of answerLength
// characters, shows the answer whole in its field as it is typed: the text
// does not scroll.
void ExpectInputBoxShowsWhole(const QString& answer, int answerLength);
