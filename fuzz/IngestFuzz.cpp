#include "IngestFuzz.h"

#include "data/Clock.h"
#include "data/GameState.h"
#include "data/MapCache.h"
#include "net/Dispatcher.h"
#include "net/Framing.h"
#include "net/HookHost.h"
#include "net/PacketSink.h"
#include "net/Senders.h"

#include <QTemporaryDir>

#include <algorithm>

namespace tolvar {

namespace {

class DiscardingSink : public PacketSink {
public:
    void SendPacket(const QByteArray&) override {}
};

// The map handlers read and write the cache; one scratch folder serves the
// whole run and is removed at exit.
MapCache& ScratchCache() {
    static QTemporaryDir dir;
    static MapCache cache(dir.path());
    return cache;
}

} // namespace

int FuzzIngest(const std::uint8_t* data, std::size_t size) {
    GameState state;
    HookHost host;
    DiscardingSink sink;
    Senders senders(sink, state);
    ManualClock clock;
    HandlerContext ctx{state, host, senders, ScratchCache(), clock};
    Dispatcher dispatcher(ctx);
    PacketCutter cutter;
    const PacketCutter::Dispatch dispatch = [&](QByteArrayView packet) {
        dispatcher.DispatchServerPacket(packet);
    };

    const char* bytes = reinterpret_cast<const char*>(data);
    if (size < 2) {
        cutter.Append(QByteArrayView(bytes, static_cast<qsizetype>(size)));
        cutter.DispatchComplete(dispatch);
        return 0;
    }
    const unsigned shift = data[0] & 0x0F;
    state.PacketDebugMode = (data[0] & 0x80) != 0;
    std::uint32_t x = 0x9E3779B9u ^ (static_cast<std::uint32_t>(data[0]) << 8 | data[1]);
    const auto next = [&x] {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return x;
    };

    std::size_t pos = 2;
    while (pos < size) {
        const std::uint32_t r = next();
        std::size_t length = shift == 0 ? size - pos : r % ((1u << shift) + 1);
        length = std::min(length, size - pos);
        cutter.Append(QByteArrayView(bytes + pos, static_cast<qsizetype>(length)));
        pos += length;
        // Sometimes several reads pile up before the queued dispatch runs.
        if ((r >> 28) != 0)
            cutter.DispatchComplete(dispatch);
    }
    cutter.DispatchComplete(dispatch);
    return 0;
}

} // namespace tolvar
