/*
 * Google Test cases drive a FlexGrid widget shown inside a window of its own, checking its
 * properties, twips geometry, selection, clicks, keys, scrolling, merging and row and column
 * changes. Before each test, SetUp builds the grid. fill then gives it titled data rows, and
 * evenCells gives every cell 80 x 20 pixels; fill must run first, because evenCells loops over the
 * counts the grid has at that moment. cellCentre and clickAt turn a cell into a real mouse click
 * on whichever child widget shows that point. The Redraw tests watch the model's signals and the
 * viewport's paints to see what the views learn while drawing is off, and when.
 */
#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "platform/FlexGrid.h"
#include "platform/ScreenRoutines.h"
#include "platform/Twips.h"

namespace {

// A shown grid of 400 x 300 pixels in a window of its own.
class FlexGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The window is larger than the grid's 400 x 300 rectangle at (10, 10), so every point the
        // tests click lies on screen.
        window.resize(500, 400);
        // The window is the grid's Qt parent and deletes it when the fixture ends; grid is only a
        // pointer into it.
        grid = new FlexGrid(&window);
        grid->setGeometry(10, 10, 400, 300);
        window.show();
        // Clicks and geometry reads need a window really on screen; a fatal failure in SetUp keeps
        // the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Rows 1..n: "r<row>c<col>" in every cell, RowData = 100 + row.
    void fill(int rows, int cols)
    {
        // FixedRows and FixedCols are left as they are, so column 0 of each data row gets text
        // too.
        grid->setCols(cols);
        // One more than rows, because row 0 stays the title row: fill(5, 4) gives Rows() == 6,
        // with data rows 1 to 5.
        grid->setRows(rows + 1);
        for (int r = 1; r <= rows; ++r) {
            for (int c = 0; c < cols; ++c)
                grid->setTextMatrix(r, c, QStringLiteral("r%1c%2").arg(r).arg(c));
            // RowData of 100 + row shows where a row moved: 103 found at row 2 means old row 3
            // moved up one.
            grid->setRowData(r, 100 + r);
        }
        // Lets the grid's queued work run before a test reads it; the merge test shows spans
        // catching up only after events are processed.
        QCoreApplication::processEvents();
    }

    // Every column 1200 twips wide (80 pixels), every row 300 high (20).
    void evenCells()
    {
        // Loops over the grid's present counts, so rows or columns added afterwards keep their
        // default size.
        for (int c = 0; c < grid->Cols(); ++c)
            grid->setColWidth(c, 1200);
        for (int r = 0; r < grid->Rows(); ++r)
            grid->setRowHeight(r, 300);
    }
    // Centre of a cell of the top rows after evenCells(), in the grid's
    // coordinates: where the user sees it.
    QPoint cellCentre(int row, int col) const
    {
        // Adds the viewport's offset inside the grid to a cell's pixel centre; cellCentre(3, 2) is
        // the viewport origin plus (200, 70).
        return grid->viewport()->geometry().topLeft() + QPoint(80 * col + 40, 20 * row + 10);
    }

    // Clicks whatever widget shows the point of the grid (the frozen title
    // and fixed-column panes included), as the user's mouse would.
    void clickAt(QPoint gridPos, bool doubleClick = false)
    {
        // childAt returns the topmost child at the point, which for row 0 or column 0 may be a
        // pane drawn over the viewport.
        QWidget* target = grid->childAt(gridPos);
        ASSERT_NE(target, nullptr);
        // Mouse events must carry coordinates local to the widget that receives them.
        const QPoint p = target->mapFrom(grid, gridPos);
        QTest::mouseClick(target, Qt::LeftButton, {}, p);
        // The plain click comes first, so the grid sees the Click that a double click must follow;
        // a release is sent after mouseDClick's event.
        if (doubleClick) {
            QTest::mouseDClick(target, Qt::LeftButton, {}, p);
            QTest::mouseRelease(target, Qt::LeftButton, {}, p);
        }
    }

    // Declared before grid, so the window exists before SetUp creates the grid as its child.
    QWidget window;
    FlexGrid* grid = nullptr;
};

TEST_F(FlexGridTest, StartsLikeTheClassicControl)
{
    // A new grid has two rows and two columns, one of each fixed, so the single data cell (1, 1)
    // is current.
    EXPECT_EQ(grid->Rows(), 2);
    EXPECT_EQ(grid->Cols(), 2);
    EXPECT_EQ(grid->FixedRows(), 1);
    EXPECT_EQ(grid->FixedCols(), 1);
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(grid->Col(), 1);
    // Cells are not edited in place; typed keys are reported through KeyPress instead.
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_TRUE(grid->horizontalHeader()->isHidden());
    EXPECT_TRUE(grid->verticalHeader()->isHidden());
    // Unset row data reads back as the integer 0, not as an invalid QVariant.
    EXPECT_EQ(grid->RowData(1), QVariant(0));
}

