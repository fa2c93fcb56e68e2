#include "RenderFixture.h"

#include "data/Enums.h"

#include <QFile>

#include <functional>
#include <vector>

namespace tolvar::test {
namespace {

// Which of the 12 frames of the fixture sprite sheet shows at (x, y): the
// frame drawn by hand over the frame without sprites must match the region.
int FrameShownAt(const QImage& frame, const QImage& withoutSprites, const QImage& sheet, int x,
                 int y) {
    for (int k = 0; k < 12; ++k) {
        QImage expected = withoutSprites.copy(x, y, 32, 32);
        for (int sy = 0; sy < 32; ++sy)
            for (int sx = 0; sx < 32; ++sx) {
                const QRgb p = sheet.pixel(k * 32 + sx, sy);
                if ((p & 0xFFFFFF) != (kKey & 0xFFFFFF))
                    expected.setPixel(sx, sy, p);
            }
        if (expected == frame.copy(x, y, 32, 32).convertToFormat(expected.format()))
            return k;
    }
    return -1;
}

class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        w.Start();
        w.state.GameRunning = true;
        w.state.LocalPlayerIndex = 1;
        // No name over the sprite: the names are tested elsewhere.
        w.LoadPlainMap(QString(), MAP_MORAL_SAFE);
        sheet = MakeSpriteSheet(QColor(30, 90, 200)).convertToFormat(QImage::Format_RGB32);
        w.renderer.Render_Graphics();
        empty = w.store.BackBuffer().copy();
        w.AddPlayer(1, QString(), 5, 5, DIR_DOWN, 1);
        w.state.Player[1].Name.set(QStringLiteral(" ")); // blank: no label
        w.state.MapPlayerCount = 1;
        w.state.MapPlayerList[1] = 1;
    }

    int Shown() {
        w.renderer.Render_Graphics();
        const PlayerRecord& p = w.state.Player[1];
        const int x = p.X * 32 + p.StepOffsetX;
        const int y = std::max(0, p.Y * 32 + p.StepOffsetY - 4);
        return FrameShownAt(w.store.BackBuffer(), empty, sheet, x, y);
    }

    RenderWorld w;
    QImage sheet;
    QImage empty;
};

struct PoseCase {
    int dir;
    int offsetX;
    int offsetY;
    int frame; // dir * 3 + step
};

class PoseTest : public RendererTest, public ::testing::WithParamInterface<PoseCase> {};

TEST_P(PoseTest, StepFrameFollowsDirectionAndOffset) {
    const PoseCase c = GetParam();
    PlayerRecord& p = w.state.Player[1];
    p.Dir = static_cast<std::uint8_t>(c.dir);
    p.StepOffsetX = static_cast<std::int16_t>(c.offsetX);
    p.StepOffsetY = static_cast<std::int16_t>(c.offsetY);
    EXPECT_EQ(Shown(), c.frame);
}

INSTANTIATE_TEST_SUITE_P(
    Poses, PoseTest,
    ::testing::Values(
        // Standing still: up and left show their second step, down and right their first.
        PoseCase{DIR_UP, 0, 0, 1}, PoseCase{DIR_DOWN, 0, 0, 3}, PoseCase{DIR_LEFT, 0, 0, 7},
        PoseCase{DIR_RIGHT, 0, 0, 9},
        // Walking up: the first step from 32 down to 16, the second below 16.
        PoseCase{DIR_UP, 0, 32, 0}, PoseCase{DIR_UP, 0, 16, 0}, PoseCase{DIR_UP, 0, 12, 1},
        // Walking down: the second step below -16, the first from -16 on.
        PoseCase{DIR_DOWN, 0, -24, 4}, PoseCase{DIR_DOWN, 0, -16, 3}, PoseCase{DIR_LEFT, 24, 0, 6},
        PoseCase{DIR_LEFT, 8, 0, 7}, PoseCase{DIR_RIGHT, -20, 0, 10},
        PoseCase{DIR_RIGHT, -16, 0, 9}));

TEST_F(RendererTest, AttackPoseShowsHalfASecondAndEndsAfterOne) {
    PlayerRecord& p = w.state.Player[1];
    p.Dir = DIR_LEFT;
    p.StepOffsetX = 8; // would be the second step when walking
    p.IsAttacking = 1;
    p.AttackTick = w.clock.Now();
    EXPECT_EQ(Shown(), 8); // attack frame of DIR_LEFT
    w.clock.Advance(499);
    EXPECT_EQ(Shown(), 8);
    w.clock.Advance(101); // 600 ms: the first step whatever the offsets
    EXPECT_EQ(Shown(), 6);
    EXPECT_EQ(p.IsAttacking, 1);
    w.clock.Advance(400); // 1000 ms: not yet past
    EXPECT_EQ(Shown(), 6);
    EXPECT_EQ(p.IsAttacking, 1);
    w.clock.Advance(1); // this frame still shows the first step, then the pose ends
    EXPECT_EQ(Shown(), 6);
    EXPECT_EQ(p.IsAttacking, 0);
    EXPECT_EQ(p.AttackTick, 0u);
    EXPECT_EQ(Shown(), 7); // the walking rule again
}

