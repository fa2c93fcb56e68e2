/*
 * Feeds key events straight into a KeyStateTable, polls a Keyboard over it, and checks the flags
 * left in the input state and the packets sent. No window or event loop takes part, and the clock
 * is moved by hand, so pacing can be checked to the millisecond. Most tests run over tables of
 * named rows, each with a fresh World, key table and keyboard. The order within a step matters:
 * key events go into the table first, then comes the poll, which uses up the presses it has seen.
 */
#include "GameTestSupport.h"

#include "game/Keyboard.h"

#include <gtest/gtest.h>

#include <Qt>

using namespace tolvar;
using namespace tolvar::testing;

namespace {

// The direction flags the poll leaves, and the run and attack keys.
struct Held {
    // Flags() fills these fields by position and the rows name them in designated initialisers,
    // which must follow the order of declaration. Reordering them would silently swap directions
    // in Flags().
    bool up = false, right = false, down = false, left = false;
    bool run = false, attack = false;
    bool operator==(const Held&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages: right and
// attack held print as {right, attack}, no key as {}.
void PrintTo(const Held& h, std::ostream* os) {
    const std::pair<bool, const char*> names[] = {{h.up, "up"},     {h.right, "right"},
                                                  {h.down, "down"}, {h.left, "left"},
                                                  {h.run, "run"},   {h.attack, "attack"}};
    // Stays empty until the first name is written, so no comma leads the list.
    const char* sep = "";
    *os << "{";
    for (const auto& [on, name] : names) {
        if (on) {
            *os << sep << name;
            sep = ", ";
        }
    }
    *os << "}";
}

// Copies the flags in the field order of Held, so that one comparison covers all six and a flag
// set by mistake fails as well as a missing one.
Held Flags(const World& w) {
    return {w.input.HeldUp,   w.input.HeldRight, w.input.HeldDown,
            w.input.HeldLeft, w.input.RunHeld,   w.input.AttackHeld};
}

struct PriorityCase {
    // Becomes part of the test name, so it must be unique in its table and consist of letters,
    // digits and underscores. The same holds for the other case tables.
    const char* name;
    QList<int> keys;
    Held expected;
};

// Prints the name of the row; without it GoogleTest would fall back to dumping the bytes of the
// struct.
void PrintTo(const PriorityCase& c, std::ostream* os) {
    *os << c.name;
}

class HeldKeyPriority : public ::testing::TestWithParam<PriorityCase> {};

// All keys of the row are down before the single poll, so the poll has to choose between them.
TEST_P(HeldKeyPriority, OneDirectionWins) {
    World w;
    KeyStateTable keys;
    Keyboard keyboard(w.state, w.view, w.input, keys, w.senders, w.clock);
    for (int key : GetParam().keys)
        keys.KeyPressed(key);
    keyboard.PollGameKeys();
    EXPECT_EQ(Flags(w), GetParam().expected);
}

// The pair rows link up into the whole order: up before right, right before down, down before
// left. The row with all four keys checks the top of it, and the last row shows that other keys in
// the table set no flag.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeldKeyPriority,
    ::testing::Values(
        PriorityCase{.name = "none", .keys = {}, .expected = {}},
        PriorityCase{.name = "up", .keys = {Qt::Key_Up}, .expected = {.up = true}},
        PriorityCase{.name = "left", .keys = {Qt::Key_Left}, .expected = {.left = true}},
        PriorityCase{
            .name = "up_over_right", .keys = {Qt::Key_Right, Qt::Key_Up}, .expected = {.up = true}},
        PriorityCase{.name = "right_over_down",
                     .keys = {Qt::Key_Down, Qt::Key_Right},
                     .expected = {.right = true}},
        PriorityCase{.name = "down_over_left",
                     .keys = {Qt::Key_Left, Qt::Key_Down},
                     .expected = {.down = true}},
        PriorityCase{.name = "up_over_all",
                     .keys = {Qt::Key_Left, Qt::Key_Down, Qt::Key_Right, Qt::Key_Up},
                     .expected = {.up = true}},
        PriorityCase{.name = "keys_not_polled", .keys = {Qt::Key_A, Qt::Key_F2}, .expected = {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Keys change between polls; after each poll the flags are as the row says.
struct KeyStep {
    // Within a step, releases are applied before presses, then taps, then the loss of focus,
    // whatever the order of these fields.
    QList<int> press = {};
    QList<int> release = {};
    // Pressed and released again before the poll.
    QList<int> tap = {};
    // Applied after the key events of the same step, so it also wipes a tap made in that step.
    bool focusLost = false;
    // Written to the view at every step, so a step that leaves it out restores the window.
    bool minimised = false;
    Held after = {};
    // Pick-up requests sent so far.
    int requests = 0;
};

struct SequenceCase {
    const char* name;
    QList<KeyStep> steps;
};

void PrintTo(const SequenceCase& c, std::ostream* os) {
    *os << c.name;
}

class KeySequence : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(KeySequence, EachPollSeesTheKeysDownNow) {
    World w;
    KeyStateTable keys;
    Keyboard keyboard(w.state, w.view, w.input, keys, w.senders, w.clock);
    int poll = 0;
    // Table, keyboard and sink live on across the steps: a key stays down until a later step
    // releases it or the focus is lost, and the packet count is a running total.
    for (const KeyStep& step : GetParam().steps) {
        for (int key : step.release)
            keys.KeyReleased(key);
        for (int key : step.press)
            keys.KeyPressed(key);
        // Both events fall between two polls, so at the poll the key is already up and only the
        // remembered press can count.
        for (int key : step.tap) {
            keys.KeyPressed(key);
            keys.KeyReleased(key);
        }
        if (step.focusLost)
            keys.FocusLost();
        w.view.WindowMinimised = step.minimised;
        keyboard.PollGameKeys();
        ++poll;
        EXPECT_EQ(Flags(w), step.after) << "after poll " << poll;
        EXPECT_EQ(w.sink.packets.size(), step.requests) << "after poll " << poll;
    }
}

// In the longest row the window is minimised with Right and Ctrl down. Releasing Right clears its
// flag, Ctrl keeps attack set, and the new Up, Shift and Enter do nothing yet. Once restored,
// those three are still down, so up and run are set and one pick-up goes out. A key only tapped
// while minimised is up again by then, and the poll made meanwhile has used up its press, so
// nothing follows.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeySequence,
    ::testing::Values(
        SequenceCase{.name = "releasing_the_winner_lets_the_next_one_through",
                     .steps = {{.press = {Qt::Key_Up, Qt::Key_Right}, .after = {.up = true}},
                               {.release = {Qt::Key_Up}, .after = {.right = true}}}},
        SequenceCase{.name = "run_and_attack_follow_shift_and_ctrl",
                     .steps = {{.press = {Qt::Key_Shift, Qt::Key_Control},
                                .after = {.run = true, .attack = true}},
                               {.release = {Qt::Key_Shift}, .after = {.attack = true}}}},
        SequenceCase{.name = "losing_the_focus_releases_everything",
                     .steps = {{.press = {Qt::Key_Down, Qt::Key_Shift},
                                .after = {.down = true, .run = true}},
                               {.focusLost = true, .after = {}}}},
        // Minimised, released keys are cleared but nothing new is set, and
        // no pick-up goes out.
        SequenceCase{
            .name = "minimised_clears_released_keys_but_sets_none",
            .steps = {{.press = {Qt::Key_Right, Qt::Key_Control},
                       .after = {.right = true, .attack = true}},
                      {.minimised = true, .after = {.right = true, .attack = true}},
                      {.press = {Qt::Key_Up, Qt::Key_Shift, Qt::Key_Return},
                       .release = {Qt::Key_Right},
                       .minimised = true,
                       .after = {.attack = true}},
                      {.after = {.up = true, .run = true, .attack = true}, .requests = 1}}},
        // A press seen by the key events counts once at the next poll, even
        // when its release came before it.
        SequenceCase{.name = "a_tap_between_two_polls_counts_once",
                     .steps = {{.tap = {Qt::Key_Left}, .after = {.left = true}}, {.after = {}}}},
        SequenceCase{
            .name = "a_tapped_ctrl_attacks_once",
            .steps = {{.tap = {Qt::Key_Control}, .after = {.attack = true}}, {.after = {}}}},
        SequenceCase{
            .name = "a_tapped_enter_picks_up_once",
            .steps = {{.tap = {Qt::Key_Return}, .requests = 1}, {.after = {}, .requests = 1}}},
        SequenceCase{.name = "two_taps_before_one_poll_count_once",
                     .steps = {{.tap = {Qt::Key_Down, Qt::Key_Down}, .after = {.down = true}},
                               {.after = {}}}},
        SequenceCase{
            .name = "a_tap_while_minimised_is_gone",
            .steps = {{.tap = {Qt::Key_Up}, .minimised = true, .after = {}}, {.after = {}}}},
        SequenceCase{.name = "a_tap_lost_with_the_focus_is_gone",
                     .steps = {{.tap = {Qt::Key_Up}, .focusLost = true, .after = {}}}}),
    [](const auto& info) { return std::string(info.param.name); });

// While the map editor is open, Ctrl is also the editor's shortcut key.
struct EditorCtrlStep {
    int ms; // since the first poll
    QList<int> press = {};
    QList<int> release = {};
    // The attack flag expected right after the poll of this step.
    bool attack = false;
};

struct EditorCtrlCase {
    const char* name;
    QList<EditorCtrlStep> steps;
};

void PrintTo(const EditorCtrlCase& c, std::ostream* os) {
    *os << c.name;
}

class EditorCtrl : public ::testing::TestWithParam<EditorCtrlCase> {};

TEST_P(EditorCtrl, ACtrlWithAnotherKeyIsNoAttack) {
    World w;
    // Switches on the special treatment of Ctrl; in the default mode Ctrl attacks at the first
    // poll.
    w.view.EditorMode = EDITOR_MAP;
    KeyStateTable keys;
    Keyboard keyboard(w.state, w.view, w.input, keys, w.senders, w.clock);
    // The manual clock does not start at zero, and Set() takes an absolute time, so the times of
    // the rows are added to this.
    const Tick start = w.clock.Now();
    for (const EditorCtrlStep& step : GetParam().steps) {
        w.clock.Set(start + static_cast<Tick>(step.ms));
        // Presses come before releases here, the reverse of the key sequences above. No row has
        // the same key in both lists of a step, so only the state at the poll matters.
        for (int key : step.press)
            keys.KeyPressed(key);
        for (int key : step.release)
            keys.KeyReleased(key);
        keyboard.PollGameKeys();
        EXPECT_EQ(w.input.AttackHeld, step.attack) << "at " << step.ms << " ms";
    }
}

constexpr int kCtrl = Qt::Key_Control;

// Ctrl held alone becomes an attack after 300 ms: not at 299, but at 300 and until it is released.
// Released alone earlier, it attacks for one poll. Another key pressed meanwhile rules the attack
// out for as long as this Ctrl stays down, even at 1500 ms. The wait restarts with each press: in
// the last row the first Ctrl is spoilt by Y, the second goes down at 100, and the attack comes at
// 400.
INSTANTIATE_TEST_SUITE_P(Cases, EditorCtrl,
                         ::testing::Values(
                             // Ctrl+Z at a human pace: Ctrl is seen alone for a few polls first.
                             EditorCtrlCase{.name = "undo",
                                            .steps = {{0, {kCtrl}},
                                                      {25},
                                                      {100},
                                                      {125, {Qt::Key_Z}},
                                                      {150, {}, {Qt::Key_Z}},
                                                      {400},
                                                      {1500},
                                                      {1525, {}, {kCtrl}}}},
                             EditorCtrlCase{.name = "redo_with_shift",
                                            .steps = {{0, {kCtrl}},
                                                      {100, {Qt::Key_Shift}},
                                                      {150, {Qt::Key_Z}},
                                                      {200, {}, {Qt::Key_Z, Qt::Key_Shift}},
                                                      {400},
                                                      {425, {}, {kCtrl}}}},
                             EditorCtrlCase{.name = "held_alone_attacks_after_the_wait",
                                            .steps = {{0, {kCtrl}},
                                                      {25},
                                                      {299},
                                                      {300, {}, {}, true},
                                                      {325, {}, {}, true},
                                                      {350, {}, {kCtrl}},
                                                      {375}}},
                             EditorCtrlCase{
                                 .name = "let_go_alone_before_the_wait_attacks_once",
                                 .steps = {{0, {kCtrl}}, {100}, {125, {}, {kCtrl}, true}, {150}}},
                             EditorCtrlCase{.name = "the_next_ctrl_is_judged_anew",
                                            .steps = {{0, {kCtrl}},
                                                      {50, {Qt::Key_Y}},
                                                      {75, {}, {Qt::Key_Y, kCtrl}},
                                                      {100, {kCtrl}},
                                                      {400, {}, {}, true}}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The same two keys as for an undo in the editor, but without the editor mode there is no waiting:
// the first poll attacks although Z is down too.
TEST(Keyboard, OutsideTheEditorCtrlZStillAttacks) {
    World w;
    KeyStateTable keys;
    Keyboard keyboard(w.state, w.view, w.input, keys, w.senders, w.clock);
    keys.KeyPressed(Qt::Key_Control);
    keys.KeyPressed(Qt::Key_Z);
    keyboard.PollGameKeys();
    EXPECT_TRUE(w.input.AttackHeld);
}

TEST(Keyboard, AConsumedPressCountsNoMoreUntilTheNextOne) {
    World w;
    KeyStateTable keys;
    Keyboard keyboard(w.state, w.view, w.input, keys, w.senders, w.clock);
    keys.KeyPressed(Qt::Key_Return);
    // Enter is still physically down after this, but the press is used up. Neither the pending
    // press nor the held key may lead to a pick-up.
    keys.ConsumePress(GameKey::Enter);
    keyboard.PollGameKeys();
    // Longer than the pause between pick-ups, so the second poll is silent because of the consumed
    // press and not because of pacing.
    w.clock.Advance(300);
    keyboard.PollGameKeys();
    EXPECT_TRUE(w.sink.packets.isEmpty());
    // Only a real release followed by a new press makes Enter count again.
    keys.KeyReleased(Qt::Key_Return);
    keys.KeyPressed(Qt::Key_Return);
    w.clock.Advance(300);
    keyboard.PollGameKeys();
    EXPECT_EQ(w.sink.packets, QList<QByteArray>{"28" E});
}

TEST(Keyboard, AutoRepeatIsIgnored) {
    KeyStateTable keys;
    keys.KeyPressed(Qt::Key_Left);
    // The second argument marks the event as an auto-repeat. A held key produces such release and
    // press pairs, and taking them at face value would make it flicker.
    keys.KeyReleased(Qt::Key_Left, true); // the release half of an auto-repeat
    EXPECT_TRUE(keys.IsDownInWindow(GameKey::Left));
    keys.KeyReleased(Qt::Key_Left);
    // Called by hand because no Keyboard polls in this test. Without it the unseen press would
    // still count after the release, and the last check would fail for the wrong reason.
    keys.PollDone(); // a poll saw the press
    // A repeat alone must not put a key down, for instance when the real press was never delivered
    // here.
    keys.KeyPressed(Qt::Key_Left, true);
    EXPECT_FALSE(keys.IsDownInWindow(GameKey::Left));
}

struct PickUpCase {
    const char* name;
    // The main Enter key unless a row says otherwise; Qt reports the keypad one under a code of
    // its own.
    int key = Qt::Key_Return;
    QString chatLine = {};
    // Milliseconds after the first poll at which Enter is polled again.
    QList<int> later = {};
    // The total over all polls, the first one included.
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
    // Set directly, since there is no chat widget here, and before the first poll, which could
    // already send.
    w.input.ChatLineText = c.chatLine;
    keys.KeyPressed(c.key);
    const Tick start = w.clock.Now();
    keyboard.PollGameKeys();
    // The key is never released, so each further request comes from holding it. The times count
    // from the first poll, not from the previous entry.
    for (int ms : c.later) {
        w.clock.Set(start + static_cast<Tick>(ms));
        keyboard.PollGameKeys();
    }
    EXPECT_EQ(w.sink.packets.size(), c.expectedRequests);
    // A matching count is not enough: each packet must be the bare pick-up request.
    for (const QByteArray& p : w.sink.packets)
        EXPECT_EQ(p, QByteArray("28" E));
}

// More than 250 ms must pass since the last request: a poll at 250 sends nothing, one at 251 does.
// A silent poll, such as the one at 25, does not restart the wait. For 251, 400 and 502 the
// requests go out at 0, 251 and 502, because 400 is only 149 ms after the second one while 502 is
// 251 ms after it. Text in the chat line blocks even the first request, but a line of blanks does
// not.
INSTANTIATE_TEST_SUITE_P(
    Cases, PickUp,
    ::testing::Values(
        PickUpCase{.name = "first_poll_sends", .expectedRequests = 1},
        PickUpCase{.name = "keypad_enter_counts_too", .key = Qt::Key_Enter, .expectedRequests = 1},
        PickUpCase{.name = "every_pass_for_250ms_sends_once",
                   .later = {25, 50, 100, 200, 250},
                   .expectedRequests = 1},
        PickUpCase{.name = "after_251ms_again", .later = {25, 251}, .expectedRequests = 2},
        PickUpCase{
            .name = "paced_from_the_last_request", .later = {251, 400, 502}, .expectedRequests = 3},
        PickUpCase{.name = "text_in_the_chat_line_stops_it",
                   .chatLine = "hello",
                   .later = {251, 600},
                   .expectedRequests = 0},
        PickUpCase{.name = "blanks_only_count_as_empty", .chatLine = "   ", .expectedRequests = 1}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
