#pragma once

#include "data/Records.h"

#include <array>

namespace tolvar {

struct GameState;
struct InputState;
struct ViewState;
class Clock;
class Senders;

// The keys the game polls rather than reads as events.
enum class GameKey : int { Up, Down, Left, Right, Shift, Ctrl, Enter };
inline constexpr int GAME_KEY_COUNT = 7;

// Key state fed by the game window's key press and release events, with
// auto-repeat ignored. The window state is the table as of the last key
// event the window handled; the physical state is the same table, cleared
// when the window loses the focus, so that a key released in another window
// does not stay held.
class KeyStateTable {
public:
    // qtKey is a Qt::Key value; keys the game does not poll are ignored.
    void KeyPressed(int qtKey, bool autoRepeat = false);
    void KeyReleased(int qtKey, bool autoRepeat = false);
    // The window lost the focus (or was minimised): nothing is held any more.
    void FocusLost();

    bool IsPhysicallyDown(GameKey key) const { return down_[index(key)]; }
    bool IsDownInWindow(GameKey key) const { return down_[index(key)]; }

    // The polled key a Qt key stands for; false when the game does not poll it.
    static bool FromQtKey(int qtKey, GameKey& key);

private:
    static std::size_t index(GameKey key) { return static_cast<std::size_t>(key); }
    std::array<bool, GAME_KEY_COUNT> down_{};
};

// Samples the keyboard into the held flags once per input pass.
class Keyboard {
public:
    Keyboard(GameState& state, ViewState& view, InputState& input, const KeyStateTable& keys,
             Senders& senders, Clock& clock);

    // Clears flags of released keys, then (unless the window is minimised)
    // sets run, attack and one direction, and asks for a pick-up while
    // Enter is down.
    void PollGameKeys();
    // At most one pick-up request per 250 ms, and none while the chat line
    // holds text.
    void TryPickUpItem();

    static constexpr int PICK_UP_REPEAT_MS = 250;

private:
    GameState& state_;
    ViewState& view_;
    InputState& input_;
    const KeyStateTable& keys_;
    Senders& senders_;
    Clock& clock_;
};

} // namespace tolvar
