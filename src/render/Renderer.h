#pragma once

#include "data/Clock.h"
#include "data/GameState.h"
#include "data/ViewState.h"
#include "render/CombatOverlay.h"
#include "render/SurfaceStore.h"
#include "render/TextOverlay.h"

#include <QImage>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace tolvar {

// Composes one frame of the game view into the back buffer and hands it to
// the game view. Besides drawing, it ends attack poses and advances and
// frees spell animations.
class Renderer {
public:
    Renderer(GameState& state, ViewState& view, SurfaceStore& store, TextOverlay& text,
             Clock& clock);

    // Gets the finished frame; the game window sets it to picScreen->ShowFrame.
    std::function<void(const QImage&)> present;

    // Draws and presents the frame, or does nothing when everything it is
    // drawn from is as it was for the last frame presented: standing still,
    // most frames would repeat the last one.
    void Render_Graphics();
    const QImage& BackBuffer() const { return store_.BackBuffer(); }

    // The draw routines of one frame; they expect the frame painter open
    // (Render_Graphics opens it).
    void DrawGroundAndMask(int x, int y);
    void DrawFringe(int x, int y);
    void DrawMapItem(int i);
    void DrawPlayer(int i);
    void DrawMapNpc(int i);
    void DrawSprite(int spriteNum, int x, int y, const TileRect& rect);
    void DrawSpellFrame(int spellPic, int x, int y, const TileRect& rect);
    void DrawEditorCursor();

private:
    // Everything a frame is drawn from, in order: equal keys, equal frames.
    // Empty when the next frame must be drawn whatever the state.
    void BuildFrameKey(std::vector<std::int32_t>& key) const;
    // The tiles' part of the key: the sheet and each tile's ground and
    // mask (and fringe) as drawn.
    void AppendTileKey(std::vector<std::int32_t>& key, bool withFringe) const;
    void DrawGroundLayer();
    // An attack pose or a spell animation changes with the clock alone.
    bool AnimatingByTime() const;
    // Keeps the pictures of the last frame drawn requested while frames are
    // skipped, so none of them is released from the screen.
    void KeepShownPicturesLoaded();
    // RequestSurface on table[index], named name(index).
    void Request(SurfaceTable& table, int index, QString (*name)(int));

    // The walking, attack and spell-animation steps shared by players and NPCs.
    template <typename Being> void DrawBeing(Being& being, int sprite);
    void DrawOverlayText(QPainter& dc);
    // The frame's painter; ends the frame if the store was released meanwhile.
    QPainter& FrameDc();
    const TileRectEntry& TileEntry(int x, int y) const;

    GameState& state_;
    ViewState& view_;
    SurfaceStore& store_;
    TextOverlay& text_;
    Clock& clock_;
    // Health bars, damage numbers and the target marker.
    CombatOverlay combat_;
    std::vector<std::int32_t> shownKey_;
    std::vector<std::int32_t> nextKey_;
    // The on-demand pictures the last frame drawn requested.
    std::vector<std::pair<SurfaceTable*, int>> shownPictures_;
    bool recordPictures_ = false;
    // The ground and mask layer of the last frame and what it was drawn from.
    QImage groundLayer_;
    std::vector<std::int32_t> groundKey_;
    std::vector<std::int32_t> nextGroundKey_;
};

} // namespace tolvar
