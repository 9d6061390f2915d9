#include <gtest/gtest.h>

#include "facilities/SpaceMap.h"
#include "platform/Errors.h"
#include "support/QtPrint.h"

using namespace SpaceMap;

namespace {

TEST(SpaceMapGeometry, ColumnsFromWidthRowsFromCapacity)
{
    struct Case {
        int capacity;
        double width;
        int columns, rows;
    };
    const Case cases[] = {
        {10, 2000, 3, 4},    // 10 cells in rows of 3: the last row holds one
        {12, 2000, 3, 4},    // an exact multiple adds no row
        {1, 600, 1, 1},      // one column exactly
        {5, 1199.4, 1, 5},   // width rounded first: 1199 \ 600 = 1
        {5, 1199.6, 2, 3},   // 1200 \ 600 = 2
        {40, 9000, 15, 3},
        {0, 2000, 1, 1},     // no capacity: one cell
        {0, 100, 1, 1},      // even in a map too narrow for a column
    };
    for (const Case& c : cases) {
        const Geometry g = layout(c.capacity, c.width);
        EXPECT_EQ(g.columns, c.columns) << c.capacity << " " << c.width;
        EXPECT_EQ(g.rows, c.rows) << c.capacity << " " << c.width;
    }
}

// A name wider than a cell widens every cell to it (with the margin), never
// past the map; the wider cells leave fewer columns.
TEST(SpaceMapGeometry, CellsWidenToTheWidestNameWithinTheMap)
{
    struct Case {
        double widest, mapWidth;
        int cell;
    };
    const Case cases[] = {
        {0, 9000, 600},      // numbers: the square cell
        {510, 9000, 600},    // a name that fits with its margin
        {510.5, 9000, 601},  // a part of a twip more needs a twip more
        {1000, 9000, 1090},  // widened to the name and its margin
        {5000, 2000, 2000},  // never wider than the map: one column
        {5000, 500, 600},    // a map narrower than a cell: layout refuses it
    };
    for (const Case& c : cases)
        EXPECT_EQ(cellWidthFor(c.widest, c.mapWidth), c.cell) << c.widest << " " << c.mapWidth;
    // A screen that sets its own least width: names widen past it, a cell
    // set wider than the name (or the map) keeps its width.
    const struct { double widest, mapWidth; int least, cell; } own[] = {
        {1000, 9000, 400, 1090}, {300, 9000, 400, 400}, {1000, 9000, 1200, 1200},
        {5000, 3000, 1200, 3000}, {5000, 1000, 1200, 1200},
    };
    for (const auto& c : own)
        EXPECT_EQ(cellWidthFor(c.widest, c.mapWidth, c.least), c.cell) << c.widest << " " << c.mapWidth << " " << c.least;

    const Geometry g = layout(10, 2000, 900); // 2 columns of 900
    EXPECT_EQ(g, (Geometry{.columns = 2, .rows = 5, .capacity = 10, .cellWidth = 900}));
    EXPECT_EQ(layout(10, 2000).cellWidth, 600);
}

TEST(SpaceMapGeometry, NoColumnOrTooManyCellsIsAnError)
{
    try {
        layout(10, 599);
        FAIL();
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), 11);
    }
    try {
        layout(32767, 1200); // 2 columns: 16384 rows, 32768 cells
        FAIL();
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), 6);
    }
    EXPECT_EQ(layout(32767, 600).rows, 32767);
}

TEST(SpaceMapGeometry, CellNumbersAreThreeDigitsUpToTheCapacity)
{
    EXPECT_EQ(cellText(1, 10), "001");
    EXPECT_EQ(cellText(10, 10), "010");
    EXPECT_EQ(cellText(11, 12), "011");
    EXPECT_EQ(cellText(99, 1000), "099");
    EXPECT_EQ(cellText(1000, 1000), "1000");
    EXPECT_EQ(cellText(11, 10), "");  // after the capacity: empty cell
    EXPECT_EQ(cellText(1, 0), "");
}

