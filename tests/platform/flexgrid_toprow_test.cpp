// The grid's top row and row visibility.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "platform/FlexGrid.h"

namespace {

// Before each test, builds a shown 400 x 300 grid with 100 data rows under one title row; column 1
// holds each row's number.
class FlexGridTopRowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(500, 400);
        grid = new FlexGrid(&window);
        grid->setGeometry(10, 10, 400, 300);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        grid->setCols(3);
        grid->setRows(101);
        for (int r = 1; r <= 100; ++r)
            grid->setTextMatrix(r, 1, QString::number(r));
        QCoreApplication::processEvents();
    }
    QWidget window;
    FlexGrid* grid = nullptr;
};

// With row 50 on top, row 49 is hidden under the fixed title row; row 100 may not reach the top,
// but it is shown.
TEST_F(FlexGridTopRowTest, SettingTheTopRowScrollsItUnderTheFixedRows)
{
    EXPECT_EQ(grid->TopRow(), 1);
    EXPECT_TRUE(grid->RowIsVisible(1));
    EXPECT_FALSE(grid->RowIsVisible(60));
    grid->setTopRow(50);
    EXPECT_EQ(grid->TopRow(), 50);
    EXPECT_TRUE(grid->RowIsVisible(50));
    EXPECT_FALSE(grid->RowIsVisible(49)) << "hidden under the fixed row";
    EXPECT_TRUE(grid->RowIsVisible(0)) << "fixed rows are always shown";
    grid->setTopRow(100);
    EXPECT_GT(grid->TopRow(), 50) << "as far as the scroll range allows";
    EXPECT_TRUE(grid->RowIsVisible(100));
    grid->setTopRow(1);
    EXPECT_EQ(grid->TopRow(), 1);
}

// Rows -1 and 101 lie outside rows 0 to 100, and both setTopRow and RowIsVisible raise AppError
// for them.
TEST_F(FlexGridTopRowTest, ARowOutsideTheGridIsASubscriptError)
{
    for (int row : {-1, 101}) {
        EXPECT_THROW(grid->setTopRow(row), AppError);
        EXPECT_THROW(grid->RowIsVisible(row), AppError);
    }
}

} // namespace
