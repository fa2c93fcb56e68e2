#pragma once

#include "Movement.h"
#include "PlayState.h"

namespace tolvar::server {

// Staff commands: kicks, bans, warps, sprites, map respawns, reports and
// uploads, access levels.
class Staff : public Room {
public:
    Staff(const Services& sv, PlayState& play, Movement& movement)
        : Room(sv), play_(play), movement_(movement) {}

    void handleKick(Session* s, PacketReader& r);
    void handleBan(Session* s, PacketReader& r);
    void handleBanList(Session* s, PacketReader& r);
    void handleDestroyBanList(Session* s, PacketReader& r);
    void handleWarpMeTo(Session* s, PacketReader& r);
    void handleWarpToMe(Session* s, PacketReader& r);
    void handleWarpToMap(Session* s, PacketReader& r);
    void handleSetSprite(Session* s, PacketReader& r);
    void handleRespawnMap(Session* s, PacketReader& r);
    void handleMapReport(Session* s, PacketReader& r);
    void handleMapEditor(Session* s, PacketReader& r);
    void handleUploadMap(Session* s, PacketReader& r);
    void handleSetAccess(Session* s, PacketReader& r);

    // Reads the access level of every account in play from the database and
    // applies the ones that changed there (a grant by another process).
    void rereadAccessLevels();

private:
    // The account and character behind a character's name, online or not;
    // none, with the answer sent, when there is none or the store failed.
    std::optional<CharacterOwner> ownerNamed(Session* s, const QString& name);
    // The account's sessions take the level; those in the game are told,
    // and everyone gets their player data (which carries it).
    void applyAccess(qint64 accountId, int level);

    PlayState& play_;
    Movement& movement_;
};

} // namespace tolvar::server
