#pragma once

#include "data/Clock.h"
#include "data/Ports.h"
#include "data/Records.h"
#include "data/Table.h"
#include "data/ViewState.h"
#include "render/MaskRuns.h"

#include <QImage>
#include <QPainter>
#include <QSet>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tolvar {

struct GameState;
class PictureBox;

inline constexpr int VIEW_WIDTH = 512;
inline constexpr int VIEW_HEIGHT = 384;
inline constexpr int SURFACE_KEEP_MS = 20000;

// Blit flags of DD_BltFast.
inline constexpr int BLT_PLAIN = 16;
inline constexpr int BLT_MASKED = 17;

// One surface slot. Surface is the picture (RGB32, opaque; plain copies
// take all of it); Runs are its pixels that are not of the mask colour, the
// top-left pixel's (masked copies take only those). Both are empty when
// nothing is loaded.
struct SurfaceEntry {
    QImage Surface;
    MaskRuns Runs;
    // The description: the bitmap's size, zero when not loaded.
    int Width = 0;
    int Height = 0;
    // When an on-demand picture may be released; 0: no release time.
    Tick ReleaseTick = 0;

    bool IsLoaded() const { return !Surface.isNull(); }
};

using SurfaceTable = DynamicTable<SurfaceEntry>;

// Every picture the client blits: the numbered bitmap files under gfx/, the
// back buffer a frame is composed in, and the two blit primitives.
class SurfaceStore {
public:
    // assetDir: the folder holding gfx/.
    SurfaceStore(QString assetDir, Clock& clock);
    ~SurfaceStore();

    // Hooks set by the composition root.
    // Where staff error lines go.
    ChatLog* chatLog = nullptr;
    // True while the game runs and the local player's access is above 3.
    std::function<bool()> staffInGame;
    // "missing file: " + path: the caller shows the message box and shuts down.
    std::function<void(const QString&)> fatal;

    // Counting (numbered from 1, stopping at the first gap). The map editor
    // sets its tile-sheet scroll bar's maximum from TileSetCount.
    void CountTileSets();
    void CountSprites();
    void CountSpellPics();
    void CountItemPics();
    int TileSetCount = 0;
    int SpriteCount = 0;
    int SpellPicCount = 0;
    int ItemPicCount = 0;

    SurfaceTable SpriteSurfaces;
    SurfaceTable SpellSurfaces;
    SurfaceTable ItemSurfaces;
    SurfaceEntry TileSetSurface;
    SurfaceEntry CursorSurface;

    // Releases everything and creates the 512 x 384 back buffer, black.
    bool InitDirectDraw();
    // InitDirectDraw, then the map's tile sheet, then the editor cursor when
    // the map editor is open.
    void ReInitDirectDraw(const GameState& state, const ViewState& view);

    // name: relative to gfx/, without extension, folders separated by
    // backslashes or slashes ("tiles3", "sprites\\4", "misc"). Letter case
    // of the file and folder names is ignored.
    void LoadSurface(const QString& name, SurfaceEntry& entry);
    // Keeps the current sheet when n is outside 1..TileSetCount.
    void LoadTileSet(int n);
    // On-demand access: keeps the picture for SURFACE_KEEP_MS after this call.
    void RequestSurface(const QString& name, SurfaceEntry& entry);
    void ReleaseIfIdle(SurfaceEntry& entry);
    void ReleaseSurface(SurfaceEntry& entry);
    // The tables keep their sizes.
    void ReleaseAllSurfaces();
    // ReleaseIfIdle over every sprite, spell and item entry (the frame loop's
    // 10-second check).
    void ReleaseIdleSurfaces();
    // Surfaces are never lost here: always true.
    bool CheckSurfaces() { return true; }

    // Copies srcRect (all zero: the whole surface) of the entry to (x, y) on
    // the back buffer; flags BLT_PLAIN or BLT_MASKED. Errors become staff
    // lines; the caller goes on.
    void DD_BltFast(int x, int y, const SurfaceEntry& entry, const TileRect& srcRect, int flags);
    // Copies srcRect of the entry, scaled to destRect, into the picture box.
    bool DD_BltToDC(const SurfaceEntry& entry, const TileRect& srcRect, const TileRect& destRect,
                    PictureBox& pictureBox, bool clearFirst);
    // Appends the line to the chat box only for staff above access 3 in the
    // game. The same line is not repeated within a second, so a fault hit
    // by every blit of every frame does not flood the chat box.
    void ShowStaffError(const QString& text, int colour);

    // The back buffer: the frame being drawn, or the last one drawn; null
    // before InitDirectDraw.
    QImage& BackBuffer() { return backBuffer_; }
    const QImage& BackBuffer() const { return backBuffer_; }
    // The painter of the back buffer while a frame is drawn: the frame's
    // text context. Blits write the buffer directly and need no painter.
    // BeginFrame returns null when there is no back buffer.
    //
    // While the last frame is still held elsewhere (the game view shows it),
    // the next one is drawn into a second buffer rather than into a copy
    // made when the first pixel is written. That buffer holds the frame
    // before last; keepLastFrame copies the last frame into it first, for a
    // frame drawn over the one before.
    QPainter* BeginFrame(bool keepLastFrame = false);
    void EndFrame();
    QPainter* FramePainter() { return framePainter_.get(); }

    // The full path the name stands for (found case-insensitively when the
    // file exists, else as written).
    QString ResolveAssetPath(const QString& name) const;
    // Changes whenever a picture is loaded or released or the back buffer
    // is made anew: a frame drawn from the same state and the same
    // generation has the same pixels.
    std::uint32_t Generation() const { return generation_; }
    // Counts the blits that failed.
    std::uint32_t BlitFaults() const { return blitFaults_; }
    const QString& AssetDir() const { return assetDir_; }
    Clock& clock() { return clock_; }

private:
    int CountFamily(const QString& stem) const;

    QString assetDir_;
    Clock& clock_;
    QImage backBuffer_;
    QImage spareBuffer_;
    std::uint32_t generation_ = 0;
    std::uint32_t blitFaults_ = 0;
    std::unique_ptr<QPainter> framePainter_;
    QSet<QString> unreadable_;
    QString lastStaffError_;
    Tick lastStaffErrorTick_ = 0;
};

// The family stems as the file names carry them.
QString SpriteName(int n);
QString SpellPicName(int n);
QString ItemPicName(int n);
QString TileSetName(int n);

} // namespace tolvar