TEST_F(FlexGridTest, FormatStringSetsTitlesAlignmentsAndWidths)
{
    // The string is split at each |; a leading <, > or ^ picks left, right or centre alignment,
    // and a title without one keeps General.
    grid->setFormatString(QStringLiteral("<序 |>车位数 |^主管审批|plain|"));
    EXPECT_EQ(grid->Cols(), 5) << "the text after the last | is a column of its own";
    const QStringList titles{"序", "车位数", "主管审批", "plain", ""};
    // The empty column after the final | has no sign either, so it is General too.
    const int align[] = {FlexGrid::LeftCenter, FlexGrid::RightCenter, FlexGrid::CenterCenter, FlexGrid::General,
                         FlexGrid::General};
    // Titles as written, blanks included, used to count the blanks each one adds: "序 " has one,
    // "主管审批" none.
    const QStringList untrimmed{"序 ", "车位数 ", "主管审批", "plain", ""};
    const QFontMetrics fm(grid->font());
    for (int c = 0; c < 5; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(grid->TextMatrix(0, c), titles[c]);
        EXPECT_EQ(grid->ColAlignment(c), align[c]);
        EXPECT_EQ(grid->FixedAlignment(c), align[c]);
        // Each blank after a title counts as half a Chinese character.
        const int blanks = int(untrimmed[c].size() - titles[c].size());
        // Expected twips: the title's pixel advance plus, for each blank, half of one Chinese
        // character's advance rounded up; with a 13-pixel character, one blank adds 7 pixels.
        EXPECT_EQ(grid->ColWidth(c),
                  ColumnTwips(fm.horizontalAdvance(titles[c]) + blanks * ((fm.horizontalAdvance(QChar(0x4E2D)) + 1) / 2)));
    }
    // The Chinese titles show whole in the room their cells leave for text
    // (the cell less its grid line and the style's text margins).
    const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
    for (int c = 0; c < 3; ++c) {
        const int room = grid->visualRect(grid->model()->index(0, c)).width() - 2 * margin;
        // elidedText returns the title unchanged only when it fits the room.
        EXPECT_EQ(fm.elidedText(titles[c], Qt::ElideRight, room), titles[c]) << "column " << c;
    }
    // Blanks after a title widen its column.
    grid->setFormatString(QStringLiteral("<a|<a          "));
    // Ten blanks after the second "a" make its column wider than the first, though both titles
    // read "a".
    EXPECT_GT(grid->ColWidth(1), grid->ColWidth(0));
    EXPECT_EQ(grid->TextMatrix(0, 1), "a");
    // A column sized by blanks for a date holds the date.
    grid->setFormatString(QStringLiteral("<变更日期   |"));
    // Three blanks add one and a half Chinese characters' width to the four-character title, which
    // must then hold the ten-character date.
    EXPECT_GE(Twips::toPx(grid->ColWidth(0)), fm.horizontalAdvance(QStringLiteral("2019-04-01")));
}

TEST_F(FlexGridTest, FormatStringKeepsRowsAndData)
{
    fill(4, 3);
    // A format string resets the titles only: the rows, the texts of the kept columns and the row
    // data stay.
    grid->setFormatString(QStringLiteral("<序|<名称|>金额"));
    EXPECT_EQ(grid->Rows(), 5);
    EXPECT_EQ(grid->TextMatrix(3, 2), "r3c2");
    EXPECT_EQ(grid->RowData(3), QVariant(103));

    // A grid without rows gets its title row.
    grid->setFixedRows(0);
    grid->setRows(0);
    grid->setFormatString(QStringLiteral("a|b"));
    // The format string adds the one row its titles need when the grid has no rows.
    EXPECT_EQ(grid->Rows(), 1);
    EXPECT_EQ(grid->TextMatrix(0, 1), "b");
}

TEST_F(FlexGridTest, RowsGrowKeepingCellsAndRowData)
{
    fill(3, 3);
    // Growing from 4 to 10 rows appends rows 4 to 9, empty and with RowData 0, while rows 1 to 3
    // stay as they were.
    grid->setRows(10);
    EXPECT_EQ(grid->TextMatrix(2, 1), "r2c1");
    EXPECT_EQ(grid->RowData(3), QVariant(103));
    EXPECT_EQ(grid->TextMatrix(9, 1), "");
    EXPECT_EQ(grid->RowData(9), QVariant(0));

    // Cutting back to the title row and growing again gives empty rows.
    grid->setRows(1);
    // With only the title row left, Row falls to 0, the one row there is.
    EXPECT_EQ(grid->Row(), 0);
    grid->setRows(3);
    EXPECT_EQ(grid->TextMatrix(1, 1), "");
    EXPECT_EQ(grid->RowData(1), QVariant(0));
    EXPECT_EQ(grid->Row(), 1) << "the current cell goes back into the data area";

    EXPECT_THROW(grid->setRows(0), AppError) << "fewer rows than fixed rows";
}

