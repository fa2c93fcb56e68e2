/*
 * Puts a picture store through its whole cycle: numbered bitmaps are written to a temporary
 * folder, counted, loaded into entries, copied onto a back buffer and dropped again once idle. The
 * fixture surrounds the store with a hand-moved clock, a recording chat, a staff switch and a list
 * of fatal messages. Counting comes before the numbered entries are used, because it sizes their
 * containers, and the tests that blit call InitDirectDraw first. Errors leave by two routes, chat
 * lines for staff and the fatal hook for a missing file, so several tests end by checking that a
 * route stayed silent.
 */
#include "RenderFixture.h"

#include "data/Enums.h"

#include <QFile>

namespace tolvar::test {
namespace {

// RGB32 keeps no alpha and pixel() reports it as 255, which is also what qRgb yields, so colours
// can be compared directly.
QImage Solid(int w, int h, QRgb colour) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

class SurfaceStoreTest : public ::testing::Test {
protected:
    SurfaceStoreTest() : store(dir.path(), clock) {
        EnsureApp();
        store.chatLog = &chat;
        // Reads the member at each call, so a test can flip staff midway.
        store.staffInGame = [this] { return staff; };
        store.fatal = [this](const QString& m) { fatals << m; };
    }
    void Write(const QString& relative, const QImage& image) {
        WriteBitmap(dir.path(), relative, image);
    }

