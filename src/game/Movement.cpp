/*
 * Predicts the local player's steps ahead of the server and slides the pictures of players and map
 * NPCs to their tiles. TryStartStep has MayStartStep turn the player and test the way, sends the
 * step, then moves the player's tile at once through ApplyStepGeometry, which leaves an offset of
 * one tile behind. AdvancePlayerStep shrinks that offset tick by tick, and only when it is 0 does
 * MoveState return to MOVE_NONE and let the next step begin. Attacks and the cursor tile are
 * handled apart from this cycle, though attacks share AttackTick with the cast lock.
 */
#include "Movement.h"

#include "Elapsed.h"
#include "InputState.h"
#include "data/Clock.h"
#include "data/GameState.h"
#include "data/ViewState.h"
#include "net/Senders.h"

#include <cmath>

namespace tolvar {

namespace {

// Moves an offset towards 0 by speed without passing it.
std::int16_t Approach(std::int16_t offset, int speed) {
    // The last move is cut short at 0: an offset of 6 at speed 8 gives 0, not -2.
    if (offset > 0)
        return static_cast<std::int16_t>(offset > speed ? offset - speed : 0);
    if (offset < 0)
        return static_cast<std::int16_t>(-offset > speed ? offset + speed : 0);
    return 0;
}

// One step tick of a slide. Offsets start at plus or minus 32 on the axis of
// the direction and move by 4 or 8, so they reach 0 exactly; a mover whose
// direction or speed could never bring it there (a bad value from the
// server) ends its step instead of sliding for ever.
template <typename Mover> void AdvanceStep(Mover& m, int speed) {
    const bool vertical = m.Dir == DIR_UP || m.Dir == DIR_DOWN;
    const bool horizontal = m.Dir == DIR_LEFT || m.Dir == DIR_RIGHT;
    if (speed <= 0 || (!vertical && !horizontal)) {
        m.StepOffsetX = 0;
        m.StepOffsetY = 0;
    } else if (vertical) {
        m.StepOffsetY = Approach(m.StepOffsetY, speed);
        m.StepOffsetX = 0;
    } else {
        m.StepOffsetX = Approach(m.StepOffsetX, speed);
        m.StepOffsetY = 0;
    }
    // Frees the mover for its next step. From 32 pixels, a walk at 4 gets here on the 8th tick and
    // a run at 8 on the 4th.
    if (m.StepOffsetX == 0 && m.StepOffsetY == 0)
        m.MoveState = MOVE_NONE;
}

} // namespace

Movement::Movement(GameState& state, ViewState& view, InputState& input, Senders& senders,
                   Clock& clock)
    : state_(state), view_(view), input_(input), senders_(senders), clock_(clock) {}

// Going right from x = 5 gives x = 6 and offset -32, so the sprite is drawn at 6 * 32 - 32 = 160,
// the left edge of tile 5. Only the offset of the moving axis is written. The coordinates are
// unsigned bytes, so going up from row 0 wraps to 255: check the range before or after the call.
bool Movement::ApplyStepGeometry(int dir, std::uint8_t& x, std::uint8_t& y, std::int16_t& offsetX,
                                 std::int16_t& offsetY) {
    switch (dir) {
    case DIR_UP:
        y = static_cast<std::uint8_t>(y - 1);
        offsetY = TILE_SIZE;
        return true;
    case DIR_DOWN:
        y = static_cast<std::uint8_t>(y + 1);
        offsetY = -TILE_SIZE;
        return true;
    case DIR_LEFT:
        x = static_cast<std::uint8_t>(x - 1);
        offsetX = TILE_SIZE;
        return true;
    case DIR_RIGHT:
        x = static_cast<std::uint8_t>(x + 1);
        offsetX = -TILE_SIZE;
        return true;
    default:
        return false;
    }
}

void Movement::AdvancePlayerStep(int slot) {
    PlayerRecord& p = state_.Player[slot];
    // Any other MoveState gives speed 0, which makes AdvanceStep clear the offsets at once.
    const int speed = p.MoveState == MOVE_WALK  ? WALK_SPEED
                      : p.MoveState == MOVE_RUN ? RUN_SPEED
                                                : 0;
    AdvanceStep(p, speed);
}

void Movement::AdvanceNpcStep(int slot) {
    AdvanceStep(state_.MapNpc[slot], WALK_SPEED);
}

bool Movement::AnyDirectionHeld() const {
    return input_.HeldUp || input_.HeldDown || input_.HeldLeft || input_.HeldRight;
}

void Movement::TryStartStep() {
    if (!state_.HasLocalPlayer())
        return;
    PlayerRecord& me = state_.LocalPlayer();
    // The held check must stay: MayStartStep also returns true with no direction held, and the
    // player would then walk on in the old direction. The call also sets me.Dir, which the lines
    // below send and apply.
    if (AnyDirectionHeld() && MayStartStep()) {
        me.MoveState = input_.RunHeld ? MOVE_RUN : MOVE_WALK;
        senders_.SendMoveStep(me.Dir, me.MoveState);
        ApplyStepGeometry(me.Dir, me.X, me.Y, me.StepOffsetX, me.StepOffsetY);
    }
    // A warp tile hands the player to the server: no more steps until the
    // next map is done.
    if (IsOnMap(me.X, me.Y) && state_.Map.Tile(me.X, me.Y).Type == TILE_TYPE_WARP)
        state_.MovementEnabled = false;
}

bool Movement::MayStartStep() {
    if (!state_.HasLocalPlayer())
        return false;
    PlayerRecord& me = state_.LocalPlayer();
    // One step at a time: the running slide has to reach its tile first.
    if (me.MoveState != MOVE_NONE)
        return false;
    // The lock is dropped here, on the first attempt to step after its time has run out. It counts
    // from AttackTick, the same field TryAttack writes.
    if (me.CastLock == 1) {
        if (!ElapsedMoreThan(me.AttackTick, clock_.Now(), CAST_LOCK_MS))
            return false;
        me.CastLock = 0;
    }
    const int oldDir = me.Dir;

    int dir;
    // With several keys held the first match wins, so Up and Left together go up; there are no
    // diagonal steps.
    if (input_.HeldUp)
        dir = DIR_UP;
    else if (input_.HeldDown)
        dir = DIR_DOWN;
    else if (input_.HeldLeft)
        dir = DIR_LEFT;
    else if (input_.HeldRight)
        dir = DIR_RIGHT;
    else
        return true;

    // Set before the checks, so the player turns even when the step is then refused.
    me.Dir = static_cast<std::uint8_t>(dir);
    bool inside = false;
    std::int16_t neighbour = 0;
    switch (dir) {
    case DIR_UP:
        inside = me.Y > 0;
        neighbour = state_.Map.Up;
        break;
    case DIR_DOWN:
        inside = me.Y < MAX_MAPY;
        neighbour = state_.Map.Down;
        break;
    case DIR_LEFT:
        inside = me.X > 0;
        neighbour = state_.Map.Left;
        break;
    default:
        inside = me.X < MAX_MAPX;
        neighbour = state_.Map.Right;
        break;
    }

    if (inside) {
        // A refused step sends the turn by itself, and only if the direction changed, so holding a
        // key against a wall does not repeat it. An allowed step needs no such packet, as
        // SendMoveStep carries the direction.
        if (IsStepBlocked(dir)) {
            if (dir != oldDir)
                senders_.SendFaceDirection(dir);
            return false;
        }
        return true;
    }

    // A neighbour of 0 means no map on that side, and the edge then acts as a wall.
    if (neighbour != 0) {
        if (view_.EditorMode == EDITOR_MAP && MapEditorLeavePrompt)
            MapEditorLeavePrompt();
        senders_.SendRequestAdjacentMap(dir);
        state_.MapPending = true;
        state_.MovementEnabled = false;
    }
    // No step is predicted across the edge, since its target would lie outside this map.
    return false;
}

bool Movement::IsStepBlocked(int dir) const {
    if (!state_.HasLocalPlayer())
        return true;
    const PlayerRecord& me = state_.LocalPlayer();
    // Works on copies, so testing a direction never moves the player; the offsets are not used.
    std::uint8_t x = me.X;
    std::uint8_t y = me.Y;
    std::int16_t ox = 0;
    std::int16_t oy = 0;
    if (!ApplyStepGeometry(dir, x, y, ox, oy) || !IsOnMap(x, y))
        return true;

    const TileRecord& tile = state_.Map.Tile(x, y);
    if (tile.Type == TILE_TYPE_BLOCKED)
        return true;
    // A key tile blocks only while its door state is 0.
    if (tile.Type == TILE_TYPE_KEY && state_.DoorState(x, y) == 0)
        return true;
    // The list counts from 1, and both the count and each slot are checked before they index a
    // table. The local player needs no exception: the target is one tile away from his own.
    for (int i = 1; i <= state_.MapPlayerCount && i <= MAX_PLAYERS; ++i) {
        const int slot = state_.MapPlayerList[i];
        if (!Table<PlayerRecord, MAX_PLAYERS>::inRange(slot))
            continue;
        const PlayerRecord& p = state_.Player[slot];
        if (p.X == x && p.Y == y)
            return true;
    }
    // Every NPC slot, not only the counted ones.
    for (const MapNpcRecord& npc : state_.MapNpc) {
        if (npc.Num != 0 && npc.X == x && npc.Y == y)
            return true;
    }
    return false;
}

void Movement::TryAttack() {
    if (!input_.AttackHeld || !state_.HasLocalPlayer())
        return;
    PlayerRecord& me = state_.LocalPlayer();
    // Read once, so the time tested is also the time stored.
    const Tick now = clock_.Now();
    // Both conditions must hold: the second has passed, and IsAttacking has gone back to 0 since
    // the last attack.
    if (!ElapsedMoreThan(me.AttackTick, now, ATTACK_REPEAT_MS) || me.IsAttacking != 0)
        return;
    me.IsAttacking = 1;
    me.AttackTick = now;
    senders_.SendAttack();
}

bool Movement::IsCursorOnMap() const {
    return IsOnMap(view_.CursorTileX, view_.CursorTileY);
}

void Movement::SendTileSearch(int x, int y) {
    if (IsCursorOnMap())
        senders_.SendSearchTile(x, y);
}

void Movement::TrackCursor(double px, double py) {
    // Truncated toward zero: a point up to 31 pixels left of or above the
    // view still counts as column or row 0.
    view_.CursorTileX = static_cast<std::int32_t>(std::lround(px)) / TILE_SIZE;
    // Rounding comes before the division: 31.5 becomes 32 and so row 1, while -32 gives row -1.
    view_.CursorTileY = static_cast<std::int32_t>(std::lround(py)) / TILE_SIZE;
}

} // namespace tolvar
