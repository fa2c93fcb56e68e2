// The manual clock the server tests run on: calls come in the order of their
// times, each sees its own time, and a cancelled call never comes, even
// when it is cancelled by a call of the same advance.

#include "rules/Clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using tolvar::server::ClockTimer;
using tolvar::server::ManualClock;

TEST(ManualClock, CallsComeInTheOrderOfTheirTimesEachAtItsOwnTime) {
    ManualClock clock;
    std::vector<std::pair<char, qint64>> calls;
    const auto note = [&](char who) { return [&, who] { calls.push_back({who, clock.now()}); }; };
    auto tick = clock.every(100, note('t'));
    auto late = clock.after(250, note('l'));
    auto early = clock.after(50, note('e'));
    auto same = clock.after(100, note('s')); // due with the first tick, asked for after it
    clock.advance(99);
    EXPECT_EQ(clock.now(), 99);
    EXPECT_EQ(calls, (std::vector<std::pair<char, qint64>>{{'e', 50}}));
    clock.advance(201);
    EXPECT_EQ(clock.now(), 300);
    EXPECT_EQ(calls, (std::vector<std::pair<char, qint64>>{
                         {'e', 50}, {'t', 100}, {'s', 100}, {'t', 200}, {'l', 250}, {'t', 300}}));
    clock.advance(0);
    EXPECT_EQ(calls.size(), 6u);
}

TEST(ManualClock, ACancelledCallNeverComes) {
    ManualClock clock;
    int ticks = 0;
    int onces = 0;
    std::unique_ptr<ClockTimer> tick = clock.every(10, [&] { ++ticks; });
    std::unique_ptr<ClockTimer> once = clock.after(15, [&] { ++onces; });
    // A call that cancels itself and the others, as a closing connection
    // drops its deadline from within it.
    std::unique_ptr<ClockTimer> stopper;
    stopper = clock.after(25, [&] {
        tick.reset();
        stopper.reset();
    });
    clock.advance(1000);
    EXPECT_EQ(ticks, 2); // at 10 and 20
    EXPECT_EQ(onces, 1);
    once.reset(); // after it came: nothing to cancel
    std::unique_ptr<ClockTimer> dropped = clock.after(5, [&] { ++onces; });
    dropped.reset();
    clock.advance(10);
    EXPECT_EQ(onces, 1);
}

TEST(ManualClock, ACallMayAskForAnotherWithinTheSameAdvance) {
    ManualClock clock;
    std::vector<qint64> at;
    std::unique_ptr<ClockTimer> second;
    auto first = clock.after(10, [&] {
        at.push_back(clock.now());
        second = clock.after(5, [&] { at.push_back(clock.now()); });
    });
    clock.advance(20);
    EXPECT_EQ(at, (std::vector<qint64>{10, 15}));
}

} // namespace
