#pragma once

#include "net/PacketReader.h"
#include "net/ServerProtocol.h"
#include "net/Session.h"

#include <span>

namespace tolvar::server {

struct Rooms;

// Where a client packet goes: the stage the sender must be in, the access
// level it needs, and the room's handler.
struct Route {
    ClientMsg number;
    Stage stage;
    int minAccess;
    void (*handler)(Rooms& rooms, Session* s, PacketReader& r);
};

// Every client packet's route, in packet number order.
std::span<const Route> routes();
// The route of a packet number; null when there is none.
const Route* findRoute(int number);

} // namespace tolvar::server