TEST_F(RendererTest, AttackPoseAcrossTheTickWrap) {
    PlayerRecord& p = w.state.Player[1];
    p.Dir = DIR_DOWN;
    w.clock.Set(0xFFFFFFFFu - 100);
    p.IsAttacking = 1;
    p.AttackTick = w.clock.Now();
    w.clock.Advance(300);
    EXPECT_EQ(Shown(), 5);
    w.clock.Advance(800);
    EXPECT_EQ(Shown(), 3);
    EXPECT_EQ(p.IsAttacking, 0);
}

TEST_F(RendererTest, TopRowSpriteIsDrawnAtZero) {
    w.state.Player[1].Y = 0;
    w.renderer.Render_Graphics();
    EXPECT_EQ(FrameShownAt(w.store.BackBuffer(), empty, sheet, 160, 0), 3);
}

TEST_F(RendererTest, MaskAndAnimationAlternateAndAnOpenDoorHidesOnlyTheMask) {
    w.state.MapPlayerCount = 0;
    w.state.Map.Tile(2, 2).Mask = 5;
    w.state.Map.Tile(2, 2).Anim = 9;
    FillTileRects(w.state, w.view);
    const QImage sheet = MakeTileSheet();
    auto tileAt = [&](int n) {
        // Ground 1 with tile n masked over it, as the sheet holds them.
        QImage expected = sheet.copy(32, 0, 32, 32);
        if (n > 0)
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) {
                    const QRgb p = sheet.pixel((n % 7) * 32 + x, (n / 7) * 32 + y);
                    if ((p & 0xFFFFFF) != (kKey & 0xFFFFFF))
                        expected.setPixel(x, y, p);
                }
        return expected;
    };
    auto shown = [&] {
        w.renderer.Render_Graphics();
        return w.store.BackBuffer().copy(64, 64, 32, 32);
    };
    for (bool door : {false, true}) {
        w.state.DoorState(2, 2) = door ? 1 : 0;
        w.view.MapAnimPhase = false;
        EXPECT_EQ(shown(), tileAt(door ? 0 : 5)) << door;
        w.view.MapAnimPhase = true;
        EXPECT_EQ(shown(), tileAt(9)) << door;
    }
}

TEST_F(RendererTest, MinimisedWindowDrawsNothing) {
    w.view.WindowMinimised = true;
    w.presented = 0;
    w.store.BackBuffer().fill(Qt::black);
    w.renderer.Render_Graphics();
    EXPECT_EQ(w.presented, 0);
    EXPECT_EQ(w.store.BackBuffer().pixel(100, 100) & 0xFFFFFF, 0u);
    EXPECT_FALSE(w.store.SpriteSurfaces[1].IsLoaded());
}

TEST_F(RendererTest, MapItemsWithoutAPictureAreNotDrawn) {
    w.state.MapPlayerCount = 0;
    w.state.Item[1].Pic = 0;
    w.state.Item[2].Pic = 2; // one above ItemPicCount
    w.state.MapItem[1] = MapItemRecord{1, 1, 0, 3, 3};
    w.state.MapItem[2] = MapItemRecord{2, 1, 0, 4, 3};
    w.renderer.Render_Graphics();
    EXPECT_EQ(w.store.BackBuffer(), empty);
    EXPECT_TRUE(w.chat.lines.empty());
}

TEST_F(RendererTest, SpritesAndSpellsOutOfRangeAreSkipped) {
    w.state.Player[1].Sprite = 3; // SpriteCount is 2
    w.state.Spell[1].Pic = 7;     // SpellPicCount is 1
    w.state.Player[1].SpellAnim[1] = SpellAnimSlot{1, w.clock.Now() - 1, 0};
    w.renderer.Render_Graphics();
    EXPECT_EQ(w.store.BackBuffer(), empty);
    // A strip that does not exist has no frames: the slot ends at its first advance.
    EXPECT_EQ(w.state.Player[1].SpellAnim[1].SpellNum, 0);
    EXPECT_TRUE(w.chat.lines.empty());
}

