#pragma once

#include "Enums.h"
#include "ExtensionState.h"
#include "Records.h"

#include <QString>

namespace tolvar {

// Everything the client mirrors of the world, plus the few flags of the
// session that the packet handlers read or write. One instance is owned by
// the client object and passed by reference, so each test starts from a
// fresh state.
struct GameState {
    GameState();

    // Tables.
    Table<PlayerRecord, MAX_PLAYERS> Player;
    Table<ItemRecord, MAX_ITEMS> Item;
    Table<NpcRecord, MAX_NPCS> Npc;
    Table<ShopRecord, MAX_SHOPS> Shop;
    Table<SpellRecord, MAX_SPELLS> Spell;
    MapRecord Map;
    Table<MapItemRecord, MAX_MAP_ITEMS> MapItem;
    Table<MapNpcRecord, MAX_MAP_NPCS> MapNpc;
    Table<InventorySlot, MAX_INV> Inventory;
    Table<std::uint8_t, MAX_PLAYER_SPELLS> SpellSlots;
    DynamicTable<ClassRecord> Classes;

    // Shared global state.
    std::int32_t LocalPlayerIndex = 0;
    std::int16_t PlayerHighIndex = 0;
    bool GameRunning = false;
    bool MapPending = false;
    bool MovementEnabled = false;
    bool PacketDebugMode = false;
    std::int32_t EditedNumber = 0;
    std::uint8_t ClassCount = 0;
    std::int32_t MapNpcCount = 0;
    std::int32_t MapPlayerCount = 0;
    Table<std::int32_t, MAX_PLAYERS> MapPlayerList;
    TileGrid<std::uint8_t> DoorState;
    QString CurrentMusicFile;
    // What the server says beyond the original packets, once agreed.
    ExtensionState Ext;

    // True when i is a valid player slot and that slot is the local player.
    bool IsLocalPlayer(int i) const { return i >= 1 && i == LocalPlayerIndex; }
    bool HasLocalPlayer() const {
        return Table<PlayerRecord, MAX_PLAYERS>::inRange(LocalPlayerIndex);
    }
    PlayerRecord& LocalPlayer() { return Player[LocalPlayerIndex]; }
    const PlayerRecord& LocalPlayer() const { return Player[LocalPlayerIndex]; }

    // Player accessors.
    QString GetPlayerName(int i) const;
    void SetPlayerName(int i, const QString& name);
    int GetPlayerSprite(int i) const;
    void SetPlayerSprite(int i, int sprite);
    int GetPlayerAccess(int i) const;
    void SetPlayerAccess(int i, int access);
    int GetPlayerPK(int i) const;
    void SetPlayerPK(int i, int pk);
    // The vital accessors are inline: every hit and every tick of
    // regeneration brings a vital packet.
    std::int32_t GetPlayerVital(int i, int vital) const { return Player[i].Vital[vital]; }
    // Stores the value, then clamps it to the maximum whenever it exceeds it.
    void SetPlayerVital(int i, int vital, std::int32_t value) {
        PlayerRecord& p = Player[i];
        const std::int32_t max = GetPlayerMaxVital(i, vital);
        p.Vital[vital] = value > max ? max : value;
    }
    // 0 for a vital number outside 1..3, which callers use to avoid dividing by zero.
    std::int32_t GetPlayerMaxVital(int i, int vital) const {
        const PlayerRecord& p = Player[i];
        switch (vital) {
        case VITAL_HP:
            return p.MaxHp;
        case VITAL_MP:
            return p.MaxMp;
        case VITAL_SP:
            return p.MaxSp;
        default:
            return 0;
        }
    }
    void SetPlayerStat(int i, int stat, int value);
    int GetPlayerMap(int i) const;
    void SetPlayerMap(int i, int map);
    int GetPlayerX(int i) const;
    void SetPlayerX(int i, int x);
    int GetPlayerY(int i) const;
    void SetPlayerY(int i, int y);
    int GetPlayerDir(int i) const;
    void SetPlayerDir(int i, int dir);
    int GetPlayerEquipment(int i, int equipmentSlot) const;
    // The inventory slot comes before the equipment slot.
    void SetPlayerEquipment(int i, int inventorySlot, int equipmentSlot);
    // There is one inventory, the local player's: i is accepted and not used.
    int GetInventoryNum(int i, int slot) const;
    void SetInventoryNum(int i, int slot, int num);
    std::int32_t GetInventoryValue(int i, int slot) const;
    void SetInventoryValue(int i, int slot, std::int32_t value);
    void SetInventoryDur(int i, int slot, int dur);

    // Clearing routines.
    void ClearPlayer(int i);
    void ClearMap();
    void ClearMapItem(int n);
    void ClearMapItems();
    void ClearMapNpc(int n);
    void ClearMapNpcs();
};

} // namespace tolvar
