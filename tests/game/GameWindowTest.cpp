/*
 * Drives a whole game window with synthetic key and mouse events and checks what comes out:
 * packets in the recording sink, chat log lines, and the game and view state. Each test builds its
 * own rig, so no key, packet or clock value carries over. The later tests run the frame loop
 * itself. One rig replaces its hooks so that a manual clock advances a fixed amount per pass, and
 * the last test uses the real clock and the Qt event loop.
 */
#include "game/GameWindow.h"
#include "game/Game.h"
#include "game/Keyboard.h"
#include "game/MapEditing.h"
#include "game/PictureButton.h"
#include "render/GameView.h"
#include "support/EventWait.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

// Last: it defines the S and E wire macros.
#include "WindowRig.h"

using namespace tolvar;
using namespace tolvar::testing;

namespace {

TEST(GameWindow, LayoutAndCaptions) {
    WindowRig rig;
    GameWindow& w = rig.w;
    EXPECT_EQ(w.objectName(), QStringLiteral("frmTolvar"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Tolvar 4"));
    EXPECT_EQ(w.width(), 672);
    EXPECT_FALSE(w.isVisible()); // loaded hidden
    EXPECT_EQ(w.findChild<GameView*>(QStringLiteral("picScreen")), w.picScreen);
    EXPECT_EQ(w.findChild<QLineEdit*>(QStringLiteral("txtMyChat")), w.txtMyChat);
    EXPECT_EQ(w.findChild<QTextEdit*>(QStringLiteral("txtChat")), w.txtChat);
    EXPECT_TRUE(w.txtChat->isReadOnly());
    EXPECT_EQ(w.picScreen->size(), QSize(512, 384));
    EXPECT_EQ(w.picGUI->pos(), QPoint(528, 7));
    EXPECT_EQ(w.lblName->text(), QStringLiteral("Tolvar 4"));
    for (QLabel* vital : {w.lblHP, w.lblMP, w.lblSP})
        EXPECT_EQ(vital->text(), QStringLiteral("0%"));
    const std::pair<const char*, const char*> buttons[] = {
        {"picInventoryButton", "Inventory"}, {"picSpellsButton", "Spells"},
        {"picStatsButton", "Stats"},         {"picTrainButton", "Train"},
        {"picTradeButton", "Trade"},         {"picQuitButton", "Quit"}};
    // The search starts at picGUI, so a button placed elsewhere in the window counts as not found.
    // The ASSERT ends the test before a null button is dereferenced.
    for (const auto& [name, tip] : buttons) {
        auto* b = w.picGUI->findChild<PictureButton*>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(b->size(), QSize(46, 46)) << name;
        EXPECT_EQ(b->toolTip(), QString::fromLatin1(tip));
    }
    // Checked with isHidden() because the window itself was never shown: isVisible() would be
    // false for every child here, while isHidden() tells whether this button was hidden
    // explicitly.
    EXPECT_TRUE(w.picTradeButton->isHidden());
    w.SetTradeButtonVisible(true);
    EXPECT_FALSE(w.picTradeButton->isHidden());
    w.SetVitalCaption(VITAL_MP, QStringLiteral("75%"));
    EXPECT_EQ(w.lblMP->text(), QStringLiteral("75%"));
    // No expectation follows; the test passes if the call returns.
    w.SetVitalCaption(9, QStringLiteral("x")); // ignored
}

TEST(GameWindow, EnterSendsTheChatLineAndClearsIt) {
    WindowRig rig;
    rig.Show();
    // A QLineEdit emits returnPressed when Enter reaches it, so a count of zero at the end shows
    // that the key was taken before the line edit handled it.
    QSignalSpy returned(rig.w.txtMyChat, &QLineEdit::returnPressed);
    rig.Type(QStringLiteral("Hello World"));
    // The typed text is mirrored into the input state while it is being typed. The keyboard poll
    // reads that copy to decide whether Enter may pick up, so it has to be emptied together with
    // the widget.
    EXPECT_EQ(rig.game.input().ChatLineText, QStringLiteral("Hello World"));
    rig.Key(Qt::Key_Return);
    EXPECT_EQ(rig.sink.packets, QList<QByteArray>{"8" S "Hello World" E});
    EXPECT_TRUE(rig.w.txtMyChat->text().isEmpty());
    EXPECT_TRUE(rig.game.input().ChatLineText.isEmpty());
    EXPECT_EQ(returned.count(), 0); // Enter stops at the window
}

// The Enter that sent a line is still down at the next polls; it is no
// pick-up. The next press is.
TEST(GameWindow, TheEnterThatSendsALineIsNoPickUp) {
    // An empty sent means that the line produces no packet at all, as with the two commands.
    struct Case {
        const char* line;
        QByteArray sent;
    };
    const Case cases[] = {{"hello", "8" S "hello" E}, {"/help", {}}, {"/fps", {}}};
    for (const Case& c : cases) {
        WindowRig rig;
        rig.Show();
        Keyboard& keyboard = rig.game.keyboard();
        rig.Type(QString::fromLatin1(c.line));
        // Press without release: Enter stays down across the next two polls.
        QTest::keyPress(rig.w.txtMyChat, Qt::Key_Return);
        keyboard.PollGameKeys();
        // 300 ms is longer than the 250 ms pause between pick-ups, so silence at the second poll
        // cannot be put down to pacing.
        rig.clock.Advance(300);
        keyboard.PollGameKeys();
        QTest::keyRelease(rig.w.txtMyChat, Qt::Key_Return);
        rig.clock.Advance(300);
        keyboard.PollGameKeys();
        // An empty packet has to become an empty list; a list holding one empty packet would never
        // equal the sink of a command that sent nothing.
        const QList<QByteArray> sent = c.sent.isEmpty() ? QList<QByteArray>{} : QList{c.sent};
        EXPECT_EQ(rig.sink.packets, sent) << c.line;

        // A tap that sends a line, its release before the poll.
        rig.Type(QString::fromLatin1(c.line));
        // The chat line is filled again, so this Enter sends once more. The sink is not cleared in
        // between, which is why the count below is doubled: 2 for "hello", 0 for the commands.
        rig.Key(Qt::Key_Return);
        rig.clock.Advance(300);
        keyboard.PollGameKeys();
        EXPECT_EQ(rig.sink.packets.size(), 2 * sent.size()) << c.line;

        // With the line empty, the next Enter picks up.
        rig.Key(Qt::Key_Return);
        // Moves past the pause again, so that only the state of the key and of the chat line
        // decides.
        rig.clock.Advance(300);
        keyboard.PollGameKeys();
        // Needed before constLast(), which must not be called on an empty list. For the two
        // commands the pick-up is the first packet of the run.
        ASSERT_FALSE(rig.sink.packets.isEmpty()) << c.line;
        EXPECT_EQ(rig.sink.packets.constLast(), QByteArray("28" E)) << c.line;
    }
}

TEST(GameWindow, TypedCaseSurvivesAKeyThatChangesNothing) {
    WindowRig rig;
    rig.Show();
    rig.Type(QStringLiteral("Hi"));
    rig.Key(Qt::Key_Home);
    // The key arrives but the text stays "Hi", so no text change follows it; the line sent must
    // still have its capital H.
    rig.Key(Qt::Key_Backspace); // at the start of the line: nothing to delete
    rig.Key(Qt::Key_End);
    rig.Key(Qt::Key_Return);
    EXPECT_EQ(rig.sink.packets, QList<QByteArray>{"8" S "Hi" E});
}

TEST(GameWindow, ACommandGoesThroughTheChatLine) {
    WindowRig rig;
    rig.Show();
    rig.Type(QStringLiteral("/bogus"));
    rig.Key(Qt::Key_Return);
    // Stops the test before lines[0] is read from an empty log.
    ASSERT_EQ(rig.log.lines.size(), 1);
    EXPECT_EQ(rig.log.lines[0], (ChatLine{QStringLiteral("Not a valid command!"), 13}));
    EXPECT_TRUE(rig.w.txtMyChat->text().isEmpty());
}

TEST(GameWindow, TheChatBoxHandsTheFocusToTheChatLine) {
    WindowRig rig;
    rig.Show();
    // Asks for the focus as a mouse click would. The read-only box must pass it on, or typing
    // after a click there would be lost.
    rig.w.txtChat->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(QApplication::focusWidget(), rig.w.txtMyChat);
}

TEST(GameWindow, KeysFeedTheKeyStateTableAndFocusLossClearsIt) {
    WindowRig rig;
    rig.Show();
    QTest::keyPress(rig.w.txtMyChat, Qt::Key_Left);
    QTest::keyPress(rig.w.txtMyChat, Qt::Key_Shift);
    EXPECT_TRUE(rig.game.keys().IsDownInWindow(GameKey::Left));
    EXPECT_TRUE(rig.game.keys().IsDownInWindow(GameKey::Shift));
    // A press that no poll has seen yet still counts after its release, so without this poll Shift
    // would read as down below.
    rig.game.keyboard().PollGameKeys(); // the presses were seen
    QTest::keyRelease(rig.w.txtMyChat, Qt::Key_Shift);
    EXPECT_FALSE(rig.game.keys().IsDownInWindow(GameKey::Shift));

    // Left is never released in this test, so only the loss of focus to this second window can
    // clear it.
    QWidget other;
    other.show();
    other.activateWindow();
    // Activation is asynchronous; checking the table before the window is active would test
    // nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(rig.game.keys().IsPhysicallyDown(GameKey::Left));
}

TEST(GameWindow, MinimisingIsSeenByTheDrawing) {
    WindowRig rig;
    rig.Show();
    rig.w.setWindowState(Qt::WindowMinimized);
    // The window system may report the new state later, so both directions are waited for instead
    // of being read at once.
    EXPECT_TRUE(tolvar::test::waitUntil([&] { return rig.view.WindowMinimised; }));
    rig.w.setWindowState(Qt::WindowNoState);
    EXPECT_TRUE(tolvar::test::waitUntil([&] { return !rig.view.WindowMinimised; }));
}

TEST(GameWindow, ClickOnTheMapSearchesTheTile) {
    WindowRig rig;
    rig.Show();
    // Tiles are 32 pixels wide and high: x 106 falls in column 3 and y 65 in row 2, just one pixel
    // past its upper edge, so a rounding error would show.
    QTest::mouseMove(rig.w.picScreen, QPoint(3 * 32 + 10, 2 * 32 + 1));
    QTest::mouseClick(rig.w.picScreen, Qt::LeftButton, Qt::NoModifier,
                      QPoint(3 * 32 + 10, 2 * 32 + 1));
    EXPECT_EQ(rig.view.CursorTileX, 3);
    EXPECT_EQ(rig.view.CursorTileY, 2);
    // The macros are literals of their own, and escapes are resolved before adjacent literals are
    // joined. S "2" is therefore byte 1 followed by the digit 2, not one longer hex escape.
    EXPECT_EQ(rig.sink.packets, QList<QByteArray>{"56" S "3" S "2" E});
    EXPECT_EQ(QApplication::focusWidget(), rig.w.txtMyChat);

    // A right click searches nothing; with the map editor open the editor
    // gets every press.
    rig.sink.packets.clear();
    QTest::mouseClick(rig.w.picScreen, Qt::RightButton, Qt::NoModifier, QPoint(40, 40));
    EXPECT_TRUE(rig.sink.packets.isEmpty());
    // Stands in for the map editor and counts the presses handed to it; the other calls do
    // nothing.
    struct CountingEditor : MapEditing {
        void EditorViewPressed(Qt::MouseButton) override { ++presses; }
        void EditorViewMoved(Qt::MouseButtons) override {}
        void EditorLeavePrompt() override {}
        void EditorUndo() override {}
        void EditorRedo() override {}
        int presses = 0;
    } editor;
    rig.game.AttachMapEditing(&editor);
    rig.view.EditorMode = EDITOR_MAP;
    QTest::mouseClick(rig.w.picScreen, Qt::LeftButton, Qt::NoModifier, QPoint(3 * 32 + 10, 40));
    EXPECT_EQ(editor.presses, 1);
    EXPECT_EQ(rig.view.CursorTileX, 3);
    // The editor is declared after the rig and so is destroyed first. Detaching it keeps the game
    // from holding a pointer to a dead object.
    rig.game.AttachMapEditing(nullptr);
    EXPECT_TRUE(rig.sink.packets.isEmpty());
}

TEST(GameWindow, F1SearchesTheOwnTileAndF2DoesNothing) {
    WindowRig rig;
    rig.Show();
    // F2 goes first: had it sent anything, the list below would hold a second packet.
    rig.Key(Qt::Key_F2);
    rig.Key(Qt::Key_F1);
    EXPECT_EQ(rig.sink.packets, QList<QByteArray>{"56" S "5" S "5" E});
}

TEST(GameWindow, TheQuitButtonLeavesForTheMenu) {
    WindowRig rig;
    rig.Show();
    QStringList calls;
    // Both hooks append to one list, so their order can be checked. The packet count is taken at
    // the moment the link closes, which proves that the quit packet went out before it.
    rig.game.frameLoop().StopMusic = [&] { calls << "stop music"; };
    rig.game.closeLink = [&] {
        calls << QStringLiteral("close link after %1 packets").arg(rig.sink.packets.size());
    };
    QTest::mouseClick(rig.w.picQuitButton, Qt::LeftButton);
    EXPECT_TRUE(rig.game.frameLoop().BackToMenuRequested());
    EXPECT_FALSE(rig.state.GameRunning);
    EXPECT_EQ(rig.sink.packets, QList<QByteArray>{"62" E});
    EXPECT_EQ(calls, (QStringList{"stop music", "close link after 1 packets"}));
}

TEST(GameWindow, TheCloseBoxEndsTheGame) {
    WindowRig rig;
    rig.Show();
    rig.w.close();
    EXPECT_FALSE(rig.state.GameRunning);
    // This is what tells the close box from the quit button: both end the game, but only the
    // button asks for the menu.
    EXPECT_FALSE(rig.game.frameLoop().BackToMenuRequested());
}

// After map done: the arrow held in the game window walks the local player
// through the real frame loop, one predicted step and eight step ticks.
struct SteppingRig : WindowRig {
    // One entry per drawn frame: the local player's horizontal offset in pixels.
    std::vector<int> offsets;
    std::function<void(int pass)> atPass;
    int pass = 0;

    SteppingRig() {
        state.MovementEnabled = true; // as the map-done handler leaves it
        state.MapPending = false;
        FrameLoop& loop = game.frameLoop();
        loop.isLinkConnected = [] { return true; };
        // The offset is recorded before atPass runs, so a key changed in pass n can affect the
        // drawing from pass n + 1 at the earliest. Passes are counted only while atPass is set.
        loop.drawFrame = [this] {
            offsets.push_back(me().StepOffsetX);
            if (atPass)
                atPass(++pass);
        };
        // 31 ms a pass, so that every pass is an input and a step pass.
        loop.waitUntil = [this](Tick) { clock.Advance(31); };
    }
};

// The parameter is true for running with Shift, false for walking.
class HoldArrow : public ::testing::TestWithParam<bool> {};

TEST_P(HoldArrow, WalksOrRunsOneTile) {
    const bool run = GetParam();
    SteppingRig rig;
    rig.Show();
    rig.atPass = [&](int pass) {
        if (pass == 1) {
            // Shift goes down before the arrow and in the same pass, so the next poll sees both
            // and the step starts as a run.
            if (run)
                QTest::keyPress(rig.w.txtMyChat, Qt::Key_Shift);
            QTest::keyPress(rig.w.txtMyChat, Qt::Key_Right,
                            run ? Qt::ShiftModifier : Qt::NoModifier);
        }
        // Let go once the step has begun. The step finishes by itself, and no second one may
        // follow, hence the single packet.
        if (pass == 2)
            QTest::keyRelease(rig.w.txtMyChat, Qt::Key_Right,
                              run ? Qt::ShiftModifier : Qt::NoModifier);
        // Ends the loop after twelve drawings, which leaves a few frames at offset 0 to show that
        // the player stays put.
        if (pass == 12)
            rig.state.GameRunning = false;
    };
    int shutdowns = 0;
    rig.game.frameLoop().onShutdown = [&] { ++shutdowns; };
    rig.game.frameLoop().RunFrameLoop();

    ASSERT_EQ(rig.sink.packets.size(), 1);
    // The last field tells a walk (1) from a run (2).
    EXPECT_EQ(rig.sink.packets[0],
              run ? QByteArray("14" S "3" S "2" E) : QByteArray("14" S "3" S "1" E));
    EXPECT_EQ(rig.me().X, 6);
    // Pass 1 draws before the key is down; the step starts in pass 2.
    const std::vector<int> walked{0, -28, -24, -20, -16, -12, -8, -4, 0, 0, 0, 0};
    // Walking covers the 32 pixels in eight passes of 4, running in four of 8. The pass that
    // starts the step also moves it once before drawing, so the first values are -28 and -24, not
    // -32.
    const std::vector<int> ran{0, -24, -16, -8, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(rig.offsets, run ? ran : walked);
    EXPECT_EQ(shutdowns, 1);
}

INSTANTIATE_TEST_SUITE_P(WalkAndRun, HoldArrow, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "shift" : "plain"; });

// The loop's own wait, on the real clock: it ends when the game ends and
// handles events (here a timer) while it waits.
TEST(FrameLoopWait, RealClockAndEventLoop) {
    // No widget rig is used here, so the application that the timer and its events need has to be
    // created by hand.
    EnsureApplication();
    GameState state;
    ViewState view;
    InputState input;
    SystemClock clock;
    RecordingSink sink;
    Senders senders(sink, state);
    KeyStateTable keys;
    Keyboard keyboard(state, view, input, keys, senders, clock);
    Movement movement(state, view, input, senders, clock);
    FrameLoop loop(state, view, clock, keyboard, movement);
    int draws = 0;
    loop.drawFrame = [&] { ++draws; };
    state.GameRunning = true;
    // Fires only if the loop handles events while it waits; otherwise GameRunning would stay true
    // and the test would never return.
    QTimer::singleShot(200, [&] { state.GameRunning = false; });
    loop.RunFrameLoop();
    EXPECT_FALSE(state.GameRunning);
    // About eight passes in 200 ms; only the order of magnitude matters here.
    EXPECT_GE(draws, 3);
    // A loop that spins without waiting would draw far more often than this.
    EXPECT_LE(draws, 12);
}

} // namespace