TEST_F(FlexGridTest, OutOfRangeCellsRaiseErrors)
{
    fill(2, 2);
    // Runs f and returns the AppError number it raised, or 0 when it raised nothing; 0L gives both
    // returns the same deduced type.
    const auto number = [](auto f) {
        try {
            f();
        } catch (const AppError& e) {
            return e.number();
        }
        return 0L;
    };
    // With 3 rows and 2 columns, row 3 and column 2 are each one past the last index and -1 is
    // below the first; all three cell accessors give the same number.
    EXPECT_EQ(number([&] { grid->TextMatrix(3, 0); }), 381);
    EXPECT_EQ(number([&] { grid->setTextMatrix(0, 2, "x"); }), 381);
    EXPECT_EQ(number([&] { grid->RowData(-1); }), 381);
    // setRow and setCol raise numbers of their own, distinct from the cell accessors' 381.
    EXPECT_EQ(number([&] { grid->setRow(3); }), 30009);
    EXPECT_EQ(number([&] { grid->setCol(2); }), 30010);
}

TEST_F(FlexGridTest, ZeroWidthHidesAColumnThatKeepsItsTexts)
{
    fill(3, 4);
    // Width 0 hides the column in the view, while its cells stay in the model.
    grid->setColWidth(3, 0);
    EXPECT_TRUE(grid->isColumnHidden(3));
    EXPECT_EQ(grid->ColWidth(3), 0);
    EXPECT_EQ(grid->TextMatrix(2, 3), "r2c3");

    grid->setColWidth(3, 1000);
    EXPECT_FALSE(grid->isColumnHidden(3));
    EXPECT_EQ(grid->ColWidth(3), 1000) << "the twips as set, not rounded to pixels";
    // columnWidth is the view's width in pixels, derived from the twips that ColWidth keeps.
    EXPECT_EQ(grid->columnWidth(3), Twips::toPx(1000));
}

TEST_F(FlexGridTest, SettingRowOrColCollapsesTheSelection)
{
    fill(5, 4);
    // Column 0 is fixed yet can be current; ColSel 3 then spans columns 0 to 3 of row 3.
    grid->setRow(3);
    grid->setCol(0);
    grid->setColSel(3);
    for (int c = 1; c < 4; ++c)
        EXPECT_TRUE(grid->IsSelected(3, c)) << c;
    EXPECT_FALSE(grid->IsSelected(3, 0)) << "fixed cells are never highlighted";
    EXPECT_FALSE(grid->IsSelected(2, 1));
    EXPECT_EQ(grid->RowSel(), 3);

    // Setting Row moves RowSel and ColSel onto the new current cell (4, 0), leaving a one-cell
    // selection.
    grid->setRow(4);
    EXPECT_EQ(grid->RowSel(), 4);
    EXPECT_EQ(grid->ColSel(), 0);
    EXPECT_FALSE(grid->IsSelected(4, 1)) << "a lone current cell is not filled";

    // From the current cell (4, 0), RowSel 5 and ColSel 2 select rows 4 and 5 across columns 0 to
    // 2; the fixed column 0 lies in that range but is not highlighted.
    grid->setRowSel(5);
    grid->setColSel(2);
    EXPECT_TRUE(grid->IsSelected(5, 2));
    EXPECT_TRUE(grid->IsSelected(4, 1));
    EXPECT_FALSE(grid->IsSelected(4, 3));

    // Text reads and writes the current cell, here (4, 0).
    grid->setText("t");
    EXPECT_EQ(grid->TextMatrix(4, 0), "t");
    EXPECT_EQ(grid->Text(), "t");
}

TEST_F(FlexGridTest, ClickOnADataCellMakesItCurrent)
{
    fill(5, 4);
    // evenCells gives the 80 x 20 pixel cells that cellCentre assumes.
    evenCells();
    QSignalSpy click(grid, &FlexGrid::Click);
    clickAt(cellCentre(3, 2));
    EXPECT_EQ(click.count(), 1);
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_EQ(grid->RowSel(), 3);
    EXPECT_EQ(grid->ColSel(), 2);
    // Clicking also gives the grid keyboard focus.
    EXPECT_TRUE(grid->hasFocus());
}

TEST_F(FlexGridTest, DoubleClickComesAfterItsClick)
{
    fill(5, 4);
    evenCells();
    // The signals are recorded in one list so that their order can be checked.
    QStringList events;
    QObject::connect(grid, &FlexGrid::Click, [&] { events << "Click"; });
    QObject::connect(grid, &FlexGrid::DblClick, [&] { events << "DblClick"; });
    clickAt(cellCentre(2, 1), true);
    EXPECT_EQ(events, QStringList({"Click", "DblClick"}));
    EXPECT_EQ(grid->Row(), 2);
}

TEST_F(FlexGridTest, ClicksOnFixedCellsKeepTheCurrentCellInTheDataArea)
{
    fill(5, 4);
    evenCells();
    QSignalSpy click(grid, &FlexGrid::Click);

    // The fixed column selects its row.
    clickAt(cellCentre(4, 0));
    EXPECT_EQ(click.count(), 1);
    EXPECT_EQ(grid->Row(), 4);
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_EQ(grid->ColSel(), 3);

    // A title selects its column; row 1 becomes current.
    clickAt(cellCentre(0, 2));
    EXPECT_EQ(click.count(), 2);
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_EQ(grid->RowSel(), 5);

    // The corner and the empty space below the rows move nothing.
    const QPoint corner = cellCentre(0, 0);
    grid->setRow(3);
    grid->setCol(3);
    clickAt(corner);
    // Six rows of 20 pixels end 120 pixels below the viewport top, so y 290 in the 300-pixel grid
    // is below every row.
    clickAt(QPoint(200, 290));
    // Both clicks still raise Click, bringing the count to 3 and then 4, although nothing moved.
    EXPECT_EQ(click.count(), 4);
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_EQ(grid->Col(), 3);
}

