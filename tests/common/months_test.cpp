/*
 * Checks Months, which holds a month as a yyyymm number or its six-digit text. Only six ASCII
 * digits with a month from 01 to 12 count, steps carry across the year's end, and a range includes
 * both of its ends.
 */
#include <gtest/gtest.h>

#include "common/Months.h"
#include "support/QtPrint.h"

TEST(Months, OnlySixDigitsWithAMonthOfTheYearAreMonths)
{
    for (const char* good : {"200512", "202401", "202412", "000101"})
        EXPECT_TRUE(Months::isValid(QString::fromUtf8(good))) << good;
    for (const char* bad : {"", "200500", "200513", "200599", "20051", "2005012", "2005-1", "2005.1", " 20051", "20051 ",
                            "２００５１２", "abcdef"})
        EXPECT_FALSE(Months::isValid(QString::fromUtf8(bad))) << bad;
    EXPECT_EQ(Months::number("202403"), 202403);
    // number and of give 0 for an invalid month or date, and text pads to six digits.
    EXPECT_EQ(Months::number("202400"), 0);
    EXPECT_EQ(Months::text(202403), "202403");
    EXPECT_EQ(Months::text(101), "000101");
}

TEST(Months, StepsWrapAtTheYearsEnd)
{
    const struct { int month, next; } cases[] = {{202401, 202402}, {202411, 202412}, {202412, 202501}, {199912, 200001}};
    for (const auto& c : cases) {
        EXPECT_EQ(Months::next(c.month), c.next) << c.month;
        EXPECT_EQ(Months::previous(c.next), c.month) << c.next;
    }
    EXPECT_EQ(Months::range(202411, 202502), QList<int>({202411, 202412, 202501, 202502}));
    EXPECT_EQ(Months::range(202405, 202405), QList<int>({202405}));
    // A start after the end gives an empty list, not a backward count.
    EXPECT_TRUE(Months::range(202406, 202405).isEmpty());
    EXPECT_EQ(Months::of(QDate(2024, 3, 10)), 202403);
    EXPECT_EQ(Months::of(QDate()), 0);
    EXPECT_EQ(Months::textOf(QDate(2024, 12, 31)), "202412");
    EXPECT_EQ(Months::firstDay(202412), QDate(2024, 12, 1));
}
