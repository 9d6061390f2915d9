#pragma once
// Clicking a cell of a grid in a test.
#include "platform/FlexGrid.h"

namespace GridClick {

// Clicks the cell (row, col) with the mouse, scrolling it into view first.
void click(FlexGrid* grid, int row, int col);

// Makes (row, col) the current cell and raises Click, as the grid does after
// a mouse click, without the mouse (for a cell the test cannot reach).
void select(FlexGrid* grid, int row, int col);

} // namespace GridClick
