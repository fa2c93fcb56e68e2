/*
 * Draws the game view into the store's back buffer, layer by layer, and hands the result to the
 * present callback. Before drawing, everything the picture depends on is flattened into a key; if
 * it equals the key of the frame last shown, drawing is skipped. So a value that a drawing method
 * starts to read must also enter BuildFrameKey, or AnimatingByTime if it changes with the clock.
 * Drawing is not free of side effects: DrawBeing ends attack poses and advances spell animations.
 * Failures inside a frame travel as exceptions to Render_Graphics, which decides between waiting,
 * ending quietly and reporting.
 */
#include "render/Renderer.h"

#include "data/Enums.h"
#include "render/Palette.h"

#include <QPainter>

#include <cstring>
#include <exception>
#include <stdexcept>

namespace tolvar {

namespace {

// The back buffer is gone (never created, or released): the frame waits and
// rebuilds the display instead of reporting an error.
struct DisplayMissing : std::runtime_error {
    DisplayMissing() : std::runtime_error("display object missing") {}
};

// The store was released while the frame was drawn (a missing picture file
// ends the program from inside a blit): the frame ends quietly.
struct FrameAbandoned : std::runtime_error {
    FrameAbandoned() : std::runtime_error("frame abandoned") {}
};

// Releases the frame painter however the frame ends, so the next frame can draw.
struct FramePainterGuard {
    SurfaceStore& store;
    // Runs during unwinding too, so a frame ended by an exception also gives its painter back.
    ~FramePainterGuard() { store.EndFrame(); }
};

const TileRect kWholeSurface{0, 0, 0, 0};

} // namespace

Renderer::Renderer(GameState& state, ViewState& view, SurfaceStore& store, TextOverlay& text,
                   Clock& clock)
    : state_(state), view_(view), store_(store), text_(text), clock_(clock),
      combat_(state, text, clock) {}

const TileRectEntry& Renderer::TileEntry(int x, int y) const {
    // Needed before the index is formed: on a map 16 tiles wide, column 16 of row 0 would
    // otherwise quietly give the entry of column 0 in row 1.
    if (!IsOnMap(x, y))
        throw std::out_of_range("tile outside the map");
    return view_.TileRectCache.at(static_cast<std::size_t>(x + y * MAP_WIDTH));
}

// Skips, draws or recovers. The shown key is emptied before drawing and set again after
// presenting, so a frame that fails midway is followed by a real attempt, not by a skip.
void Renderer::Render_Graphics() {
    if (!store_.CheckSurfaces() || view_.WindowMinimised)
        return;
    // No key is built when something moves with the clock, since equal keys would then not mean
    // equal pictures. A null back buffer goes on to the drawing part, where it leads to the
    // rebuild.
    if (!store_.BackBuffer().isNull() && !AnimatingByTime()) {
        try {
            BuildFrameKey(nextKey_);
        } catch (const std::exception&) {
            // State the frame cannot be drawn from: drawing it reports that.
            nextKey_.clear();
        }
        // An empty key stands for "cannot compare" and must not match the equally empty shown key.
        if (!nextKey_.empty() && nextKey_ == shownKey_) {
            KeepShownPicturesLoaded();
            return;
        }
    } else {
        nextKey_.clear();
    }
    // Until this frame is presented, no frame counts as shown.
    shownKey_.clear();
    shownPictures_.clear();
    // From here Request notes each picture used, for the frames that are skipped later.
    recordPictures_ = true;
    try {
        if (store_.BackBuffer().isNull())
            throw DisplayMissing();
        {
            FramePainterGuard guard{store_};
            // "Receiving Map..." is written over whatever the last frame left.
            if (!store_.BeginFrame(state_.MapPending))
                throw DisplayMissing();

            if (state_.MapPending) {
                // Written over whatever the last frame left; the map is not redrawn.
                text_.DrawText(FrameDc(), 35, 35, QStringLiteral("Receiving Map..."),
                               PaletteColour(11));
            } else {
                // Later layers cover earlier ones: ground, items, players, NPCs, then the fringe,
                // which can hide the beings walking behind it.
                DrawGroundLayer();
                for (int i = 1; i <= MAX_MAP_ITEMS; ++i)
                    if (state_.MapItem[i].Num > 0)
                        DrawMapItem(i);
                for (int k = 1; k <= state_.MapPlayerCount; ++k)
                    DrawPlayer(state_.MapPlayerList[k]);
                for (int i = 1; i <= state_.MapNpcCount; ++i)
                    DrawMapNpc(i);
                for (int x = 0; x <= MAX_MAPX; ++x)
                    for (int y = 0; y <= MAX_MAPY; ++y)
                        DrawFringe(x, y);
                if (view_.EditorMode == EDITOR_MAP)
                    DrawEditorCursor();
                // Above the sprites and the fringe, below the names.
                combat_.DrawTargetMarker(store_.BackBuffer());
                combat_.DrawHealthBars(store_.BackBuffer());
                // Text comes after the fringe, so names stay readable under overhanging tiles; the
                // damage numbers then go over the names.
                DrawOverlayText(FrameDc());
                combat_.DrawDamageNumbers(FrameDc());
            }
        }
        // The inner block has ended, and with it the guard has closed the frame painter before the
        // buffer is passed on.
        recordPictures_ = false;
        if (present)
            present(store_.BackBuffer());
        if (!nextKey_.empty()) {
            // Pictures loaded while drawing are part of what was shown.
            nextKey_[0] = static_cast<std::int32_t>(store_.Generation());
            std::swap(shownKey_, nextKey_);
        }
        return;
    } catch (const FrameAbandoned&) {
    } catch (const DisplayMissing&) {
        // The pause keeps a display that stays missing from being rebuilt on every call without a
        // break.
        clock_.Sleep(100);
        store_.ReInitDirectDraw(state_, view_);
    } catch (const std::exception& e) {
        store_.ShowStaffError(
            QStringLiteral("(Render_Graphics) Error Rendering Graphics - Unhandled Error"), 12);
        store_.ShowStaffError(QStringLiteral("(Render_Graphics) Error Number : 0 - ") +
                                  QString::fromLocal8Bit(e.what()),
                              12);
    }
}

// True while a being on the map has an attack pose or a running spell animation, or a damage
// number shows. None of these timers is in the frame key. With the map pending no beings are
// drawn, so nothing counts as moving.
bool Renderer::AnimatingByTime() const {
    if (state_.MapPending)
        return false;
    if (combat_.Animating())
        return true;
    auto animating = [](const auto& being) {
        if (being.IsAttacking != 0)
            return true;
        for (int n = 1; n <= SPELL_ANIM_SLOTS; ++n)
            if (being.SpellAnim[n].SpellNum > 0)
                return true;
        return false;
    };
    for (int k = 1; k <= state_.MapPlayerCount && state_.MapPlayerList.inRange(k); ++k) {
        const int i = state_.MapPlayerList[k];
        if (state_.Player.inRange(i) && animating(state_.Player[i]))
            return true;
    }
    for (int i = 1; i <= state_.MapNpcCount && state_.MapNpc.inRange(i); ++i)
        if (state_.MapNpc[i].Num != 0 && animating(state_.MapNpc[i]))
            return true;
    return false;
}

// Writes the frame's inputs as a flat row of integers, so comparing two frames is one vector
// comparison. Parts of varying length carry a count, a flag or an end mark; without them different
// states could give the same row. An index out of range throws, and the caller then draws without
// a key.
void Renderer::BuildFrameKey(std::vector<std::int32_t>& key) const {
    key.clear();
    auto add = [&key](auto value) { key.push_back(static_cast<std::int32_t>(value)); };
    auto addText = [&](const QString& text) {
        // The length goes first, so that neighbouring texts cannot trade characters: "ab" then "c"
        // differs from "a" then "bc".
        add(text.size());
        for (QChar c : text)
            add(c.unicode());
    };
    // Index 0: the pictures and the back buffer.
    add(store_.Generation());
    add(store_.SpriteCount);
    add(store_.SpellPicCount);
    add(store_.ItemPicCount);
    add(state_.MapPending);
    // The waiting message is the whole drawing then, so map changes behind it cause no redraw.
    if (state_.MapPending)
        return;
    AppendTileKey(key, true);
    for (int i = 1; i <= MAX_MAP_ITEMS; ++i) {
        const MapItemRecord& item = state_.MapItem[i];
        if (item.Num > 0) {
            add(i);
            // The picture number is what gets drawn; two items sharing one look the same here.
            add(state_.Item[item.Num].Pic);
            add(item.X);
            add(item.Y);
        }
    }
    // Ends the item list, which has no count. Slot numbers start at 1, so -1 cannot be taken for
    // another item.
    add(-1);
    auto addBeing = [&](const auto& being, int sprite) {
        add(sprite);
        add(being.X);
        add(being.Y);
        add(being.Dir);
        add(being.StepOffsetX);
        add(being.StepOffsetY);
    };
    add(state_.MapPlayerCount);
    for (int k = 1; k <= state_.MapPlayerCount; ++k) {
        const int i = state_.MapPlayerList[k];
        add(i);
        if (!state_.Player.inRange(i))
            throw std::out_of_range("not a player slot");
        const PlayerRecord& p = state_.Player[i];
        addBeing(p, p.Sprite);
        add(p.Access);
        add(p.PK);
        addText(p.Name.raw());
    }
    add(state_.MapNpcCount);
    for (int i = 1; i <= state_.MapNpcCount; ++i) {
        const MapNpcRecord& npc = state_.MapNpc[i];
        add(npc.Num);
        // An empty slot adds just its 0, as DrawMapNpc draws nothing for it.
        if (npc.Num != 0)
            addBeing(npc, state_.Npc[npc.Num].Sprite);
    }
    add(view_.EditorMode);
    add(view_.CursorTileX);
    add(view_.CursorTileY);
    add(view_.ShowAttributes);
    // Tile types appear in the picture only with the attributes shown, so otherwise they stay out
    // and editing them causes no redraw.
    if (view_.EditorMode == EDITOR_MAP && view_.ShowAttributes)
        for (int x = 0; x <= MAX_MAPX; ++x)
            for (int y = 0; y <= MAX_MAPY; ++y)
                add(state_.Map.Tile(x, y).Type);
    addText(state_.Map.Name.raw());
    add(static_cast<std::int32_t>(view_.MapNameX));
    add(static_cast<std::int32_t>(view_.MapNameY));
    add(view_.MapNameColour);
    add(view_.ShowFrameRate);
    // Left out while hidden, or each new rate would force a redraw that shows no difference.
    if (view_.ShowFrameRate)
        add(view_.FramesPerSecond);
    add(view_.ShowCoordinates);
    if (view_.ShowCoordinates) {
        const PlayerRecord& me = state_.LocalPlayer();
        add(me.X);
        add(me.Y);
        add(me.Map);
    }
    combat_.AppendKey(key);
}

// Serves two keys: with the fringe for the whole frame, without it for the saved ground layer,
// which holds no fringe.
void Renderer::AppendTileKey(std::vector<std::int32_t>& key, bool withFringe) const {
    auto add = [&key](auto value) { key.push_back(static_cast<std::int32_t>(value)); };
    auto addRect = [&](const TileRect& r) {
        add(r.Left);
        add(r.Top);
        add(r.Right);
        add(r.Bottom);
    };
    // The sheet's pixels: a new key whenever the sheet is loaded or changed.
    const qint64 sheet = store_.TileSetSurface.Surface.cacheKey();
    // The 64-bit cache key is split into halves, as the key's entries are 32 bits wide.
    add(sheet >> 32);
    add(sheet & 0xFFFFFFFF);
    for (int x = 0; x <= MAX_MAPX; ++x)
        for (int y = 0; y <= MAX_MAPY; ++y) {
            const TileRectEntry& e =
                view_.TileRectCache[static_cast<std::size_t>(x + y * MAP_WIDTH)];
            const TileRecord& t = state_.Map.Tile(x, y);
            add(e.DestX);
            add(e.DestY);
            addRect(e.Ground);
            // Must choose in the same order as DrawGroundAndMask. The leading 1, 2 or 0 tells an
            // animated tile from a mask and from bare ground, even when the rectangles are equal.
            if (view_.MapAnimPhase && t.Anim > 0) {
                add(1);
                addRect(e.Anim);
            } else if (t.Mask > 0 && state_.DoorState(x, y) == 0) {
                add(2);
                addRect(e.Mask);
            } else {
                add(0);
            }
            if (withFringe) {
                add(t.Fringe > 0);
                if (t.Fringe > 0)
                    addRect(e.Fringe);
            }
        }
}

// Restores the saved ground if its key, size and format still match; otherwise draws every tile
// and saves the result. It has to run first in the frame, since both ways overwrite the whole
// view.
void Renderer::DrawGroundLayer() {
    // Ground and masks change only with the map, the doors and the
    // animation phase: kept from the last frame drawn, they come back as one
    // copy of the whole view instead of 384 blits.
    nextGroundKey_.clear();
    AppendTileKey(nextGroundKey_, false);
    QImage& frame = store_.BackBuffer();
    // An empty groundKey_ means that no saved layer may be used. Size and format must match
    // because the copy below is of raw bytes.
    if (!groundKey_.empty() && nextGroundKey_ == groundKey_ &&
        groundLayer_.size() == frame.size() && groundLayer_.format() == frame.format()) {
        std::memcpy(frame.bits(), groundLayer_.constBits(),
                    static_cast<std::size_t>(frame.sizeInBytes()));
        return;
    }
    // The saved layer is given up before drawing, so a frame with a failed blit leaves no key
    // behind and the tiles are drawn again next time.
    groundKey_.clear();
    const std::uint32_t faults = store_.BlitFaults();
    for (int x = 0; x <= MAX_MAPX; ++x)
        for (int y = 0; y <= MAX_MAPY; ++y)
            DrawGroundAndMask(x, y);
    // A blit that failed (no sheet, a tile outside it) reports it every frame.
    if (store_.BlitFaults() != faults)
        return;
    if (groundLayer_.size() != frame.size() || groundLayer_.format() != frame.format())
        groundLayer_ = QImage(frame.size(), frame.format());
    // Taken now, while the frame holds nothing but ground and masks; after the items and beings it
    // would be too late.
    std::memcpy(groundLayer_.bits(), frame.constBits(),
                static_cast<std::size_t>(frame.sizeInBytes()));
    // Swapping keeps both vectors' memory for the next comparison.
    std::swap(groundKey_, nextGroundKey_);
}

// Asks the store for a picture about to be drawn and, during a frame, remembers it by table and
// index. A sprite shared by two beings is noted twice, which merely repeats a request.
void Renderer::Request(SurfaceTable& table, int index, QString (*name)(int)) {
    SurfaceEntry& entry = table[index];
    // The name is needed only to load the picture.
    store_.RequestSurface(entry.IsLoaded() ? QString() : name(index), entry);
    if (recordPictures_)
        shownPictures_.emplace_back(&table, index);
}

// Repeats for a skipped frame the requests that drawing it would have made, so the store still
// hears which pictures are in use. An entry no longer loaded is passed over, since no file name is
// at hand to load it with.
void Renderer::KeepShownPicturesLoaded() {
    for (const auto& [table, index] : shownPictures_) {
        if (index < 1 || index > table->size())
            continue;
        SurfaceEntry& entry = (*table)[index];
        if (entry.IsLoaded())
            store_.RequestSurface(QString(), entry);
    }
}

// Asks the store again on each call instead of keeping the pointer, because the store can be
// released in the middle of a frame. The exception then ends the frame without a report.
QPainter& Renderer::FrameDc() {
    QPainter* dc = store_.FramePainter();
    if (!dc)
        throw FrameAbandoned();
    return *dc;
}

// Whatever this writes has its values in BuildFrameKey; a new line of text needs its own entry
// there, or it stays stale while the rest stands still.
void Renderer::DrawOverlayText(QPainter& dc) {
    for (int k = 1; k <= state_.MapPlayerCount; ++k)
        text_.DrawPlayerName(dc, state_, state_.MapPlayerList[k]);
    text_.DrawText(dc, static_cast<int>(view_.MapNameX), static_cast<int>(view_.MapNameY),
                   state_.Map.Name.trimmed(), PaletteColour(view_.MapNameColour));
    const QColor status = PaletteColour(14);
    if (view_.ShowFrameRate)
        text_.DrawText(dc, 444, 1, QStringLiteral("FPS: %1").arg(view_.FramesPerSecond), status);
    if (view_.ShowCoordinates) {
        const PlayerRecord& me = state_.LocalPlayer();
        text_.DrawText(
            dc, 0, 1,
            QStringLiteral("cur x: %1 y: %2").arg(view_.CursorTileX).arg(view_.CursorTileY),
            status);
        text_.DrawText(dc, 0, 15, QStringLiteral("loc x: %1 y: %2").arg(me.X).arg(me.Y), status);
        text_.DrawText(dc, 0, 27, QStringLiteral("(map #%1)").arg(me.Map), status);
    }
    if (view_.EditorMode == EDITOR_MAP && view_.ShowAttributes)
        text_.DrawMapAttributes(dc, state_);
}

void Renderer::DrawGroundAndMask(int x, int y) {
    const TileRectEntry& e = TileEntry(x, y);
    const TileRecord& t = state_.Map.Tile(x, y);
    // The ground is opaque and covers the whole view every frame, tile 0
    // included: nothing else clears the back buffer.
    store_.DD_BltFast(e.DestX, e.DestY, store_.TileSetSurface, e.Ground, BLT_PLAIN);
    // In the animation phase the animated tile takes the place of the mask rather than lying over
    // it. A mask is also left out when DoorState is not 0, which bares the ground.
    if (view_.MapAnimPhase && t.Anim > 0)
        store_.DD_BltFast(e.DestX, e.DestY, store_.TileSetSurface, e.Anim, BLT_MASKED);
    else if (t.Mask > 0 && state_.DoorState(x, y) == 0)
        store_.DD_BltFast(e.DestX, e.DestY, store_.TileSetSurface, e.Mask, BLT_MASKED);
}

void Renderer::DrawFringe(int x, int y) {
    if (state_.Map.Tile(x, y).Fringe > 0) {
        const TileRectEntry& e = TileEntry(x, y);
        store_.DD_BltFast(e.DestX, e.DestY, store_.TileSetSurface, e.Fringe, BLT_MASKED);
    }
}

void Renderer::DrawMapItem(int i) {
    const MapItemRecord& item = state_.MapItem[i];
    const int p = state_.Item[item.Num].Pic;
    // A picture number outside the loaded range draws nothing and raises no error.
    if (p < 1 || p > store_.ItemPicCount)
        return;
    const TileRectEntry& e = TileEntry(item.X, item.Y);
    // Request may load the picture into this same entry, so the reference sees the result.
    SurfaceEntry& surface = store_.ItemSurfaces[p];
    Request(store_.ItemSurfaces, p, ItemPicName);
    store_.DD_BltFast(e.DestX, e.DestY, surface, TileRect{0, 0, 32, 32}, BLT_MASKED);
}

// Draws a player or NPC with its spell animations and moves their timers on. It changes the being,
// so poses and animations advance through drawing; AnimatingByTime keeps the frames coming until
// they end.
template <typename Being> void Renderer::DrawBeing(Being& being, int sprite) {
    int step = 0;
    if (being.IsAttacking != 0) {
        // The arguments are the other way round from the test below: this holds until 500 ms after
        // the attack. Column 2 shows for that time, then column 0 until the pose ends.
        step = TickReached(being.AttackTick + 500, clock_.Now()) ? 2 : 0;
    } else {
        switch (being.Dir) {
        case DIR_UP:
            step = being.StepOffsetY < 16 ? 1 : 0;
            break;
        case DIR_DOWN:
            step = being.StepOffsetY < -16 ? 1 : 0;
            break;
        case DIR_LEFT:
            step = being.StepOffsetX < 16 ? 1 : 0;
            break;
        case DIR_RIGHT:
            step = being.StepOffsetX < -16 ? 1 : 0;
            break;
        default:
            break;
        }
    }
    // The pose ends with the first frame drawn more than a second after the
    // attack; this frame still shows the pose chosen above.
    if (TickReached(clock_.Now(), being.AttackTick + 1000)) {
        being.IsAttacking = 0;
        being.AttackTick = 0;
    }

    // The sheet is one row with three columns per direction: direction 2 with step 1 is column 7,
    // so it starts at pixel 224.
    const int left = (being.Dir * 3 + step) * 32;
    const int x = being.X * 32 + being.StepOffsetX;
    int y = being.Y * 32 + being.StepOffsetY - 4;
    // On the top row the 4-pixel lift would put the sprite above the view, so it is drawn at the
    // edge.
    if (y < 0)
        y = 0;
    DrawSprite(sprite, x, y, TileRect{left, 0, left + 32, 32});

    for (int n = 1; n <= SPELL_ANIM_SLOTS; ++n) {
        SpellAnimSlot& slot = being.SpellAnim[n];
        if (slot.SpellNum <= 0)
            continue;
        const int a = state_.Spell[slot.SpellNum].Pic;
        if (a <= 0)
            continue;
        if (TickReached(clock_.Now(), slot.NextFrameTick)) {
            // At most one step per drawn frame, and the next is timed from now, so a late frame
            // slows the animation instead of skipping pictures.
            slot.Frame += 1;
            slot.NextFrameTick = clock_.Now() + 120;
            // A picture number beyond the loaded count has width 0, which ends the animation at
            // its first step.
            const int width = a <= store_.SpellPicCount ? store_.SpellSurfaces[a].Width : 0;
            // A strip 96 pixels wide has frames 0 to 2; reaching 3 frees the slot.
            if (slot.Frame >= width / 32) {
                slot.SpellNum = 0;
                slot.NextFrameTick = 0;
                slot.Frame = 0;
            }
        }
        // Tested again because the step above may just have freed the slot.
        if (slot.SpellNum > 0)
            DrawSpellFrame(a, x, y, TileRect{slot.Frame * 32, 0, slot.Frame * 32 + 32, 32});
    }
}

void Renderer::DrawPlayer(int i) {
    PlayerRecord& p = state_.Player[i];
    DrawBeing(p, p.Sprite);
}

void Renderer::DrawMapNpc(int i) {
    MapNpcRecord& npc = state_.MapNpc[i];
    // Empty slots can lie between used ones, so the caller's loop runs over them all.
    if (npc.Num == 0)
        return;
    DrawBeing(npc, state_.Npc[npc.Num].Sprite);
}

void Renderer::DrawSprite(int spriteNum, int x, int y, const TileRect& rect) {
    // Sprite 0 or a number beyond the count leaves the being invisible, though its spell
    // animations are still drawn.
    if (spriteNum < 1 || spriteNum > store_.SpriteCount)
        return;
    SurfaceEntry& surface = store_.SpriteSurfaces[spriteNum];
    Request(store_.SpriteSurfaces, spriteNum, SpriteName);
    store_.DD_BltFast(x, y, surface, rect, BLT_MASKED);
}

void Renderer::DrawSpellFrame(int spellPic, int x, int y, const TileRect& rect) {
    if (spellPic < 1 || spellPic > store_.SpellPicCount)
        return;
    SurfaceEntry& surface = store_.SpellSurfaces[spellPic];
    Request(store_.SpellSurfaces, spellPic, SpellPicName);
    store_.DD_BltFast(x, y, surface, rect, BLT_MASKED);
}

void Renderer::DrawEditorCursor() {
    // A cursor off the map is normal, so it is tested here rather than left to TileEntry, which
    // would throw and end the frame.
    if (!IsOnMap(view_.CursorTileX, view_.CursorTileY))
        return;
    const TileRectEntry& e = TileEntry(view_.CursorTileX, view_.CursorTileY);
    store_.DD_BltFast(e.DestX, e.DestY, store_.CursorSurface, kWholeSurface, BLT_MASKED);
}

} // namespace tolvar
