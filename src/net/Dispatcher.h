#pragma once

#include "HandlerContext.h"
#include "Messages.h"

#include "FieldReader.h"
#include "Framing.h"

#include <QByteArrayView>

#include <deque>

namespace tolvar {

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

    // packet.text is one packet without its terminator. Element 0 must be the
    // exact decimal text of a packet number ("7", never " 7" or "07");
    // anything else is ignored. While PacketDebugMode is on, the number is
    // echoed to the debug window before the handler runs, known or not. A
    // handler that finds the packet malformed changes nothing; the packet is
    // dropped, with a note in the debug window in debug mode.
    [[gnu::always_inline]] void DispatchServerPacket(const PacketText& packet);
    // The same for a packet text alone; its separators are found here.
    void DispatchServerPacket(QByteArrayView packetText) {
        DispatchServerPacket(PacketText(packetText));
    }

    // The packet number that element 0 names exactly, or 0.
    static int PacketNumber(QByteArrayView element0) {
        // The same as comparing with "1" .. "55" as text: no sign, no blanks,
        // no leading zero.
        const auto digit = [](char c) { return c >= '0' && c <= '9'; };
        int number = 0;
        if (element0.size() == 1 && digit(element0[0]))
            number = element0[0] - '0';
        else if (element0.size() == 2 && digit(element0[0]) && element0[0] != '0' &&
                 digit(element0[1]))
            number = (element0[0] - '0') * 10 + (element0[1] - '0');
        return number >= 1 && number <= SERVER_MSG_COUNT ? number : 0;
    }

private:
    // Element 0 to the handler, for a reader made on the packet.
    [[gnu::always_inline]] void dispatch(FieldReader& reader);
    // A packet too long for the cutter's mask: its masks are made in the
    // splitter of its nesting depth.
    [[gnu::noinline]] void dispatchLong(const PacketText& packet);

    // The debug window's lines, out of line: debug mode is rare.
    [[gnu::noinline, gnu::cold]] void noteProcessed(QByteArrayView element0);
    [[gnu::noinline, gnu::cold]] void noteDropped(int number);

    HandlerContext& ctx_;
    const bool& debugMode_;                          // the state's PacketDebugMode
    PacketHandler table_[SERVER_MSG_COUNT + 1] = {}; // by packet number; 0 unused
    // Long packets being handled, each inside the handler of the one before.
    int depth_ = 0;
    FieldSplitter splitter_;           // for the outermost long packet
    std::deque<FieldSplitter> nested_; // one per deeper nesting level
};

// Inline: the steady small packets come one after another, and the call
// into the dispatcher would cost more than the reader it makes.
inline void Dispatcher::DispatchServerPacket(const PacketText& packet) {
    if (packet.text.size() > PacketText::SHORT_PACKET) [[unlikely]] {
        dispatchLong(packet);
        return;
    }
    FieldReader reader(packet);
    dispatch(reader);
}

inline void Dispatcher::dispatch(FieldReader& reader) {
    const QByteArrayView element0 = reader.Element0();
    if (debugMode_) [[unlikely]]
        noteProcessed(element0);

    const int number = PacketNumber(element0);
    if (number == 0)
        return;
    const bool wellFormed = table_[number](ctx_, reader);
    if (!wellFormed && debugMode_) [[unlikely]]
        noteDropped(number);
}

} // namespace tolvar
