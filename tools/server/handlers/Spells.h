#pragma once

#include "Combat.h"
#include "PlayState.h"

namespace tolvar::server {

// Spells: learning them from scrolls, the spell list, casting.
class Spells : public Room {
public:
    Spells(const Services& sv, PlayState& play, Combat& combat)
        : Room(sv), play_(play), combat_(combat) {}

    void handleRequestSpellList(Session* s, PacketReader& r);
    void handleCastSpell(Session* s, PacketReader& r);

    void learnSpell(Session* s, int slot, const ItemRecord& scroll);

private:
    void sendSpellList(Session* s);

    PlayState& play_;
    Combat& combat_;
};

} // namespace tolvar::server
