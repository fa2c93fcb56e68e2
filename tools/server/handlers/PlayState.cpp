// A character in play: its first entry, the packets of its state, its
// inventory, and saving.

#include "PlayState.h"

#include "ContentPackets.h"
#include "app/ServerLog.h"
#include "net/PacketWriter.h"

#include <limits>

namespace tolvar::server {

// The started flag lets the class fill happen once. Without a class definition the flag stays
// unset, so a later entry can still fill the character.
void PlayState::startPlay(Session* s) {
    CharacterRecord& c = s->character;
    const ClassDef* cls = content_->classDef(c.classNumber);
    if (!c.started && cls) {
        c.started = true;
        c.str = cls->str;
        c.def = cls->def;
        c.speed = cls->speed;
        c.magi = cls->magi;
        c.exp = 0;
        c.points = 0;
        c.equipment = {};
        c.inventory = {};
        int slot = 1;
        for (const InventorySlot& item : content_->startingInventory(c.classNumber))
            c.inventory[slot++] = item;
        // A new character starts with its class weapon in hand.
        const ItemRecord* first = content_->item(c.inventory[1].Num);
        // Equipment holds inventory slot numbers, not item numbers: the 1 stored here points at
        // slot 1, where the first starting item went.
        if (first && first->Type == ITEM_TYPE_WEAPON)
            c.equipment[EQUIPMENT_WEAPON - 1] = 1;
        // Worked out only after the stats above are set, since maxVitals is handed the whole
        // character.
        const Vitals max = maxVitalsOf(s);
        c.hp = max.hp;
        c.mp = max.mp;
        c.sp = max.sp;
    }
    // Worn slots that no longer hold what they should are taken off.
    for (int e = 1; e <= EQUIPMENT_SLOTS; ++e)
        if (!wornItem(*content_, c, e))
            c.equipment[e - 1] = 0;
    // Taken again after the worn slots are settled. A character saved with 0 hp enters with 1, and
    // one above its maximum is cut down to it.
    const Vitals max = maxVitalsOf(s);
    c.hp = std::clamp(c.hp, 1, max.hp);
    c.mp = std::clamp(c.mp, 0, max.mp);
    c.sp = std::clamp(c.sp, 0, max.sp);
    const qint64 t = now();
    c.timers = {};
    // Widened to 64 bits before the multiplication, so a long interval in seconds cannot overflow
    // an int as milliseconds.
    c.timers.nextRegen = t + qint64(rules_.regenIntervalSecs) * 1000;
    c.timers.nextSave = t + qint64(rules_.saveIntervalSecs) * 1000;
}

// The fallback for an unknown class still has 1 hp, because startPlay clamps hp between 1 and this
// maximum and needs the bounds in order.
Vitals PlayState::maxVitalsOf(const Session* s) const {
    const ClassDef* cls = content_->classDef(s->character.classNumber);
    return cls ? maxVitals(rules_, *cls, s->character) : Vitals{1, 0, 0};
}

void PlayState::sendVitals(Session* s) {
    const CharacterRecord& c = s->character;
    const Vitals max = maxVitalsOf(s);
    s->send(PacketWriter(ServerMsg::PlayerHp).add(max.hp).add(c.hp).bytes());
    s->send(PacketWriter(ServerMsg::PlayerMp).add(max.mp).add(c.mp).bytes());
    s->send(PacketWriter(ServerMsg::PlayerSp).add(max.sp).add(c.sp).bytes());
}

void PlayState::sendStats(Session* s) {
    const CharacterRecord& c = s->character;
    s->send(PacketWriter(ServerMsg::PlayerStats)
                .add(c.str)
                .add(c.def)
                .add(c.speed)
                .add(c.magi)
                .bytes());
}

// Sends inventory slot numbers in equipment order, with 0 for a place where nothing is worn.
void PlayState::sendWorn(Session* s) {
    PacketWriter w(ServerMsg::PlayerWornEquipment);
    for (int slot : s->character.equipment)
        w.add(slot);
    s->send(w.bytes());
}

void PlayState::sendInventorySlot(Session* s, int slot) {
    s->send(inventorySlotPacket(slot, s->character.inventory[slot]));
}

// Queued behind every earlier save and retried until written; the store
// logs a save that has to wait.
void PlayState::saveCharacter(Session* s) {
    characters_->save(s->character);
}

// Currency joins the first stack of the same item; anything else, or a first stack, takes the
// lowest empty slot. Nothing is sent from here: the caller must send the changed slot to the
// client.
int PlayState::giveItem(Session* s, const InventorySlot& item) {
    Table<InventorySlot, MAX_INV>& inv = s->character.inventory;
    const ItemRecord* rec = content_->item(item.Num);
    if (rec && rec->Type == ITEM_TYPE_CURRENCY) {
        for (int k = 1; k <= MAX_INV; ++k) {
            if (inv[k].Num != item.Num)
                continue;
            // Comparing against the room left avoids overflowing in the test itself. Holding
            // 2147483600 and given 100, the limit is 2147483547, so the whole gift is refused,
            // even with empty slots left.
            if (inv[k].Value > std::numeric_limits<int32_t>::max() - item.Value)
                return 0; // a stack never wraps
            inv[k].Value += item.Value;
            return k;
        }
    }
    for (int k = 1; k <= MAX_INV; ++k) {
        if (inv[k].Num == 0) {
            inv[k] = item;
            return k;
        }
    }
    return 0;
}

// Equipment refers to slots by number, so a reference left behind would name whatever is put in
// this slot next. The client hears of the worn change first, then of the empty slot.
void PlayState::clearInventorySlot(Session* s, int slot) {
    CharacterRecord& c = s->character;
    c.inventory[slot] = {};
    bool worn = false;
    for (int& e : c.equipment) {
        if (e == slot) {
            e = 0;
            worn = true;
        }
    }
    if (worn)
        sendWorn(s);
    sendInventorySlot(s, slot);
}

void PlayState::sayNpc(Session* s, const NpcRecord& npc) {
    if (!npc.AttackSay.isBlank())
        sendChat(s,
                 QStringLiteral("The %1 says: %2").arg(npc.Name.trimmed(), npc.AttackSay.trimmed()),
                 chatcolour::Say);
}

} // namespace tolvar::server