TEST_F(FlexGridTest, TitleRowStaysInPlaceWhileTheDataScrolls)
{
    // 200 rows of 20 pixels far exceed the 300-pixel grid, so making row 150 current must scroll.
    fill(200, 4);
    evenCells();
    grid->setRow(150);
    grid->setCol(1);
    // CellTop is in twips from the grid's corner; it is turned into pixels before it is compared
    // with the viewport.
    const int top = grid->CellTop();
    // The bottom edge of the frozen title row in grid pixels: the row's height below the
    // viewport's top.
    const int titleBottom = Twips::toPx(grid->RowHeight(0)) + grid->viewport()->y();
    EXPECT_GT(grid->verticalScrollBar()->value(), 0);
    EXPECT_GE(Twips::toPx(top), titleBottom) << "the cell is not under the title row";
    EXPECT_LE(Twips::toPx(top + grid->CellHeight()), grid->viewport()->geometry().bottom() + 1);

    // The cell found at that place is the one reported.
    QSignalSpy click(grid, &FlexGrid::Click);
    // Five pixels inside the current cell's top-left corner, in the grid's coordinates.
    const QPoint at(Twips::toPx(grid->CellLeft()) + 5, Twips::toPx(top) + 5);
    // Row is moved away first, so that only the click can bring it back to 150.
    grid->setRow(1);
    clickAt(at);
    EXPECT_EQ(grid->Row(), 150);

    // The title row still answers at the top, drawn over the scrolled rows.
    const QPoint title = cellCentre(0, 3);
    // The point belongs to a pane drawn over the viewport, not to the scrolled viewport itself.
    EXPECT_NE(grid->childAt(title), grid->viewport());
    clickAt(title);
    EXPECT_EQ(grid->Col(), 3);
    // A title click selects its column down to the last of the 200 data rows.
    EXPECT_EQ(grid->RowSel(), 200);
    EXPECT_EQ(click.count(), 2);
}

// The top row and row visibility, a hundred rows under one fixed row.
TEST_F(FlexGridTest, SettingTheTopRowScrollsItUnderTheFixedRows)
{
    fill(100, 3);
    EXPECT_EQ(grid->TopRow(), 1);
    EXPECT_TRUE(grid->RowIsVisible(1));
    EXPECT_FALSE(grid->RowIsVisible(60));
    // With TopRow at 50, row 50 sits just below the fixed title row and row 49 is scrolled under
    // it.
    grid->setTopRow(50);
    EXPECT_EQ(grid->TopRow(), 50);
    EXPECT_TRUE(grid->RowIsVisible(50));
    EXPECT_FALSE(grid->RowIsVisible(49)) << "hidden under the fixed row";
    EXPECT_TRUE(grid->RowIsVisible(0)) << "fixed rows are always shown";
    // Row 100 cannot reach the top when the scroll range ends sooner; TopRow stops where the range
    // ends and row 100 is still shown.
    grid->setTopRow(100);
    EXPECT_GT(grid->TopRow(), 50) << "as far as the scroll range allows";
    EXPECT_TRUE(grid->RowIsVisible(100));
    grid->setTopRow(1);
    EXPECT_EQ(grid->TopRow(), 1);
}

TEST_F(FlexGridTest, ATopRowOutsideTheGridIsASubscriptError)
{
    fill(100, 3);
    // -1 lies below row 0 and 101 lies past the last row, 100; both the setter and the query raise
    // AppError.
    for (int row : {-1, 101}) {
        EXPECT_THROW(grid->setTopRow(row), AppError);
        EXPECT_THROW(grid->RowIsVisible(row), AppError);
    }
}

TEST_F(FlexGridTest, CellGeometryIsInTwipsFromTheGridCorner)
{
    fill(5, 4);
    // At the 15 twips per pixel that 1200 twips to 80 pixels implies, column 0 is 40 pixels wide,
    // column 1 100 and column 2 50; row 0 is 20 high and row 1 30.
    grid->setColWidth(0, 600);
    grid->setColWidth(1, 1500);
    grid->setColWidth(2, 750);
    grid->setRowHeight(0, 300);
    grid->setRowHeight(1, 450);
    grid->setRow(2);
    grid->setCol(2);
    const QPoint origin = grid->viewport()->geometry().topLeft();
    // Cell (2, 2) begins after columns 0 and 1 (40 + 100 pixels) and after rows 0 and 1 (20 + 30
    // pixels) from the viewport origin; fromPx turns that point back into twips from the grid's
    // corner.
    EXPECT_EQ(grid->CellLeft(), int(Twips::fromPx(origin.x() + 40 + 100)));
    EXPECT_EQ(grid->CellTop(), int(Twips::fromPx(origin.y() + 20 + 30)));
    // CellWidth gives back the twips set for column 2, not rounded to pixels.
    EXPECT_EQ(grid->CellWidth(), 750);
    EXPECT_EQ(grid->CellHeight(), grid->RowHeight(2));
    EXPECT_EQ(grid->RowHeight(1), 450);

    // A new font changes the default row height, not the rows given one.
    QFont big = grid->font();
    big.setPointSize(big.pointSize() * 3);
    grid->setFont(big);
    // Row 1 was given 450 twips (30 pixels) and keeps that height under the larger font; row 2 was
    // never given a height, so it grows with the font.
    EXPECT_EQ(grid->rowHeight(1), 30);
    EXPECT_GT(grid->rowHeight(2), 30);
}

