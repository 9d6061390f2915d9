/*
 * Drives a FlexGrid from tests in two ways: click scrolls the cell into view and sends a real
 * mouse click at its centre, while select sets the row and column and emits Click directly.
 */
#include "support/GridClick.h"

#include <QAbstractItemView>
#include <QTest>

namespace GridClick {

void click(FlexGrid* grid, int row, int col)
{
    const QModelIndex cell = grid->model()->index(row, col);
    static_cast<QAbstractItemView*>(grid)->scrollTo(cell);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
}

void select(FlexGrid* grid, int row, int col)
{
    grid->setRow(row);
    grid->setCol(col);
    emit grid->Click();
}

} // namespace GridClick
