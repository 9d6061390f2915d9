#include <QFont>
#include <QFontMetrics>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/FlexGrid.h"
#include "platform/ScreenRoutines.h"
#include "platform/Twips.h"

namespace {

// The form's font is far larger than the grid's, so a width measured in the
// wrong font shows.
class AutoFitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFont big = form.font();
        big.setPointSize(big.pointSize() * 3);
        form.setFont(big);
        grid = new FlexGrid;  // not a child: it keeps its own font
        grid->setFormatString(QStringLiteral("<序|<名称|>金额|^空"));
        grid->setRows(3);
        grid->setTextMatrix(1, 0, "1");
        grid->setTextMatrix(2, 0, "22");
        grid->setTextMatrix(1, 1, QStringLiteral("一个很长的名称"));
        grid->setTextMatrix(1, 2, "12.50");
        grid->setTextMatrix(0, 3, "");
    }
    void TearDown() override { delete grid; }

    int fitted(const QString& text) const
    {
        return int(Twips::fromPx(QFontMetrics(form.font()).horizontalAdvance(text))) + 90;
    }

    QWidget form;
    FlexGrid* grid = nullptr;
};

TEST_F(AutoFitTest, ColumnsTakeTheirWidestTextInTheFormsFont)
{
    grid->setFixedAlignment(2, FlexGrid::General);
    const int amountWidth = grid->ColWidth(2);
    AutoFitColumns(grid, &form);
    EXPECT_EQ(grid->ColWidth(0), std::max(fitted("22"), fitted(QStringLiteral("序"))));
    EXPECT_EQ(grid->ColWidth(1), fitted(QStringLiteral("一个很长的名称")));
    EXPECT_EQ(grid->ColWidth(2), amountWidth) << "fixed alignment 9 keeps its width";
    EXPECT_EQ(grid->ColWidth(3), 90) << "an empty column gets the margin alone";
}

TEST_F(AutoFitTest, NarrowsAsWellAsWidens)
{
    grid->setColWidth(1, 20000);
    AutoFitColumns(grid, &form);
    EXPECT_EQ(grid->ColWidth(1), fitted(QStringLiteral("一个很长的名称")));
}

TEST_F(AutoFitTest, GridWithoutRowsKeepsItsWidths)
{
    grid->setFixedRows(0);
    grid->setRows(0);
    grid->setColWidth(1, 1234);
    grid->setColWidth(3, 0);
    AutoFitColumns(grid, &form);
    EXPECT_EQ(grid->ColWidth(1), 1234);
    EXPECT_EQ(grid->ColWidth(3), 0);
}

} // namespace

// A list screen makes room for a text it has just put in: the column grows to
// the text plus 90 twips, in the font given, and never narrows.
TEST_F(AutoFitTest, AColumnIsWidenedToItsTextAndNeverNarrowed)
{
    const QFontMetrics fm(form.font());
    grid->setColWidth(1, 100);
    WidenColumnToText(grid, 1, QStringLiteral("一个很长的名称"), fm);
    EXPECT_EQ(grid->ColWidth(1), fitted(QStringLiteral("一个很长的名称")));
    WidenColumnToText(grid, 1, "1", fm);
    EXPECT_EQ(grid->ColWidth(1), fitted(QStringLiteral("一个很长的名称"))) << "a shorter text leaves it";
    grid->setColWidth(2, 20000);
    WidenColumnToText(grid, 2, "12.50", fm);
    EXPECT_EQ(grid->ColWidth(2), 20000);
}