TEST_F(FlexGridTest, TypedCharactersAreReportedAsKeyCodes)
{
    fill(5, 3);
    QSignalSpy key(grid, &FlexGrid::KeyPress);
    // Each printable key, Return and Backspace sent to the focused grid raises KeyPress with its
    // character code.
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_A);
    QTest::keyClick(grid, Qt::Key_5);
    QTest::keyClick(grid, Qt::Key_Return);
    QTest::keyClick(grid, Qt::Key_Backspace);
    ASSERT_EQ(key.count(), 4);
    // No Shift is sent, so Key_A arrives as a lowercase 'a'; Return arrives as 13 and Backspace as
    // 8.
    EXPECT_EQ(key[0][0].toInt(), 'a');
    EXPECT_EQ(key[1][0].toInt(), '5');
    EXPECT_EQ(key[2][0].toInt(), 13);
    EXPECT_EQ(key[3][0].toInt(), 8);

    grid->setRow(2);
    // The arrows move the current cell from (2, 1) to (3, 2) and raise no KeyPress, as the
    // unchanged count of 4 shows.
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Right);
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_EQ(grid->Col(), 2);
    QTest::keyClick(grid, Qt::Key_Left);
    QTest::keyClick(grid, Qt::Key_Left);
    EXPECT_EQ(grid->Col(), 1) << "the arrows stay out of the fixed column";
    EXPECT_EQ(key.count(), 4);
}

TEST_F(FlexGridTest, AddItemAndRemoveItem)
{
    fill(2, 3);
    // Tab-separated fields fill the columns from 0; the fourth field has no column among the 3 and
    // is dropped, and the row is appended as row 3.
    grid->AddItem(QStringLiteral("a\tb\tc\textra"));
    EXPECT_EQ(grid->Rows(), 4);
    EXPECT_EQ(grid->TextMatrix(3, 0), "a");
    EXPECT_EQ(grid->TextMatrix(3, 2), "c");

    // The second argument inserts at row 1: the leading tab leaves column 0 empty, and the old
    // rows shift down one.
    grid->AddItem(QStringLiteral("\tx"), 1);
    EXPECT_EQ(grid->TextMatrix(1, 0), "");
    EXPECT_EQ(grid->TextMatrix(1, 1), "x");
    EXPECT_EQ(grid->RowData(1), QVariant(0));
    EXPECT_EQ(grid->TextMatrix(2, 1), "r1c1");
    EXPECT_EQ(grid->RowData(2), QVariant(101)) << "row data moves with its row";

    grid->setRow(4);
    // The rows are now title, the "x" row, old r1, old r2 and the appended row; removing row 2
    // drops old r1, so old r2 becomes row 2 and keeps its 102.
    grid->RemoveItem(2);
    EXPECT_EQ(grid->Rows(), 4);
    EXPECT_EQ(grid->TextMatrix(2, 1), "r2c1");
    EXPECT_EQ(grid->RowData(2), QVariant(102));
    // After the first removal, row 4 was past the end; removing row 3 leaves rows 0 to 2, with Row
    // on 2.
    grid->RemoveItem(3);
    EXPECT_EQ(grid->Row(), 2) << "a current row past the end moves to the last row";

    // The last data row cannot be removed; the grid is cut back with Rows.
    grid->RemoveItem(1);
    try {
        grid->RemoveItem(1);
        ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), 30015);
    }
    EXPECT_THROW(grid->RemoveItem(0), AppError);
}

TEST_F(FlexGridTest, ClearCellsEmptiesTextsOnly)
{
    fill(3, 3);
    // A width and a colour are set before ClearCells to show that both survive it, along with Rows
    // and RowData.
    grid->setColWidth(1, 2000);
    grid->setCellBackColor(2, 2, Qt::red);
    EXPECT_EQ(grid->CellBackColor(2, 2), QColor(Qt::red));
    // A cell without a set colour gives an invalid QColor rather than a default colour.
    EXPECT_FALSE(grid->CellBackColor(2, 1).isValid());
    grid->ClearCells();
    EXPECT_EQ(grid->Rows(), 4);
    EXPECT_EQ(grid->TextMatrix(2, 2), "");
    EXPECT_EQ(grid->RowData(2), QVariant(102));
    EXPECT_EQ(grid->ColWidth(1), 2000);
}

