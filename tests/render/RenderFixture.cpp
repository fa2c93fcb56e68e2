/*
 * Gives the render tests a small world on disk and in memory, and a way to compare frames with
 * stored pictures. RenderWorld draws its own bitmaps into its asset directory and connects store,
 * renderer, text and clock. A test calls Start first; a scene then needs LoadPlainMap, AddPlayer
 * for its players and at last RebuildPlayerList, since AddPlayer does not update the list that is
 * drawn from. The Make functions give the same picture for the same arguments, so a test can build
 * its expected result with them.
 */
#include "RenderFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

namespace tolvar::test {

namespace {
// The application the tests create on first use goes when the run ends, so
// leak checks see what the code under test leaves behind.
class AppEnvironment : public ::testing::Environment {
public:
    void TearDown() override { delete QCoreApplication::instance(); }
};
// Registration happens while the program's globals are set up, before the tests run; googletest
// then owns the environment and deletes it.
[[maybe_unused]] ::testing::Environment* const appEnvironment =
    ::testing::AddGlobalTestEnvironment(new AppEnvironment);
} // namespace

void WriteBitmap(const QString& dir, const QString& relative, const QImage& image) {
    const QString path = dir + QLatin1Char('/') + relative;
    // Saving an image creates no directories, so the folder is made first. ASSERT_TRUE leaves just
    // this function; the caller goes on with the failure recorded.
    QDir().mkpath(QFileInfo(path).path());
    ASSERT_TRUE(image.convertToFormat(QImage::Format_RGB32).save(path, "BMP")) << qPrintable(path);
}

namespace {

QColor GroundColour(int n) {
    static const QColor colours[] = {QColor(90, 90, 90), QColor(40, 140, 40), QColor(150, 110, 60),
                                     QColor(60, 60, 160), QColor(170, 170, 170)};
    return colours[n % 5];
}

// The hue steps by 47, which has no factor in common with 360, so neighbouring tiles get different
// hues: 5 gives 235 and 6 gives 282.
QColor ShapeColour(int n) {
    return QColor::fromHsv((n * 47) % 360, 200, 230);
}

} // namespace

QImage MakeTileSheet(int rows) {
    QImage sheet(7 * 32, rows * 32, QImage::Format_RGB32);
    sheet.fill(kKey);
    QPainter p(&sheet);
    for (int n = 0; n < 7 * rows; ++n) {
        const int left = (n % 7) * 32;
        const int top = (n / 7) * 32;
        if (n < 5) {
            p.fillRect(left, top, 32, 32, GroundColour(n));
            // A darker grid line and n dots, so tiles and their seams show.
            p.fillRect(left, top + 31, 32, 1, GroundColour(n).darker(150));
            p.fillRect(left + 31, top, 1, 32, GroundColour(n).darker(150));
            for (int d = 0; d < n; ++d)
                p.fillRect(left + 3 + d * 4, top + 3, 2, 2, Qt::white);
        } else {
            // A shape on the mask colour; its size tells the tile number.
            const int inset = 2 + (n % 6) * 2;
            // The inset runs from 2 to 12 and repeats every six tiles: tile 11 has a square of 8
            // pixels, tile 12 one of 28. Beyond six tiles the colour tells them apart.
            p.fillRect(left + inset, top + inset, 32 - 2 * inset, 32 - 2 * inset, ShapeColour(n));
            p.fillRect(left + 14, top + 14, 4, 4, Qt::black);
        }
    }
    // Tile 0's fill has covered the corner pixel, so it is set again once the painting is over.
    p.end();
    // Tile 0's top-left pixel is the sheet's mask colour.
    sheet.setPixel(0, 0, kKey);
    return sheet;
}

QImage MakeSpriteSheet(QColor body) {
    QImage sheet(12 * 32, 32, QImage::Format_RGB32);
    sheet.fill(kKey);
    QPainter p(&sheet);
    for (int k = 0; k < 12; ++k) {
        const int left = k * 32;
        // The cells run through up, down, left and right with three frames each: cell 5 is
        // direction 1, step 2, the attack frame facing down.
        const int dir = k / 3;
        const int step = k % 3;
        p.fillRect(left + 10, 4, 12, 24, body);
        p.fillRect(left + 12, 6, 8, 6, QColor(240, 200, 160)); // head
        // Facing: a dark mark on the side the figure looks to.
        const QPoint eye[] = {{14, 4}, {14, 10}, {10, 8}, {20, 8}};
        p.fillRect(left + eye[dir].x(), eye[dir].y(), 2, 2, Qt::black);
        // Step: legs apart (0), together (1); the attack frame holds a sword.
        if (step == 0) {
            p.fillRect(left + 8, 26, 4, 6, body.darker(160));
            p.fillRect(left + 20, 26, 4, 6, body.darker(160));
        } else if (step == 1) {
            p.fillRect(left + 13, 26, 6, 6, body.darker(160));
        } else {
            p.fillRect(left + 22, 2, 3, 20, QColor(220, 220, 240));
            p.fillRect(left + 19, 18, 9, 3, QColor(120, 80, 20));
        }
    }
    return sheet;
}

QImage MakeItemPicture() {
    QImage pic(32, 32, QImage::Format_RGB32);
    pic.fill(kKey);
    QPainter p(&pic);
    p.fillRect(8, 8, 16, 16, QColor(250, 210, 40));
    p.fillRect(12, 12, 8, 8, QColor(200, 120, 0));
    return pic;
}

QImage MakeSpellStrip(int frames) {
    QImage strip(frames * 32, 32, QImage::Format_RGB32);
    strip.fill(kKey);
    QPainter p(&strip);
    for (int f = 0; f < frames; ++f) {
        // The rings grow from 8 to 16 to 24 pixels in frames 0 to 2. Four frames are the most that
        // fit: at frame 4 the inset would be -4 and the ring would run into its neighbour.
        const int inset = 12 - f * 4;
        const QColor c = QColor::fromHsv((200 + f * 60) % 360, 255, 255);
        const QRect outer(f * 32 + inset, inset, 32 - 2 * inset, 32 - 2 * inset);
        p.fillRect(outer, c);
        p.fillRect(outer.adjusted(2, 2, -2, -2), kKey);
    }
    return strip;
}

QImage MakeCursor() {
    QImage cursor(32, 32, QImage::Format_RGB32);
    cursor.fill(kKey);
    QPainter p(&cursor);
    // The frame stays clear of the top-left pixel, which names the mask colour.
    p.fillRect(1, 1, 30, 2, Qt::white);
    p.fillRect(1, 29, 30, 2, Qt::white);
    p.fillRect(1, 1, 2, 30, Qt::white);
    p.fillRect(29, 1, 2, 30, Qt::white);
    return cursor;
}

// The cache holds rectangles, not tile numbers, so call this again after changing a tile.
void FillTileRects(const GameState& state, ViewState& view) {
    auto rect = [](int n) {
        const int left = (n % 7) * 32;
        const int top = (n / 7) * 32;
        return TileRect{left, top, left + 32, top + 32};
    };
    for (int x = 0; x <= MAX_MAPX; ++x) {
        for (int y = 0; y <= MAX_MAPY; ++y) {
            const TileRecord& t = state.Map.Tile(x, y);
            // Rows are 16 entries apart: tile (5, 2) is entry 37.
            TileRectEntry& e = view.TileRectCache[static_cast<std::size_t>(x + y * 16)];
            e.DestX = x * 32;
            e.DestY = y * 32;
            e.Ground = rect(t.Ground);
            e.Mask = rect(t.Mask);
            e.Anim = rect(t.Anim);
            e.Fringe = rect(t.Fringe);
        }
    }
}

RenderWorld::RenderWorld()
    : assetDir(dir.path()), store(assetDir, clock), renderer(state, view, store, text, clock) {
    EnsureApp();
    store.chatLog = &chat;
    store.staffInGame = [this] {
        // Evaluated at each call, so a test can change the access or stop the game later.
        // HasLocalPlayer is asked before LocalPlayer(), so no player is looked up when there is
        // none.
        return state.GameRunning && state.HasLocalPlayer() && state.LocalPlayer().Access > 3;
    };
    store.fatal = [this](const QString& message) { fatals << message; };
    renderer.present = [this](const QImage&) { ++presented; };

    // Tests that use the first number past the end rely on how many pictures of each kind are
    // written here.
    WriteBitmap(assetDir, QStringLiteral("gfx/tiles1.bmp"), MakeTileSheet());
    WriteBitmap(assetDir, QStringLiteral("gfx/sprites/1.bmp"),
                MakeSpriteSheet(QColor(30, 90, 200)));
    WriteBitmap(assetDir, QStringLiteral("gfx/sprites/2.bmp"),
                MakeSpriteSheet(QColor(180, 40, 40)));
    WriteBitmap(assetDir, QStringLiteral("gfx/Items/1.bmp"), MakeItemPicture());
    WriteBitmap(assetDir, QStringLiteral("gfx/Spells/1.bmp"), MakeSpellStrip(3));
    WriteBitmap(assetDir, QStringLiteral("gfx/misc.bmp"), MakeCursor());
}

void RenderWorld::Start() {
    // Fonts need the application, which the constructor has made sure of by now.
    text.CreateTextFont();
    // The counts reflect the files present now; a test that writes more bitmaps has to count
    // again.
    store.CountTileSets();
    store.CountSprites();
    store.CountSpellPics();
    store.CountItemPics();
    ASSERT_TRUE(store.InitDirectDraw());
}

void RenderWorld::LoadPlainMap(const QString& name, int moral) {
    state.ClearMap();
    state.Map.Name.set(name);
    state.Map.Moral = static_cast<std::uint8_t>(moral);
    for (int x = 0; x <= MAX_MAPX; ++x)
        for (int y = 0; y <= MAX_MAPY; ++y)
            state.Map.Tile(x, y).Ground = 1;
    // As the map-name caption is placed when a map is applied.
    view.MapNameX = static_cast<float>(256 - (name.trimmed().size() / 2) * 8);
    view.MapNameY = 1;
    view.MapNameColour = moral == 0 ? 12 : 15;
    FillTileRects(state, view);
    store.LoadTileSet(state.Map.TileSet);
}

void RenderWorld::AddPlayer(int i, const QString& name, int x, int y, int dir, int sprite) {
    state.ClearPlayer(i);
    PlayerRecord& p = state.Player[i];
    p.Name.set(name);
    p.Map = 1;
    p.X = static_cast<std::uint8_t>(x);
    p.Y = static_cast<std::uint8_t>(y);
    p.Dir = static_cast<std::uint8_t>(dir);
    p.Sprite = static_cast<std::int16_t>(sprite);
    // The index only grows here, since RebuildPlayerList walks up to it: filling slot 2 after slot
    // 4 leaves it at 4.
    if (state.PlayerHighIndex < i)
        state.PlayerHighIndex = static_cast<std::int16_t>(i);
}

void RenderWorld::RebuildPlayerList() {
    state.MapPlayerCount = 0;
    for (int i = 1; i <= state.PlayerHighIndex; ++i) {
        // Slots with a blank name and players on other maps are left out. The list counts from 1,
        // hence the increment before the index is used.
        if (!state.Player[i].Name.isBlank() && state.Player[i].Map == 1)
            state.MapPlayerList[++state.MapPlayerCount] = i;
    }
}

::testing::AssertionResult MatchesGolden(const QImage& frame, const QString& name) {
    const QString goldenPath =
        QStringLiteral(TOLVAR_GOLDEN_DIR "/") + name + QStringLiteral(".png");
    const QImage actual = frame.convertToFormat(QImage::Format_RGB32);
    // In this mode nothing is compared: the frame becomes the stored picture and the check passes.
    if (qEnvironmentVariableIntValue("TOLVAR_UPDATE_GOLDEN") == 1) {
        QDir().mkpath(QFileInfo(goldenPath).path());
        if (!actual.save(goldenPath, "PNG"))
            return ::testing::AssertionFailure() << "cannot write " << qPrintable(goldenPath);
        return ::testing::AssertionSuccess();
    }
    const QImage golden = QImage(goldenPath).convertToFormat(QImage::Format_RGB32);
    QString problem;
    if (golden.isNull()) {
        problem = QStringLiteral("golden frame missing: ") + goldenPath;
    } else if (golden.size() != actual.size()) {
        problem = QStringLiteral("size %1x%2, golden %3x%4")
                      .arg(actual.width())
                      .arg(actual.height())
                      .arg(golden.width())
                      .arg(golden.height());
    } else {
        int differing = 0;
        QPoint first(-1, -1);
        for (int y = 0; y < actual.height(); ++y)
            for (int x = 0; x < actual.width(); ++x)
                if ((actual.pixel(x, y) & 0xFFFFFF) != (golden.pixel(x, y) & 0xFFFFFF)) {
                    // Rows are scanned from the top, so the first hit is the topmost one, and the
                    // leftmost in its row.
                    if (differing++ == 0)
                        first = QPoint(x, y);
                }
        if (differing == 0)
            return ::testing::AssertionSuccess();
        problem = QStringLiteral("%1 pixels differ, the first at (%2, %3)")
                      .arg(differing)
                      .arg(first.x())
                      .arg(first.y());
    }
    const QString actualDir =
        QCoreApplication::applicationDirPath() + QStringLiteral("/golden-actual");
    // Reached only on a mismatch or a missing golden picture; a pass has returned before and
    // writes no file.
    QDir().mkpath(actualDir);
    const QString actualPath = actualDir + QLatin1Char('/') + name + QStringLiteral(".png");
    actual.save(actualPath, "PNG");
    return ::testing::AssertionFailure()
           << qPrintable(problem) << "; expected " << qPrintable(goldenPath)
           << ", actual written to " << qPrintable(actualPath)
           << " (TOLVAR_UPDATE_GOLDEN=1 rewrites the golden frames)";
}

} // namespace tolvar::test
