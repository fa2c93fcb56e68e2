#pragma once

#include <cstdint>
#include <functional>

namespace tolvar {

struct GameState;
struct InputState;
struct ViewState;
class Clock;
class Senders;

// The local player's predicted steps, the step animation of every mover,
// collision, the attack request and the tile search.
class Movement {
public:
    Movement(GameState& state, ViewState& view, InputState& input, Senders& senders, Clock& clock);

    // Called before the neighbouring map is requested while the map editor
    // is open (EditorMode EDITOR_MAP): it offers to save the edited map.
    // The request goes out afterwards whatever was answered.
    std::function<void()> MapEditorLeavePrompt;

    // One step tick of a player's or a map NPC's slide towards its tile.
    // A mover with a direction outside 0..3, or a speed of 0, ends its step
    // at once rather than sliding for ever.
    void AdvancePlayerStep(int slot);
    void AdvanceNpcStep(int slot);

    // Starts a predicted step of the local player when a direction is held
    // and the step is allowed; turns movement off on a warp tile.
    void TryStartStep();
    // Sends an attack at most once per second while the attack key is held.
    void TryAttack();

    bool AnyDirectionHeld() const;
    // Turns the local player towards the held direction; may send a turn or
    // a neighbouring-map request. True when the step may start.
    bool MayStartStep();
    // True when the tile next to the local player in that direction cannot
    // be entered. A direction outside 0..3 or a target off the map is blocked.
    bool IsStepBlocked(int dir) const;

    // Sends the search of tile (x, y) while the mouse tile lies on the map.
    void SendTileSearch(int x, int y);
    bool IsCursorOnMap() const;
    // A mouse move over the game view, in view pixels.
    void TrackCursor(double px, double py);

    // Step geometry: moves (x, y) one tile in dir and sets the offset that
    // still draws the sprite on the old tile. False (nothing changed) for a
    // direction outside 0..3.
    static bool ApplyStepGeometry(int dir, std::uint8_t& x, std::uint8_t& y, std::int16_t& offsetX,
                                  std::int16_t& offsetY);

    static constexpr int WALK_SPEED = 4;
    static constexpr int RUN_SPEED = 8;
    static constexpr int ATTACK_REPEAT_MS = 1000;
    static constexpr int CAST_LOCK_MS = 1000;

private:
    GameState& state_;
    ViewState& view_;
    InputState& input_;
    Senders& senders_;
    Clock& clock_;
};

} // namespace tolvar
