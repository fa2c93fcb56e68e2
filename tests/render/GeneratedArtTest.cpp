// The art the asset generator leaves beside the programs must fit the
// store's geometry. Skipped when the generator has not run in this build.

#include "RenderFixture.h"

#include "data/Enums.h"

#include <QDir>

namespace tolvar::test {
namespace {

class GeneratedArt : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureApp();
        ASSERT_TRUE(QDir(QStringLiteral(TOLVAR_PROGRAM_DIR "/gfx")).exists())
            << "no generated art in " TOLVAR_PROGRAM_DIR "/gfx";
        // Fatal messages are collected, so the loading test can go through the pictures and list
        // the failures together at its end.
        store.fatal = [this](const QString& m) { fatals << m; };
        store.chatLog = &chat;
        // No player is set up for the store here, so the answer is fixed; RenderWorld derives it
        // from the local player's access.
        store.staffInGame = [] { return true; };
        store.CountTileSets();
        store.CountSprites();
        store.CountSpellPics();
        store.CountItemPics();
        ASSERT_TRUE(store.InitDirectDraw());
    }

    ManualClock clock{100000};
    SurfaceStore store{QStringLiteral(TOLVAR_PROGRAM_DIR), clock};
    RecordingChat chat;
    QStringList fatals;
};

TEST_F(GeneratedArt, EveryPictureLoadsWithItsFamilysGeometry) {
    // With a count of zero the loops below would run no round and pass without having looked at a
    // picture.
    EXPECT_GT(store.TileSetCount, 0);
    EXPECT_GT(store.SpriteCount, 0);
    EXPECT_GT(store.SpellPicCount, 0);
    EXPECT_GT(store.ItemPicCount, 0);
    for (int n = 1; n <= store.TileSetCount; ++n) {
        store.LoadTileSet(n);
        // Seven columns of 32 pixels make 224, and the height must be whole rows, or the last
        // tiles would be cut.
        EXPECT_EQ(store.TileSetSurface.Width, 224) << n;
        EXPECT_EQ(store.TileSetSurface.Height % 32, 0) << n;
    }
    for (int n = 1; n <= store.SpriteCount; ++n) {
        store.RequestSurface(SpriteName(n), store.SpriteSurfaces[n]);
        // Twelve cells of 32 pixels in one row: four directions with three frames each.
        EXPECT_EQ(QSize(store.SpriteSurfaces[n].Width, store.SpriteSurfaces[n].Height),
                  QSize(384, 32))
            << n;
    }
    for (int n = 1; n <= store.ItemPicCount; ++n) {
        store.RequestSurface(ItemPicName(n), store.ItemSurfaces[n]);
        EXPECT_GE(store.ItemSurfaces[n].Width, 32) << n;
        EXPECT_GE(store.ItemSurfaces[n].Height, 32) << n;
    }
    for (int n = 1; n <= store.SpellPicCount; ++n) {
        store.RequestSurface(SpellPicName(n), store.SpellSurfaces[n]);
        // The width in whole cells is the number of animation frames; a strip 31 pixels wide would
        // give 0 and fail.
        EXPECT_GE(store.SpellSurfaces[n].Width / 32, 1) << n;
        EXPECT_EQ(store.SpellSurfaces[n].Height, 32) << n;
    }
    store.LoadSurface(QStringLiteral("misc"), store.CursorSurface);
    EXPECT_EQ(QSize(store.CursorSurface.Width, store.CursorSurface.Height), QSize(32, 32));
    EXPECT_TRUE(fatals.isEmpty()) << qPrintable(fatals.join(QLatin1Char('\n')));
}

// A frame of generated art, written next to the test binary for a look.
TEST_F(GeneratedArt, ComposesAFrameWithoutErrors) {
    GameState state;
    ViewState view;
    TextOverlay text;
    text.CreateTextFont();
    Renderer renderer(state, view, store, text, clock);
    state.GameRunning = true;
    state.Map.Name.set(QStringLiteral("Generated Meadow"));
    for (int x = 0; x <= MAX_MAPX; ++x)
        for (int y = 0; y <= MAX_MAPY; ++y) {
            TileRecord& t = state.Map.Tile(x, y);
            // Ground stays within tiles 1 to 3: at (4, 0) it is 1 + 28 % 3 = 2.
            t.Ground = static_cast<std::int16_t>(1 + (x * 7 + y * 3) % 3);
            if (y == 2 && x < 8)
                t.Mask = 11; // a fence
            if (x == 12 && y == 5) {
                t.Mask = 12; // a tree
                // The tree's upper half goes on the fringe layer one row up, the layer that is
                // drawn over players.
                state.Map.Tile(12, 4).Fringe = 13;
            }
            if (y >= 8 && x >= 10)
                t.Mask = 6, t.Anim = 7; // water
        }
    // The rectangles are worked out from the tile numbers, so this has to follow the last change
    // to the map.
    FillTileRects(state, view);
    store.LoadTileSet(1);
    // 16 characters of 8 pixels are 128 wide; starting at 192 centres them in the 512 pixel frame.
    view.MapNameX = 256 - (16 / 2) * 8;
    view.MapNameY = 1;
    view.MapNameColour = 15;
    // With fewer than six sprites there are just fewer heroes; at 2 * i they stand in columns 2 to
    // 12.
    const int sprites = std::min(store.SpriteCount, 6);
    for (int i = 1; i <= sprites; ++i) {
        PlayerRecord& p = state.Player[i];
        p.Name.set(QStringLiteral("Hero%1").arg(i));
        p.Access = static_cast<std::uint8_t>(i - 1);
        p.Sprite = static_cast<std::int16_t>(i);
        p.X = static_cast<std::uint8_t>(2 * i);
        p.Y = 5;
        p.Dir = DIR_DOWN;
        state.MapPlayerList[i] = i;
    }
    state.MapPlayerCount = sprites;
    state.LocalPlayerIndex = 1;
    state.Item[1].Pic = 1;
    state.MapItem[1] = MapItemRecord{1, 1, 0, 3, 7};
    state.Spell[1].Pic = 1;
    // Frame 0 is due to change in 120 ticks, so this render still shows it.
    state.Player[2].SpellAnim[1] = SpellAnimSlot{1, clock.Now() + 120, 0};
    renderer.Render_Graphics();
    EXPECT_TRUE(chat.lines.empty()) << qPrintable(chat.texts().join(QLatin1Char('\n')));
    store.BackBuffer().save(
        QCoreApplication::applicationDirPath() + QStringLiteral("/generated-art-frame.png"), "PNG");
}

} // namespace
} // namespace tolvar::test
