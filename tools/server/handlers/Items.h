/*
 * Declares the room whose handlers change what a character carries and wears: each takes a session
 * and its packet, and private helpers act on one inventory slot.
 */
#pragma once

#include "Combat.h"
#include "PlayState.h"
#include "Spells.h"

namespace tolvar::server {

// Items: picking up, dropping, using, wearing; keys open doors.
class Items : public Room {
public:
    Items(const Services& sv, PlayState& play, Combat& combat, Spells& spells)
        : Room(sv), play_(play), combat_(combat), spells_(spells) {}

    void handlePickUpItem(Session* s, PacketReader& r);
    void handleDropItem(Session* s, PacketReader& r);
    void handleUseItem(Session* s, PacketReader& r);

private:
    void useKey(Session* s, int slot);
    void usePotion(Session* s, int slot, const ItemRecord& item);
    void toggleWorn(Session* s, int slot, const ItemRecord& item);

    // Sibling rooms, held by reference and not owned, so they must outlive this one.
    PlayState& play_;
    Combat& combat_;
    Spells& spells_;
};

} // namespace tolvar::server