    // Declared ahead of store, and so built before it and destroyed after it: the store's
    // constructor is given this folder's path and the clock.
    QTemporaryDir dir;
    ManualClock clock{50000};
    RecordingChat chat;
    QStringList fatals;
    // True by default, so that a failed blit shows up in chat.lines and an empty chat means that
    // nothing went wrong.
    bool staff = true;
    SurfaceStore store;
};

TEST_F(SurfaceStoreTest, CountingStopsAtTheFirstGapAndIgnoresLetterCase) {
    // Tile sheets carry their number in the file name directly under gfx; the other kinds have a
    // folder each. "ITEMS" and ".BMP" are the odd spellings that counting has to accept.
    for (const char* f : {"gfx/sprites/1.bmp", "gfx/sprites/2.bmp", "gfx/sprites/4.bmp",
                          "gfx/tiles1.bmp", "gfx/tiles2.bmp", "gfx/tiles3.bmp", "gfx/spells/1.bmp",
                          "gfx/ITEMS/1.bmp", "gfx/ITEMS/2.BMP"})
        Write(QString::fromLatin1(f), Solid(32, 32, qRgb(1, 2, 3)));
    store.CountTileSets();
    store.CountSprites();
    store.CountSpellPics();
    store.CountItemPics();
    EXPECT_EQ(store.TileSetCount, 3);
    EXPECT_EQ(store.SpriteCount, 2); // 4.bmp lies beyond the gap
    EXPECT_EQ(store.SpellPicCount, 1);
    EXPECT_EQ(store.ItemPicCount, 2);
    // The size equals the count although entries are numbered from 1: SpellSurfaces has size 1,
    // and its entry is the [1] loaded below.
    EXPECT_EQ(store.SpriteSurfaces.size(), 2);
    EXPECT_EQ(store.SpellSurfaces.size(), 1);
    EXPECT_EQ(store.ItemSurfaces.size(), 2);
    // "Spells\" and "spells\" name the same folder.
    store.LoadSurface(QStringLiteral("Spells\\1"), store.SpellSurfaces[1]);
    EXPECT_TRUE(store.SpellSurfaces[1].IsLoaded());
    EXPECT_TRUE(fatals.isEmpty()) << qPrintable(fatals.join(QLatin1Char('\n')));
}

TEST_F(SurfaceStoreTest, EmptyFolderCountsNothing) {
    store.CountTileSets();
    store.CountSprites();
    EXPECT_EQ(store.TileSetCount, 0);
    EXPECT_EQ(store.SpriteCount, 0);
    EXPECT_EQ(store.SpriteSurfaces.size(), 0);
}

TEST_F(SurfaceStoreTest, InitDirectDrawMakesABlackBackBuffer) {
    ASSERT_TRUE(store.InitDirectDraw());
    const QImage& bb = store.BackBuffer();
    EXPECT_EQ(bb.size(), QSize(512, 384));
    // Masking off the top byte leaves alpha out of the comparison; red, green and blue must be
    // zero.
    EXPECT_EQ(bb.pixel(0, 0) & 0xFFFFFF, 0u);
    EXPECT_EQ(bb.pixel(511, 383) & 0xFFFFFF, 0u);
}

TEST_F(SurfaceStoreTest, MaskColourIsTheTopLeftPixel) {
    // Magenta corner and a magenta stripe; the rest green.
    QImage pic = Solid(32, 32, qRgb(0, 200, 0));
    // The corner sets the mask colour. The stripe in row 10 shows that other pixels of that colour
    // are left out too, not just the corner itself.
    pic.setPixel(0, 0, kKey);
    for (int x = 0; x < 32; ++x)
        pic.setPixel(x, 10, kKey);
    Write(QStringLiteral("gfx/Items/1.bmp"), pic);
    store.CountItemPics();
    ASSERT_TRUE(store.InitDirectDraw());
    SurfaceEntry& entry = store.ItemSurfaces[1];
    store.LoadSurface(QStringLiteral("Items\\1"), entry);
    ASSERT_TRUE(entry.IsLoaded());
    EXPECT_EQ(entry.Width, 32);
    EXPECT_EQ(entry.Height, 32);

    store.BackBuffer().fill(qRgb(0, 0, 255));
    // An empty TileRect stands for the whole picture: source pixel (5, 11) turns up at (105, 61).
    store.DD_BltFast(100, 50, entry, TileRect{}, BLT_MASKED);
    store.DD_BltFast(200, 50, entry, TileRect{}, BLT_PLAIN);
    const QImage& bb = store.BackBuffer();
    // Masked: the key pixels let the blue through, the rest is copied.
    EXPECT_EQ(bb.pixel(100, 50), qRgb(0, 0, 255));
    // This is source pixel (5, 10), on the stripe; the next line looks one row lower, where the
    // picture is green.
    EXPECT_EQ(bb.pixel(105, 60), qRgb(0, 0, 255));
    EXPECT_EQ(bb.pixel(105, 61), qRgb(0, 200, 0));
    // Plain: everything, the mask colour included.
    EXPECT_EQ(bb.pixel(200, 50), kKey);
    EXPECT_EQ(bb.pixel(205, 60), kKey);
    EXPECT_EQ(bb.pixel(205, 61), qRgb(0, 200, 0));
    EXPECT_TRUE(chat.lines.empty());
}

TEST_F(SurfaceStoreTest, PlainBlitCopiesTheSourceRectangleAndClipsAtTheEdge) {
    // The right half stores each pixel's own coordinates as red and green, so a copied pixel tells
    // where it came from.
    QImage sheet = Solid(64, 32, qRgb(10, 10, 10));
    for (int y = 0; y < 32; ++y)
        for (int x = 32; x < 64; ++x)
            sheet.setPixel(x, y, qRgb(x, y, 77));
    Write(QStringLiteral("gfx/tiles1.bmp"), sheet);
    store.CountTileSets();
    ASSERT_TRUE(store.InitDirectDraw());
    store.LoadTileSet(1);
    // The rectangle is left, top, right, bottom, with the last two exclusive. On the 512 x 384
    // buffer just 16 columns (512 - 496) and 14 rows (384 - 370) of the tile fit.
    store.DD_BltFast(496, 370, store.TileSetSurface, TileRect{32, 0, 64, 32}, BLT_PLAIN);
    const QImage& bb = store.BackBuffer();
    EXPECT_EQ(bb.pixel(496, 370), qRgb(32, 0, 77));
    // The last buffer pixel lies 15 right and 13 down from the target, so it shows source (32 +
    // 15, 13) = (47, 13).
    EXPECT_EQ(bb.pixel(511, 383), qRgb(47, 13, 77));
    EXPECT_EQ(bb.pixel(495, 370) & 0xFFFFFF, 0u);
    EXPECT_TRUE(chat.lines.empty());
}

TEST_F(SurfaceStoreTest, BlitErrorsBecomeStaffLinesAndTheCallerGoesOn) {
    // 224 pixels make seven tiles of 32, numbered 0 to 6, in a single row.
    Write(QStringLiteral("gfx/tiles1.bmp"), Solid(224, 32, qRgb(1, 1, 1)));
    store.CountTileSets();
    ASSERT_TRUE(store.InitDirectDraw());
    // The sheet has been counted but not loaded yet, which gives the first of the two messages.
    store.DD_BltFast(0, 0, store.TileSetSurface, TileRect{0, 0, 32, 32}, BLT_PLAIN);
    store.LoadTileSet(1);
    // Tile 7 would sit on a second row the sheet does not have.
    store.DD_BltFast(0, 0, store.TileSetSurface, TileRect{0, 32, 32, 64}, BLT_MASKED);
    ASSERT_EQ(chat.lines.size(), 2u);
    EXPECT_EQ(chat.lines[0].text,
              QStringLiteral("(DD_BltFast) Error Rendering Graphics: Attempting to copy from a "
                             "surface thats not initialized."));
    EXPECT_EQ(chat.lines[1].text, QStringLiteral("(DD_BltFast) Error Rendering Graphics: The "
                                                 "provided rectangle was invalid."));
    EXPECT_EQ(chat.lines[0].colour, 12);
    EXPECT_EQ(chat.lines[1].colour, 12);
}

TEST_F(SurfaceStoreTest, StaffErrorsOnlyForStaffAndNotRepeatedWithinASecond) {
    staff = false;
    store.ShowStaffError(QStringLiteral("one"), 12);
    EXPECT_TRUE(chat.lines.empty());
    staff = true;
    // The call refused while staff was false did not start the waiting second: with no time gone
    // by, the same text now appears.
    store.ShowStaffError(QStringLiteral("one"), 12);
    store.ShowStaffError(QStringLiteral("one"), 12);
    // Exactly 1000 ms is still too soon, so the next "one" is swallowed, while "two" is a
    // different text and appears at once. One tick later "two" is a repeat, but "one", now 1001 ms
    // old, is shown again.
    clock.Advance(1000);
    store.ShowStaffError(QStringLiteral("one"), 12);
    store.ShowStaffError(QStringLiteral("two"), 12);
    clock.Advance(1);
    store.ShowStaffError(QStringLiteral("two"), 12);
    store.ShowStaffError(QStringLiteral("one"), 12);
    EXPECT_EQ(chat.texts(), (QStringList{"one", "two", "one"}));
}

// Who sees staff lines: the hook the client sets, against the game state.
TEST(StaffErrorRule, AccessAboveThreeAndInTheGame) {
    EnsureApp();
    struct Case {
        int access;
        bool running;
        bool shown;
    };
    for (const Case c : {Case{3, true, false}, Case{4, true, true}, Case{4, false, false},
                         Case{0, true, false}, Case{5, true, true}}) {
        // A fresh world per row keeps an earlier row's line out of the chat and out of the repeat
        // check, since each row sends the same text.
        RenderWorld w;
        w.state.LocalPlayerIndex = 2;
        w.state.Player[2].Access = static_cast<std::uint8_t>(c.access);
        w.state.GameRunning = c.running;
        w.store.ShowStaffError(QStringLiteral("x"), 12);
        EXPECT_EQ(!w.chat.lines.empty(), c.shown)
            << "access " << c.access << " running " << c.running;
    }
}

TEST_F(SurfaceStoreTest, MissingFileIsFatalWithItsPath) {
    SurfaceEntry entry;
    store.LoadSurface(QStringLiteral("sprites\\9"), entry);
    EXPECT_FALSE(entry.IsLoaded());
    ASSERT_EQ(fatals.size(), 1);
    // The middle of the message is the temporary folder's path, which differs per run, so just the
    // two ends are compared. The name's backslash has become a slash and ".bmp" has been added.
    EXPECT_TRUE(fatals[0].startsWith(QStringLiteral("missing file: "))) << qPrintable(fatals[0]);
    EXPECT_TRUE(fatals[0].endsWith(QStringLiteral("gfx/sprites/9.bmp"))) << qPrintable(fatals[0]);
}

TEST_F(SurfaceStoreTest, UnreadableBitmapLeavesTheEntryEmptyQuietly) {
    QDir().mkpath(dir.path() + QStringLiteral("/gfx"));
    QFile f(dir.path() + QStringLiteral("/gfx/misc.bmp"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file exists and even starts like a bitmap, so this is a decoding failure and, unlike a
    // missing file, must not reach the fatal hook.
    f.write("BM not a bitmap");
    f.close();
    SurfaceEntry entry;
    store.LoadSurface(QStringLiteral("misc"), entry);
    EXPECT_FALSE(entry.IsLoaded());
    EXPECT_TRUE(fatals.isEmpty());
    EXPECT_EQ(entry.Width, 0);
}

TEST_F(SurfaceStoreTest, LoadTileSetOutOfRangeKeepsTheSheet) {
    // The two sheets differ in height, 32 and 64, so the height tells which one is loaded.
    Write(QStringLiteral("gfx/tiles1.bmp"), Solid(224, 32, qRgb(1, 1, 1)));
    Write(QStringLiteral("gfx/tiles2.bmp"), Solid(224, 64, qRgb(2, 2, 2)));
    store.CountTileSets();
    store.LoadTileSet(2);
    ASSERT_EQ(store.TileSetSurface.Height, 64);
    // An unchanged cacheKey means the same image is still held, which the height alone could not
    // tell from a reload.
    const qint64 key = store.TileSetSurface.Surface.cacheKey();
    for (int n : {0, 3, -1, 32767}) {
        store.LoadTileSet(n);
        EXPECT_EQ(store.TileSetSurface.Surface.cacheKey(), key) << n;
    }
    store.LoadTileSet(1);
    EXPECT_EQ(store.TileSetSurface.Height, 32);
    EXPECT_TRUE(fatals.isEmpty());
}

// A request keeps the picture 20 s; the frame loop looks every 10 s, so it
// goes between 20 and 30 s after the last request, and comes back on the next.
TEST_F(SurfaceStoreTest, IdlePictureIsReleasedAfterTwentySecondsAndReloadedOnRequest) {
    Write(QStringLiteral("gfx/sprites/1.bmp"), Solid(384, 32, qRgb(9, 9, 9)));
    store.CountSprites();
    // Taken after CountSprites, because counting sizes the container that this reference points
    // into.
    SurfaceEntry& entry = store.SpriteSurfaces[1];
    store.RequestSurface(SpriteName(1), entry);
    ASSERT_TRUE(entry.IsLoaded());
    // The request came at tick 50000, so the picture is due at 70000; at that very tick it stays,
    // and at 70001 it goes.
    EXPECT_EQ(entry.ReleaseTick, clock.Now() + 20000);

    clock.Advance(20000);
    store.ReleaseIdleSurfaces(); // due, not yet past
    EXPECT_TRUE(entry.IsLoaded());
    clock.Advance(1);
    store.ReleaseIdleSurfaces();
    EXPECT_FALSE(entry.IsLoaded());
    EXPECT_EQ(entry.ReleaseTick, 0u);
    EXPECT_EQ(entry.Width, 0);

    // The file changed meanwhile: the next request reads it afresh.
    Write(QStringLiteral("gfx/sprites/1.bmp"), Solid(384, 32, qRgb(200, 9, 9)));
    store.RequestSurface(SpriteName(1), entry);
    ASSERT_TRUE(entry.IsLoaded());
    EXPECT_EQ(entry.Surface.pixel(5, 5), qRgb(200, 9, 9));
}

TEST_F(SurfaceStoreTest, RequestsKeepThePictureAndTheCheckEveryTenSecondsFreesItWithinThirty) {
    Write(QStringLiteral("gfx/Items/1.bmp"), Solid(32, 32, qRgb(9, 9, 9)));
    store.CountItemPics();
    SurfaceEntry& entry = store.ItemSurfaces[1];
    // Used every frame for a minute: never released.
    for (int ms = 0; ms < 60000; ms += 25) {
        store.RequestSurface(ItemPicName(1), entry);
        if (ms % 10000 == 0)
            store.ReleaseIdleSurfaces();
        clock.Advance(25);
    }
    EXPECT_TRUE(entry.IsLoaded());
    // Then idle, with the check at any phase of its 10 s period.
    for (int phase : {1, 2500, 9999}) {
        // Also loads the picture again after the previous phase has released it.
        store.RequestSurface(ItemPicName(1), entry);
        const Tick last = clock.Now();
        clock.Advance(phase);
        // Stays -1 if no check releases the picture, which then fails the lower bound below. For
        // phase 1 the checks fall at 1, 10001 and 20001 ms, and the last one releases; for phase
        // 9999 it is the one at 29999 ms.
        int releasedAfter = -1;
        for (int check = 0; check < 5 && releasedAfter < 0; ++check) {
            store.ReleaseIdleSurfaces();
            if (!entry.IsLoaded())
                releasedAfter = TicksBetween(last, clock.Now());
            clock.Advance(10000);
        }
        EXPECT_GT(releasedAfter, 20000) << phase;
        EXPECT_LE(releasedAfter, 30000) << phase;
    }
}

TEST_F(SurfaceStoreTest, IdleReleaseWorksAcrossTheTickWrap) {
    Write(QStringLiteral("gfx/Items/1.bmp"), Solid(32, 32, qRgb(9, 9, 9)));
    store.CountItemPics();
    // The due tick passes the 32-bit limit: 4294962295 + 20000 wraps to 14999. The first check
    // runs at 4999 and keeps the picture, the second at 15000 and frees it.
    clock.Set(0xFFFFFFFFu - 5000);
    SurfaceEntry& entry = store.ItemSurfaces[1];
    store.RequestSurface(ItemPicName(1), entry);
    clock.Advance(10000);
    store.ReleaseIdleSurfaces();
    EXPECT_TRUE(entry.IsLoaded());
    clock.Advance(10001);
    store.ReleaseIdleSurfaces();
    EXPECT_FALSE(entry.IsLoaded());
}

TEST_F(SurfaceStoreTest, TileSheetAndCursorAreNeverReleasedForIdleness) {
    Write(QStringLiteral("gfx/tiles1.bmp"), Solid(224, 32, qRgb(1, 1, 1)));
    Write(QStringLiteral("gfx/misc.bmp"), Solid(32, 32, qRgb(1, 1, 1)));
    store.CountTileSets();
    store.LoadTileSet(1);
    store.LoadSurface(QStringLiteral("misc"), store.CursorSurface);
    clock.Advance(100000);
    store.ReleaseIdleSurfaces();
    // Asking for each entry directly shows that they are exempt themselves, and not merely passed
    // over by ReleaseIdleSurfaces.
    store.ReleaseIfIdle(store.TileSetSurface);
    store.ReleaseIfIdle(store.CursorSurface);
    EXPECT_TRUE(store.TileSetSurface.IsLoaded());
    EXPECT_TRUE(store.CursorSurface.IsLoaded());
}

TEST_F(SurfaceStoreTest, ReInitDirectDrawReloadsTheSheetAndTheCursorInTheMapEditor) {
    Write(QStringLiteral("gfx/tiles1.bmp"), Solid(224, 32, qRgb(1, 1, 1)));
    Write(QStringLiteral("gfx/tiles2.bmp"), Solid(224, 64, qRgb(2, 2, 2)));
    Write(QStringLiteral("gfx/misc.bmp"), Solid(32, 32, qRgb(1, 1, 1)));
    Write(QStringLiteral("gfx/sprites/1.bmp"), Solid(384, 32, qRgb(9, 9, 9)));
    store.CountTileSets();
    store.CountSprites();
    store.RequestSurface(SpriteName(1), store.SpriteSurfaces[1]);
    GameState state;
    ViewState view;
    state.Map.TileSet = 2;
    // Outside the map editor the cursor stays unloaded although misc.bmp is there. The sprite
    // picture is dropped, but its container keeps the counted size.
    store.ReInitDirectDraw(state, view);
    EXPECT_EQ(store.TileSetSurface.Height, 64);
    EXPECT_FALSE(store.CursorSurface.IsLoaded());
    EXPECT_FALSE(store.SpriteSurfaces[1].IsLoaded());
    EXPECT_EQ(store.SpriteSurfaces.size(), 1);
    EXPECT_FALSE(store.BackBuffer().isNull());
    view.EditorMode = EDITOR_MAP;
    store.ReInitDirectDraw(state, view);
    EXPECT_TRUE(store.CursorSurface.IsLoaded());
}

} // namespace
} // namespace tolvar::test
