#include "data/Clock.h"

#include <gtest/gtest.h>

using namespace tolvar;

TEST(Clock, DueTimeFiresOnlyWhenStrictlyEarlierAcrossTheWrap) {
    struct Case {
        Tick now;
        Tick due;
        bool fires;
    };
    const Case cases[] = {
        {100, 100, false},
        {101, 100, true},
        {99, 100, false},
        {0, 0xFFFFFFF0u, true},           // the counter wrapped after the due time was set
        {0xFFFFFFF0u, 10, false},         // due time set past the wrap, not reached yet
        {0x80000001u, 0x7FFFFFFFu, true}, // across the sign change
        {0x7FFFFFFFu, 0x80000001u, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TickReached(c.now, c.due), c.fires) << c.now << " vs " << c.due;
}

TEST(Clock, ManualClockSleepAdvancesTime) {
    ManualClock clock(0xFFFFFFFEu);
    clock.Sleep(5);
    EXPECT_EQ(clock.Now(), 3u);
    EXPECT_EQ(TicksBetween(0xFFFFFFFEu, clock.Now()), 5);
}
