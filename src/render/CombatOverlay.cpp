/*
 * Draws the fight over a finished scene, reading the extension state without changing it. Marker
 * and bars are filled straight into the frame's pixels; the damage numbers go through a painter
 * and the text overlay. What marker and bars show enters the frame key through AppendKey, so an
 * unchanged frame can be recognised. The numbers depend on the clock instead, which is why
 * Animating reports them separately. Each part first checks that its data belongs to the local
 * player's map.
 */
#include "render/CombatOverlay.h"

#include "data/Clock.h"
#include "data/GameState.h"
#include "render/Palette.h"
#include "render/TextOverlay.h"

#include <QPainter>

#include <algorithm>

namespace tolvar {

namespace {

// A solid rectangle written into a 32-bit frame, clipped to it.
void FillClipped(QImage& frame, int left, int top, int width, int height, QRgb colour) {
    const int x0 = std::max(left, 0);
    const int y0 = std::max(top, 0);
    const int x1 = std::min(left + width, frame.width());
    const int y1 = std::min(top + height, frame.height());
    for (int y = y0; y < y1; ++y) {
        auto* line = reinterpret_cast<QRgb*>(frame.scanLine(y));
        // For a rectangle wholly beyond the right edge x1 is less than x0. Taking the larger as
        // the end leaves an empty range instead of a reversed one.
        std::fill(line + x0, line + std::max(x0, x1), colour);
    }
}

// Where a being's sprite is drawn, as the frame composition places it.
template <typename Being> void SpritePlace(const Being& b, int& x, int& top) {
    // Must give the same place as Renderer's DrawBeing, lifted 4 pixels and stopped at the top
    // edge, or the bars drift off the sprites.
    x = b.X * TILE_SIZE + b.StepOffsetX;
    top = std::max(0, b.Y * TILE_SIZE + b.StepOffsetY - 4);
}

constexpr QRgb kBarBorder = 0xFF000000;
constexpr QRgb kBarEmpty = 0xFF501010;
constexpr QRgb kMarker = 0xFFFFD820;

} // namespace

CombatOverlay::CombatOverlay(GameState& state, TextOverlay& text, Clock& clock)
    : state_(state), text_(text), clock_(clock) {}

int CombatOverlay::LocalMap() const {
    return state_.HasLocalPlayer() ? state_.LocalPlayer().Map : 0;
}

QColor CombatOverlay::SourceColour(HitSource source) {
    switch (source) {
    case HitSource::Own:
        return PaletteColour(14); // yellow
    case HitSource::Taken:
        return PaletteColour(12); // light red
    case HitSource::Other:
    default:
        return PaletteColour(15); // white
    }
}

void CombatOverlay::AppendKey(std::vector<std::int32_t>& key) const {
    const ExtensionState& ext = state_.Ext;
    const int map = LocalMap();
    key.push_back(-2);
    // The flag goes in even when the health data is for another map, so the key changes when the
    // bars appear or vanish.
    key.push_back(ext.HealthMap == map ? 1 : 0);
    if (ext.HealthMap == map) {
        for (int i = 1; i <= MAX_MAP_NPCS; ++i)
            key.push_back(ext.NpcHealth[static_cast<std::size_t>(i)]);
        for (int k = 1; k <= state_.MapPlayerCount; ++k) {
            const int i = state_.MapPlayerList[k];
            // A slot number out of range counts as full health, which draws no bar, just as
            // DrawHealthBars skips it.
            key.push_back(Table<PlayerRecord, MAX_PLAYERS>::inRange(i)
                              ? ext.PlayerHealth[static_cast<std::size_t>(i)]
                              : 100);
        }
    }
    // A player or NPC target adds just its kind and index, because Renderer's key already carries
    // the positions of the beings it draws.
    const bool targetHere = ext.TargetMap == map && ext.TargetKind != TARGET_NONE;
    key.push_back(targetHere ? ext.TargetKind : 0);
    if (targetHere) {
        key.push_back(ext.TargetIndex);
        if (ext.TargetKind == TARGET_ITEM && state_.MapItem.inRange(ext.TargetIndex)) {
            const MapItemRecord& item = state_.MapItem[ext.TargetIndex];
            key.push_back(item.Num);
            key.push_back(item.X);
            key.push_back(item.Y);
        }
    }
}

bool CombatOverlay::Animating() const {
    // Elapsed time is not in the key, so while this is true the renderer has to draw without
    // comparing keys.
    return state_.Ext.DamageShowing(LocalMap(), clock_.Now());
}

// Finds the target's top-left pixel by kind, then draws the brackets. A target that has left the
// map, or whose slot is empty, draws nothing. The position has neither the 4-pixel lift nor the
// stop at the top edge that sprites get, so the brackets frame the tile.
void CombatOverlay::DrawTargetMarker(QImage& frame) const {
    const ExtensionState& ext = state_.Ext;
    if (ext.TargetKind == TARGET_NONE || ext.TargetMap != LocalMap())
        return;
    int x = 0;
    int y = 0;
    const int i = ext.TargetIndex;
    switch (ext.TargetKind) {
    case TARGET_PLAYER: {
        if (!state_.Player.inRange(i) || state_.Player[i].Map != LocalMap())
            return;
        const PlayerRecord& p = state_.Player[i];
        x = p.X * TILE_SIZE + p.StepOffsetX;
        y = p.Y * TILE_SIZE + p.StepOffsetY;
        break;
    }
    case TARGET_NPC: {
        if (!state_.MapNpc.inRange(i) || state_.MapNpc[i].Num == 0)
            return;
        const MapNpcRecord& n = state_.MapNpc[i];
        x = n.X * TILE_SIZE + n.StepOffsetX;
        y = n.Y * TILE_SIZE + n.StepOffsetY;
        break;
    }
    case TARGET_ITEM:
        if (!state_.MapItem.inRange(i) || state_.MapItem[i].Num == 0)
            return;
        x = state_.MapItem[i].X * TILE_SIZE;
        y = state_.MapItem[i].Y * TILE_SIZE;
        break;
    default:
        return;
    }
    // Four corner brackets, two pixels thick, eight long: the sprite stays
    // visible between them.
    constexpr int kLen = 8;
    constexpr int kThick = 2;
    // r and b lie one pixel past the tile's right and bottom edges, so subtracting a length or
    // thickness keeps the bracket inside the tile.
    const int r = x + TILE_SIZE;
    const int b = y + TILE_SIZE;
    FillClipped(frame, x, y, kLen, kThick, kMarker);
    FillClipped(frame, x, y, kThick, kLen, kMarker);
    FillClipped(frame, r - kLen, y, kLen, kThick, kMarker);
    FillClipped(frame, r - kThick, y, kThick, kLen, kMarker);
    FillClipped(frame, x, b - kThick, kLen, kThick, kMarker);
    FillClipped(frame, x, b - kLen, kThick, kLen, kMarker);
    FillClipped(frame, r - kLen, b - kThick, kLen, kThick, kMarker);
    FillClipped(frame, r - kThick, b - kLen, kThick, kLen, kMarker);
}

void CombatOverlay::DrawBar(QImage& frame, int x, int spriteTop, int percent) const {
    // Centres the bar on the tile: 28 pixels in a 32-pixel tile leave 2 on each side.
    const int left = x + (TILE_SIZE - BAR_WIDTH) / 2;
    const int top = std::max(0, spriteTop - 3);
    FillClipped(frame, left, top, BAR_WIDTH, BAR_HEIGHT, kBarBorder);
    const int inner = BAR_WIDTH - 2;
    // The border takes one pixel on each side, leaving 26. At 50 % that fills 13; below 4 % the
    // division gives 0 and the bar looks empty.
    const int filled = inner * percent / 100;
    // The limits belong to the lower colour: exactly 50 is yellow, exactly 25 is red.
    const QRgb colour = percent > 50 ? 0xFF30D030 : percent > 25 ? 0xFFE0C020 : 0xFFE03020;
    FillClipped(frame, left + 1, top + 1, filled, BAR_HEIGHT - 2, colour);
    FillClipped(frame, left + 1 + filled, top + 1, inner - filled, BAR_HEIGHT - 2, kBarEmpty);
}

void CombatOverlay::DrawHealthBars(QImage& frame) const {
    const ExtensionState& ext = state_.Ext;
    const int map = LocalMap();
    // The fill writes whole QRgb values, so a frame of another depth is left alone.
    if (ext.HealthMap != map || frame.depth() != 32)
        return;
    for (int k = 1; k <= state_.MapPlayerCount; ++k) {
        const int i = state_.MapPlayerList[k];
        if (!state_.Player.inRange(i))
            continue;
        const int percent = ext.PlayerHealth[static_cast<std::size_t>(i)];
        if (percent >= 100)
            continue;
        int x = 0;
        int top = 0;
        SpritePlace(state_.Player[i], x, top);
        DrawBar(frame, x, top, percent);
    }
    // The second bound keeps the index within the health table whatever the count says.
    for (int i = 1; i <= state_.MapNpcCount && i <= MAX_MAP_NPCS; ++i) {
        const MapNpcRecord& npc = state_.MapNpc[i];
        const int percent = ext.NpcHealth[static_cast<std::size_t>(i)];
        if (npc.Num == 0 || percent >= 100)
            continue;
        int x = 0;
        int top = 0;
        SpritePlace(npc, x, top);
        DrawBar(frame, x, top, percent);
    }
}

void CombatOverlay::DrawDamageNumbers(QPainter& dc) {
    const ExtensionState& ext = state_.Ext;
    const Tick now = clock_.Now();
    if (ext.DamageMap != LocalMap())
        return;
    // Oldest first, so the newest number lies on top.
    for (int n = 0; n < ExtensionState::DAMAGE_SLOTS; ++n) {
        // Starts at NextDamage and wraps round. With 8 slots and NextDamage 3, the order would be
        // 3 to 7, then 0 to 2.
        const DamageNumber& d = ext.Damage[static_cast<std::size_t>((ext.NextDamage + n) %
                                                                    ExtensionState::DAMAGE_SLOTS)];
        if (!d.Live)
            continue;
        const int elapsed = TicksBetween(d.Start, now);
        // A start later than the present tick gives a negative time and is passed over as well.
        if (elapsed < 0 || elapsed >= ExtensionState::DAMAGE_SHOW_MS)
            continue;
        const QString text = d.Amount == 0 ? QStringLiteral("miss") : QString::number(d.Amount);
        // Multiplied before dividing, so the integer result climbs step by step: halfway through
        // the show time the number has risen 12 of its 24 pixels.
        const int rise = elapsed * RISE_PIXELS / ExtensionState::DAMAGE_SHOW_MS;
        // Centred on the tile by character count, as cells have one width: "miss" starts two cells
        // left of the middle.
        const int x =
            d.PixelX + TILE_SIZE / 2 - text_.CellWidth() * static_cast<int>(text.size()) / 2;
        const int y = d.PixelY - 6 - rise;
        // Solid for the first half, then fading out.
        const int half = ExtensionState::DAMAGE_SHOW_MS / 2;
        // Falls in a straight line from 1 at half time towards 0 at the end; at three quarters of
        // the show time it is 0.5.
        const qreal opacity = elapsed < half ? 1.0 : 1.0 - qreal(elapsed - half) / half;
        dc.setOpacity(opacity);
        text_.DrawText(dc, x, y, text, SourceColour(d.Source));
        // The painter belongs to the caller, so later drawing must not inherit the fade.
        dc.setOpacity(1.0);
    }
}

} // namespace tolvar
