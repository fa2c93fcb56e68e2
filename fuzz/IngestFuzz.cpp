#include "IngestFuzz.h"

#include "data/Clock.h"
#include "data/GameState.h"
#include "data/MapCache.h"
#include "net/Dispatcher.h"
#include "net/HookHost.h"
#include "net/PacketSink.h"
#include "net/Senders.h"
#include "protocol/PacketCutter.h"

#include <algorithm>
#include <optional>

namespace tolvar {

namespace {

class DiscardingSink : public PacketSink {
public:
    void SendPacket(const QByteArray&) override {}
};

// Everything an input runs against, made once: building a game state and
// its tables for every input cost more than most inputs themselves. The map
// cache keeps its maps in memory: the handlers save and load through it as
// in the client, but file writes would set the pace. Each input ends by
// putting back a copy of the fresh state and an empty cache, so the next runs
// the same wherever it comes in a run, and what an input allocated is freed
// within it (libFuzzer runs an input that seems to leak a second time, under
// the leak checker).
struct Receiver {
    void Reset() {
        state = fresh;
        clock.Set(0);
        cutter.Clear();
        cache.emplace(NO_FOLDER, MapCache::KeepInMemory);
    }

    inline static const QString NO_FOLDER = QStringLiteral("/nonexistent-tolvar-fuzz");

    const GameState fresh;
    GameState state;
    HookHost host;
    DiscardingSink sink;
    Senders senders{sink, state};
    ManualClock clock;
    // Remade in the same place for each input, so the context's reference holds.
    std::optional<MapCache> cache{std::in_place, NO_FOLDER, MapCache::KeepInMemory};
    HandlerContext ctx{state, host, senders, *cache, clock};
    Dispatcher dispatcher{ctx};
    PacketCutter cutter;

    // As the link hands packets on (Link::ReceiveLinkData).
    void DispatchComplete() {
        QByteArray keep;
        QByteArrayView packet;
        while (cutter.Next(packet, keep))
            dispatcher.Dispatch(packet);
    }
};

void Feed(Receiver& r, const std::uint8_t* data, std::size_t size) {
    PacketCutter& cutter = r.cutter;

    const char* bytes = reinterpret_cast<const char*>(data);
    if (size < 2) {
        cutter.Append(QByteArrayView(bytes, static_cast<qsizetype>(size)));
        r.DispatchComplete();
        return;
    }
    const unsigned shift = data[0] & 0x0F;
    r.state.PacketDebugMode = (data[0] & 0x80) != 0;
    std::uint32_t x = 0x9E3779B9u ^ (static_cast<std::uint32_t>(data[0]) << 8 | data[1]);
    const auto next = [&x] {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return x;
    };

    std::size_t pos = 2;
    while (pos < size) {
        const std::uint32_t roll = next();
        std::size_t length = shift == 0 ? size - pos : roll % ((1u << shift) + 1);
        length = std::min(length, size - pos);
        cutter.Append(QByteArrayView(bytes + pos, static_cast<qsizetype>(length)));
        pos += length;
        // Sometimes several reads pile up before the queued dispatch runs.
        if ((roll >> 28) != 0)
            r.DispatchComplete();
    }
    r.DispatchComplete();
}

} // namespace

int FuzzIngest(const std::uint8_t* data, std::size_t size) {
    static Receiver r;
    Feed(r, data, size);
    r.Reset();
    return 0;
}

} // namespace tolvar
