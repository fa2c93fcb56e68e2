#pragma once

#include "data/Clock.h"
#include "data/GameState.h"
#include "data/ViewState.h"
#include "render/SurfaceStore.h"
#include "render/TextOverlay.h"

#include <QImage>

#include <functional>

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
};

} // namespace tolvar
