#pragma once

#include <QByteArray>

namespace tolvar {

// Where the senders put finished packets: the link, or a recorder in tests.
class PacketSink {
public:
    virtual ~PacketSink() = default;
    // One complete packet: number, fields each after code 1, then code 2.
    virtual void SendPacket(const QByteArray& packet) = 0;
};

} // namespace tolvar
