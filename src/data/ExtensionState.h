#pragma once

#include "Limits.h"
#include "Records.h"
#include "protocol/Extensions.h"

#include <QString>

#include <array>
#include <cstdint>

namespace tolvar {

struct GameState;

// What the client takes up of a server's offer.
inline constexpr std::uint32_t CLIENT_FEATURES = ALL_FEATURES;

// Who a damage number is about, which sets its colour.
enum class HitSource : std::uint8_t { Own, Taken, Other };

// One number (or "miss") rising over the tile that was hit.
struct DamageNumber {
    HitSource Source = HitSource::Other;
    std::int32_t Amount = 0; // 0: a miss
    std::int32_t PixelX = 0; // the hit tile's top-left corner in the view
    std::int32_t PixelY = 0;
    Tick Start = 0;
    bool Live = false;
};

// What the server told beyond the original catalogue, after both sides
// agreed to it: health of what is on the map, the hits, the player's target
// and the numbers of each item. Nothing here is written unless the server
// offered it and the client took it up, so against a server that offers
// nothing every value keeps its default and nothing extra is drawn.
struct ExtensionState {
    ExtensionState() { ClearConnection(); }

    // The handshake of the current connection: the server's offer arrived
    // and the client answered with `Agreed`.
    bool Answered = false;
    std::uint32_t Agreed = 0;

    // Health in percent (0..100) by map NPC slot and by player slot, valid
    // for the map `HealthMap`; 100 where nothing was said.
    std::array<std::uint8_t, MAX_MAP_NPCS + 1> NpcHealth{};
    std::array<std::uint8_t, MAX_PLAYERS + 1> PlayerHealth{};
    std::int32_t HealthMap = 0;

    // The player's target: TARGET_NONE .. TARGET_ITEM and its index, on the
    // map `TargetMap`.
    std::uint8_t TargetKind = 0;
    std::int32_t TargetIndex = 0;
    std::int32_t TargetMap = 0;

    // The numbers still rising, newest last in a ring; on the map `DamageMap`.
    static constexpr int DAMAGE_SLOTS = 24;
    static constexpr int DAMAGE_SHOW_MS = 1000;
    std::array<DamageNumber, DAMAGE_SLOTS> Damage{};
    int NextDamage = 0;
    std::int32_t DamageMap = 0;

    // Data1..Data3 of each item, as the server keeps them.
    struct ItemDetail {
        bool Known = false;
        std::int16_t Data1 = 0;
        std::int16_t Data2 = 0;
        std::int16_t Data3 = 0;
    };
    Table<ItemDetail, MAX_ITEMS> ItemDetails;

    // A new connection: nothing agreed, nothing known.
    void ClearConnection();

    // The setters take values already checked against their ranges. `map`
    // is the local player's map when the packet came: a value said on
    // another map is not shown on this one.
    void SetNpcHealth(int slot, int percent, int map);
    void SetPlayerHealth(int index, int percent, int map);
    void SetTarget(int kind, int index, int map);
    // A hit on `kind` (1 NPC, 2 player) `index`, shown over its tile now.
    void AddDamage(const GameState& state, int kind, int index, int amount, Tick now);
    void SetItemDetail(int item, int data1, int data2, int data3);

    // Health to show for a slot on the map `map`: 100 when unknown.
    int NpcHealthOn(int slot, int map) const;
    int PlayerHealthOn(int index, int map) const;
    // A damage number still rising on `map` at `now`.
    bool DamageShowing(int map, Tick now) const;

private:
    void UseHealthMap(int map);
};

} // namespace tolvar
