#pragma once

#include "FixedText.h"
#include "Limits.h"
#include "Table.h"

#include <array>
#include <cstdint>
#include <stdexcept>

namespace tolvar {

using Text20 = FixedText<NAME_LENGTH>;
using Text100 = FixedText<SAY_LENGTH>;
// Millisecond ticks wrap at 32 bits; compare them with TickReached (Clock.h).
using Tick = std::uint32_t;

struct SpellAnimSlot {
    std::int16_t SpellNum = 0; // 0: free slot
    Tick NextFrameTick = 0;
    std::int32_t Frame = 0;
};

using SpellAnimSlots = Table<SpellAnimSlot, SPELL_ANIM_SLOTS>;

struct PlayerRecord {
    Text20 Name;
    std::int16_t Sprite = 0;
    std::uint8_t Access = 0;
    std::uint8_t PK = 0;
    Table<std::int32_t, VITAL_COUNT> Vital;
    Table<std::uint8_t, STAT_COUNT> Stat;
    Table<std::uint8_t, EQUIPMENT_SLOTS> Equipment;
    std::int16_t Map = 0;
    std::uint8_t X = 0;
    std::uint8_t Y = 0;
    std::uint8_t Dir = 0;
    std::int32_t MaxHp = 0;
    std::int32_t MaxMp = 0;
    std::int32_t MaxSp = 0;
    std::int16_t StepOffsetX = 0;
    std::int16_t StepOffsetY = 0;
    std::uint8_t MoveState = 0;
    std::uint8_t IsAttacking = 0;
    Tick AttackTick = 0;
    Tick PickUpTick = 0;
    std::uint8_t CastLock = 0;
    SpellAnimSlots SpellAnim;
};

struct MapNpcRecord {
    std::uint8_t Num = 0;
    std::uint8_t X = 0;
    std::uint8_t Y = 0;
    std::uint8_t Dir = 0;
    std::int16_t StepOffsetX = 0;
    std::int16_t StepOffsetY = 0;
    std::uint8_t MoveState = 0;
    std::uint8_t IsAttacking = 0;
    Tick AttackTick = 0;
    SpellAnimSlots SpellAnim;
};

struct MapItemRecord {
    std::uint8_t Num = 0;
    std::int32_t Value = 0;
    std::int16_t Dur = 0;
    std::uint8_t X = 0;
    std::uint8_t Y = 0;
};

struct InventorySlot {
    std::uint8_t Num = 0;
    std::int32_t Value = 0;
    std::int16_t Dur = 0;
};

struct TileRecord {
    std::int16_t Ground = 0;
    std::int16_t Mask = 0;
    std::int16_t Anim = 0;
    std::int16_t Fringe = 0;
    std::uint8_t Type = 0;
    std::int16_t Data1 = 0;
    std::int16_t Data2 = 0;
    std::int16_t Data3 = 0;
    bool operator==(const TileRecord&) const = default;
};

inline bool IsOnMap(int x, int y) {
    return x >= 0 && x <= MAX_MAPX && y >= 0 && y <= MAX_MAPY;
}

// A per-tile grid of the current map, indexed (column, row) from 0.
template <typename T> class TileGrid {
public:
    T& operator()(int x, int y) { return cells_[check(x, y)]; }
    const T& operator()(int x, int y) const { return cells_[check(x, y)]; }
    void fill(const T& value) { cells_.fill(value); }
    bool operator==(const TileGrid&) const = default;

private:
    static std::size_t check(int x, int y) {
        if (!IsOnMap(x, y))
            throw std::out_of_range("tile outside the map");
        return static_cast<std::size_t>(x * MAP_HEIGHT + y);
    }
    std::array<T, MAP_WIDTH * MAP_HEIGHT> cells_{};
};

struct MapRecord {
    Text20 Name;
    std::int32_t Revision = 0;
    std::uint8_t Moral = 0;
    std::int16_t TileSet = 1;
    std::int16_t Up = 0;
    std::int16_t Down = 0;
    std::int16_t Left = 0;
    std::int16_t Right = 0;
    std::uint8_t Music = 0;
    std::int16_t BootMap = 0;
    std::uint8_t BootX = 0;
    std::uint8_t BootY = 0;
    std::uint8_t Shop = 0;
    TileGrid<TileRecord> Tile;
    Table<std::uint8_t, MAX_MAP_NPCS> Npc;
};

struct ItemRecord {
    Text20 Name;
    std::int16_t Pic = 0;
    std::uint8_t Type = 0;
    std::int16_t Data1 = 0;
    std::int16_t Data2 = 0;
    std::int16_t Data3 = 0;
};

struct NpcRecord {
    Text20 Name;
    Text100 AttackSay;
    std::int16_t Sprite = 0;
    std::int32_t SpawnSecs = 0;
    std::uint8_t Behavior = 0;
    std::uint8_t Range = 0;
    std::int16_t DropChance = 0;
    std::uint8_t DropItem = 0;
    std::int16_t DropItemValue = 0;
    std::uint8_t Str = 0;
    std::uint8_t Def = 0;
    std::uint8_t Speed = 0;
    std::uint8_t Magi = 0;
};

struct TradeItemRecord {
    std::int32_t GiveItem = 0;
    std::int32_t GiveValue = 0;
    std::int32_t GetItem = 0;
    std::int32_t GetValue = 0;
    bool inUse() const { return GiveItem > 0 && GetItem > 0; }
};

struct ShopRecord {
    Text20 Name;
    Text100 JoinSay;
    Text100 LeaveSay;
    std::uint8_t FixesItems = 0;
    Table<TradeItemRecord, MAX_TRADES> TradeItem;
};

struct SpellRecord {
    Text20 Name;
    std::int16_t Pic = 0;
    std::int16_t MPReq = 0;
    std::uint8_t ClassReq = 0;
    std::uint8_t LevelReq = 0;
    std::uint8_t Type = 0;
    std::int16_t Data1 = 0;
    std::int16_t Data2 = 0;
    std::int16_t Data3 = 0;
};

struct ClassRecord {
    Text20 Name;
    std::uint8_t Str = 0;
    std::uint8_t Def = 0;
    std::uint8_t Speed = 0;
    std::uint8_t Magi = 0;
    std::int32_t Hp = 0;
    std::int32_t Mp = 0;
    std::int32_t Sp = 0;
};

} // namespace tolvar
