#include "GameTestSupport.h"

#include "game/FrameLoop.h"
#include "game/Keyboard.h"
#include "game/Movement.h"

#include <gtest/gtest.h>

#include <Qt>

#include <deque>

using namespace tolvar;
using namespace tolvar::testing;

namespace {

// The frame loop over a manual clock. Each pass starts at the next tick of
// `ticks`; when they run out the game ends (as if the window were closed).
struct LoopRig : World {
    KeyStateTable keys;
    Keyboard keyboard{state, view, input, keys, senders, clock};
    Movement movement{state, view, input, senders, clock};
    FrameLoop loop{state, view, clock, keyboard, movement};
    std::deque<Tick> ticks;
    int inputPasses = 0;
    int draws = 0;
    int surfaceChecks = 0;
    int backToMenu = 0;
    int shutdowns = 0;
    std::function<void()> onDraw;
    bool linkUp = true;

    LoopRig() {
        loop.isLinkConnected = [this] {
            ++inputPasses;
            return linkUp;
        };
        loop.drawFrame = [this] {
            ++draws;
            if (onDraw)
                onDraw();
        };
        loop.releaseIdleSurfaces = [this] { ++surfaceChecks; };
        loop.onBackToMenu = [this] { ++backToMenu; };
        loop.onShutdown = [this] { ++shutdowns; };
        loop.processEvents = [] {};
        loop.waitUntil = [this](Tick) {
            if (ticks.empty()) {
                state.GameRunning = false;
                return;
            }
            clock.Set(ticks.front());
            ticks.pop_front();
        };
    }
    // Passes at start, start + step, ... (count passes in all).
    void Run(Tick start, int count, int step) {
        clock.Set(start);
        for (int i = 1; i < count; ++i)
            ticks.push_back(start + static_cast<Tick>(i * step));
        state.GameRunning = true;
        loop.RunFrameLoop();
    }
    void RunAt(std::initializer_list<Tick> passTicks) {
        ticks.assign(passTicks.begin(), passTicks.end());
        clock.Set(ticks.front());
        ticks.pop_front();
        state.GameRunning = true;
        loop.RunFrameLoop();
    }
};

TEST(FrameLoop, ADueTimeEqualToTheTickDoesNotFire) {
    LoopRig rig;
    // Step pass observed through a walking player: 4 pixels per step tick.
    rig.me().MoveState = MOVE_WALK;
    rig.me().Dir = DIR_RIGHT;
    rig.me().StepOffsetX = -32;
    std::vector<int> offsets;
    rig.onDraw = [&] { offsets.push_back(rig.me().StepOffsetX); };

    rig.RunAt({1000, 1025, 1026, 1030, 1031});

    // Input at 1000 and 1026 (1025 is its due time, not past it).
    EXPECT_EQ(rig.inputPasses, 2);
    // Steps at 1000 and 1031 (due 1030).
    EXPECT_EQ(offsets, (std::vector<int>{-28, -28, -28, -28, -24}));
    EXPECT_EQ(rig.draws, 5);
    EXPECT_EQ(rig.surfaceChecks, 1);
}

TEST(FrameLoop, TheLoopEndsAtTheNextTestAfterTheLinkDrops) {
    LoopRig rig;
    rig.loop.isLinkConnected = [&] { return ++rig.inputPasses < 4; };
    rig.Run(5000, 10, 26);
    // Four passes, the link check failing on the fourth; that pass still
    // draws, then the loop ends and the client shuts down.
    EXPECT_EQ(rig.inputPasses, 4);
    EXPECT_EQ(rig.draws, 4);
    EXPECT_EQ(rig.shutdowns, 1);
    EXPECT_EQ(rig.backToMenu, 0);
    EXPECT_FALSE(rig.state.GameRunning);
    EXPECT_FALSE(rig.loop.IsRunning());
}

TEST(FrameLoop, QuitReturnsToTheMenu) {
    LoopRig rig;
    int passes = 0;
    rig.onDraw = [&] {
        if (++passes == 3) {
            rig.loop.RequestBackToMenu();
            rig.state.GameRunning = false;
        }
    };
    rig.state.MapPending = false;
    rig.Run(5000, 10, 26);
    EXPECT_EQ(rig.draws, 3);
    EXPECT_EQ(rig.backToMenu, 1);
    EXPECT_EQ(rig.shutdowns, 0);
    EXPECT_FALSE(rig.loop.BackToMenuRequested());
    EXPECT_TRUE(rig.state.MapPending);
}

TEST(FrameLoop, ASecondJoinWhileRunningDoesNotNestALoop) {
    LoopRig rig;
    int passes = 0;
    rig.onDraw = [&] {
        if (++passes == 2)
            rig.loop.RunFrameLoop(); // as if JoinGame arrived during the game
    };
    rig.Run(5000, 5, 26);
    EXPECT_EQ(rig.draws, 5);
    EXPECT_EQ(rig.shutdowns, 1);
}

TEST(FrameLoop, ThePublishingPassIsNotCounted) {
    LoopRig rig;
    // Passes every 25 ms: published at 0, then at 1025 with the 40 passes
    // between (25 .. 1000; at 1000 the due time is not yet past).
    std::vector<int> published;
    rig.onDraw = [&] { published.push_back(rig.view.FramesPerSecond); };
    rig.Run(100000, 43, 25);
    // FramesPerSecond is published after the draw, so the pass after the
    // sample shows it.
    ASSERT_EQ(published.size(), 43u);
    EXPECT_EQ(published[41], 0);
    EXPECT_EQ(published[42], 40);
    EXPECT_EQ(rig.view.FramesPerSecond, 40);
}

TEST(FrameLoop, WithMovementOffKeysAreSampledAndStepsStillSlide) {
    LoopRig rig;
    rig.state.MovementEnabled = false;
    rig.keys.KeyPressed(Qt::Key_Right);
    rig.keys.KeyPressed(Qt::Key_Control);
    PlayerRecord& other = rig.AddPlayer(2, 9, 9);
    other.MoveState = MOVE_WALK;
    other.Dir = DIR_UP;
    other.StepOffsetY = 32;
    rig.Run(100000, 9, 31);
    EXPECT_TRUE(rig.input.HeldRight);
    EXPECT_TRUE(rig.input.AttackHeld);
    EXPECT_TRUE(rig.sink.packets.isEmpty()); // no step, no attack
    EXPECT_EQ(rig.me().X, 5);
    EXPECT_EQ(other.StepOffsetY, 0);
    EXPECT_EQ(other.MoveState, MOVE_NONE);
}

TEST(FrameLoop, HoldingRightWalksOneTileInEightStepTicks) {
    LoopRig rig;
    rig.keys.KeyPressed(Qt::Key_Right);
    std::vector<int> offsets;
    rig.onDraw = [&] {
        offsets.push_back(rig.me().StepOffsetX);
        if (offsets.size() == 8)
            rig.keys.KeyReleased(Qt::Key_Right);
    };
    rig.Run(100000, 12, 31);
    EXPECT_EQ(rig.sink.packets, QList<QByteArray>{"14" S "3" S "1" E});
    EXPECT_EQ(rig.me().X, 6);
    // The step starts and takes its first tick in the same pass.
    EXPECT_EQ(offsets, (std::vector<int>{-28, -24, -20, -16, -12, -8, -4, 0, 0, 0, 0, 0}));
}

TEST(FrameLoop, OnlyTheCountedNpcsSlide) {
    LoopRig rig;
    rig.state.Map.Npc[1] = 3;
    rig.state.Map.Npc[2] = 0;
    rig.state.Map.Npc[3] = 7;
    rig.loop.ApplyMapSettings();
    ASSERT_EQ(rig.state.MapNpcCount, 1);
    for (int slot : {1, 3}) {
        MapNpcRecord& npc = rig.state.MapNpc[slot];
        npc.Num = static_cast<std::uint8_t>(rig.state.Map.Npc[slot]);
        npc.MoveState = MOVE_WALK;
        npc.Dir = DIR_LEFT;
        npc.StepOffsetX = 32;
    }
    rig.Run(100000, 3, 31);
    EXPECT_EQ(rig.state.MapNpc[1].StepOffsetX, 20);
    EXPECT_EQ(rig.state.MapNpc[3].StepOffsetX, 32);
}

TEST(FrameLoop, TileAnimationTogglesEvery250ms) {
    LoopRig rig;
    std::vector<bool> phases;
    rig.onDraw = [&] { phases.push_back(rig.view.MapAnimPhase); };
    // The phase is looked at in input passes only: 1250 is its due time, 1276
    // the next input pass; then due 1526, first passed at 1527.
    rig.RunAt({1000, 1200, 1250, 1276, 1400, 1527});
    EXPECT_EQ(phases, (std::vector<bool>{true, true, true, false, false, true}));
}

// Due times computed just before the counter wraps fire just after it.
TEST(FrameLoop, DueTimesSurviveThe32BitWrap) {
    for (Tick start : {Tick{0xFFFFFF00u}, Tick{0x7FFFFF00u}}) {
        LoopRig rig;
        rig.me().MoveState = MOVE_WALK;
        rig.me().Dir = DIR_DOWN;
        rig.me().StepOffsetY = -32;
        rig.Run(start, 12, 31); // 12 passes across the wrap or the sign change
        EXPECT_EQ(rig.inputPasses, 12) << start;
        EXPECT_EQ(rig.me().StepOffsetY, 0) << start;
        EXPECT_EQ(rig.surfaceChecks, 1) << start;
    }
}

TEST(FrameLoop, TheFirstPassRunsEveryBlockWhereverTheCounterStands) {
    for (Tick start : {Tick{0}, Tick{1}, Tick{0x80000001u}, Tick{0xFFFFFFFFu}}) {
        LoopRig rig;
        rig.Run(start, 1, 25);
        EXPECT_EQ(rig.inputPasses, 1) << start;
        EXPECT_EQ(rig.surfaceChecks, 1) << start;
        EXPECT_TRUE(rig.view.MapAnimPhase) << start;
    }
}

TEST(FrameLoop, PassesArePacedFromARunningDeadline) {
    LoopRig rig;
    std::vector<Tick> deadlines;
    // Every pass overruns its slot by 3 ms; the deadlines stay on the 25 ms grid.
    rig.loop.waitUntil = [&](Tick deadline) {
        deadlines.push_back(deadline);
        rig.clock.Set(deadline + 3);
        if (deadlines.size() == 5)
            rig.state.GameRunning = false;
    };
    rig.clock.Set(1000);
    rig.state.GameRunning = true;
    rig.loop.RunFrameLoop();
    EXPECT_EQ(deadlines, (std::vector<Tick>{1025, 1050, 1075, 1100, 1125}));

    // After a long stall (a modal dialog) pacing starts again from the pass.
    LoopRig stalled;
    std::vector<Tick> after;
    stalled.loop.waitUntil = [&](Tick deadline) {
        after.push_back(deadline);
        stalled.clock.Set(after.size() == 1 ? deadline + 5000 : deadline);
        if (after.size() == 3)
            stalled.state.GameRunning = false;
    };
    stalled.clock.Set(1000);
    stalled.state.GameRunning = true;
    stalled.loop.RunFrameLoop();
    EXPECT_EQ(after, (std::vector<Tick>{1025, 6050, 6075}));
}

TEST(MapSettings, NpcCountStopsAtTheFirstEmptySlot) {
    struct Case {
        std::array<int, 5> npcs;
        int count;
    };
    for (const Case& c : {Case{{0, 0, 0, 0, 0}, 0}, Case{{3, 0, 7, 0, 0}, 1},
                          Case{{1, 2, 3, 4, 5}, 5}, Case{{9, 9, 0, 9, 9}, 2}}) {
        World w;
        for (int i = 0; i < 5; ++i)
            w.state.Map.Npc[i + 1] = static_cast<std::uint8_t>(c.npcs[static_cast<size_t>(i)]);
        EXPECT_EQ(CountMapNpcs(w.state), c.count);
    }
}

TEST(MapSettings, MusicTradeButtonTilesAndSheet) {
    LoopRig rig;
    QStringList calls;
    rig.loop.StopMusic = [&] { calls << "stop"; };
    rig.loop.PlayMusic = [&](const QString& file) { calls << "play " + file; };
    rig.loop.LoadTileSet = [&](int n) { calls << QStringLiteral("tiles %1").arg(n); };
    rig.loop.SetTradeButtonVisible = [&](bool v) { calls << (v ? "trade shown" : "trade hidden"); };

    rig.state.Map.Music = 3;
    rig.state.Map.Shop = 2;
    rig.state.Map.TileSet = 4;
    rig.state.Map.Tile(2, 1).Ground = 9;
    rig.loop.ApplyMapSettings();
    EXPECT_EQ(calls, (QStringList{"stop", "play 3.mid", "trade shown", "tiles 4"}));
    EXPECT_EQ(rig.state.CurrentMusicFile, QStringLiteral("3.mid"));
    const TileRectEntry& e = rig.view.TileRectCache[2 + 1 * 16];
    EXPECT_EQ(e.DestX, 64);
    EXPECT_EQ(e.DestY, 32);
    EXPECT_EQ(e.Ground, (TileRect{64, 32, 96, 64}));
    EXPECT_EQ(e.Mask, (TileRect{0, 0, 32, 32}));

    // The same music goes on playing.
    calls.clear();
    rig.state.Map.Shop = 0;
    rig.loop.ApplyMapSettings();
    EXPECT_EQ(calls, (QStringList{"trade hidden", "tiles 4"}));

    // No music: stopped, and remembered as "0".
    calls.clear();
    rig.state.Map.Music = 0;
    rig.loop.ApplyMapSettings();
    EXPECT_EQ(calls, (QStringList{"stop", "trade hidden", "tiles 4"}));
    EXPECT_EQ(rig.state.CurrentMusicFile, QStringLiteral("0"));
}

TEST(MapSettings, TileRectsOfEveryLayer) {
    LoopRig rig;
    TileRecord& t = rig.state.Map.Tile(15, 11);
    t.Ground = 0;
    t.Mask = 6;
    t.Anim = 7;
    t.Fringe = 50;
    rig.loop.PrecomputeTileRects();
    const TileRectEntry& e = rig.view.TileRectCache[15 + 11 * 16];
    EXPECT_EQ(e.DestX, 480);
    EXPECT_EQ(e.DestY, 352);
    EXPECT_EQ(e.Ground, (TileRect{0, 0, 32, 32}));
    EXPECT_EQ(e.Mask, (TileRect{192, 0, 224, 32}));
    EXPECT_EQ(e.Anim, (TileRect{0, 32, 32, 64}));
    EXPECT_EQ(e.Fringe, (TileRect{32, 224, 64, 256}));
}

TEST(MapSettings, MapNameCaption) {
    struct Case {
        const char* name;
        int moral;
        float x;
        int colour;
    };
    for (const Case& c : {Case{"", 0, 256, 12}, Case{"Vale", 1, 240, 15}, Case{"Towns", 0, 240, 12},
                          Case{"Cave", 7, 240, 15}, Case{"Twenty Characters!!!", 0, 176, 12}}) {
        LoopRig rig;
        rig.state.Map.Name.set(QString::fromLatin1(c.name));
        rig.state.Map.Moral = static_cast<std::uint8_t>(c.moral);
        rig.loop.PlaceMapNameCaption();
        EXPECT_EQ(rig.view.MapNameX, c.x) << c.name;
        EXPECT_EQ(rig.view.MapNameY, 1) << c.name;
        EXPECT_EQ(rig.view.MapNameColour, c.colour) << c.name;
    }
}

TEST(MapSettings, DoorStatesReset) {
    LoopRig rig;
    rig.state.DoorState(0, 0) = 1;
    rig.state.DoorState(15, 11) = 1;
    rig.loop.ResetDoorStates();
    EXPECT_EQ(rig.state.DoorState(0, 0), 0);
    EXPECT_EQ(rig.state.DoorState(15, 11), 0);
}

TEST(MapPlayers, PresentPlayersOnTheLocalMapInSlotOrder) {
    LoopRig rig;
    rig.state.LocalPlayerIndex = 4;
    rig.state.SetPlayerName(4, QStringLiteral("Hero"));
    rig.state.Player[4].Map = 2;
    rig.state.SetPlayerName(1, QStringLiteral("Elsewhere")); // slot 1 on map 1
    rig.state.SetPlayerName(2, QStringLiteral("Near"));
    rig.state.Player[2].Map = 2;
    rig.state.Player[3].Map = 2; // no name: free slot
    rig.state.SetPlayerName(9, QStringLiteral("Beyond"));
    rig.state.Player[9].Map = 2;
    rig.state.PlayerHighIndex = 8; // slot 9 is past the high index
    rig.state.MapPlayerList[5] = 99;
    rig.loop.RebuildMapPlayerList();
    EXPECT_EQ(rig.state.MapPlayerCount, 2);
    EXPECT_EQ(rig.state.MapPlayerList[1], 2);
    EXPECT_EQ(rig.state.MapPlayerList[2], 4);
    EXPECT_EQ(rig.state.MapPlayerList[5], 0);

    // A high index beyond the table from a bad packet does not reach past it.
    rig.state.PlayerHighIndex = 500;
    rig.loop.RebuildMapPlayerList();
    EXPECT_EQ(rig.state.MapPlayerCount, 3);
}

} // namespace
