#pragma once

#include "Room.h"
#include "rules/PlayRules.h"

namespace tolvar::server {

// A character in play: its first entry, its inventory and worn items, the
// packets of its state, and saving. Every room that changes a character
// goes through here.
class PlayState : public Room {
public:
    explicit PlayState(const Services& sv) : Room(sv) {}

    // Fills a new character from its class, takes off what no longer fits
    // and starts its timers.
    void startPlay(Session* s);
    Vitals maxVitalsOf(const Session* s) const;
    void sendVitals(Session* s);
    void sendStats(Session* s);
    void sendWorn(Session* s);
    void sendInventorySlot(Session* s, int slot);
    void saveCharacter(Session* s);

    int giveItem(Session* s, const InventorySlot& item); // the slot, 0 when full
    // Empties a slot, taking off what it held.
    void clearInventorySlot(Session* s, int slot);
    // A friendly NPC's words to a player who bumps into it.
    void sayNpc(Session* s, const NpcRecord& npc);
};

} // namespace tolvar::server
