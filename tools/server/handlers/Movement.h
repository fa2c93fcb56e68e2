#pragma once

#include "PlayState.h"

namespace tolvar::server {

// The map exchange, movement, warps and key doors.
class Movement : public Room {
public:
    Movement(const Services& sv, PlayState& play) : Room(sv), play_(play) {}

    void handleMapCheckReply(Session* s, PacketReader& r);
    void handleMoveStep(Session* s, PacketReader& r);
    void handleFaceDirection(Session* s, PacketReader& r);
    void handleRequestAdjacentMap(Session* s, PacketReader& r);
    void handleQuitGame(Session* s, PacketReader& r);

    // Puts a player on a map and starts the map exchange.
    void joinMap(Session* s, int map, int x, int y);
    void closeExpiredDoors();
    QByteArray mapItemListPacket(int number) const;
    QByteArray mapNpcListPacket(int number) const;

private:
    void finishMapExchange(Session* s, bool sendMapData);
    QByteArray mapDataPacket(int number) const;

    PlayState& play_;
};

} // namespace tolvar::server
