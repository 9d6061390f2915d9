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
        return ColumnTwips(QFontMetrics(form.font()).horizontalAdvance(text));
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

// A list or a report widens its columns to the widest text of the rows it
// has put in: the same widths as widening cell by cell, whatever texts make
// a character-by-character estimate wrong (kerning, pairs of UTF-16 units,
// combining marks), rows outside the range unread, and never narrower.
TEST_F(AutoFitTest, ColumnsAreWidenedToTheirWidestTextAsCellByCell)
{
    const QFontMetrics fm(form.font());
    const QStringList texts{QStringLiteral("AVAVAVAVAV"), QStringLiteral("WWWW"), QStringLiteral("Te Ty To Yo"),
                            QStringLiteral("2024-01-01"), QStringLiteral("2024-11-28"), QStringLiteral("\U0001F697\U0001F697\U0001F697"),
                            QStringLiteral("e\u0301e\u0301e\u0301e\u0301e\u0301"), QStringLiteral("一号地下车库"), QString(),
                            QStringLiteral("1234.50"), QStringLiteral("ffi ffl fi")};
    FlexGrid cellByCell, together;
    for (FlexGrid* g : {&cellByCell, &together}) {
        g->setFont(form.font());
        g->setCols(int(texts.size()));
        g->setRows(int(texts.size()) + 2);
        for (int c = 0; c < g->Cols(); ++c) {
            g->setColWidth(c, c == 3 ? 20000 : 0);
            // Each column holds every text, starting at its own one.
            for (int r = 1; r <= texts.size(); ++r)
                g->setTextMatrix(r, c, texts[(r + c) % texts.size()]);
            g->setTextMatrix(int(texts.size()) + 1, c, QStringLiteral("一个比其他所有文字都长得多的文字"));
        }
    }
    QList<int> columns;
    for (int c = 0; c < together.Cols(); ++c) {
        columns << c;
        for (int r = 1; r <= texts.size(); ++r)
            WidenColumnToText(&cellByCell, c, cellByCell.TextMatrix(r, c), fm);
    }
    WidenColumnsToText(&together, fm, columns, 1, int(texts.size()));
    for (int c = 0; c < together.Cols(); ++c)
        EXPECT_EQ(together.ColWidth(c), cellByCell.ColWidth(c)) << "column " << c;
    EXPECT_EQ(together.ColWidth(3), 20000) << "a wider column is not narrowed";
    EXPECT_LT(together.ColWidth(0), fitted(QStringLiteral("一个比其他所有文字都长得多的文字"))) << "the last row is not read";

    // With no rows chosen nothing changes; the margin is the caller's.
    WidenColumnsToText(&together, fm, columns, 5, 4);
    EXPECT_EQ(together.ColWidth(0), cellByCell.ColWidth(0));
    together.setColWidth(1, 0);
    together.setTextMatrix(1, 1, QString());
    WidenColumnsToText(&together, fm, {1}, 1, 1, 120);
    EXPECT_EQ(together.ColWidth(1), 120) << "an empty text takes the margin alone";
}