TEST_F(FlexGridTest, MergingShowsEqualNeighboursAsOneCell)
{
    // Without fill, column 1 holds only the texts below and column 2 only its title, so the spans
    // depend on these cells alone.
    grid->setCols(3);
    grid->setRows(5);
    const char* col1[] = {"库", "A", "A", "A", "B"};
    for (int r = 0; r < 5; ++r)
        grid->setTextMatrix(r, 1, QString::fromUtf8(col1[r]));
    grid->setTextMatrix(0, 2, QString::fromUtf8("库"));
    // Column 1 merges only with both switches on: the grid's and the column's own.
    grid->setMergeCells(true);
    grid->setMergeCol(1, true);
    // Rows 1 to 3 read "A" and merge into a span of 3 that starts at row 1; row 4's "B" stands
    // alone.
    EXPECT_EQ(grid->rowSpan(1, 1), 3);
    EXPECT_EQ(grid->rowSpan(4, 1), 1);
    EXPECT_EQ(grid->rowSpan(0, 1), 1) << "the title does not merge into the data";

    // Row 0 merges across: columns 1 and 2 both read "库", so (0, 1) spans 2.
    grid->setMergeRow(0, true);
    EXPECT_EQ(grid->columnSpan(0, 1), 2);
    EXPECT_EQ(grid->columnSpan(0, 0), 1) << "fixed column and data columns stay apart";

    // Text changes are merged again once the changes are over.
    grid->setTextMatrix(2, 1, "C");
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->rowSpan(1, 1), 1);
    EXPECT_EQ(grid->rowSpan(3, 1), 1);

    // With drawing off, nothing is merged until it is switched on.
    grid->setRedraw(false);
    EXPECT_FALSE(grid->updatesEnabled());
    grid->setTextMatrix(2, 1, "A");
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->rowSpan(1, 1), 1);
    // Turning drawing on merges at once, without waiting for events, so rows 1 to 3 span 3 again.
    grid->setRedraw(true);
    EXPECT_TRUE(grid->updatesEnabled());
    EXPECT_EQ(grid->rowSpan(1, 1), 3);

    grid->setMergeCells(false);
    EXPECT_EQ(grid->rowSpan(1, 1), 1);
}

// Cutting the grid down and growing it again, in rows and in columns,
// keeps every surviving cell's text, colour and row data where it was.
TEST_F(FlexGridTest, ShapeChangesKeepEachCellInItsPlace)
{
    fill(5, 4);
    // One colour is set in column 3, which setCols(3) cuts away, and one in column 1, which stays.
    grid->setCellBackColor(2, 3, Qt::red);
    grid->setCellForeColor(4, 1, Qt::blue);

    grid->setCols(3);
    EXPECT_EQ(grid->TextMatrix(2, 2), "r2c2");
    EXPECT_EQ(grid->TextMatrix(5, 0), "r5c0");
    EXPECT_EQ(grid->CellForeColor(4, 1), QColor(Qt::blue));
    // Columns 3 to 5 come back empty and without colours.
    grid->setCols(6);
    EXPECT_EQ(grid->TextMatrix(5, 2), "r5c2");
    EXPECT_EQ(grid->TextMatrix(3, 1), "r3c1");
    EXPECT_EQ(grid->TextMatrix(3, 5), "");
    EXPECT_FALSE(grid->CellBackColor(2, 3).isValid()) << "a column cut away takes its colours with it";
    EXPECT_EQ(grid->CellForeColor(4, 1), QColor(Qt::blue));

    // Rows 4 and 5 go, taking their texts, colours and row data; rows 0 to 3 keep theirs.
    grid->setRows(4);
    EXPECT_EQ(grid->TextMatrix(3, 2), "r3c2");
    EXPECT_EQ(grid->RowData(3), QVariant(103));
    grid->setRows(6);
    EXPECT_EQ(grid->TextMatrix(3, 2), "r3c2");
    EXPECT_EQ(grid->TextMatrix(4, 1), "");
    EXPECT_FALSE(grid->CellForeColor(4, 1).isValid()) << "a row cut away comes back empty";
    EXPECT_EQ(grid->RowData(5), QVariant(0));
    // The view's model has the grid's 6 x 6 shape and serves the same texts.
    EXPECT_EQ(grid->model()->rowCount(), 6);
    EXPECT_EQ(grid->model()->columnCount(), 6);
    EXPECT_EQ(grid->model()->index(3, 1).data().toString(), "r3c1");
}

