/*
 * Builds the surroundings the editor tests run in: one Qt application for the whole program and,
 * for each EditorsWorld, a temporary folder of bitmaps with the game, the surface store and the
 * editors on top. The host hooks pass requests on to the editors, while packets end in a recording
 * sink. Pictures have to be on disk before the store counts them, and the application has to exist
 * before any window is made.
 */
#include "EditorsFixture.h"

#include "game/GameWindow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTimer>

namespace tolvar::test {

namespace {

// Deletes the application after the last test, while main is still running, rather than during
// static destruction. If no test made one, this deletes null, which does nothing.
class AppEnvironment : public ::testing::Environment {
public:
    void TearDown() override { delete QCoreApplication::instance(); }
};
// Exists only so that the registration runs before main; gtest owns and deletes the environment.
[[maybe_unused]] ::testing::Environment* const appEnvironment =
    ::testing::AddGlobalTestEnvironment(new AppEnvironment);

// Returns void because ASSERT_TRUE requires it. A failed write ends only this function, with the
// failure recorded.
void WriteBitmap(const QString& dir, const QString& relative, const QImage& image) {
    const QString path = dir + QStringLiteral("/gfx/") + relative;
    QDir().mkpath(QFileInfo(path).path());
    ASSERT_TRUE(image.convertToFormat(QImage::Format_RGB32).save(path, "BMP"));
}

// A sheet of `rows` rows of seven tiles, each tile a colour of its own.
QImage Sheet(int rows) {
    // Tile n sits in column n % 7 of row n / 7, so tile 10 is at x 96, y 32 with hue 370 % 360 =
    // 10. As 37 and 360 share no factor, hues repeat only after 360 tiles.
    QImage sheet(7 * 32, rows * 32, QImage::Format_RGB32);
    QPainter p(&sheet);
    for (int n = 0; n < 7 * rows; ++n)
        p.fillRect((n % 7) * 32, (n / 7) * 32, 32, 32, QColor::fromHsv((n * 37) % 360, 200, 200));
    return sheet;
}

} // namespace

void EnsureApplication() {
    if (QApplication::instance())
        return;
    // QApplication keeps references to argc and argv for its whole life, so they have to be
    // static.
    static int argc = 1;
    static char name[] = "test_editors";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

void WhenModal(std::function<void()> action) {
    QTimer::singleShot(0, qApp, std::move(action));
}

EditorsWorld::EditorsWorld() {
    EnsureApplication();
    const QString root = dir.path();
    WriteBitmap(root, QStringLiteral("tiles1.bmp"), Sheet(3));
    WriteBitmap(root, QStringLiteral("tiles2.bmp"), Sheet(12));
    QImage cursor(32, 32, QImage::Format_RGB32);
    cursor.fill(Qt::white);
    WriteBitmap(root, QStringLiteral("misc.bmp"), cursor);
    QImage item(32, 32, QImage::Format_RGB32);
    item.fill(QColor(200, 10, 10));
    WriteBitmap(root, QStringLiteral("Items/1.bmp"), item);
    WriteBitmap(root, QStringLiteral("sprites/1.bmp"), Sheet(1).copy(0, 0, 12 * 32 / 2, 32));
    WriteBitmap(root, QStringLiteral("Spells/1.bmp"), Sheet(1).copy(0, 0, 4 * 32, 32));
    QDir().mkpath(root + QStringLiteral("/maps"));

    // Made here rather than in the member list, since they need the application and the files
    // written above.
    cache = std::make_unique<MapCache>(root);
    store = std::make_unique<SurfaceStore>(root, clock);
    store->fatal = [](const QString& message) { ADD_FAILURE() << qPrintable(message); };
    store->CountTileSets();
    store->CountSprites();
    store->CountSpellPics();
    store->CountItemPics();
    store->InitDirectDraw();
    game = std::make_unique<Game>(state, view, clock, senders, chat);
    // Counts the loads for the tests and still does the real one.
    game->frameLoop().LoadTileSet = [this](int n) {
        ++tileSetLoads;
        store->LoadTileSet(n);
    };
    editors = std::make_unique<Editors>(state, view, senders, *cache, *game, *store, prompter);
    // As the client wires them.
    host.OpenMapEditor = [this] { editors->OpenMapEditor(); };
    host.CloseMapEditor = [this] { editors->CloseMapEditor(); };
    host.CurrentEditorMode = [this] { return int{view.EditorMode}; };
    host.ClearHeldDirections = [this] { game->input().ClearHeldDirections(); };
    host.ShowEditorIndex = [this](int mode, const QString& caption, const QStringList& lines) {
        editors->ShowEditorIndex(mode, caption, lines);
    };
    host.RefreshEditorIndex = [this](const QStringList& lines) {
        editors->RefreshEditorIndex(lines);
    };
    host.OpenContentEditor = [this](int mode) { editors->OpenContentEditor(mode); };

    state.LocalPlayerIndex = 1;
    state.PlayerHighIndex = 1;
    state.SetPlayerName(1, QStringLiteral("Builder"));
    state.Player[1].Map = 7;
    state.Player[1].Access = 4;
    state.GameRunning = true;
}

// The editors refer to the game, so they go first, and both go while the store and the state still
// exist.
EditorsWorld::~EditorsWorld() {
    editors.reset();
    game.reset();
}

QList<QByteArray> EditorsWorld::TakePackets() {
    // Empties the sink too, so the next check sees only newer packets.
    return std::exchange(sink.packets, {});
}

QList<QByteArray> EditorsWorld::Fields(const QByteArray& packet) {
    QByteArray body = packet;
    // Without this the last field would keep the end byte: "38" S "2" E has to give 38 and 2.
    if (body.endsWith('\x02'))
        body.chop(1);
    return body.split('\x01');
}

} // namespace tolvar::test
