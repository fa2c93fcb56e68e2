/*
 * Turns key events into a polled key table and samples that table into the held flags of
 * InputState. Events fill KeyStateTable between polls; PollGameKeys reads it and ends with
 * PollDone, so that a short tap counts for a single poll. Along the way it may send a pick-up
 * request, and in the map editor it tells a Ctrl held alone from a shortcut.
 */
#include "Keyboard.h"

#include "Elapsed.h"
#include "InputState.h"
#include "data/Clock.h"
#include "data/FixedText.h"
#include "data/GameState.h"
#include "data/ViewState.h"
#include "net/Senders.h"

#include <Qt>

namespace tolvar {

bool KeyStateTable::FromQtKey(int qtKey, GameKey& key) {
    switch (qtKey) {
    case Qt::Key_Up:
        key = GameKey::Up;
        return true;
    case Qt::Key_Down:
        key = GameKey::Down;
        return true;
    case Qt::Key_Left:
        key = GameKey::Left;
        return true;
    case Qt::Key_Right:
        key = GameKey::Right;
        return true;
    case Qt::Key_Shift:
        key = GameKey::Shift;
        return true;
    case Qt::Key_Control:
        key = GameKey::Ctrl;
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        key = GameKey::Enter;
        return true;
    default:
        return false;
    }
}

void KeyStateTable::KeyPressed(int qtKey, bool autoRepeat) {
    if (autoRepeat)
        return;
    GameKey key;
    const bool polled = FromQtKey(qtKey, key);
    // Any other key, polled or not, marks a Ctrl that is down as chorded, so this comes before
    // unpolled keys such as Z are dropped.
    if (polled && key == GameKey::Ctrl) {
        ctrlChorded_ = false;
    } else if (down_[index(GameKey::Ctrl)]) {
        ctrlChorded_ = true;
    }
    if (!polled)
        return;
    const std::size_t i = index(key);
    down_[i] = true;
    tapped_[i] = true;
    // A fresh press undoes an earlier ConsumePress.
    consumed_[i] = false;
}

void KeyStateTable::KeyReleased(int qtKey, bool autoRepeat) {
    GameKey key;
    if (autoRepeat || !FromQtKey(qtKey, key))
        return;
    const std::size_t i = index(key);
    // down_ is tested before it is cleared: after FocusLost, the release of a Ctrl pressed earlier
    // must not count as a tap.
    if (key == GameKey::Ctrl && down_[i] && !ctrlChorded_)
        ctrlReleasedAlone_ = true;
    down_[i] = false;
    consumed_[i] = false;
}

void KeyStateTable::FocusLost() {
    down_.fill(false);
    tapped_.fill(false);
    consumed_.fill(false);
    ctrlChorded_ = false;
    ctrlReleasedAlone_ = false;
}

void KeyStateTable::ConsumePress(GameKey key) {
    const std::size_t i = index(key);
    // Only a key still down needs the mark, which lasts until its release or next press; a tap
    // already over is dropped by clearing tapped_.
    consumed_[i] = down_[i];
    tapped_[i] = false;
}

void KeyStateTable::PollDone() {
    tapped_.fill(false);
    ctrlReleasedAlone_ = false;
}

Keyboard::Keyboard(GameState& state, ViewState& view, InputState& input, KeyStateTable& keys,
                   Senders& senders, Clock& clock)
    : state_(state), view_(view), input_(input), keys_(keys), senders_(senders), clock_(clock) {}

void Keyboard::PollGameKeys() {
    // Released keys first, by the physical state, so that a key let go while
    // another window had the focus does not stay held.
    if (!keys_.IsPhysicallyDown(GameKey::Up))
        input_.HeldUp = false;
    if (!keys_.IsPhysicallyDown(GameKey::Down))
        input_.HeldDown = false;
    if (!keys_.IsPhysicallyDown(GameKey::Left))
        input_.HeldLeft = false;
    if (!keys_.IsPhysicallyDown(GameKey::Right))
        input_.HeldRight = false;
    if (!keys_.IsPhysicallyDown(GameKey::Ctrl))
        input_.AttackHeld = false;
    if (!keys_.IsPhysicallyDown(GameKey::Shift))
        input_.RunHeld = false;

    if (view_.WindowMinimised) {
        // Taps are dropped while minimised, or they would take effect in the first poll after the
        // window is restored.
        keys_.PollDone();
        return;
    }

    input_.RunHeld = keys_.IsDownInWindow(GameKey::Shift);
    if (keys_.IsDownInWindow(GameKey::Enter))
        TryPickUpItem();
    if (view_.EditorMode == EDITOR_MAP) {
        input_.AttackHeld = EditorAttackHeld();
    } else {
        // With the start time dropped, a Ctrl still held when the editor opens has to wait its
        // full time.
        ctrlSince_.reset();
        input_.AttackHeld = keys_.IsDownInWindow(GameKey::Ctrl);
    }

    // One direction at a time: up wins over right, right over down, down
    // over left.
    const bool up = keys_.IsDownInWindow(GameKey::Up);
    // With Up and Right both down, up is true and the other three become false, so at most one
    // flag is set.
    const bool right = !up && keys_.IsDownInWindow(GameKey::Right);
    const bool down = !up && !right && keys_.IsDownInWindow(GameKey::Down);
    const bool left = !up && !right && !down && keys_.IsDownInWindow(GameKey::Left);
    input_.HeldUp = up;
    input_.HeldRight = right;
    input_.HeldDown = down;
    input_.HeldLeft = left;
    keys_.PollDone();
}

// A chorded Ctrl counts as not held and does not attack. A lone Ctrl first seen at tick 1000
// attacks from the first poll at 1300 or later until it is released or chorded. Released at 1100
// instead, it yields true for one poll, since PollDone then clears the released-alone flag.
bool Keyboard::EditorAttackHeld() {
    const bool held = keys_.IsPhysicallyDown(GameKey::Ctrl) && !keys_.CtrlChorded();
    if (!held) {
        // A Ctrl let go alone before the wait was a tap: one attack.
        const bool tap = keys_.CtrlReleasedAlone() && !ctrlAttacked_;
        ctrlSince_.reset();
        ctrlAttacked_ = false;
        return tap;
    }
    const Tick now = clock_.Now();
    if (!ctrlSince_) {
        ctrlSince_ = now;
        ctrlAttacked_ = false;
    }
    if (ElapsedMoreThan(*ctrlSince_, now, EDITOR_CTRL_WAIT_MS - 1))
        ctrlAttacked_ = true;
    return ctrlAttacked_;
}

void Keyboard::TryPickUpItem() {
    if (!state_.HasLocalPlayer())
        return;
    PlayerRecord& me = state_.LocalPlayer();
    const Tick now = clock_.Now();
    // Enter counts at each poll while it is down, so this spacing keeps a held key from sending a
    // request every time.
    if (!ElapsedMoreThan(me.PickUpTick, now, PICK_UP_REPEAT_MS))
        return;
    if (!TrimBlanks(input_.ChatLineText).isEmpty())
        return;
    // Set only when a request goes out, so an Enter refused because of chat text does not start
    // the wait.
    me.PickUpTick = now;
    senders_.SendPickUpItem();
}

} // namespace tolvar