// Rows inserted or removed in the middle carry their texts, colours, row
// data and heights along, whether drawing is on or off meanwhile.
TEST_F(FlexGridTest, RowsInsertedAndRemovedInTheMiddleCarryTheirCells)
{
    // Each pass rebuilds the grid from its title row: the first with drawing on during the row
    // changes, the second with it off.
    for (const bool drawing : {true, false}) {
        SCOPED_TRACE(drawing ? "drawing on" : "drawing off");
        grid->setRows(1);
        fill(5, 3);
        // Row 3 gets a colour and row 4 a height, so both can be followed as the rows shift.
        grid->setCellBackColor(3, 1, Qt::red);
        grid->setRowHeight(4, 600);
        grid->setRedraw(drawing);

        // Removing rows 2 and then 1 leaves old rows 3, 4 and 5 at rows 1, 2 and 3; the row
        // inserted at 1 then moves them to rows 2, 3 and 4.
        grid->RemoveItem(2);
        grid->RemoveItem(1);
        grid->AddItem(QStringLiteral("a\tb"), 1);
        // Drawing goes back on before the checks, so the view is read after any reset that brings.
        grid->setRedraw(true);
        QCoreApplication::processEvents();

        const QStringList col1{"", "b", "r3c1", "r4c1", "r5c1"};
        ASSERT_EQ(grid->Rows(), 5);
        for (int r = 1; r < 5; ++r)
            EXPECT_EQ(grid->TextMatrix(r, 1), col1[r]) << r;
        // Old row 3's data 103 and its red colour are now at row 2; row 3, which was old row 4,
        // has no colour.
        EXPECT_EQ(grid->RowData(2), QVariant(103));
        EXPECT_EQ(grid->CellBackColor(2, 1), QColor(Qt::red));
        EXPECT_FALSE(grid->CellBackColor(3, 1).isValid());
        // Old row 4's 600 twips moved to row 3; row 4, which was old row 5, has the header's
        // default height.
        EXPECT_EQ(grid->RowHeight(3), 600);
        EXPECT_EQ(grid->rowHeight(3), Twips::toPx(600)) << "the view's row keeps its height";
        EXPECT_EQ(grid->rowHeight(4), grid->verticalHeader()->defaultSectionSize());
        EXPECT_EQ(grid->verticalHeader()->count(), 5);
        EXPECT_EQ(grid->model()->index(3, 1).data().toString(), "r4c1");
        // Gives row 3 the default height back before the next pass rebuilds the grid.
        grid->setRowHeight(3, -1);
    }
}

TEST_F(FlexGridTest, BlocksOfRowsInsertedAndRemovedCarryTheCellsAround)
{
    for (const bool drawing : {true, false}) {
        SCOPED_TRACE(drawing ? "drawing on" : "drawing off");
        grid->setRows(1);
        fill(4, 3);
        grid->setCellBackColor(3, 1, Qt::red);
        grid->setRowHeight(4, 600);
        grid->setRedraw(drawing);

        grid->insertRows(2, 3);  // r1, 3 new, r2, r3, r4
        grid->setTextMatrix(3, 1, QStringLiteral("new"));
        grid->removeRows(6, 1);  // r3 goes
        grid->insertRows(7, 2);  // appended after r4
        grid->setRedraw(true);
        QCoreApplication::processEvents();

        // After the steps: title, r1, an inserted empty row, "new", another inserted row, r2, r4,
        // then the two rows appended at 7 and 8.
        const QStringList col1{"", "r1c1", "", "new", "", "r2c1", "r4c1", "", ""};
        ASSERT_EQ(grid->Rows(), int(col1.size()));
        for (int r = 1; r < grid->Rows(); ++r)
            EXPECT_EQ(grid->TextMatrix(r, 1), col1[r]) << r;
        // r2 is at row 5 with its 102; the inserted row 3 has RowData 0, and r3's red colour went
        // away with r3.
        EXPECT_EQ(grid->RowData(5), QVariant(102));
        EXPECT_EQ(grid->RowData(3), QVariant(0));
        EXPECT_FALSE(grid->CellBackColor(5, 1).isValid());
        // r4's 600 twips moved with it from row 4 to row 6.
        EXPECT_EQ(grid->RowHeight(6), 600);
        EXPECT_EQ(grid->rowHeight(6), Twips::toPx(600)) << "the view's row keeps its height";
        EXPECT_EQ(grid->verticalHeader()->count(), grid->Rows());
        EXPECT_EQ(grid->model()->index(6, 1).data().toString(), "r4c1");
        grid->setRowHeight(6, -1);
    }
    // Only data rows, and nothing past the end.
    const int rows = grid->Rows();
    // Row 0 is fixed and rows + 1 is past the end; two rows from rows - 1 run one past the last
    // row. Inserting at rows appends, and a count of 0 changes nothing.
    EXPECT_THROW(grid->insertRows(0, 1), AppError);
    EXPECT_THROW(grid->insertRows(rows + 1, 1), AppError);
    EXPECT_THROW(grid->removeRows(0, 1), AppError);
    EXPECT_THROW(grid->removeRows(rows - 1, 2), AppError);
    grid->insertRows(rows, 0);
    grid->removeRows(1, 0);
    EXPECT_EQ(grid->Rows(), rows);
}

