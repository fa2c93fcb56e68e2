/*
 * Holds the game's data as plain value types that copy whole. The visitors in RecordFields.h hand
 * their members to readers and writers that take the width from the member's type, so changing a
 * type here changes the wire format and, for maps, the file. Lists counted from 1 use Table and
 * tiles use the zero-based TileGrid; both throw std::out_of_range on a bad index.
 */
#pragma once

#include "FixedText.h"
#include "Limits.h"
#include "Table.h"

#include <QString>

#include <array>
#include <cstdint>
#include <stdexcept>

// The records that travel between client and server and sit in the map file.
// Field widths are the wire's; RecordFields.h gives the order of the fields.

namespace tolvar {

using Text20 = FixedText<NAME_LENGTH>;
using Text100 = FixedText<SAY_LENGTH>;

struct InventorySlot {
    std::uint8_t Num = 0;
    std::int32_t Value = 0;
    std::int16_t Dur = 0;
    bool operator==(const InventorySlot&) const = default;
};

struct MapItemRecord {
    std::uint8_t Num = 0;
    std::int32_t Value = 0;
    std::int16_t Dur = 0;
    std::uint8_t X = 0;
    std::uint8_t Y = 0;
    bool operator==(const MapItemRecord&) const = default;
};

// Packs to 15 bytes in the map file, seven 16-bit fields and one single byte, and TILE_BYTES in
// MapFile.cpp must match that sum.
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

// A per-tile grid of a map, indexed (column, row) from 0.
template <typename T> class TileGrid {
public:
    T& operator()(int x, int y) { return cells_[check(x, y)]; }
    const T& operator()(int x, int y) const { return cells_[check(x, y)]; }
    void fill(const T& value) { cells_.fill(value); }
    bool operator==(const TileGrid&) const = default;

private:
    static std::size_t check(int x, int y) {
        // Both axes need the check: (0, 12) would otherwise give cell 12, which belongs to (1, 0).
        if (!IsOnMap(x, y))
            throw std::out_of_range("tile outside the map");
        // Columns lie one after another, 12 cells each: (2, 3) is 2 * 12 + 3 = 27 and the last
        // tile, (15, 11), is 191. MapPacketFields walks the tiles in this order, but MapFileFields
        // goes row by row.
        return static_cast<std::size_t>(x * MAP_HEIGHT + y);
    }
    std::array<T, MAP_WIDTH * MAP_HEIGHT> cells_{};
};

// The fields from Name to Shop take 41 bytes in the map file, which is TILES_OFFSET in
// MapFile.cpp. All 192 tiles sit inside the record, so copying a map copies them too.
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
    bool operator==(const MapRecord&) const = default;
};

struct ItemRecord {
    Text20 Name;
    std::int16_t Pic = 0;
    std::uint8_t Type = 0;
    std::int16_t Data1 = 0;
    std::int16_t Data2 = 0;
    std::int16_t Data3 = 0;
    bool operator==(const ItemRecord&) const = default;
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
    bool operator==(const NpcRecord&) const = default;
};

struct TradeItemRecord {
    std::int32_t GiveItem = 0;
    std::int32_t GiveValue = 0;
    std::int32_t GetItem = 0;
    std::int32_t GetValue = 0;
    // Both item numbers must be positive and the amounts play no part: GiveItem 5 with GetItem 0
    // is not in use.
    bool inUse() const { return GiveItem > 0 && GetItem > 0; }
    bool operator==(const TradeItemRecord&) const = default;
};

struct ShopRecord {
    Text20 Name;
    Text100 JoinSay;
    Text100 LeaveSay;
    std::uint8_t FixesItems = 0;
    Table<TradeItemRecord, MAX_TRADES> TradeItem;
    bool operator==(const ShopRecord&) const = default;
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
    bool operator==(const SpellRecord&) const = default;
};

// One step of a player or NPC (player move, NPC move), after its index.
struct StepRecord {
    std::uint8_t X = 0;
    std::uint8_t Y = 0;
    std::uint8_t Dir = 0;
    std::uint8_t MoveState = 0;
};

// One slot of the character list. The texts go as the server has them, of
// no fixed length; a slot with a blank name is free.
struct CharacterSlotRecord {
    QString Name;
    QString ClassName;
    std::int32_t Level = 0;
};

// The members are not in wire order: ClassFields visits Hp, Mp and Sp before Str.
struct ClassRecord {
    Text20 Name;
    std::uint8_t Str = 0;
    std::uint8_t Def = 0;
    std::uint8_t Speed = 0;
    std::uint8_t Magi = 0;
    std::int32_t Hp = 0;
    std::int32_t Mp = 0;
    std::int32_t Sp = 0;
    bool operator==(const ClassRecord&) const = default;
};

} // namespace tolvar
