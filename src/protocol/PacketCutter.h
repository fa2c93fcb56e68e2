#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <vector>

namespace tolvar {

// The receive side of the framing, the same for the client and the server:
// bytes go in as they arrive, complete packets come out in arrival order as
// views into the received bytes, without their terminator. Work is linear in
// the bytes received: packets are taken from a moving read position, and
// the consumed front is cut off only now and then.
//
// A packet text longer than MAX_PACKET_LENGTH, or a run of more than that
// many bytes without a terminator, is dropped whole: its bytes are thrown
// away as they arrive and reading starts again after the next terminator, so
// a peer that never ends its packet cannot grow the buffer without bound.
// Empty pieces, from a terminator at the start or two in a row, are skipped.
class PacketCutter {
public:
    void Append(QByteArrayView bytes);

    // The next complete packet, or false when none is buffered. `keep` is
    // the caller's: Next makes it share the bytes `packet` points into, so
    // the packet stays valid while it is handled even when the handler runs
    // a loop that appends and takes packets (an Append then writes to a copy).
    // A loop declares one `keep` before it and passes it to every Next.
    bool Next(QByteArrayView& packet, QByteArray& keep);

    // Forgets everything not yet cut, including a packet being dropped.
    void Clear();

    // The bytes received but not yet cut into packets.
    QByteArrayView Pending() const { return QByteArrayView(buffer_).sliced(head_); }
    bool HasBytes() const { return buffer_.size() > head_; }
    // True while the rest of an oversized packet is being thrown away.
    bool Discarding() const { return discarding_; }
    // Packets dropped for their length since the start.
    int DroppedCount() const { return dropped_; }

private:
    // Drops the bytes already cut when that is worth it.
    void reclaim();

    QByteArray buffer_;
    qsizetype head_ = 0; // the read position: the start of the next packet
    // Where every terminator in the buffer is, found once as the bytes
    // arrive; those from nextEnd_ on end the packets not yet taken.
    std::vector<qsizetype> ends_;
    std::size_t nextEnd_ = 0;
    qsizetype tail_ = 0; // bytes at the end after the last terminator
    bool discarding_ = false;
    int dropped_ = 0;
};

} // namespace tolvar
