/*
 * Checks one step on a freshly received map, walking and running, with no server or socket:
 * packets are handed straight to the dispatcher, a sink records what the client sends, and a
 * manual clock replaces waiting. Delivering the join-game packets enters the frame loop and does
 * not return until the loop ends. The drawFrame hook is therefore the script: it delivers the map,
 * presses and releases the key, samples the sprite's offset and stops the loop. The expectations
 * run after that.
 */
#include "data/MapCache.h"
#include "game/Game.h"
#include "game/GameWindow.h"
#include "net/Dispatcher.h"
#include "net/HandlerContext.h"
#include "net/HookHost.h"
#include "support/WorldScript.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

// Last: it defines the S and E wire macros.
#include "game/GameTestSupport.h"

using namespace tolvar;
using namespace tolvar::testing;

namespace {

// The server's log-in and map packets go through the real dispatcher and
// handlers. Join game runs the frame loop inside the dispatch, as in the
// client; the map arrives while the loop runs, then the right arrow is held.
class AfterMapDone : public ::testing::TestWithParam<bool> {};

TEST_P(AfterMapDone, HoldingTheRightArrowWalksOrRuns) {
    const bool run = GetParam();
    EnsureApplication();
    QTemporaryDir cacheDir;
    ASSERT_TRUE(cacheDir.isValid());
    GameState state;
    ViewState view;
    ManualClock clock(50000);
    RecordingSink sink;
    Senders senders(sink, state);
    RecordingChatLog log;
    MapCache cache(cacheDir.path());
    HookHost host;
    HandlerContext ctx{state, host, senders, cache, clock};
    Dispatcher dispatcher(ctx);
    Game game(state, view, clock, senders, log);
    GameWindow& w = game.window();
    FrameLoop& loop = game.frameLoop();

    // The handlers reach the frame loop and the window only through these hooks, so they must be
    // set before the first packet is delivered.
    host.RebuildMapPlayerList = [&] { loop.RebuildMapPlayerList(); };
    host.ResetDoorStates = [&] { loop.ResetDoorStates(); };
    host.PlaceMapNameCaption = [&] { loop.PlaceMapNameCaption(); };
    host.PrecomputeTileRects = [&] { loop.PrecomputeTileRects(); };
    host.SetTradeButtonVisible = [&](bool v) { w.SetTradeButtonVisible(v); };
    host.EnterGameAndRun = [&] {
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.FocusChatLine();
        loop.RunFrameLoop();
    };
    // Splitting after the last terminator leaves an empty piece, which is skipped.
    auto deliver = [&](const QByteArray& bytes) {
        for (const QByteArray& packet : bytes.split('\x02'))
            if (!packet.isEmpty())
                dispatcher.DispatchServerPacket(packet);
    };

    loop.isLinkConnected = [] { return true; };
    // Moves the clock on by a fixed 31 instead of sleeping until the given tick, so each pass sees
    // the same times on every machine.
    loop.waitUntil = [&](Tick) { clock.Advance(31); };
    std::vector<int> slide;
    int pass = 0;
    int stepStartedAt = 0;
    const Qt::KeyboardModifiers mods = run ? Qt::ShiftModifier : Qt::NoModifier;
    loop.drawFrame = [&] {
        ++pass;
        // This delivery is nested inside the one that started the loop. The key goes down only
        // after the map packets have been handled.
        if (pass == 1) {
            deliver(CheckForMapPacket(1, 1));
            deliver(MapDataPacket(1, 1));
            deliver(MapContentsAndDonePackets());
            if (run)
                QTest::keyPress(w.txtMyChat, Qt::Key_Shift);
            QTest::keyPress(w.txtMyChat, Qt::Key_Right, mods);
        }
        const PlayerRecord& me = state.LocalPlayer();
        // Once slide has an entry, sampling goes on even when MoveState is back to MOVE_NONE, so
        // the closing 0 is caught too.
        if (me.MoveState != MOVE_NONE || !slide.empty()) {
            if (stepStartedAt == 0)
                stepStartedAt = pass;
            // Nothing is added after a 0. A walk closes 4 per pass and fills passes 2 to 9; a run
            // closes 8 and fills passes 2 to 5.
            if (slide.empty() || slide.back() != 0)
                slide.push_back(me.StepOffsetX);
            // Released at the first sign of movement, so that only one step is taken.
            QTest::keyRelease(w.txtMyChat, Qt::Key_Right, mods);
        }
        // Ends the loop with passes to spare after the longer slide, where a second step would
        // still be sent and recorded.
        if (pass == 15)
            state.GameRunning = false;
    };

    deliver(EnterGamePackets(1, 1, 5, 5));

    ASSERT_TRUE(state.MovementEnabled);
    QList<QByteArray> steps;
    for (const QByteArray& p : sink.packets)
        if (p.startsWith("14" S))
            steps << p;
    // The cache folder is new and empty, so the client has to ask for the map.
    EXPECT_EQ(sink.packets.first(), QByteArray("27" S "y" E));
    EXPECT_EQ(steps, QList<QByteArray>{run ? "14" S "3" S "2" E : "14" S "3" S "1" E});
    EXPECT_EQ(state.LocalPlayer().X, 6);
    EXPECT_EQ(state.LocalPlayer().Y, 5);
    // One offset per step tick until the sprite stands on its new tile.
    if (run)
        EXPECT_EQ(slide, (std::vector<int>{-24, -16, -8, 0}));
    else
        EXPECT_EQ(slide, (std::vector<int>{-28, -24, -20, -16, -12, -8, -4, 0}));
    EXPECT_EQ(stepStartedAt, 2);
}

INSTANTIATE_TEST_SUITE_P(WalkAndRun, AfterMapDone, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "shift" : "plain"; });

} // namespace
