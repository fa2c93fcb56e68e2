#pragma once

#include "HandlerContext.h"
#include "Messages.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <deque>

namespace tolvar {

class FieldReader;

using PacketHandler = bool (*)(HandlerContext&, FieldReader&);

// One row of the server packet table.
struct PacketRoute {
    int number;
    PacketHandler handler;
};

// The server packet table, one row per packet number 1..SERVER_MSG_COUNT.
const PacketRoute* ServerPacketTable();

// Hands each server packet to its handler.
class Dispatcher {
public:
    explicit Dispatcher(HandlerContext& ctx);

    // packetText is one packet without its terminator. Element 0 must be the
    // exact decimal text of a packet number ("7", never " 7" or "07");
    // anything else is ignored. While PacketDebugMode is on, the number is
    // echoed to the debug window before the handler runs, known or not. A
    // handler that finds the packet malformed changes nothing; the packet is
    // dropped, with a note in the debug window in debug mode.
    void DispatchServerPacket(const QByteArray& packetText);

    // The packet number that element 0 names exactly, or 0.
    static int PacketNumber(QByteArrayView element0);

private:
    HandlerContext& ctx_;
    PacketHandler table_[SERVER_MSG_COUNT + 1] = {}; // by packet number; 0 unused
    int depth_ = 0;
    std::deque<QList<QByteArrayView>> fields_; // one field list per nesting depth
};

} // namespace tolvar
