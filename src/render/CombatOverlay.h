#pragma once

#include "data/ExtensionState.h"

#include <QColor>
#include <QImage>

#include <cstdint>
#include <vector>

class QPainter;

namespace tolvar {

class Clock;
class TextOverlay;
struct GameState;

// What the frame shows of a fight, from what the server said beyond the
// original packets: a health bar over every NPC and player below 100 %,
// the damage numbers rising and fading over the tiles hit, and a marker on
// the player's target. Without those packets nothing here draws.
class CombatOverlay {
public:
    CombatOverlay(GameState& state, TextOverlay& text, Clock& clock);

    // What the bars and the marker are drawn from, for the frame key.
    void AppendKey(std::vector<std::int32_t>& key) const;
    // A damage number is rising: the frame changes with the clock.
    bool Animating() const;

    // Corner brackets on the target's tile, following it while it steps.
    void DrawTargetMarker(QImage& frame) const;
    // The bars, written straight into the frame: up to 75 a frame.
    void DrawHealthBars(QImage& frame) const;
    // The numbers and misses, over everything else.
    void DrawDamageNumbers(QPainter& dc);

    static QColor SourceColour(HitSource source);
    // Bar geometry, relative to the being's drawn sprite (x, top).
    static constexpr int BAR_WIDTH = 28;
    static constexpr int BAR_HEIGHT = 5;
    static constexpr int RISE_PIXELS = 24;

private:
    int LocalMap() const;
    void DrawBar(QImage& frame, int x, int spriteTop, int percent) const;

    GameState& state_;
    TextOverlay& text_;
    Clock& clock_;
};

} // namespace tolvar