TEST_F(RendererTest, DrawnPicturesStayLoadedAndIdleOnesGo) {
    w.state.Item[1].Pic = 1;
    w.state.MapItem[1] = MapItemRecord{1, 1, 0, 3, 3};
    for (int ms = 0; ms <= 40000; ms += 25) {
        w.renderer.Render_Graphics();
        if (ms % 10000 == 0)
            w.store.ReleaseIdleSurfaces();
        w.clock.Advance(25);
    }
    EXPECT_TRUE(w.store.ItemSurfaces[1].IsLoaded());
    EXPECT_TRUE(w.store.SpriteSurfaces[1].IsLoaded());
    w.state.MapItem[1].Num = 0;
    for (int check = 0; check < 3; ++check) {
        w.clock.Advance(10000);
        w.renderer.Render_Graphics();
        w.store.ReleaseIdleSurfaces();
    }
    EXPECT_FALSE(w.store.ItemSurfaces[1].IsLoaded());
    EXPECT_TRUE(w.store.SpriteSurfaces[1].IsLoaded());
}

TEST_F(RendererTest, NoTileSheetShowsTheStaffLine) {
    w.store.ReleaseSurface(w.store.TileSetSurface);
    w.state.Player[1].Access = 4;
    w.renderer.Render_Graphics();
    EXPECT_EQ(w.chat.texts(),
              (QStringList{"(DD_BltFast) Error Rendering Graphics: Attempting to copy from a "
                           "surface thats not initialized."}));
}

TEST_F(RendererTest, AFaultEndsTheFrameUnshownAndTheNextFrameDraws) {
    w.state.Player[1].Access = 4;
    w.presented = 0;
    w.state.MapPlayerList[1] = 0; // not a player slot
    w.renderer.Render_Graphics();
    EXPECT_EQ(w.presented, 0);
    ASSERT_EQ(w.chat.lines.size(), 2u);
    EXPECT_EQ(w.chat.lines[0].text,
              QStringLiteral("(Render_Graphics) Error Rendering Graphics - Unhandled Error"));
    EXPECT_TRUE(
        w.chat.lines[1].text.startsWith(QStringLiteral("(Render_Graphics) Error Number : ")))
        << qPrintable(w.chat.lines[1].text);
    EXPECT_EQ(w.chat.lines[1].colour, 12);
    EXPECT_EQ(w.store.FramePainter(), nullptr);

    w.state.MapPlayerList[1] = 1;
    EXPECT_EQ(Shown(), 3);
    EXPECT_EQ(w.presented, 1);
}

// A picture file that went missing after start-up ends the program from
// inside a blit; the shutdown releases the store under the frame.
TEST_F(RendererTest, MissingPictureFileDuringAFrameEndsItSafely) {
    w.store.ReleaseSurface(w.store.SpriteSurfaces[1]);
    ASSERT_TRUE(QFile::remove(w.assetDir + QStringLiteral("/gfx/sprites/1.bmp")));
    w.store.fatal = [this](const QString& message) {
        w.fatals << message;
        w.store.ReleaseAllSurfaces();
    };
    w.presented = 0;
    w.renderer.Render_Graphics();
    EXPECT_EQ(w.presented, 0);
    ASSERT_EQ(w.fatals.size(), 1);
    EXPECT_TRUE(w.fatals[0].startsWith(QStringLiteral("missing file: ")));
    EXPECT_EQ(w.store.FramePainter(), nullptr);
}

TEST_F(RendererTest, MissingBackBufferWaitsAndRebuildsTheDisplay) {
    w.store.ReleaseAllSurfaces();
    w.presented = 0;
    const Tick before = w.clock.Now();
    w.renderer.Render_Graphics();
    EXPECT_EQ(w.presented, 0);
    EXPECT_EQ(TicksBetween(before, w.clock.Now()), 100);
    EXPECT_FALSE(w.store.BackBuffer().isNull());
    EXPECT_TRUE(w.store.TileSetSurface.IsLoaded());
    EXPECT_TRUE(w.chat.lines.empty());
    EXPECT_EQ(Shown(), 3);
}

// Standing still, a frame would repeat the last one: it is neither drawn
// nor presented. Every input of the frame brings the next one back.
struct ChangeCase {
    const char* label;
    std::function<void(RenderWorld&)> change;
    bool shows; // the change is visible
};

class FrameSkipTest : public RendererTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(FrameSkipTest, OnlyAChangedFrameIsPresented) {
    w.state.Map.Tile(2, 2).Mask = 5; // a mask with a door and an animation
    w.state.Map.Tile(2, 2).Anim = 9;
    FillTileRects(w.state, w.view);
    w.presented = 0;
    w.renderer.Render_Graphics();
    ASSERT_EQ(w.presented, 1);
    w.renderer.Render_Graphics();
    w.clock.Advance(1000);
    w.renderer.Render_Graphics();
    EXPECT_EQ(w.presented, 1);

