#include "GameTestSupport.h"

#include "game/Keyboard.h"

#include <gtest/gtest.h>

#include <Qt>

using namespace tolvar;
using namespace tolvar::testing;

namespace {

struct Held {
    bool up, right, down, left;
    bool operator==(const Held&) const = default;
};

Held Flags(const InputState& s) {
    return {s.HeldUp, s.HeldRight, s.HeldDown, s.HeldLeft};
}

struct PriorityCase {
    const char* name;
    QList<int> keys;
    Held expected;
};

void PrintTo(const PriorityCase& c, std::ostream* os) {
    *os << c.name;
}

class HeldKeyPriority : public ::testing::TestWithParam<PriorityCase> {};

TEST_P(HeldKeyPriority, OneDirectionWins) {
    World w;
    KeyStateTable keys;
    Keyboard keyboard(w.state, w.view, w.input, keys, w.senders, w.clock);
    for (int key : GetParam().keys)
        keys.KeyPressed(key);
    keyboard.PollGameKeys();
    const Held h = Flags(w.input);
    const Held e = GetParam().expected;
    EXPECT_EQ(h.up, e.up);
    EXPECT_EQ(h.right, e.right);
    EXPECT_EQ(h.down, e.down);
    EXPECT_EQ(h.left, e.left);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeldKeyPriority,
    ::testing::Values(
        PriorityCase{"none", {}, {false, false, false, false}},
        PriorityCase{"up", {Qt::Key_Up}, {true, false, false, false}},
        PriorityCase{"left", {Qt::Key_Left}, {false, false, false, true}},
        PriorityCase{"up_over_right", {Qt::Key_Right, Qt::Key_Up}, {true, false, false, false}},
        PriorityCase{"right_over_down", {Qt::Key_Down, Qt::Key_Right}, {false, true, false, false}},
        PriorityCase{"down_over_left", {Qt::Key_Left, Qt::Key_Down}, {false, false, true, false}},
        PriorityCase{"up_over_all",
                     {Qt::Key_Left, Qt::Key_Down, Qt::Key_Right, Qt::Key_Up},
                     {true, false, false, false}},
        PriorityCase{"keys_not_polled", {Qt::Key_A, Qt::Key_F2}, {false, false, false, false}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Keyboard, ReleasingTheWinnerLetsTheNextOneThrough) {
    World w;
    KeyStateTable keys;
    Keyboard keyboard(w.state, w.view, w.input, keys, w.senders, w.clock);
    keys.KeyPressed(Qt::Key_Up);
    keys.KeyPressed(Qt::Key_Right);
    keyboard.PollGameKeys();
    EXPECT_TRUE(w.input.HeldUp);
    EXPECT_FALSE(w.input.HeldRight);
    keys.KeyReleased(Qt::Key_Up);
    keyboard.PollGameKeys();
    EXPECT_FALSE(w.input.HeldUp);
    EXPECT_TRUE(w.input.HeldRight);
}

TEST(Keyboard, RunAndAttackFollowShiftAndCtrl) {
    World w;
    KeyStateTable keys;
    Keyboard keyboard(w.state, w.view, w.input, keys, w.senders, w.clock);
    keys.KeyPressed(Qt::Key_Shift);
    keys.KeyPressed(Qt::Key_Control);
    keyboard.PollGameKeys();
    EXPECT_TRUE(w.input.RunHeld);
    EXPECT_TRUE(w.input.AttackHeld);
    keys.KeyReleased(Qt::Key_Shift);
    keyboard.PollGameKeys();
    EXPECT_FALSE(w.input.RunHeld);
    EXPECT_TRUE(w.input.AttackHeld);
}

TEST(Keyboard, AutoRepeatIsIgnored) {
    KeyStateTable keys;
    keys.KeyPressed(Qt::Key_Left);
    keys.KeyReleased(Qt::Key_Left, true); // the release half of an auto-repeat
    EXPECT_TRUE(keys.IsDownInWindow(GameKey::Left));
    keys.KeyReleased(Qt::Key_Left);
    keys.KeyPressed(Qt::Key_Left, true);
    EXPECT_FALSE(keys.IsDownInWindow(GameKey::Left));
}

TEST(Keyboard, LosingTheFocusReleasesEverything) {
    World w;
    KeyStateTable keys;
    Keyboard keyboard(w.state, w.view, w.input, keys, w.senders, w.clock);
    keys.KeyPressed(Qt::Key_Down);
    keys.KeyPressed(Qt::Key_Shift);
    keyboard.PollGameKeys();
    ASSERT_TRUE(w.input.HeldDown);
    keys.FocusLost();
    keyboard.PollGameKeys();
    EXPECT_FALSE(w.input.HeldDown);
    EXPECT_FALSE(w.input.RunHeld);
}

TEST(Keyboard, MinimisedClearsReleasedKeysButSetsNone) {
    World w;
    KeyStateTable keys;
    Keyboard keyboard(w.state, w.view, w.input, keys, w.senders, w.clock);
    keys.KeyPressed(Qt::Key_Right);
    keys.KeyPressed(Qt::Key_Control);
    keyboard.PollGameKeys();
    ASSERT_TRUE(w.input.HeldRight);
    ASSERT_TRUE(w.input.AttackHeld);

    w.view.WindowMinimised = true;
    keyboard.PollGameKeys(); // still held: flags stay
    EXPECT_TRUE(w.input.HeldRight);
    EXPECT_TRUE(w.input.AttackHeld);

    keys.KeyReleased(Qt::Key_Right);
    keys.KeyPressed(Qt::Key_Up);
    keys.KeyPressed(Qt::Key_Shift);
    keys.KeyPressed(Qt::Key_Return);
    keyboard.PollGameKeys();
    EXPECT_FALSE(w.input.HeldRight);
    EXPECT_FALSE(w.input.HeldUp);
    EXPECT_FALSE(w.input.RunHeld);
    EXPECT_TRUE(w.input.AttackHeld);
    EXPECT_TRUE(w.sink.packets.isEmpty()); // no pick-up while minimised

    w.view.WindowMinimised = false;
    keyboard.PollGameKeys();
    EXPECT_TRUE(w.input.HeldUp);
    EXPECT_TRUE(w.input.RunHeld);
}

struct PickUpCase {
    const char* name;
    QString chatLine;
    // Milliseconds after the first poll at which Enter is polled again.
    QList<int> later;
    int expectedRequests;
};

void PrintTo(const PickUpCase& c, std::ostream* os) {
    *os << c.name;
}

class PickUp : public ::testing::TestWithParam<PickUpCase> {};

TEST_P(PickUp, EnterHeldIsPaced) {
    const PickUpCase& c = GetParam();
    World w;
    KeyStateTable keys;
    Keyboard keyboard(w.state, w.view, w.input, keys, w.senders, w.clock);
    w.input.ChatLineText = c.chatLine;
    keys.KeyPressed(Qt::Key_Return);
    const Tick start = w.clock.Now();
    keyboard.PollGameKeys();
    for (int ms : c.later) {
        w.clock.Set(start + static_cast<Tick>(ms));
        keyboard.PollGameKeys();
    }
    EXPECT_EQ(w.sink.packets.size(), c.expectedRequests);
    for (const QByteArray& p : w.sink.packets)
        EXPECT_EQ(p, QByteArray("28" E));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PickUp,
    ::testing::Values(PickUpCase{"first_poll_sends", "", {}, 1},
                      PickUpCase{"every_pass_for_250ms_sends_once", "", {25, 50, 100, 200, 250}, 1},
                      PickUpCase{"after_251ms_again", "", {25, 251}, 2},
                      PickUpCase{"paced_from_the_last_request", "", {251, 400, 502}, 3},
                      PickUpCase{"text_in_the_chat_line_stops_it", "hello", {251, 600}, 0},
                      PickUpCase{"blanks_only_count_as_empty", "   ", {}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PickUp, KeypadEnterCountsToo) {
    World w;
    KeyStateTable keys;
    Keyboard keyboard(w.state, w.view, w.input, keys, w.senders, w.clock);
    keys.KeyPressed(Qt::Key_Enter);
    keyboard.PollGameKeys();
    EXPECT_EQ(w.sink.packets, QList<QByteArray>{"28" E});
}

} // namespace
