#pragma once

#include "Room.h"

namespace tolvar::server {

// Parties: invitations, joining, leaving. The party numbers are handed out
// here; a party shares its kills' experience (Combat).
class Party : public Room {
public:
    explicit Party(const Services& sv) : Room(sv) {}

    void handlePartyInvite(Session* s, PacketReader& r);
    void handleJoinParty(Session* s, PacketReader& r);
    void handleLeaveParty(Session* s, PacketReader& r);

    void leaveParty(Session* s);
    QList<Session*> partyMembers(int party) const;

private:
    int nextParty_ = 1;
};

} // namespace tolvar::server
