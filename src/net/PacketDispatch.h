#pragma once

#include <QByteArrayView>

namespace tolvar {

// Where the link hands each received packet: the dispatcher, or a recorder
// in tests.
class PacketDispatch {
public:
    virtual ~PacketDispatch() = default;
    // One packet without its terminator, never empty; valid during the call.
    virtual void DispatchServerPacket(QByteArrayView packet) = 0;
};

} // namespace tolvar