TEST(SpaceMapGeometry, SpaceNumberIsTheLeadingNumberRounded)
{
    struct Case {
        const char* text;
        int n;
    };
    const Case cases[] = {{"5", 5}, {"005", 5}, {" 7", 7}, {"12A", 12}, {"A12", 0}, {"", 0},
                          {"-3", -3}, {"2.5", 2}, {"3.5", 4}, {"4.6", 5}, {"1e12", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(spaceNumber(QString::fromUtf8(c.text)), c.n) << c.text;
}

SpaceRow row(qint64 id, const char* number, const char* name = "", QVariant colour = QVariant(QMetaType(QMetaType::LongLong)))
{
    return {id, QString::fromUtf8(number), QString::fromUtf8(name), colour};
}

TEST(SpaceMapPlacement, SpacesGoToTheCellOfTheirNumberInTheirCategoryColour)
{
    const Geometry g = layout(10, 2000); // 3 columns, 4 rows
    const Plan p = place({row(1, "007", "七号", 0x00C0FFC0), row(2, "012"), row(3, "3", "", 0x00FFC0C0)}, g, false);
    // In ascending order of number; 12 lies after the capacity, in the last row's empty cells.
    ASSERT_EQ(p.placed.size(), 3);
    EXPECT_EQ(p.placed[0], (Placed{2, 0, 2, "3", 0x00FFC0C0}));
    EXPECT_EQ(p.placed[1], (Placed{6, 2, 0, "007", 0x00C0FFC0}));
    EXPECT_EQ(p.placed[2], (Placed{11, 3, 2, "012", White})); // no category: white
    EXPECT_EQ(p.lastIndex, 11);
    ASSERT_EQ(p.entries.size(), 12);
    EXPECT_EQ(p.entries[2], (Entry{3, "3", ""}));
    EXPECT_EQ(p.entries[6], (Entry{1, "007", "七号"}));
    EXPECT_EQ(p.entries[11], (Entry{2, "012", ""}));
    for (int k : {0, 1, 3, 4, 5, 7, 8, 9, 10})
        EXPECT_EQ(p.entries[k], Entry{}) << k;
    EXPECT_TRUE(p.skipped.isEmpty());
}

TEST(SpaceMapPlacement, NameModeShowsNamesAndEqualNumbersLetTheLaterRowWin)
{
    const Plan p = place({row(1, "5", "甲", 1), row(2, "005", "乙", 2), row(3, "6")}, layout(10, 2000), true);
    ASSERT_EQ(p.placed.size(), 3);
    EXPECT_EQ(p.placed[0].text, "甲");
    EXPECT_EQ(p.placed[1].text, "乙");
    EXPECT_EQ(p.placed[1].index, 4);
    EXPECT_EQ(p.placed[2].text, ""); // a space without a name shows an empty cell
    EXPECT_EQ(p.entries[4], (Entry{2, "005", "乙"}));
    EXPECT_EQ(p.lastIndex, 5);
}

TEST(SpaceMapPlacement, RowsWithoutACellAreSkippedAndNamedTheRestIsDrawn)
{
    const Plan p = place({row(1, "0"), row(2, "-4"), row(3, "abc"), row(4, "002"), row(5, "13"), row(6, "012")}, layout(10, 2000),
                         false);
    EXPECT_EQ(p.skipped, (QStringList{"0", "-4", "abc", "13"}));
    ASSERT_EQ(p.placed.size(), 2);
    EXPECT_EQ(p.placed[0].index, 1);
    EXPECT_EQ(p.placed[1].index, 11);
    EXPECT_EQ(skippedMessage(p.skipped), "以下车位编号在车库车位平面图中没有对应的位置，未能显示：0、-4、abc、13");
}

TEST(SpaceMapPlacement, AGarageWithoutSpacesOrCapacity)
{
    Plan p = place({}, layout(10, 2000), false);
    EXPECT_EQ(p.entries.size(), 1);
    EXPECT_EQ(p.lastIndex, 0);
    // Capacity 0 keeps one cell: only space 1 has a place.
    p = place({row(1, "1"), row(2, "2")}, layout(0, 2000), false);
    ASSERT_EQ(p.placed.size(), 1);
    EXPECT_EQ(p.skipped, QStringList{"2"});
}

TEST(SpaceMapInformation, TextOfACellWithAndWithoutASpace)
{
    const Plan p = place({row(7, "003", "三号"), row(8, "012")}, layout(12, 1800), false);
    struct Case {
        int cell;
        const char* text;
        const char* search;
        const char* info;
    };
    const Case cases[] = {
        {2, "003", "003", "编号:003\r\n名称:三号"},
        {2, "三号", "003", "编号:003\r\n名称:三号"}, // name mode: found by the stored number
        {4, "005", "005", "编号:\r\n名称:"},        // no space, below the highest number
        {11, "012", "012", "编号:012\r\n名称:"},
        {12, "013", "013", "编号:013\r\n名称:"},    // after the highest number
    };
    for (const Case& c : cases) {
        const Lookup l = lookup(p.entries, p.lastIndex, c.cell, QString::fromUtf8(c.text));
        EXPECT_EQ(l.searchNumber, QString::fromUtf8(c.search)) << c.cell;
        EXPECT_EQ(l.info, QString::fromUtf8(c.info)) << c.cell;
    }

    const QVariant null(QMetaType(QMetaType::QString));
    EXPECT_EQ(infoText("编号:003\r\n名称:三号", {"小型轿车", "业主产权", "张伟", 1}),
              "编号:003\r\n名称:三号\r\n车型:小型轿车\r\n产权类别:业主产权\r\n产权人:张伟\r\n自用车位:是");
    EXPECT_EQ(infoText("编号:003\r\n名称:", {null, null, null, QVariant(QMetaType(QMetaType::Int))}),
              "编号:003\r\n名称:\r\n车型:\r\n产权类别:\r\n产权人:\r\n自用车位:否");
    EXPECT_EQ(infoText("x", {"a", "b", "c", 0}), "x\r\n车型:a\r\n产权类别:b\r\n产权人:c\r\n自用车位:否");
}

TEST(SpaceMapInformation, PanelOpensBelowAndRightOfTheCellUnlessTheMapEnds)
{
    const Rect map{3645, 855, 9000, 6000};
    struct Case {
        Rect cell;
        Point at;
    };
    const Case cases[] = {
        {{0, 0, 600, 600}, {3645, 855 + 600}},                          // below, left edges aligned
        {{6600, 0, 600, 600}, {3645 + 6600 + 600 - 2955, 855 + 600}},   // near the right edge: right edges aligned
        {{0, 3765, 600, 600}, {3645, 855 + 3765 + 600}},                // 6000 >= 2235 + 3765: still below
        {{0, 3780, 600, 600}, {3645, 855 + 3780 - 2235}},               // above
        {{6045, 0, 600, 600}, {3645 + 6045, 855 + 600}},                // 9000 >= 2955 + 6045
    };
    for (const Case& c : cases)
        EXPECT_EQ(panelPosition(map, c.cell, 2955, 2235), c.at) << c.cell.left << "," << c.cell.top;
}

TEST(SpaceMapCategories, OptionColoursAndLegend)
{
    EXPECT_EQ(OptionColours[0], 0x00C0C0FFu);
    EXPECT_EQ(OptionColours[6], 0x00FFC0FFu);
    EXPECT_EQ(optionOf(0x00C0FFC0), 3);
    EXPECT_EQ(optionOf(0x00FFFFFF), -1);
    EXPECT_EQ(legendLeft(0), 7755);
    EXPECT_EQ(legendLeft(1), 9165);
    EXPECT_EQ(legendLeft(2), 10575);
    EXPECT_EQ(shownText(1), "是");
    EXPECT_EQ(shownText(0), "否");
    EXPECT_EQ(shownText(QVariant(QMetaType(QMetaType::Int))), "否");
}

} // namespace
