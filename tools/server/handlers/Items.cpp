// Items: picking up, dropping, using, wearing; keys open doors.

#include "Items.h"

#include "ContentPackets.h"
#include "app/ServerLog.h"
#include "net/PacketWriter.h"
#include "rules/EffectRules.h"
#include "rules/MovementRules.h"

#include <limits>

namespace tolvar::server {

namespace {

// "5 Gold", "the Long Sword".
QString itemText(const ItemRecord& item, int value) {
    // The value counts only for currency; for other items it does not show in the text.
    if (item.Type == ITEM_TYPE_CURRENCY)
        return QStringLiteral("%1 %2").arg(value).arg(item.Name.trimmed());
    return QStringLiteral("the ") + item.Name.trimmed();
}

} // namespace

void Items::handlePickUpItem(Session* s, PacketReader& r) {
    if (!checked(s, r))
        return;
    CharacterRecord& c = s->character;
    const qint64 t = now();
    // The client repeats the request while its key is held.
    if (t < c.timers.nextPickUp || s->pendingMapChecks > 0)
        return;
    // Set before looking for an item, so a try that finds nothing uses up the interval too.
    c.timers.nextPickUp = t + rules_.pickUpIntervalMs;
    const int slot = world_->itemAt(c.map, c.x, c.y);
    const MapState* state = world_->state(c.map);
    // Null covers three cases alike: nothing lies here, the map has no state, or the item's
    // definition is gone. Slots count from 1, with 0 for none, hence the `slot - 1`.
    const ItemRecord* rec =
        slot != 0 && state ? content_->item(state->items[slot - 1].item.Num) : nullptr;
    const CharacterRecord::Spot here{c.map, c.x, c.y};
    if (!rec) {
        // Once per press: the requests of a key held down on the same spot
        // (each within two repeat intervals of the last) hear it once.
        if (c.toldNothingHere != here || t > c.toldNothingUntil)
            sendChat(s, QStringLiteral("There is nothing here to pick up."), chatcolour::Notice);
        // Renewed even when nothing was said, so a held key keeps extending the silence. With an
        // interval of 1000 ms, requests at 0, 1000 and 2000 give one line, and the next is due
        // after 4000, or at once on another spot.
        c.toldNothingHere = here;
        c.toldNothingUntil = t + 2 * qint64(rules_.pickUpIntervalMs);
        return;
    }
    c.toldNothingHere = {};
    const MapItemRecord& lying = state->items[slot - 1].item;
    // A copy, as `lying` refers to the map's own slot, which `takeItem` is about to empty.
    InventorySlot item{lying.Num, rec->Type == ITEM_TYPE_CURRENCY ? lying.Value : 0, lying.Dur};
    // Equipment from an item tile comes new, at full durability.
    if (IsEquipment(rec->Type) && item.Dur <= 0)
        item.Dur = rec->Data1;
    // The inventory comes first: 0 means it is full, and the item must then stay on the map. Only
    // after success is it taken from there.
    const int into = play_.giveItem(s, item);
    if (into == 0) {
        sendChat(s, QStringLiteral("Your inventory is full."), chatcolour::Refusal);
        return;
    }
    const int value = item.Value;
    world_->takeItem(c.map, slot, t + qint64(rules_.itemTileRespawnSecs) * 1000);
    // An empty record for the slot makes the item vanish for everyone on the map.
    players_.sendToMap(c.map, spawnMapItemPacket(slot, MapItemRecord{}));
    play_.sendInventorySlot(s, into);
    sendChat(s, QStringLiteral("You pick up %1.").arg(itemText(*rec, value)), chatcolour::Notice);
}

void Items::handleDropItem(Session* s, PacketReader& r) {
    const int slot = int(r.integer(1, MAX_INV));
    // Any 32-bit amount is let through here, so that a wrong one is answered in chat below. For
    // items other than currency it is not used.
    const qint64 amount =
        r.integer(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    if (!checked(s, r))
        return;
    if (s->pendingMapChecks > 0)
        return;
    CharacterRecord& c = s->character;
    // A reference to the live slot: changes to `held` change the character.
    InventorySlot& held = c.inventory[slot];
    const ItemRecord* rec = content_->item(held.Num);
    if (!rec && held.Num != 0) {
        // Its definition was deleted: the slot empties, nothing lands on the map.
        play_.clearInventorySlot(s, slot);
        sendChat(s, QStringLiteral("You throw away an item that no longer exists."),
                 chatcolour::Notice);
        return;
    }
    if (!rec) {
        sendChat(s, QStringLiteral("There is nothing in that slot."), chatcolour::Refusal);
        return;
    }
    const bool currency = rec->Type == ITEM_TYPE_CURRENCY;
    // With 50 held, 0 and 51 are refused with "You can drop 1 to 50 Gold."
    if (currency && (amount < 1 || amount > held.Value)) {
        sendChat(
            s, QStringLiteral("You can drop 1 to %1 %2.").arg(held.Value).arg(rec->Name.trimmed()),
            chatcolour::Refusal);
        return;
    }
    const int value = currency ? int(amount) : held.Value;
    const qint64 expires = now() + qint64(rules_.droppedItemSecs) * 1000;
    // Copied while the slot is still full. The packet at the end is built from this copy, after
    // `held` has been reduced or cleared.
    const MapItemRecord lying{held.Num, value, held.Dur, uint8_t(c.x), uint8_t(c.y)};
    // Placed on the map before the inventory is touched, so a map without room (slot 0) costs the
    // player nothing.
    const int mapSlot = world_->addItem(c.map, {lying, expires, -1, -1});
    if (mapSlot == 0) {
        sendChat(s, QStringLiteral("There is no room here to drop anything."), chatcolour::Refusal);
        return;
    }
    // Dropping 20 of 50 leaves 30 in the slot; dropping all 50 clears it, like any other item.
    if (currency && amount < held.Value) {
        held.Value -= int(amount);
        play_.sendInventorySlot(s, slot);
    } else {
        play_.clearInventorySlot(s, slot); // a worn item is taken off first
    }
    // The giver is saved at once, ahead of whoever picks the item up: after
    // a crash at any moment the world holds the item once at most.
    play_.saveCharacter(s);
    players_.sendToMap(c.map, spawnMapItemPacket(mapSlot, lying));
    sendChat(s, QStringLiteral("You drop %1.").arg(itemText(*rec, value)), chatcolour::Notice);
}

void Items::handleUseItem(Session* s, PacketReader& r) {
    const int slot = int(r.integer(1, MAX_INV));
    if (!checked(s, r))
        return;
    const ItemRecord* rec = content_->item(s->character.inventory[slot].Num);
    // An empty slot and an item whose definition was deleted get the same answer here; only
    // dropping tells them apart.
    if (!rec) {
        sendChat(s, QStringLiteral("There is nothing in that slot."), chatcolour::Refusal);
        return;
    }
    switch (rec->Type) {
    case ITEM_TYPE_WEAPON:
    case ITEM_TYPE_ARMOR:
    case ITEM_TYPE_HELMET:
    case ITEM_TYPE_SHIELD:
        toggleWorn(s, slot, *rec);
        break;
    case ITEM_TYPE_POTIONADDHP:
    case ITEM_TYPE_POTIONADDMP:
    case ITEM_TYPE_POTIONADDSP:
    case ITEM_TYPE_POTIONSUBHP:
    case ITEM_TYPE_POTIONSUBMP:
    case ITEM_TYPE_POTIONSUBSP:
        usePotion(s, slot, *rec);
        break;
    case ITEM_TYPE_KEY:
        useKey(s, slot);
        break;
    case ITEM_TYPE_SPELL:
        spells_.learnSpell(s, slot, *rec);
        break;
    default:
        sendChat(s, QStringLiteral("You cannot use the %1.").arg(rec->Name.trimmed()),
                 chatcolour::Notice);
        break;
    }
}

void Items::toggleWorn(Session* s, int slot, const ItemRecord& item) {
    // `equipment` holds the inventory slot of the worn item, not its item number, with 0 for
    // nothing. The index is the type less one, so the equipment types must stay in step with the
    // array.
    int& worn = s->character.equipment[item.Type - 1];
    const QString name = item.Name.trimmed();
    // Compared before the slot is overwritten. With a weapon from slot 3 in hand, using slot 5
    // makes `worn` 5 and so replaces it without a message about the old one; using slot 5 again
    // sets it to 0.
    const bool takeOff = worn == slot;
    worn = takeOff ? 0 : slot;
    play_.sendWorn(s);
    if (takeOff)
        sendChat(s, QStringLiteral("You take off the %1.").arg(name), chatcolour::Notice);
    else if (item.Type == ITEM_TYPE_WEAPON)
        sendChat(s, QStringLiteral("You wield the %1.").arg(name), chatcolour::Notice);
    else
        sendChat(s, QStringLiteral("You wear the %1.").arg(name), chatcolour::Notice);
}

void Items::usePotion(Session* s, int slot, const ItemRecord& item) {
    CharacterRecord& c = s->character;
    const Vitals max = play_.maxVitalsOf(s);
    const VitalEffect effect = potionEffect(item.Type);
    // Turns the vital into a position from 0 to 2. The three arrays below must keep the same
    // order, HP, MP, SP, for value, maximum and message to match.
    const int which = effect.vital - VITAL_HP;
    int* value[] = {&c.hp, &c.mp, &c.sp};
    const int maximum[] = {max.hp, max.mp, max.sp};
    const ServerMsg message[] = {ServerMsg::PlayerHp, ServerMsg::PlayerMp, ServerMsg::PlayerSp};
    // A reference into the character, so the assignment below changes the player's vital itself.
    int& v = *value[which];
    v = applyVital(v, maximum[which], item.Data1, effect.adds);
    // The potion is used up even if the vital was already full. `item` is the definition, not the
    // slot, so its name can still be read afterwards.
    play_.clearInventorySlot(s, slot);
    s->send(PacketWriter(message[which]).add(maximum[which]).add(v).bytes());
    sendChat(s, QStringLiteral("You drink the %1.").arg(item.Name.trimmed()), chatcolour::Notice);
    // Only lost HP can kill. It comes last, so the player sees the new value and the drink before
    // the death, which names the potion as its cause.
    if (which == 0 && v <= 0)
        combat_.killPlayer(s, QStringLiteral("the ") + item.Name.trimmed());
}

void Items::useKey(Session* s, int slot) {
    // A key opens the door the player faces.
    CharacterRecord& c = s->character;
    int x = 0;
    int y = 0;
    stepTarget(c.dir, c.x, c.y, &x, &y);
    const MapRecord* map = world_->map(c.map);
    // `IsOnMap` must come before `Tile`: a player at the edge may face a position outside the map.
    // On a key tile, Data1 is the number of the item that opens it.
    if (!map || !IsOnMap(x, y) || map->Tile(x, y).Type != TILE_TYPE_KEY ||
        map->Tile(x, y).Data1 != c.inventory[slot].Num) {
        sendChat(s, QStringLiteral("There is no door here that this key opens."),
                 chatcolour::Notice);
        return;
    }
    // A door already open is left alone, so using the key again does not put off its closing.
    if (!world_->isDoorOpen(c.map, x, y)) {
        world_->openDoor(c.map, x, y, now() + options_.doorOpenMs);
        players_.sendToMap(c.map,
                           PacketWriter(ServerMsg::MapKeyState).add(x).add(y).add(1).bytes());
    }
    sendChat(s, QStringLiteral("A door has been unlocked."), chatcolour::Notice);
    // Data2 of 1 marks a lock that keeps the key; with other values the key stays in the
    // inventory.
    if (map->Tile(x, y).Data2 == 1) {
        play_.clearInventorySlot(s, slot);
        sendChat(s, QStringLiteral("The key stays in the lock."), chatcolour::Notice);
    }
}

} // namespace tolvar::server
