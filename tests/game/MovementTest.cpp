#include "GameTestSupport.h"

#include "game/Movement.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tolvar;
using namespace tolvar::testing;

namespace {

struct StepCase {
    const char* name;
    std::function<void(World&)> setup;
    int held;
    QList<QByteArray> packets;
    // Where the local player stands and faces afterwards, and its offsets.
    int x, y, dir, offsetX, offsetY, moveState;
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
    w.me().Dir = DIR_DOWN;
    if (c.setup)
        c.setup(w);
    w.Hold(c.held);
    Movement movement(w.state, w.view, w.input, w.senders, w.clock);

    movement.TryStartStep();

    EXPECT_EQ(w.sink.packets, c.packets);
    EXPECT_EQ(w.me().X, c.x);
    EXPECT_EQ(w.me().Y, c.y);
    EXPECT_EQ(w.me().Dir, c.dir);
    EXPECT_EQ(w.me().StepOffsetX, c.offsetX);
    EXPECT_EQ(w.me().StepOffsetY, c.offsetY);
    EXPECT_EQ(w.me().MoveState, c.moveState);
    EXPECT_EQ(w.state.MapPending, c.mapPending);
    EXPECT_EQ(w.state.MovementEnabled, c.movementEnabled);
}

auto Tile(int x, int y, int type) {
    return [=](World& w) { w.state.Map.Tile(x, y).Type = static_cast<std::uint8_t>(type); };
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StepStart,
    ::testing::Values(
        StepCase{"walk_right",
                 nullptr,
                 DIR_RIGHT,
                 {"14" S "3" S "1" E},
                 6,
                 5,
                 DIR_RIGHT,
                 -32,
                 0,
                 MOVE_WALK},
        StepCase{
            "walk_left", nullptr, DIR_LEFT, {"14" S "2" S "1" E}, 4, 5, DIR_LEFT, 32, 0, MOVE_WALK},
        StepCase{"walk_up", nullptr, DIR_UP, {"14" S "0" S "1" E}, 5, 4, DIR_UP, 0, 32, MOVE_WALK},
        StepCase{"walk_down",
                 nullptr,
                 DIR_DOWN,
                 {"14" S "1" S "1" E},
                 5,
                 6,
                 DIR_DOWN,
                 0,
                 -32,
                 MOVE_WALK},
        StepCase{"run_up",
                 [](World& w) { w.input.RunHeld = true; },
                 DIR_UP,
                 {"14" S "0" S "2" E},
                 5,
                 4,
                 DIR_UP,
                 0,
                 32,
                 MOVE_RUN},
        StepCase{"nothing_held", nullptr, -1, {}, 5, 5, DIR_DOWN, 0, 0, MOVE_NONE},
        // Map edges.
        StepCase{"top_edge_no_neighbour_turns_only",
                 [](World& w) { w.PlaceLocal(5, 0); },
                 DIR_UP,
                 {},
                 5,
                 0,
                 DIR_UP,
                 0,
                 0,
                 MOVE_NONE},
        StepCase{"top_edge_with_neighbour_asks_for_map",
                 [](World& w) {
                     w.PlaceLocal(5, 0);
                     w.state.Map.Up = 7;
                 },
                 DIR_UP,
                 {"25" S "0" E},
                 5,
                 0,
                 DIR_UP,
                 0,
                 0,
                 MOVE_NONE,
                 true,
                 false},
        StepCase{"bottom_edge_with_neighbour",
                 [](World& w) {
                     w.PlaceLocal(5, 11);
                     w.state.Map.Down = 2;
                 },
                 DIR_DOWN,
                 {"25" S "1" E},
                 5,
                 11,
                 DIR_DOWN,
                 0,
                 0,
                 MOVE_NONE,
                 true,
                 false},
        StepCase{"left_edge_with_neighbour",
                 [](World& w) {
                     w.PlaceLocal(0, 5);
                     w.state.Map.Left = 2;
                 },
                 DIR_LEFT,
                 {"25" S "2" E},
                 0,
                 5,
                 DIR_LEFT,
                 0,
                 0,
                 MOVE_NONE,
                 true,
                 false},
        StepCase{"right_edge_with_neighbour",
                 [](World& w) {
                     w.PlaceLocal(15, 5);
                     w.state.Map.Right = 2;
                 },
                 DIR_RIGHT,
                 {"25" S "3" E},
                 15,
                 5,
                 DIR_RIGHT,
                 0,
                 0,
                 MOVE_NONE,
                 true,
                 false},
        StepCase{"right_edge_neighbour_of_other_side_only",
                 [](World& w) {
                     w.PlaceLocal(15, 5);
                     w.state.Map.Left = 2;
                 },
                 DIR_RIGHT,
                 {},
                 15,
                 5,
                 DIR_RIGHT,
                 0,
                 0,
                 MOVE_NONE},
        StepCase{"one_before_the_edge_still_steps",
                 [](World& w) {
                     w.PlaceLocal(14, 5);
                     w.state.Map.Right = 2;
                 },
                 DIR_RIGHT,
                 {"14" S "3" S "1" E},
                 15,
                 5,
                 DIR_RIGHT,
                 -32,
                 0,
                 MOVE_WALK},
        // Blocked tiles.
        StepCase{"blocked_not_facing_turns_and_tells",
                 Tile(6, 5, TILE_TYPE_BLOCKED),
                 DIR_RIGHT,
                 {"15" S "3" E},
                 5,
                 5,
                 DIR_RIGHT,
                 0,
                 0,
                 MOVE_NONE},
        StepCase{"blocked_already_facing_sends_nothing",
                 [](World& w) {
                     Tile(6, 5, TILE_TYPE_BLOCKED)(w);
                     w.me().Dir = DIR_RIGHT;
                 },
                 DIR_RIGHT,
                 {},
                 5,
                 5,
                 DIR_RIGHT,
                 0,
                 0,
                 MOVE_NONE},
        StepCase{"closed_key_door_blocks",
                 Tile(5, 4, TILE_TYPE_KEY),
                 DIR_UP,
                 {"15" S "0" E},
                 5,
                 5,
                 DIR_UP,
                 0,
                 0,
                 MOVE_NONE},
        StepCase{"open_key_door_lets_through",
                 [](World& w) {
                     Tile(5, 4, TILE_TYPE_KEY)(w);
                     w.state.DoorState(5, 4) = 1;
                 },
                 DIR_UP,
                 {"14" S "0" S "1" E},
                 5,
                 4,
                 DIR_UP,
                 0,
                 32,
                 MOVE_WALK},
        StepCase{"npc_avoid_tile_is_walkable",
                 Tile(6, 5, TILE_TYPE_NPCAVOID),
                 DIR_RIGHT,
                 {"14" S "3" S "1" E},
                 6,
                 5,
                 DIR_RIGHT,
                 -32,
                 0,
                 MOVE_WALK},
        // Other movers.
        StepCase{"player_stepping_onto_the_target_blocks",
                 [](World& w) {
                     w.AddPlayer(2, 6, 5).StepOffsetX = 32;
                     w.state.Player[2].MoveState = MOVE_WALK;
                     w.state.Player[2].Dir = DIR_LEFT;
                 },
                 DIR_RIGHT,
                 {"15" S "3" E},
                 5,
                 5,
                 DIR_RIGHT,
                 0,
                 0,
                 MOVE_NONE},
        StepCase{"player_stepping_off_the_target_does_not",
                 [](World& w) {
                     w.AddPlayer(2, 7, 5).StepOffsetX = -32;
                     w.state.Player[2].MoveState = MOVE_WALK;
                     w.state.Player[2].Dir = DIR_RIGHT;
                 },
                 DIR_RIGHT,
                 {"14" S "3" S "1" E},
                 6,
                 5,
                 DIR_RIGHT,
                 -32,
                 0,
                 MOVE_WALK},
        StepCase{"npc_slot_without_number_does_not_block",
                 [](World& w) {
                     w.state.MapNpc[1].X = 6;
                     w.state.MapNpc[1].Y = 5;
                 },
                 DIR_RIGHT,
                 {"14" S "3" S "1" E},
                 6,
                 5,
                 DIR_RIGHT,
                 -32,
                 0,
                 MOVE_WALK},
        // Step state.
        StepCase{"one_step_at_a_time",
                 [](World& w) {
                     w.me().MoveState = MOVE_WALK;
                     w.me().StepOffsetY = -8;
                 },
                 DIR_RIGHT,
                 {},
                 5,
                 5,
                 DIR_DOWN,
                 0,
                 -8,
                 MOVE_WALK},
        StepCase{"warp_tile_stops_movement",
                 Tile(6, 5, TILE_TYPE_WARP),
                 DIR_RIGHT,
                 {"14" S "3" S "1" E},
                 6,
                 5,
                 DIR_RIGHT,
                 -32,
                 0,
                 MOVE_WALK,
                 false,
                 false},
        StepCase{"standing_on_a_warp_tile_stops_movement",
                 Tile(5, 5, TILE_TYPE_WARP),
                 -1,
                 {},
                 5,
                 5,
                 DIR_DOWN,
                 0,
                 0,
                 MOVE_NONE,
                 false,
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

// An NPC in any of the five slots blocks, counted or not.
class NpcSlotBlocks : public ::testing::TestWithParam<int> {};

TEST_P(NpcSlotBlocks, WhateverTheCount) {
    World w;
    w.state.MapNpcCount = 0;
    MapNpcRecord& npc = w.state.MapNpc[GetParam()];
    npc.Num = 3;
    npc.X = 6;
    npc.Y = 5;
    w.Hold(DIR_RIGHT);
    Movement movement(w.state, w.view, w.input, w.senders, w.clock);
    EXPECT_TRUE(movement.IsStepBlocked(DIR_RIGHT));
    EXPECT_FALSE(movement.IsStepBlocked(DIR_LEFT));
    movement.TryStartStep();
    EXPECT_EQ(w.me().X, 5);
}

INSTANTIATE_TEST_SUITE_P(AllSlots, NpcSlotBlocks, ::testing::Range(1, MAX_MAP_NPCS + 1));

TEST(StepStart, TheMapEditorIsOfferedASaveBeforeLeavingTheMap) {
    World w;
    w.PlaceLocal(0, 3);
    w.state.Map.Left = 4;
    w.view.EditorMode = EDITOR_MAP;
    w.Hold(DIR_LEFT);
    Movement movement(w.state, w.view, w.input, w.senders, w.clock);
    int prompts = 0;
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
    other.MapEditorLeavePrompt = [&] { ++prompts; };
    other.TryStartStep();
    EXPECT_EQ(prompts, 1);
}

TEST(StepStart, ACastHoldsThePlayerForOneSecond) {
    World w;
    w.me().CastLock = 1;
    w.me().AttackTick = w.clock.Now();
    w.Hold(DIR_RIGHT);
    Movement movement(w.state, w.view, w.input, w.senders, w.clock);

    w.clock.Advance(500);
    movement.TryStartStep();
    w.clock.Advance(500); // exactly 1000 ms: not yet
    movement.TryStartStep();
    EXPECT_TRUE(w.sink.packets.isEmpty());
    EXPECT_EQ(w.me().CastLock, 1);

    w.clock.Advance(1);
    movement.TryStartStep();
    EXPECT_EQ(w.me().CastLock, 0);
    EXPECT_EQ(w.sink.packets, QList<QByteArray>{"14" S "3" S "1" E});
}

TEST(Attack, AtMostOncePerSecondAndNotDuringThePose) {
    World w;
    Movement movement(w.state, w.view, w.input, w.senders, w.clock);
    w.input.AttackHeld = true;

    movement.TryAttack();
    EXPECT_EQ(w.TakePackets(), QList<QByteArray>{"17" E});
    EXPECT_EQ(w.me().IsAttacking, 1);
    EXPECT_EQ(w.me().AttackTick, w.clock.Now());
    const Tick first = w.clock.Now();

    // The pose is still flagged: nothing, however long the key is held.
    w.clock.Advance(1500);
    movement.TryAttack();
    EXPECT_TRUE(w.TakePackets().isEmpty());

    // The drawing clears the pose after a second; exactly 1000 ms is not enough.
    w.me().IsAttacking = 0;
    w.clock.Set(first + 1000);
    movement.TryAttack();
    EXPECT_TRUE(w.TakePackets().isEmpty());
    w.clock.Set(first + 1001);
    movement.TryAttack();
    EXPECT_EQ(w.TakePackets(), QList<QByteArray>{"17" E});

    // Key not held: nothing.
    w.me().IsAttacking = 0;
    w.clock.Advance(5000);
    w.input.AttackHeld = false;
    movement.TryAttack();
    EXPECT_TRUE(w.TakePackets().isEmpty());
}

// The tick counter may stand anywhere when the game starts; an attack stamp
// of 0 is long ago, not in the future.
TEST(Attack, AFreshPlayerMayAttackWhereverTheCounterStands) {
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
    int moveState;
    int dir;
    int startX, startY;
    int ticks; // step ticks until the mover stands
};

void PrintTo(const SlideCase& c, std::ostream* os) {
    *os << c.name;
}

class Slide : public ::testing::TestWithParam<SlideCase> {};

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
    while (p.MoveState != MOVE_NONE && ticks < 100) {
        movement.AdvancePlayerStep(1);
        ++ticks;
        if (p.MoveState != MOVE_NONE) {
            // Still under way: never past the tile.
            EXPECT_LE(std::abs(p.StepOffsetX) + std::abs(p.StepOffsetY), 32);
            EXPECT_NE(std::abs(p.StepOffsetX) + std::abs(p.StepOffsetY), 0);
        }
    }
    EXPECT_EQ(ticks, c.ticks);
    EXPECT_EQ(p.StepOffsetX, 0);
    EXPECT_EQ(p.StepOffsetY, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Slide,
    ::testing::Values(SlideCase{"walk_right", MOVE_WALK, DIR_RIGHT, -32, 0, 8},
                      SlideCase{"walk_left", MOVE_WALK, DIR_LEFT, 32, 0, 8},
                      SlideCase{"walk_up", MOVE_WALK, DIR_UP, 0, 32, 8},
                      SlideCase{"walk_down", MOVE_WALK, DIR_DOWN, 0, -32, 8},
                      SlideCase{"run_down", MOVE_RUN, DIR_DOWN, 0, -32, 4},
                      SlideCase{"run_left", MOVE_RUN, DIR_LEFT, 32, 0, 4},
                      // Values no step of ours produces, from the server:
                      // the step ends rather than going on for ever.
                      SlideCase{"direction_outside_0_to_3", MOVE_WALK, 7, -32, 0, 1},
                      SlideCase{"unknown_move_kind", 5, DIR_RIGHT, -32, 0, 1},
                      SlideCase{"offset_on_the_wrong_axis", MOVE_WALK, DIR_UP, -32, 0, 1},
                      SlideCase{"offset_not_a_multiple_of_the_speed", MOVE_RUN, DIR_LEFT, 12, 0,
                                2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Slide, TheRunKeyMidStepDoesNotSpeedItUp) {
    World w;
    w.Hold(DIR_RIGHT);
    Movement movement(w.state, w.view, w.input, w.senders, w.clock);
    movement.TryStartStep();
    ASSERT_EQ(w.me().MoveState, MOVE_WALK);
    int ticks = 0;
    while (w.me().MoveState != MOVE_NONE && ticks < 100) {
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
    for (int i = 0; i < 7; ++i)
        movement.AdvanceNpcStep(5);
    EXPECT_EQ(npc.StepOffsetY, 0);
    EXPECT_EQ(npc.MoveState, MOVE_NONE);

    npc.MoveState = MOVE_WALK;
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

class Cursor : public ::testing::TestWithParam<CursorCase> {};

TEST_P(Cursor, TileUnderThePointerAndTheSearch) {
    const CursorCase& c = GetParam();
    World w;
    Movement movement(w.state, w.view, w.input, w.senders, w.clock);
    movement.TrackCursor(c.px, c.py);
    EXPECT_EQ(w.view.CursorTileX, c.tileX);
    EXPECT_EQ(w.view.CursorTileY, c.tileY);
    EXPECT_EQ(movement.IsCursorOnMap(), c.sends);
    movement.SendTileSearch(w.view.CursorTileX, w.view.CursorTileY);
    EXPECT_EQ(w.sink.packets.size(), c.sends ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Cursor,
    ::testing::Values(CursorCase{0, 0, 0, 0, true}, CursorCase{100.4, 40, 3, 1, true},
                      CursorCase{95.6, 63.5, 3, 2, true}, CursorCase{511, 383, 15, 11, true},
                      CursorCase{512, 100, 16, 3, false}, CursorCase{100, 384, 3, 12, false},
                      // Truncated toward zero: just left of the view is column 0.
                      CursorCase{-20, 5, 0, 0, true}, CursorCase{-40, 5, -1, 0, false}));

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
