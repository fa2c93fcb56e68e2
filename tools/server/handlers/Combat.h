#pragma once

#include "Movement.h"
#include "Party.h"
#include "PlayState.h"

namespace tolvar::server {

// Fights, death, experience, levels, training, and looking at a tile (what
// is found there becomes the target of spells).
class Combat : public Room {
public:
    Combat(const Services& sv, PlayState& play, Party& party, Movement& movement)
        : Room(sv), play_(play), party_(party), movement_(movement) {}

    void handleSearchTile(Session* s, PacketReader& r);
    void handleAttack(Session* s, PacketReader& r);
    void handleTrainStat(Session* s, PacketReader& r);
    void handleRequestStats(Session* s, PacketReader& r);

    void killNpc(Session* s, int slot, MapNpc& npc, const NpcRecord& rec);
    // Striking an innocent player makes the striker a player killer.
    void markAggressor(Session* s, Session* target);
    void hitPlayer(Session* s, int damage, const QString& by, bool byPlayer);
    void killPlayer(Session* s, const QString& by);

private:
    void wearOut(Session* s, int equipmentSlot);
    void attackNpc(Session* s, int slot, MapNpc& npc);
    void attackPlayer(Session* s, Session* target);
    void gainExperience(Session* s, int amount);

    PlayState& play_;
    Party& party_;
    Movement& movement_;
};

} // namespace tolvar::server