// With drawing off a fill sends the views nothing; switching it on resets
// them once, with widths, merges and geometry as if drawn all along.
TEST_F(FlexGridTest, AFillWithDrawingOffReachesTheViewsOnceItIsOn)
{
    fill(2, 2);
    grid->setMergeCells(true);
    grid->setMergeCol(1, true);
    QAbstractItemModel* m = grid->model();
    // These spies watch the model the views read; any of these signals would mean the views were
    // told of a change.
    QSignalSpy changed(m, &QAbstractItemModel::dataChanged);
    QSignalSpy rowsIn(m, &QAbstractItemModel::rowsInserted);
    QSignalSpy rowsOut(m, &QAbstractItemModel::rowsRemoved);
    QSignalSpy colsIn(m, &QAbstractItemModel::columnsInserted);
    QSignalSpy reset(m, &QAbstractItemModel::modelReset);

    grid->setRedraw(false);
    grid->setCols(5);
    grid->setColWidth(4, 900);
    grid->setRows(1);
    // The grid is cut to its title row and grown to 1001 rows; the AddItem below makes 1002: rows
    // 1 to 1000 plus the appended row 1001.
    grid->setRows(1001);
    for (int r = 1; r <= 1000; ++r) {
        grid->setTextMatrix(r, 0, QString::number(r));
        // Rows 1 to 600 read "A" and rows 601 to 1000 "B"; the appended row's "B" joins them, so
        // the spans become 600 and 401 once merged.
        grid->setTextMatrix(r, 1, r <= 600 ? QStringLiteral("A") : QStringLiteral("B"));
    }
    grid->AddItem(QStringLiteral("1001\tB"));
    grid->setCellBackColor(5, 1, Qt::yellow);
    QCoreApplication::processEvents();
    // Queued work has run, yet the model has raised no signal at all.
    EXPECT_EQ(changed.count() + rowsIn.count() + rowsOut.count() + colsIn.count() + reset.count(), 0);
    EXPECT_EQ(grid->rowSpan(1, 1), 1) << "nothing merged while drawing is off";

    // Turning drawing on sends one modelReset and no finer signal; the view then has every header
    // count, width, span and colour.
    grid->setRedraw(true);
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(changed.count() + rowsIn.count() + rowsOut.count() + colsIn.count(), 0);
    EXPECT_EQ(grid->verticalHeader()->count(), 1002);
    EXPECT_EQ(grid->horizontalHeader()->count(), 5);
    EXPECT_EQ(grid->columnWidth(4), Twips::toPx(900));
    EXPECT_EQ(grid->ColWidth(4), 900);
    EXPECT_EQ(grid->rowSpan(1, 1), 600);
    EXPECT_EQ(grid->rowSpan(601, 1), 401);
    EXPECT_EQ(m->index(5, 1).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::yellow));

    // Texts alone changed with drawing off come back as one change.
    grid->setRedraw(false);
    // Only texts change here: row 700's "A" and row 701's "C" cut the "B" block down to rows 601
    // to 699, a span of 99.
    grid->setTextMatrix(700, 1, "A");
    grid->setTextMatrix(701, 1, "C");
    EXPECT_EQ(changed.count(), 0);
    grid->setRedraw(true);
    // Changes to text alone come back as one dataChanged, with no second reset.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(grid->rowSpan(601, 1), 99);

    // Geometry read with drawing off is that of the grid as it will be drawn.
    grid->setRedraw(false);
    // Inserting at row 1 moves every row down one, so row 900 now holds the text "899".
    grid->AddItem(QStringLiteral("x\ty"), 1);
    grid->setRow(900);
    grid->setCol(1);
    // Read with drawing off, these values must come back unchanged once drawing is on; the view's
    // row position already agrees with CellTop.
    const int top = grid->CellTop();
    const int left = grid->CellLeft();
    EXPECT_EQ(grid->rowViewportPosition(900) + grid->viewport()->y(), Twips::toPx(top));
    grid->setRedraw(true);
    EXPECT_EQ(grid->CellTop(), top);
    EXPECT_EQ(grid->CellLeft(), left);
    EXPECT_EQ(grid->TextMatrix(900, 0), "899");
}

// Columns widened while drawing is off are in the view's geometry as soon
// as drawing is on again, and the grid is drawn once, not again afterwards.
TEST_F(FlexGridTest, WidthsSetWithDrawingOffAreTakenAtOnceAndDrawnOnce)
{
    fill(30, 4);
    // The columns are made wide enough for the grid to scroll sideways, which the ASSERT below
    // requires.
    for (int c = 0; c < 4; ++c)
        grid->setColWidth(c, 3000);
    QCoreApplication::processEvents();
    const int before = grid->horizontalScrollBar()->maximum();
    ASSERT_GT(before, 0);
    // Counts the viewport's paint events and lets each one through, because the filter returns
    // false.
    struct Paints : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                ++count;
            return false;
        }
    } paints;
    grid->viewport()->installEventFilter(&paints);
    {
        // Drawing is off inside this block and comes back on when quiet leaves the scope.
        const FlexGrid::RedrawOff quiet(grid);
        for (int c = 0; c < 4; ++c)
            grid->setColWidth(c, 4500);
        grid->setTextMatrix(1, 0, QStringLiteral("widened"));
    }
    // Read right after the block, with no events processed: each of the four columns adds the
    // growth of its pixel width to the range.
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), before + 4 * (Twips::toPx(4500) - Twips::toPx(3000)));
    // Several rounds give any later repaint a chance to arrive before the paints are counted.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    // One paint for all the widening and the text, and none after it.
    EXPECT_EQ(paints.count, 1);
    grid->viewport()->removeEventFilter(&paints);
}

} // namespace
