#pragma once

#include <cstdint>

// The enumerations of the game: each value is what travels on the wire and
// sits in the files, so never renumber one.

namespace tolvar {

enum Direction : std::uint8_t { DIR_UP = 0, DIR_DOWN = 1, DIR_LEFT = 2, DIR_RIGHT = 3 };

enum MoveKind : std::uint8_t { MOVE_NONE = 0, MOVE_WALK = 1, MOVE_RUN = 2 };

// Worn equipment slots 1 to 4 of the worn-equipment packet.
enum EquipmentSlot : std::uint8_t {
    EQUIPMENT_WEAPON = 1,
    EQUIPMENT_ARMOR = 2,
    EQUIPMENT_HELMET = 3,
    EQUIPMENT_SHIELD = 4,
};

enum Vital : std::uint8_t { VITAL_HP = 1, VITAL_MP = 2, VITAL_SP = 3 };

enum Stat : std::uint8_t { STAT_STR = 1, STAT_DEF = 2, STAT_SPEED = 3, STAT_MAGI = 4 };

enum TileType : std::uint8_t {
    TILE_TYPE_WALKABLE = 0,
    TILE_TYPE_BLOCKED = 1,
    TILE_TYPE_WARP = 2,
    TILE_TYPE_ITEM = 3,
    TILE_TYPE_NPCAVOID = 4,
    TILE_TYPE_KEY = 5,
    TILE_TYPE_KEYOPEN = 6,
};
inline constexpr int TILE_TYPE_LAST = TILE_TYPE_KEYOPEN;

enum MapMoral : std::uint8_t { MAP_MORAL_NONE = 0, MAP_MORAL_SAFE = 1 };

enum ItemType : std::uint8_t {
    ITEM_TYPE_NONE = 0,
    ITEM_TYPE_WEAPON = 1,
    ITEM_TYPE_ARMOR = 2,
    ITEM_TYPE_HELMET = 3,
    ITEM_TYPE_SHIELD = 4,
    ITEM_TYPE_POTIONADDHP = 5,
    ITEM_TYPE_POTIONADDMP = 6,
    ITEM_TYPE_POTIONADDSP = 7,
    ITEM_TYPE_POTIONSUBHP = 8,
    ITEM_TYPE_POTIONSUBMP = 9,
    ITEM_TYPE_POTIONSUBSP = 10,
    ITEM_TYPE_KEY = 11,
    ITEM_TYPE_CURRENCY = 12,
    ITEM_TYPE_SPELL = 13,
};
// Weapon, armour, helmet and shield: the kinds that are worn and wear out.
inline constexpr bool IsEquipment(int type) {
    return type >= ITEM_TYPE_WEAPON && type <= ITEM_TYPE_SHIELD;
}
// The six potions, adding to or taking from HP, MP or SP.
inline constexpr bool IsPotion(int type) {
    return type >= ITEM_TYPE_POTIONADDHP && type <= ITEM_TYPE_POTIONSUBSP;
}

enum NpcBehavior : std::uint8_t {
    NPC_BEHAVIOR_ATTACKONSIGHT = 0,
    NPC_BEHAVIOR_ATTACKWHENATTACKED = 1,
    NPC_BEHAVIOR_FRIENDLY = 2,
    NPC_BEHAVIOR_SHOPKEEPER = 3,
    NPC_BEHAVIOR_GUARD = 4,
};

enum SpellType : std::uint8_t {
    SPELL_TYPE_ADDHP = 0,
    SPELL_TYPE_ADDMP = 1,
    SPELL_TYPE_ADDSP = 2,
    SPELL_TYPE_SUBHP = 3,
    SPELL_TYPE_SUBMP = 4,
    SPELL_TYPE_SUBSP = 5,
    SPELL_TYPE_GIVEITEM = 6,
};

// Also the kind of content a delete request names (1 to 4).
enum EditorMode : std::uint8_t {
    EDITOR_NONE = 0,
    EDITOR_ITEM = 1,
    EDITOR_NPC = 2,
    EDITOR_SPELL = 3,
    EDITOR_SHOP = 4,
    EDITOR_MAP = 5,
};

} // namespace tolvar
