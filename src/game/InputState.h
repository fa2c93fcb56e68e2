#pragma once

#include <QString>

namespace tolvar {

// Input flags of the game window that only the game subsystem reads. The
// four direction flags live in GameState, because the player-data handler
// clears them.
struct InputState {
    // Shift is held: a step that starts now is run, not walked.
    bool RunHeld = false;
    // Ctrl is held: attack.
    bool AttackHeld = false;
    // The chat line's current text, copied from txtMyChat on every change.
    QString ChatLineText;
};

} // namespace tolvar
