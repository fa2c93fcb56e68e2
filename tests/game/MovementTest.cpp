/*
 * Calls Movement directly on a small World and checks the local player's record, the map flags and
 * the packets sent. A step runs in two stages: TryStartStep decides, moves the player to the new
 * tile at once and sets a 32-pixel offset back towards the old one, and AdvancePlayerStep then
 * shrinks that offset tick by tick until the mover stands. The tables cover edges, blocked tiles,
 * other movers and warps for the first stage, and speeds and odd values for the second. Further
 * tests cover attack and cast timing, including the wrap of the tick counter, and the tile search
 * under the pointer. Time moves only when a test sets the clock.
 */
#include "GameTestSupport.h"

#include "game/Movement.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tolvar;
using namespace tolvar::testing;

namespace {

// Where the local player stands and faces after the attempt, and how far
// its sprite still has to slide.
struct Pose {
    // The defaults are the pose before the attempt, standing on (5, 5) and facing down, so a row
    // names just what the step changes.
    int x = 5, y = 5, dir = DIR_DOWN;
    int offsetX = 0, offsetY = 0;
    int moveState = MOVE_NONE;
    bool operator==(const Pose&) const = default;
};

// The names are in the order of the direction numbers, 0 to 3, which also go out in the packets.
// Values outside the tables print as ? and are not used as an index.
void PrintTo(const Pose& p, std::ostream* os) {
    static const char* const dirs[] = {"up", "down", "left", "right"};
    static const char* const moves[] = {"standing", "walking", "running"};
    *os << "(" << p.x << ", " << p.y << ") facing " << (p.dir >= 0 && p.dir < 4 ? dirs[p.dir] : "?")
        << ", offset (" << p.offsetX << ", " << p.offsetY << "), "
        << (p.moveState >= 0 && p.moveState < 3 ? moves[p.moveState] : "?");
}

Pose PoseOf(const PlayerRecord& me) {
    return {me.X, me.Y, me.Dir, me.StepOffsetX, me.StepOffsetY, me.MoveState};
}

struct StepCase {
    const char* name;
    // Left null when the standard World will do.
    std::function<void(World&)> setup = nullptr;
    int held = -1; // no arrow key
    QList<QByteArray> packets = {};
    // A row that leaves this out expects the player not to have moved or turned.
    Pose after = {};
    bool mapPending = false;
    bool movementEnabled = true;
};

void PrintTo(const StepCase& c, std::ostream* os) {
    *os << c.name;
}

class StepStart : public ::testing::TestWithParam<StepCase> {};

TEST_P(StepStart, StartsOrRefusesTheStep) {
    const StepCase& c = GetParam();
    World w;
    // Set before setup runs, so that a row can turn the player another way.
    w.me().Dir = DIR_DOWN;
    // Calling an empty std::function throws, so rows without a setup are skipped here.
    if (c.setup)
        c.setup(w);
    w.Hold(c.held);
    Movement movement(w.state, w.view, w.input, w.senders, w.clock);

    movement.TryStartStep();

    // packets is empty by default, so rows that name none also check that nothing was sent.
    EXPECT_EQ(w.sink.packets, c.packets);
    EXPECT_EQ(PoseOf(w.me()), c.after);
    EXPECT_EQ(w.state.MapPending, c.mapPending);
    EXPECT_EQ(w.state.MovementEnabled, c.movementEnabled);
}

// Builds a setup function for a row. The lambda keeps copies of the arguments, so it stays valid
// after Tile returns, and other setups can call it on the spot, as in Tile(6, 5,
// TILE_TYPE_BLOCKED)(w).
auto Tile(int x, int y, int type) {
    return [=](World& w) { w.state.Map.Tile(x, y).Type = static_cast<std::uint8_t>(type); };
}

auto Place(int x, int y) {
    return [=](World& w) { w.PlaceLocal(x, y); };
}

// A step to the right raises X from 5 to 6 immediately and sets the offset to -32, so the sprite
// is still drawn on the old tile. The packet carries the direction and 1 for walking or 2 for
// running. At an edge with a neighbour the player turns but keeps its place, and a map request
// goes out while movement is switched off and the map marked as pending. Without a neighbour, or
// before a blocked tile, the player just turns.
INSTANTIATE_TEST_SUITE_P(
    Cases, StepStart,
    ::testing::Values(
        StepCase{.name = "walk_right",
                 .held = DIR_RIGHT,
                 .packets = {"14" S "3" S "1" E},
                 .after = {.x = 6, .dir = DIR_RIGHT, .offsetX = -32, .moveState = MOVE_WALK}},
        StepCase{.name = "walk_left",
                 .held = DIR_LEFT,
                 .packets = {"14" S "2" S "1" E},
                 .after = {.x = 4, .dir = DIR_LEFT, .offsetX = 32, .moveState = MOVE_WALK}},
        StepCase{.name = "walk_up",
                 .held = DIR_UP,
                 .packets = {"14" S "0" S "1" E},
                 .after = {.y = 4, .dir = DIR_UP, .offsetY = 32, .moveState = MOVE_WALK}},
        StepCase{.name = "walk_down",
                 .held = DIR_DOWN,
                 .packets = {"14" S "1" S "1" E},
                 .after = {.y = 6, .dir = DIR_DOWN, .offsetY = -32, .moveState = MOVE_WALK}},
        StepCase{.name = "run_up",
                 .setup = [](World& w) { w.input.RunHeld = true; },
                 .held = DIR_UP,
                 .packets = {"14" S "0" S "2" E},
                 .after = {.y = 4, .dir = DIR_UP, .offsetY = 32, .moveState = MOVE_RUN}},
        StepCase{.name = "nothing_held"},
        // Map edges.
        StepCase{.name = "top_edge_no_neighbour_turns_only",
                 .setup = Place(5, 0),
                 .held = DIR_UP,
                 .after = {.y = 0, .dir = DIR_UP}},
        StepCase{.name = "top_edge_with_neighbour_asks_for_map",
                 .setup =
                     [](World& w) {
                         w.PlaceLocal(5, 0);
                         // Any number other than 0 counts as a neighbour here. The request holds
                         // the direction, 0 for up, and not the map number 7.
                         w.state.Map.Up = 7;
                     },
                 .held = DIR_UP,
                 .packets = {"25" S "0" E},
                 .after = {.y = 0, .dir = DIR_UP},
                 .mapPending = true,
                 .movementEnabled = false},
        StepCase{
            .name = "bottom_edge_with_neighbour",
            .setup =
                [](World& w) {
                    // Rows run from 0 to 11, so 11 is the bottom edge.
                    w.PlaceLocal(5, 11);
                    w.state.Map.Down = 2;
                },
            .held = DIR_DOWN,
            .packets = {"25" S "1" E},
            .after = {.y = 11, .dir = DIR_DOWN},
            .mapPending = true,
            .movementEnabled = false},
        StepCase{
            .name = "left_edge_with_neighbour",
            .setup =
                [](World& w) {
                    w.PlaceLocal(0, 5);
                    w.state.Map.Left = 2;
                },
            .held = DIR_LEFT,
            .packets = {"25" S "2" E},
            .after = {.x = 0, .dir = DIR_LEFT},
            .mapPending = true,
            .movementEnabled = false},
        StepCase{
            .name = "right_edge_with_neighbour",
            .setup =
                [](World& w) {
                    // Columns run from 0 to 15, so 15 is the right edge.
                    w.PlaceLocal(15, 5);
                    w.state.Map.Right = 2;
                },
            .held = DIR_RIGHT,
            .packets = {"25" S "3" E},
            .after = {.x = 15, .dir = DIR_RIGHT},
            .mapPending = true,
            .movementEnabled = false},
        StepCase{
            .name = "right_edge_neighbour_of_other_side_only",
            .setup =
                [](World& w) {
                    w.PlaceLocal(15, 5);
                    // The neighbour lies to the left while the step goes right, so no map may be
                    // asked for.
                    w.state.Map.Left = 2;
                },
            .held = DIR_RIGHT,
            .after = {.x = 15, .dir = DIR_RIGHT}},
        StepCase{
            .name = "one_before_the_edge_still_steps",
            .setup =
                [](World& w) {
                    // Column 14 still has column 15 beside it, so this is an ordinary step even
                    // with a neighbour set.
                    w.PlaceLocal(14, 5);
                    w.state.Map.Right = 2;
                },
            .held = DIR_RIGHT,
            .packets = {"14" S "3" S "1" E},
            .after = {.x = 15, .dir = DIR_RIGHT, .offsetX = -32, .moveState = MOVE_WALK}},
        // Blocked tiles.
        StepCase{.name = "blocked_not_facing_turns_and_tells",
                 .setup = Tile(6, 5, TILE_TYPE_BLOCKED),
                 .held = DIR_RIGHT,
                 .packets = {"15" S "3" E},
                 .after = {.dir = DIR_RIGHT}},
        StepCase{
            .name = "blocked_already_facing_sends_nothing",
            .setup =
                [](World& w) {
                    Tile(6, 5, TILE_TYPE_BLOCKED)(w);
                    // The turn packet goes out when the direction changes. Facing right already,
                    // the player has nothing new to tell.
                    w.me().Dir = DIR_RIGHT;
                },
            .held = DIR_RIGHT,
            .after = {.dir = DIR_RIGHT}},
        StepCase{.name = "closed_key_door_blocks",
                 .setup = Tile(5, 4, TILE_TYPE_KEY),
                 .held = DIR_UP,
                 .packets = {"15" S "0" E},
                 .after = {.dir = DIR_UP}},
        StepCase{
            .name = "open_key_door_lets_through",
            .setup =
                [](World& w) {
                    Tile(5, 4, TILE_TYPE_KEY)(w);
                    // A key tile blocks as long as its door state is 0; 1 lets the player through.
                    w.state.DoorState(5, 4) = 1;
                },
            .held = DIR_UP,
            .packets = {"14" S "0" S "1" E},
            .after = {.y = 4, .dir = DIR_UP, .offsetY = 32, .moveState = MOVE_WALK}},
        StepCase{.name = "npc_avoid_tile_is_walkable",
                 .setup = Tile(6, 5, TILE_TYPE_NPCAVOID),
                 .held = DIR_RIGHT,
                 .packets = {"14" S "3" S "1" E},
                 .after = {.x = 6, .dir = DIR_RIGHT, .offsetX = -32, .moveState = MOVE_WALK}},
        // Other movers.
        StepCase{
            .name = "player_stepping_onto_the_target_blocks",
            .setup =
                [](World& w) {
                    // The other player's record is already on (6, 5), although its offset of 32
                    // still draws it on (7, 5). The recorded tile decides, so it blocks.
                    w.AddPlayer(2, 6, 5).StepOffsetX = 32;
                    w.state.Player[2].MoveState = MOVE_WALK;
                    w.state.Player[2].Dir = DIR_LEFT;
                },
            .held = DIR_RIGHT,
            .packets = {"15" S "3" E},
            .after = {.dir = DIR_RIGHT}},
        StepCase{
            .name = "player_stepping_off_the_target_does_not",
            .setup =
                [](World& w) {
                    // The reverse case: the sprite is still drawn over (6, 5), but the record says
                    // (7, 5), so the tile is free.
                    w.AddPlayer(2, 7, 5).StepOffsetX = -32;
                    w.state.Player[2].MoveState = MOVE_WALK;
                    w.state.Player[2].Dir = DIR_RIGHT;
                },
            .held = DIR_RIGHT,
            .packets = {"14" S "3" S "1" E},
            .after = {.x = 6, .dir = DIR_RIGHT, .offsetX = -32, .moveState = MOVE_WALK}},
        StepCase{
            .name = "npc_slot_without_number_does_not_block",
            .setup =
                [](World& w) {
                    // The slot stands on the target tile, but its Num is not set, so it counts as
                    // empty.
                    w.state.MapNpc[1].X = 6;
                    w.state.MapNpc[1].Y = 5;
                },
            .held = DIR_RIGHT,
            .packets = {"14" S "3" S "1" E},
            .after = {.x = 6, .dir = DIR_RIGHT, .offsetX = -32, .moveState = MOVE_WALK}},
        // Step state.
        StepCase{
            .name = "one_step_at_a_time",
            .setup =
                [](World& w) {
                    w.me().MoveState = MOVE_WALK;
                    // With a step still under way the attempt is refused as a whole: no packet, no
                    // turn to the right, and the offset stays at -8.
                    w.me().StepOffsetY = -8;
                },
            .held = DIR_RIGHT,
            .after = {.offsetY = -8, .moveState = MOVE_WALK}},
        StepCase{.name = "warp_tile_stops_movement",
                 .setup = Tile(6, 5, TILE_TYPE_WARP),
                 .held = DIR_RIGHT,
                 .packets = {"14" S "3" S "1" E},
                 .after = {.x = 6, .dir = DIR_RIGHT, .offsetX = -32, .moveState = MOVE_WALK},
                 .movementEnabled = false},
        StepCase{.name = "standing_on_a_warp_tile_stops_movement",
                 .setup = Tile(5, 5, TILE_TYPE_WARP),
                 .movementEnabled = false}),
    [](const auto& info) { return std::string(info.param.name); });

// An NPC in any of the five slots blocks, counted or not.
class NpcSlotBlocks : public ::testing::TestWithParam<int> {};

TEST_P(NpcSlotBlocks, WhateverTheCount) {
    World w;
    // A count of 0 with a filled slot shows that the check goes through the slots and does not
    // trust the count.
    w.state.MapNpcCount = 0;
    MapNpcRecord& npc = w.state.MapNpc[GetParam()];
    npc.Num = 3;
    npc.X = 6;
    npc.Y = 5;
    w.Hold(DIR_RIGHT);
    Movement movement(w.state, w.view, w.input, w.senders, w.clock);
    EXPECT_TRUE(movement.IsStepBlocked(DIR_RIGHT));
    // The tile on the other side is free, so the block comes from the NPC and not from a general
    // refusal.
    EXPECT_FALSE(movement.IsStepBlocked(DIR_LEFT));
    movement.TryStartStep();
    EXPECT_EQ(w.me().X, 5);
}

// Slots count from 1, and Range leaves out its end value, hence the + 1.
INSTANTIATE_TEST_SUITE_P(AllSlots, NpcSlotBlocks, ::testing::Range(1, MAX_MAP_NPCS + 1));

TEST(StepStart, TheMapEditorIsOfferedASaveBeforeLeavingTheMap) {
    World w;
    w.PlaceLocal(0, 3);
    w.state.Map.Left = 4;
    w.view.EditorMode = EDITOR_MAP;
    w.Hold(DIR_LEFT);
    Movement movement(w.state, w.view, w.input, w.senders, w.clock);
    int prompts = 0;
    // Called from within TryStartStep. The check inside the callback is what fixes the order:
    // first the offer to save, then the request that gives up the map.
    movement.MapEditorLeavePrompt = [&] {
        ++prompts;
        EXPECT_TRUE(w.sink.packets.isEmpty()); // asked before the request goes out
    };
    movement.TryStartStep();
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(w.sink.packets, QList<QByteArray>{"25" S "2" E});

    // Without the editor open nobody is asked.
    World plain;
    plain.PlaceLocal(0, 3);
    plain.state.Map.Left = 4;
    plain.Hold(DIR_LEFT);
    Movement other(plain.state, plain.view, plain.input, plain.senders, plain.clock);
    // Adds to the same counter, so a total still at 1 means that this callback was not run.
    other.MapEditorLeavePrompt = [&] { ++prompts; };
    other.TryStartStep();
    EXPECT_EQ(prompts, 1);
}

TEST(StepStart, ACastHoldsThePlayerForOneSecond) {
    World w;
    w.me().CastLock = 1;
    // The cast lock is timed from the attack stamp, so both have to be set for the hold to work.
    w.me().AttackTick = w.clock.Now();
    w.Hold(DIR_RIGHT);
    Movement movement(w.state, w.view, w.input, w.senders, w.clock);

    w.clock.Advance(500);
    movement.TryStartStep();
    w.clock.Advance(500); // exactly 1000 ms: not yet
    movement.TryStartStep();
    EXPECT_TRUE(w.sink.packets.isEmpty());
    EXPECT_EQ(w.me().CastLock, 1);

    // 1001 ms is the first moment past the hold. The same call clears the lock and starts the
    // step, so no extra attempt is needed.
    w.clock.Advance(1);
    movement.TryStartStep();
    EXPECT_EQ(w.me().CastLock, 0);
    EXPECT_EQ(w.sink.packets, QList<QByteArray>{"14" S "3" S "1" E});
}

// An attack needs three things: the key held, IsAttacking at 0, and more than 1000 ms since
// AttackTick. The test takes them away one at a time.
TEST(Attack, AtMostOncePerSecondAndNotDuringThePose) {
    World w;
    Movement movement(w.state, w.view, w.input, w.senders, w.clock);
    w.input.AttackHeld = true;

    movement.TryAttack();
    EXPECT_EQ(w.TakePackets(), QList<QByteArray>{"17" E});
    EXPECT_EQ(w.me().IsAttacking, 1);
    // The stamp is what the next attack is measured from, so it must be the time of this one.
    EXPECT_EQ(w.me().AttackTick, w.clock.Now());
    const Tick first = w.clock.Now();

    // The pose is still flagged: nothing, however long the key is held.
    w.clock.Advance(1500);
    movement.TryAttack();
    EXPECT_TRUE(w.TakePackets().isEmpty());

    // The drawing clears the pose after a second; exactly 1000 ms is not enough.
    w.me().IsAttacking = 0;
    // Sets the clock back from first + 1500, so that the limit itself can be tried.
    w.clock.Set(first + 1000);
    movement.TryAttack();
    EXPECT_TRUE(w.TakePackets().isEmpty());
    w.clock.Set(first + 1001);
    movement.TryAttack();
    EXPECT_EQ(w.TakePackets(), QList<QByteArray>{"17" E});

    // Key not held: nothing.
    w.me().IsAttacking = 0;
    // The pose is clear and the second is long over, so the released key alone holds the attack
    // back.
    w.clock.Advance(5000);
    w.input.AttackHeld = false;
    movement.TryAttack();
    EXPECT_TRUE(w.TakePackets().isEmpty());
}

// The tick counter may stand anywhere when the game starts; an attack stamp
// of 0 is long ago, not in the future.
TEST(Attack, AFreshPlayerMayAttackWhereverTheCounterStands) {
    // Read as signed 32-bit numbers, the last two are negative, so a plain signed comparison would
    // put the stamp of 0 ahead of the present and refuse the attack.
    for (Tick start : {Tick{5000}, Tick{0x7FFFFFFF}, Tick{0x90000000}, Tick{0xFFFFF000}}) {
        World w;
        w.clock.Set(start);
        Movement movement(w.state, w.view, w.input, w.senders, w.clock);
        w.input.AttackHeld = true;
        movement.TryAttack();
        EXPECT_EQ(w.sink.packets, QList<QByteArray>{"17" E}) << start;
    }
}

TEST(Attack, AttackTickNearTheWrapStillRepeats) {
    World w;
    // This is 256 ms before the counter wraps. After 1001 ms it stands at 745, and the unsigned
    // difference to the stamp is still 1001, so the second attack goes out.
    w.clock.Set(0xFFFFFF00u);
    Movement movement(w.state, w.view, w.input, w.senders, w.clock);
    w.input.AttackHeld = true;
    movement.TryAttack();
    w.me().IsAttacking = 0;
    w.clock.Advance(1001); // past the wrap
    movement.TryAttack();
    EXPECT_EQ(w.sink.packets, (QList<QByteArray>{"17" E, "17" E}));
}

struct SlideCase {
    const char* name;
    int moveState = MOVE_WALK;
    int dir;
    int startX = 0, startY = 0;
    int ticks; // step ticks until the mover stands
};

void PrintTo(const SlideCase& c, std::ostream* os) {
    *os << c.name;
}

class Slide : public ::testing::TestWithParam<SlideCase> {};

// Moves the player tick by tick until it stands, then checks the number of ticks and that both
// offsets are 0.
TEST_P(Slide, ReachesTheTileInTicks) {
    const SlideCase& c = GetParam();
    World w;
    PlayerRecord& p = w.me();
    p.MoveState = static_cast<std::uint8_t>(c.moveState);
    p.Dir = static_cast<std::uint8_t>(c.dir);
    p.StepOffsetX = static_cast<std::int16_t>(c.startX);
    p.StepOffsetY = static_cast<std::int16_t>(c.startY);
    Movement movement(w.state, w.view, w.input, w.senders, w.clock);
    int ticks = 0;
    // The limit of 100 turns a step that does not end into a failure in place of a hang.
    while (p.MoveState != MOVE_NONE && ticks < 100) {
        movement.AdvancePlayerStep(1);
        ++ticks;
        if (p.MoveState != MOVE_NONE) {
            // Still under way: never past the tile.
            EXPECT_LE(std::abs(p.StepOffsetX) + std::abs(p.StepOffsetY), 32);
            // An offset of 0 must end the step in the same tick. A mover still marked as moving
            // with nothing left to slide would hold up the next step.
            EXPECT_NE(std::abs(p.StepOffsetX) + std::abs(p.StepOffsetY), 0);
        }
    }
    EXPECT_EQ(ticks, c.ticks);
    EXPECT_EQ(p.StepOffsetX, 0);
    EXPECT_EQ(p.StepOffsetY, 0);
}

// Walking covers 4 pixels a tick, so 32 take 8 ticks; running covers 8 and takes 4. An offset of
// 12 at running speed goes to 4 and then stops at 0 without swinging over to -4, which makes 2
// ticks. With a bad direction, an unknown kind of move or an offset on the other axis, the first
// tick ends the step and clears both offsets.
INSTANTIATE_TEST_SUITE_P(
    Cases, Slide,
    ::testing::Values(
        SlideCase{.name = "walk_right", .dir = DIR_RIGHT, .startX = -32, .ticks = 8},
        SlideCase{.name = "walk_left", .dir = DIR_LEFT, .startX = 32, .ticks = 8},
        SlideCase{.name = "walk_up", .dir = DIR_UP, .startY = 32, .ticks = 8},
        SlideCase{.name = "walk_down", .dir = DIR_DOWN, .startY = -32, .ticks = 8},
        SlideCase{
            .name = "run_down", .moveState = MOVE_RUN, .dir = DIR_DOWN, .startY = -32, .ticks = 4},
        SlideCase{
            .name = "run_left", .moveState = MOVE_RUN, .dir = DIR_LEFT, .startX = 32, .ticks = 4},
        // Values no step of ours produces, from the server: the step ends
        // rather than going on for ever.
        SlideCase{.name = "direction_outside_0_to_3", .dir = 7, .startX = -32, .ticks = 1},
        SlideCase{.name = "unknown_move_kind",
                  .moveState = 5,
                  .dir = DIR_RIGHT,
                  .startX = -32,
                  .ticks = 1},
        SlideCase{.name = "offset_on_the_wrong_axis", .dir = DIR_UP, .startX = -32, .ticks = 1},
        SlideCase{.name = "offset_not_a_multiple_of_the_speed",
                  .moveState = MOVE_RUN,
                  .dir = DIR_LEFT,
                  .startX = 12,
                  .ticks = 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Slide, TheRunKeyMidStepDoesNotSpeedItUp) {
    World w;
    w.Hold(DIR_RIGHT);
    Movement movement(w.state, w.view, w.input, w.senders, w.clock);
    movement.TryStartStep();
    ASSERT_EQ(w.me().MoveState, MOVE_WALK);
    int ticks = 0;
    while (w.me().MoveState != MOVE_NONE && ticks < 100) {
        // Run goes down before the third tick. The speed belongs to the step as it was started, so
        // the count stays at 8 and the one packet still says walk.
        if (ticks == 2)
            w.input.RunHeld = true;
        movement.TryStartStep(); // refused while the step is under way
        movement.AdvancePlayerStep(1);
        ++ticks;
    }
    EXPECT_EQ(ticks, 8);
    EXPECT_EQ(w.sink.packets, QList<QByteArray>{"14" S "3" S "1" E});
    // The next step is run.
    movement.TryStartStep();
    // The key is still held and the player stands again, so this step carries 2 for running.
    EXPECT_EQ(w.sink.packets.last(), QByteArray("14" S "3" S "2" E));
}

TEST(Slide, NpcsWalkAtFourPixels) {
    World w;
    MapNpcRecord& npc = w.state.MapNpc[5];
    npc.Num = 1;
    npc.MoveState = MOVE_WALK;
    npc.Dir = DIR_UP;
    npc.StepOffsetY = 32;
    Movement movement(w.state, w.view, w.input, w.senders, w.clock);
    movement.AdvanceNpcStep(5);
    EXPECT_EQ(npc.StepOffsetY, 28);
    // The first tick has left 28, and seven more at 4 pixels bring it to 0, the same pace as a
    // walking player.
    for (int i = 0; i < 7; ++i)
        movement.AdvanceNpcStep(5);
    EXPECT_EQ(npc.StepOffsetY, 0);
    EXPECT_EQ(npc.MoveState, MOVE_NONE);

    npc.MoveState = MOVE_WALK;
    // No direction has this number. The step must end with its offset cleared, or the NPC would
    // slide for ever.
    npc.Dir = 200;
    npc.StepOffsetX = 32;
    movement.AdvanceNpcStep(5);
    EXPECT_EQ(npc.MoveState, MOVE_NONE);
    EXPECT_EQ(npc.StepOffsetX, 0);
}

struct CursorCase {
    double px, py;
    int tileX, tileY;
    bool sends;
};

void PrintTo(const CursorCase& c, std::ostream* os) {
    *os << "pointer at (" << c.px << ", " << c.py << ") over tile (" << c.tileX << ", " << c.tileY
        << ")" << (c.sends ? "" : ", off the map");
}

class Cursor : public ::testing::TestWithParam<CursorCase> {};

TEST_P(Cursor, TileUnderThePointerAndTheSearch) {
    const CursorCase& c = GetParam();
    World w;
    Movement movement(w.state, w.view, w.input, w.senders, w.clock);
    // Has to come first: it sets the cursor tile that both the on-map check and the search depend
    // on.
    movement.TrackCursor(c.px, c.py);
    EXPECT_EQ(w.view.CursorTileX, c.tileX);
    EXPECT_EQ(w.view.CursorTileY, c.tileY);
    EXPECT_EQ(movement.IsCursorOnMap(), c.sends);
    movement.SendTileSearch(w.view.CursorTileX, w.view.CursorTileY);
    EXPECT_EQ(w.sink.packets.size(), c.sends ? 1 : 0);
}

// The pointer is rounded to a whole pixel and then divided by 32. So 95.6 becomes 96 and falls in
// column 3, where cutting it to 95 would give column 2, and 63.5 becomes 64, row 2. Columns 0 to
// 15 and rows 0 to 11 are on the map, so x = 512 gives column 16 and sends nothing. At -20 the
// division gives 0, which still counts as on the map; -40 gives -1 and does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, Cursor,
    ::testing::Values(CursorCase{.px = 0, .py = 0, .tileX = 0, .tileY = 0, .sends = true},
                      CursorCase{.px = 100.4, .py = 40, .tileX = 3, .tileY = 1, .sends = true},
                      CursorCase{.px = 95.6, .py = 63.5, .tileX = 3, .tileY = 2, .sends = true},
                      CursorCase{.px = 511, .py = 383, .tileX = 15, .tileY = 11, .sends = true},
                      CursorCase{.px = 512, .py = 100, .tileX = 16, .tileY = 3, .sends = false},
                      CursorCase{.px = 100, .py = 384, .tileX = 3, .tileY = 12, .sends = false},
                      // Truncated toward zero: just left of the view is column 0.
                      CursorCase{.px = -20, .py = 5, .tileX = 0, .tileY = 0, .sends = true},
                      CursorCase{.px = -40, .py = 5, .tileX = -1, .tileY = 0, .sends = false}));

// The tile that is sent comes from the arguments, while the pointer decides whether anything is
// sent. With the pointer over (3, 7) the search for (5, 5) goes out; at x = 600, column 18, the
// same call is dropped.
TEST(Search, SendsTheGivenTileWhileThePointerIsOnTheMap) {
    World w;
    Movement movement(w.state, w.view, w.input, w.senders, w.clock);
    movement.TrackCursor(3 * 32 + 5, 7 * 32 + 5);
    movement.SendTileSearch(5, 5); // F1: the player's own tile
    EXPECT_EQ(w.TakePackets(), QList<QByteArray>{"56" S "5" S "5" E});
    movement.TrackCursor(600, 10);
    movement.SendTileSearch(5, 5);
    EXPECT_TRUE(w.TakePackets().isEmpty());
}

} // namespace
