/*
 * Checks ProgressPace's due(): true on its first call, then false for ten thousand quick calls
 * inside a 60'000 interval, and true on every call when the interval is 0.
 */
#include <gtest/gtest.h>

#include "platform/ProgressPace.h"

TEST(ProgressPaceTest, ShowsTheFirstItemThenOncePerInterval)
{
    ProgressPace minute(60'000);
    EXPECT_TRUE(minute.due()) << "the first item is shown";
    int shown = 0;
    for (int i = 0; i < 10000; ++i)
        shown += minute.due() ? 1 : 0;
    EXPECT_EQ(shown, 0) << "items within the interval are not shown";

    ProgressPace always(0);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(always.due());
}
