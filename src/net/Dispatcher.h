#pragma once

#include "HandlerContext.h"
#include "Messages.h"
#include "PacketDispatch.h"

#include "protocol/FieldReader.h"

#include <QByteArrayView>

#include <span>

namespace tolvar {

using PacketHandler = bool (*)(HandlerContext&, FieldReader&);

// One row of the server packet table.
struct PacketRoute {
    ServerMsg number;
    PacketHandler handler;
};

// The server packet table, one row per packet number 1..SERVER_MSG_COUNT in
// order (checked when it is compiled).
std::span<const PacketRoute> ServerPacketTable();

// Hands each server packet to its handler.
class Dispatcher : public PacketDispatch {
public:
    explicit Dispatcher(HandlerContext& ctx);

    enum class Outcome {
        Ignored,   // element 0 names no server packet
        Handled,   // the handler took it
        Malformed, // the handler found it malformed and changed nothing
    };

    // `packet` is one packet without its terminator. Element 0 must be the
    // exact decimal text of a packet number ("7", never " 7" or "07");
    // anything else is ignored. While PacketDebugMode is on, the number is
    // echoed to the debug window before the handler runs, known or not. A
    // malformed packet is dropped, with a note in the debug window in debug
    // mode.
    Outcome Dispatch(QByteArrayView packet);
    void DispatchServerPacket(QByteArrayView packet) override { Dispatch(packet); }

    // The packet number that element 0 names exactly, or 0.
    static int PacketNumber(QByteArrayView element0);
    // The extension packet number (56..61) that element 0 names exactly, or 0.
    static int ExtensionPacketNumber(QByteArrayView element0);

private:
    HandlerContext& ctx_;
};

} // namespace tolvar
