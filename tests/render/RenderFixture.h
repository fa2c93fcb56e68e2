#pragma once

// Art made in the test: a small tile sheet, two sprite sheets, an item
// picture, a spell strip and the editor cursor, written as bitmaps into a
// temporary asset folder, and the game state that goes with them.

#include "data/Clock.h"
#include "data/GameState.h"
#include "data/Ports.h"
#include "data/ViewState.h"
#include "render/Renderer.h"
#include "render/SurfaceStore.h"
#include "render/TextOverlay.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tolvar::test {

inline void EnsureApp() {
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "test_render";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

// The mask colour of every fixture bitmap.
inline const QRgb kKey = qRgb(255, 0, 255);

struct RecordingChat : ChatLog {
    struct Line {
        QString text;
        int colour;
    };
    void AppendChat(const QString& text, int colour) override { lines.push_back({text, colour}); }
    QStringList texts() const {
        QStringList out;
        for (const Line& l : lines)
            out << l.text;
        return out;
    }
    std::vector<Line> lines;
};

// Writes `image` as a bitmap at dir/relative, creating folders.
void WriteBitmap(const QString& dir, const QString& relative, const QImage& image);

// The fixture tile sheet, 7 x 3 tiles: 0..4 opaque ground tiles, 5..20 mask
// tiles (a shape on the mask colour). The top-left pixel is the mask colour.
QImage MakeTileSheet(int rows = 3);
// A sprite sheet: 12 frames, each a figure in `body` with a marker that
// tells direction and step apart, on the mask colour.
QImage MakeSpriteSheet(QColor body);
QImage MakeItemPicture();
// `frames` frames, each a ring of a different colour and size.
QImage MakeSpellStrip(int frames);
QImage MakeCursor();

// The tile rectangles as the frame loop precomputes them.
void FillTileRects(const GameState& state, ViewState& view);

// A temporary asset folder with the fixture art, and the objects a frame
// needs, wired as the client wires them; staff errors land in `chat`.
struct RenderWorld {
    RenderWorld();

    QTemporaryDir dir;
    QString assetDir;
    ManualClock clock{100000};
    GameState state;
    ViewState view;
    RecordingChat chat;
    QStringList fatals;
    SurfaceStore store;
    TextOverlay text;
    Renderer renderer;
    int presented = 0;

    // Counts the files and initialises the back buffer, like start-up does.
    void Start();
    // An open map of grass (tile 1) with the map name set, tile sheet 1 loaded.
    void LoadPlainMap(const QString& name, int moral);
    // Puts player slot i on the local map at (x, y).
    void AddPlayer(int i, const QString& name, int x, int y, int dir, int sprite);
    void RebuildPlayerList();
};

// Compares `frame` with tests/render/golden/<name>.png pixel for pixel.
// With TOLVAR_UPDATE_GOLDEN=1 it writes the golden file instead. On a
// mismatch the actual frame goes next to the test binary and its path is
// part of the failure message.
::testing::AssertionResult MatchesGolden(const QImage& frame, const QString& name);

} // namespace tolvar::test
