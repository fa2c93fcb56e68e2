/*
 * Holds what the server reports for one connection, with health, target and damage each tagged
 * with the map they belong to. Setters store the tag; a health or damage setter called for a
 * different map first wipes the old map's values. Readers compare the tag with the map they are
 * asked about and never change anything, so stale entries may stay in the arrays but are not
 * reported.
 */
#include "ExtensionState.h"

#include "Clock.h"
#include "Enums.h"
#include "GameState.h"

namespace tolvar {

namespace {

// The tile next to (x, y) in direction dir.
bool Faces(int x, int y, int dir, int tx, int ty) {
    switch (dir) {
    case DIR_UP:
        return tx == x && ty == y - 1;
    case DIR_DOWN:
        return tx == x && ty == y + 1;
    case DIR_LEFT:
        return tx == x - 1 && ty == y;
    case DIR_RIGHT:
        return tx == x + 1 && ty == y;
    default:
        return false;
    }
}

} // namespace

// Also run by the constructor, so a fresh object and a new connection start from the same values.
void ExtensionState::ClearConnection() {
    Answered = false;
    Agreed = 0;
    NpcHealth.fill(100);
    PlayerHealth.fill(100);
    HealthMap = 0;
    TargetKind = TARGET_NONE;
    TargetIndex = 0;
    TargetMap = 0;
    Damage.fill(DamageNumber{});
    NextDamage = 0;
    DamageMap = 0;
    ItemDetails.fill(ItemDetail{});
}

void ExtensionState::UseHealthMap(int map) {
    // Arriving on another map: what was said of the last one's slots is void.
    if (map == HealthMap)
        return;
    NpcHealth.fill(100);
    PlayerHealth.fill(100);
    HealthMap = map;
}

// The slot indexes the array unchecked and the percent is narrowed to 8 bits, so both must be in
// range on entry.
void ExtensionState::SetNpcHealth(int slot, int percent, int map) {
    UseHealthMap(map);
    NpcHealth[static_cast<std::size_t>(slot)] = static_cast<std::uint8_t>(percent);
}

void ExtensionState::SetPlayerHealth(int index, int percent, int map) {
    UseHealthMap(map);
    PlayerHealth[static_cast<std::size_t>(index)] = static_cast<std::uint8_t>(percent);
}

int ExtensionState::NpcHealthOn(int slot, int map) const {
    return map == HealthMap ? NpcHealth[static_cast<std::size_t>(slot)] : 100;
}

int ExtensionState::PlayerHealthOn(int index, int map) const {
    return map == HealthMap ? PlayerHealth[static_cast<std::size_t>(index)] : 100;
}

void ExtensionState::SetTarget(int kind, int index, int map) {
    TargetKind = static_cast<std::uint8_t>(kind);
    TargetIndex = kind == TARGET_NONE ? 0 : index;
    TargetMap = map;
}

void ExtensionState::AddDamage(const GameState& state, int kind, int index, int amount, Tick now) {
    if (!state.HasLocalPlayer())
        return;
    const PlayerRecord& me = state.LocalPlayer();
    int x = 0;
    int y = 0;
    if (kind == DAMAGE_ON_NPC) {
        const MapNpcRecord& npc = state.MapNpc[index];
        x = npc.X;
        y = npc.Y;
    } else {
        // Any kind other than DAMAGE_ON_NPC is looked up as a player.
        const PlayerRecord& p = state.Player[index];
        x = p.X;
        y = p.Y;
    }
    // The packet does not name the attacker. A hit is the player's own when
    // the player is in an attack or cast pose and the one hit stands on the
    // tile the player faces (a blow) or is the player's target (a spell).
    HitSource source = HitSource::Other;
    const int targetKind = kind == DAMAGE_ON_NPC ? TARGET_NPC : TARGET_PLAYER;
    // Tested before the pose, so a hit on the local player counts as Taken even in the middle of
    // an attack.
    if (kind == DAMAGE_ON_PLAYER && state.IsLocalPlayer(index))
        source = HitSource::Taken;
    else if (me.IsAttacking != 0 &&
             (Faces(me.X, me.Y, me.Dir, x, y) ||
              (TargetKind == targetKind && TargetIndex == index && TargetMap == me.Map)))
        source = HitSource::Own;

    // NextDamage may keep its place here: with every slot emptied, the ring can start anywhere.
    if (DamageMap != me.Map) {
        Damage.fill(DamageNumber{});
        DamageMap = me.Map;
    }
    DamageNumber& d = Damage[static_cast<std::size_t>(NextDamage)];
    // With 24 slots, 23 is followed by 0, so a 25th hit replaces the oldest number.
    NextDamage = (NextDamage + 1) % DAMAGE_SLOTS;
    d.Source = source;
    d.Amount = amount;
    // The position is fixed at the moment of the hit; the number does not follow a target that
    // walks on.
    d.PixelX = x * TILE_SIZE;
    d.PixelY = y * TILE_SIZE;
    d.Start = now;
    d.Live = true;
}

bool ExtensionState::DamageShowing(int map, Tick now) const {
    if (map != DamageMap)
        return false;
    // A hit at tick 5000 shows up to 5999 and no longer at 6000.
    for (const DamageNumber& d : Damage)
        if (d.Live && TicksBetween(d.Start, now) < DAMAGE_SHOW_MS)
            return true;
    return false;
}

void ExtensionState::SetItemDetail(int item, int data1, int data2, int data3) {
    ItemDetail& d = ItemDetails[item];
    d.Known = true;
    d.Data1 = static_cast<std::int16_t>(data1);
    d.Data2 = static_cast<std::int16_t>(data2);
    d.Data3 = static_cast<std::int16_t>(data3);
}

} // namespace tolvar
