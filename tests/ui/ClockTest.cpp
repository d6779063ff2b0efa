// The hand-driven clock and its timers.
#include "ui/Clock.h"

#include <gtest/gtest.h>

namespace {

// Checks timers against a clock that moves only when a test advances it, so no test waits in real
// time. A ManualClock makes itself the one ui::clock() returns, so it is built before the timers
// that are to run on it.
TEST(ManualClock, TimersFireInTimeOrderWhileTheClockAdvances)
{
    ui::ManualClock clock;
    EXPECT_EQ(&ui::clock(), &clock);
    std::vector<std::pair<char, std::int64_t>> fired;
    ui::Timer a, b;
    a.start(30, [&]() { fired.push_back({'a', clock.nowMs()}); });
    b.start(50, [&]() { fired.push_back({'b', clock.nowMs()}); });
    clock.advance(29);
    EXPECT_TRUE(fired.empty());
    // 29 + 71 brings the clock to 100. Timer a falls due at 30, 60 and 90, b at 50 and 100, and
    // each callback sees its own due time rather than 100.
    clock.advance(71);
    const std::vector<std::pair<char, std::int64_t>> expected = {{'a', 30}, {'b', 50}, {'a', 60}, {'a', 90}, {'b', 100}};
    EXPECT_EQ(fired, expected);
    EXPECT_EQ(clock.nowMs(), 100);
}

TEST(ManualClock, ATimerMayStopOrRestartItselfInItsTick)
{
    ui::ManualClock clock;
    int ticks = 0;
    ui::Timer t;
    t.start(500, [&]() {
        ++ticks;
        // Restarting inside the tick replaces both the period and the callback: one tick at 500,
        // then 600, 700 and 800 make 4.
        t.start(100, [&]() { ++ticks; });
    });
    clock.advance(500);
    EXPECT_EQ(ticks, 1);
    clock.advance(300);
    EXPECT_EQ(ticks, 4);
    t.stop();
    clock.advance(1000);
    EXPECT_EQ(ticks, 4);
    EXPECT_EQ(clock.activeTimers(), 0u);
}

TEST(ManualClock, ADestroyedTimerStops)
{
    ui::ManualClock clock;
    int ticks = 0;
    {
        ui::Timer t;
        t.start(10, [&]() { ++ticks; });
    }
    clock.advance(100);
    EXPECT_EQ(ticks, 0);
}

} // namespace
