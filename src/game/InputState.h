#pragma once

#include <QString>

namespace tolvar {

// Input flags of the game window that only the game subsystem reads.
struct InputState {
    // The arrow keys held at the last keyboard poll.
    bool HeldUp = false;
    bool HeldDown = false;
    bool HeldLeft = false;
    bool HeldRight = false;
    // Until the next poll sets them again from the keys really held (the
    // server has placed the player anew).
    void ClearHeldDirections() { HeldUp = HeldDown = HeldLeft = HeldRight = false; }

    // Shift is held: a step that starts now is run, not walked.
    bool RunHeld = false;
    // Ctrl is held: attack.
    bool AttackHeld = false;
    // The chat line's current text, copied from txtMyChat on every change.
    QString ChatLineText;
};

} // namespace tolvar
