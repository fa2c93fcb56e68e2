#pragma once

#include "net/ServerProtocol.h"
#include "protocol/Records.h"

#include <QByteArray>

#include <array>

namespace tolvar::server {

// The packets that carry records, in the field orders of
// protocol/RecordFields.h. Update packets hold what every player needs to
// know of a record, edit packets the full record for the editors.
QByteArray updateItemPacket(int number, const ItemRecord& item);
QByteArray editItemPacket(int number, const ItemRecord& item);
QByteArray updateNpcPacket(int number, const NpcRecord& npc);
QByteArray editNpcPacket(int number, const NpcRecord& npc);
QByteArray updateShopPacket(int number, const ShopRecord& shop);
QByteArray editShopPacket(int number, const ShopRecord& shop);
QByteArray updateSpellPacket(int number, const SpellRecord& spell);
QByteArray editSpellPacket(int number, const SpellRecord& spell);

QByteArray inventoryPacket(const Table<InventorySlot, MAX_INV>& inventory);
QByteArray inventorySlotPacket(int slot, const InventorySlot& item);
QByteArray mapItemListPacket(const Table<MapItemRecord, MAX_MAP_ITEMS>& items);
QByteArray spawnMapItemPacket(int slot, const MapItemRecord& item);

// A player move or an NPC move: the mover's index, then its step.
QByteArray stepPacket(ServerMsg message, int index, int x, int y, int dir, int moveKind);
QByteArray characterListPacket(const std::array<CharacterSlotRecord, MAX_CHARS>& characters);

} // namespace tolvar::server
