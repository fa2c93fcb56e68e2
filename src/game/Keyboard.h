#pragma once

#include "data/Records.h"

#include <array>
#include <optional>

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
//
// A press counts in the window state until the next poll even when its
// release came first: a tap shorter than the poll's pace is not lost.
class KeyStateTable {
public:
    // qtKey is a Qt::Key value; keys the game does not poll only mark a
    // Ctrl that is down as chorded.
    void KeyPressed(int qtKey, bool autoRepeat = false);
    void KeyReleased(int qtKey, bool autoRepeat = false);
    // The window lost the focus (or was minimised): nothing is held any more.
    void FocusLost();
    // The press of `key` now down (or tapped since the last poll) was used
    // for something else: it no longer counts; the next press does.
    void ConsumePress(GameKey key);
    // The poll has seen the taps since the last one.
    void PollDone();

    bool IsPhysicallyDown(GameKey key) const { return down_[index(key)]; }
    bool IsDownInWindow(GameKey key) const {
        const std::size_t i = index(key);
        return (down_[i] && !consumed_[i]) || tapped_[i];
    }
    // Another key went down while Ctrl was held (Ctrl+Z and its kin); stays
    // so until Ctrl is released.
    bool CtrlChorded() const { return ctrlChorded_; }
    // Ctrl went up without another key since the last poll.
    bool CtrlReleasedAlone() const { return ctrlReleasedAlone_; }

    // The polled key a Qt key stands for; false when the game does not poll it.
    static bool FromQtKey(int qtKey, GameKey& key);

private:
    static std::size_t index(GameKey key) { return static_cast<std::size_t>(key); }
    std::array<bool, GAME_KEY_COUNT> down_{};
    // Pressed since the last poll.
    std::array<bool, GAME_KEY_COUNT> tapped_{};
    std::array<bool, GAME_KEY_COUNT> consumed_{};
    bool ctrlChorded_ = false;
    bool ctrlReleasedAlone_ = false;
};

// Samples the keyboard into the held flags once per input pass.
class Keyboard {
public:
    Keyboard(GameState& state, ViewState& view, InputState& input, KeyStateTable& keys,
             Senders& senders, Clock& clock);

    // Clears flags of released keys, then (unless the window is minimised)
    // sets run, attack and one direction, and asks for a pick-up while
    // Enter is down.
    void PollGameKeys();
    // At most one pick-up request per 250 ms, and none while the chat line
    // holds text.
    void TryPickUpItem();

    static constexpr int PICK_UP_REPEAT_MS = 250;
    // In the map editor Ctrl is also the shortcut key: held alone this long
    // it attacks, so that Ctrl+Z pressed at a human pace is no attack.
    static constexpr int EDITOR_CTRL_WAIT_MS = 300;

private:
    // Ctrl while the map editor is open.
    bool EditorAttackHeld();

    GameState& state_;
    ViewState& view_;
    InputState& input_;
    KeyStateTable& keys_;
    Senders& senders_;
    Clock& clock_;
    // When the poll first saw the Ctrl held now (editor only).
    std::optional<Tick> ctrlSince_;
    // That Ctrl has attacked already.
    bool ctrlAttacked_ = false;
};

} // namespace tolvar