    GetParam().change(w);
    w.renderer.Render_Graphics();
    EXPECT_EQ(w.presented, GetParam().shows ? 2 : 1);
    w.renderer.Render_Graphics();
    EXPECT_EQ(w.presented, GetParam().shows ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, FrameSkipTest,
    ::testing::Values(
        ChangeCase{"Step", [](RenderWorld& w) { w.state.Player[1].StepOffsetY = -8; }, true},
        ChangeCase{"Move", [](RenderWorld& w) { w.state.Player[1].X = 6; }, true},
        ChangeCase{"Turn", [](RenderWorld& w) { w.state.Player[1].Dir = DIR_LEFT; }, true},
        ChangeCase{"Name", [](RenderWorld& w) { w.state.Player[1].Name.set("Hero"); }, true},
        ChangeCase{"Rank", [](RenderWorld& w) { w.state.Player[1].Access = 4; }, true},
        ChangeCase{"Sprite", [](RenderWorld& w) { w.state.Player[1].Sprite = 2; }, true},
        ChangeCase{"PlayerLeaves", [](RenderWorld& w) { w.state.MapPlayerCount = 0; }, true},
        ChangeCase{"ItemDropped",
                   [](RenderWorld& w) {
                       w.state.Item[1].Pic = 1;
                       w.state.MapItem[1] = MapItemRecord{1, 1, 0, 3, 3};
                   },
                   true},
        ChangeCase{"DoorOpens", [](RenderWorld& w) { w.state.DoorState(2, 2) = 1; }, true},
        ChangeCase{"AnimationPhase", [](RenderWorld& w) { w.view.MapAnimPhase = true; }, true},
        ChangeCase{"Fringe",
                   [](RenderWorld& w) {
                       w.state.Map.Tile(7, 7).Fringe = 13;
                       FillTileRects(w.state, w.view);
                   },
                   true},
        ChangeCase{"MapName", [](RenderWorld& w) { w.state.Map.Name.set("Elsewhere"); }, true},
        ChangeCase{"FrameRateShown", [](RenderWorld& w) { w.view.ShowFrameRate = true; }, true},
        ChangeCase{"FrameRateHidden", [](RenderWorld& w) { w.view.FramesPerSecond = 39; }, false},
        ChangeCase{"Coordinates", [](RenderWorld& w) { w.view.ShowCoordinates = true; }, true},
        ChangeCase{"SheetReloaded", [](RenderWorld& w) { w.store.LoadTileSet(1); }, true},
        ChangeCase{"MapPending", [](RenderWorld& w) { w.state.MapPending = true; }, true},
        ChangeCase{"EditorCursor",
                   [](RenderWorld& w) {
                       w.view.EditorMode = EDITOR_MAP;
                       w.view.CursorTileX = 4;
                   },
                   true},
        ChangeCase{"TileTypeWithoutAttributes",
                   [](RenderWorld& w) { w.state.Map.Tile(1, 1).Type = TILE_TYPE_BLOCKED; }, false}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.label); });

// An attack pose and a spell animation change with the clock alone.
TEST_F(RendererTest, AnimatedFramesAreDrawnEveryTime) {
    w.presented = 0;
    w.state.Player[1].IsAttacking = 1;
    w.state.Player[1].AttackTick = w.clock.Now();
    w.renderer.Render_Graphics();
    w.renderer.Render_Graphics();
    EXPECT_EQ(w.presented, 2);
    w.state.Player[1].IsAttacking = 0;
    w.state.Player[1].SpellAnim[1] = SpellAnimSlot{1, w.clock.Now() + 10000, 0};
    w.state.Spell[1].Pic = 1;
    w.renderer.Render_Graphics();
    w.renderer.Render_Graphics();
    EXPECT_EQ(w.presented, 4);
}

// The view keeps the frame it shows; the next one is drawn into the other
// of two buffers instead of a fresh copy of the one on screen.
TEST_F(RendererTest, FramesAlternateBetweenTwoBuffersWhileOneIsShown) {
    QImage shown;
    w.renderer.present = [&shown](const QImage& frame) { shown = frame; };
    std::vector<const uchar*> buffers;
    for (int x = 1; x <= 4; ++x) {
        w.state.Player[1].X = static_cast<std::uint8_t>(x);
        w.renderer.Render_Graphics();
        buffers.push_back(shown.constBits());
        EXPECT_EQ(Shown(), 3 * DIR_DOWN) << x; // drawn whole whatever buffer held before
    }
    EXPECT_NE(buffers[0], buffers[1]);
    EXPECT_EQ(buffers[0], buffers[2]);
    EXPECT_EQ(buffers[1], buffers[3]);
}

} // namespace
} // namespace tolvar::test
