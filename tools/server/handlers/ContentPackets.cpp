/*
 * Builds the packets that carry item, NPC, shop, spell, inventory, map item, step and character
 * records. Single-record functions go through `recordPacket`, which writes a number and then the
 * fields a `wire::` field list visits. The list packets send no numbers and write whole tables in
 * table order, so a field list's order is the layout on the wire. The functions share no state and
 * return finished bytes; sending is left to the caller.
 */
#include "ContentPackets.h"

#include "net/PacketWriter.h"
#include "protocol/RecordFields.h"

namespace tolvar::server {

namespace {

// `fields` calls back once per field with the member itself. The inner lambda is generic because
// those members differ in type, and each picks its own `PacketWriter::add`.
template <typename R, typename Fields>
QByteArray recordPacket(ServerMsg message, int number, const R& record, Fields fields) {
    PacketWriter w(message);
    w.add(number);
    fields(record, [&w](const auto& field) { w.add(field); });
    return w.bytes();
}

} // namespace

// The field list is wrapped in a lambda so that its name can stand as an argument to
// `recordPacket`. A new single-record packet needs one line below and its declaration in the
// header.
#define TOLVAR_RECORD_PACKET(function, message, Record, fieldList)                                 \
    QByteArray function(int number, const Record& record) {                                        \
        return recordPacket(ServerMsg::message, number, record,                                    \
                            [](const Record& r, auto&& f) { wire::fieldList(r, f); });             \
    }

TOLVAR_RECORD_PACKET(updateItemPacket, UpdateItem, ItemRecord, ItemSummaryFields)
TOLVAR_RECORD_PACKET(editItemPacket, EditItem, ItemRecord, ItemFields)
TOLVAR_RECORD_PACKET(updateNpcPacket, UpdateNpc, NpcRecord, NpcSummaryFields)
TOLVAR_RECORD_PACKET(editNpcPacket, EditNpc, NpcRecord, NpcFields)
TOLVAR_RECORD_PACKET(updateShopPacket, UpdateShop, ShopRecord, ShopSummaryFields)
TOLVAR_RECORD_PACKET(editShopPacket, EditShop, ShopRecord, ShopFields)
TOLVAR_RECORD_PACKET(updateSpellPacket, UpdateSpell, SpellRecord, SpellSummaryFields)
TOLVAR_RECORD_PACKET(editSpellPacket, EditSpell, SpellRecord, SpellFields)
TOLVAR_RECORD_PACKET(inventorySlotPacket, PlayerInventorySlot, InventorySlot, InventorySlotFields)
TOLVAR_RECORD_PACKET(spawnMapItemPacket, SpawnMapItem, MapItemRecord, MapItemFields)

#undef TOLVAR_RECORD_PACKET

QByteArray inventoryPacket(const Table<InventorySlot, MAX_INV>& inventory) {
    PacketWriter w(ServerMsg::PlayerInventory);
    // Empty slots are written too: no slot number goes out, so leaving one out would shift all
    // that follow.
    for (const InventorySlot& slot : inventory)
        wire::InventorySlotFields(slot, [&w](const auto& field) { w.add(field); });
    return w.bytes();
}

QByteArray mapItemListPacket(const Table<MapItemRecord, MAX_MAP_ITEMS>& items) {
    PacketWriter w(ServerMsg::MapItemList);
    for (const MapItemRecord& item : items)
        wire::MapItemFields(item, [&w](const auto& field) { w.add(field); });
    return w.bytes();
}

QByteArray stepPacket(ServerMsg message, int index, int x, int y, int dir, int moveKind) {
    // The server's own ints: the record's widths would narrow what it sends.
    struct Step {
        // `wire::StepFields` reads these members by name, so they must keep the spelling the field
        // list uses.
        int X, Y, Dir, MoveState;
    };
    return recordPacket(message, index, Step{x, y, dir, moveKind},
                        [](const Step& r, auto&& f) { wire::StepFields(r, f); });
}

QByteArray characterListPacket(const std::array<CharacterSlotRecord, MAX_CHARS>& characters) {
    PacketWriter w(ServerMsg::CharacterList);
    for (const CharacterSlotRecord& slot : characters)
        wire::CharacterSlotFields(slot, [&w](const auto& field) { w.add(field); });
    return w.bytes();
}

} // namespace tolvar::server
