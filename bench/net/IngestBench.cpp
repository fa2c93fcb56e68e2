// Cost of the receive path: cutting the received bytes into packets and
// dispatching them through the real handler table, against a single pass
// that only finds every separator and terminator in the same bytes.
//
//   bench-ingest [--benchmark_* options]
//
// After the usual table it prints ns/byte for each case, the ratio of ingest
// to scan, how the time grows from 1x to 10x input, and the cost of the
// framing alone (cutting and finding every field, no handlers).
#include "data/Clock.h"
#include "data/GameState.h"
#include "data/MapCache.h"
#include "net/Dispatcher.h"
#include "net/HookHost.h"
#include "net/PacketSink.h"
#include "net/Senders.h"
#include "protocol/FieldReader.h"
#include "protocol/PacketCutter.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

using namespace tolvar;

namespace {

class DiscardingSink : public PacketSink {
public:
    void SendPacket(const QByteArray&) override {}
};

QByteArray Packet(int number, std::initializer_list<QByteArray> fields) {
    QByteArray p = QByteArray::number(number);
    for (const QByteArray& f : fields)
        p += FIELD_SEP + f;
    return p + PACKET_END;
}

// The steady traffic of a busy map: steps, turns, vitals, attacks, chat.
QByteArray SmallPackets(int count) {
    QByteArray out;
    for (int k = 0; k < count; ++k) {
        const QByteArray i = QByteArray::number(1 + k % 70);
        const QByteArray x = QByteArray::number(k % 16);
        const QByteArray y = QByteArray::number(k % 12);
        const QByteArray d = QByteArray::number(k % 4);
        switch (k % 6) {
        case 0:
            out += Packet(15, {i, x, y, d, "1"});
            break;
        case 1:
            out += Packet(16, {QByteArray::number(1 + k % 5), x, y, d, "2"});
            break;
        case 2:
            out += Packet(10, {"250", QByteArray::number(k % 251)});
            break;
        case 3:
            out += Packet(17, {i, d});
            break;
        case 4:
            out += Packet(20, {i});
            break;
        default:
            out += Packet(27, {"Bo says, shall we go north?", "14"});
            break;
        }
    }
    return out;
}

// Map data as the server sends it: the number, the record, 1,556 elements.
QByteArray MapPackets(int count) {
    QByteArray one = "23" + QByteArray(1, FIELD_SEP) + "7";
    const char* head[] = {"Forest Path", "12", "0", "3", "6", "8", "0",
                          "0",           "4",  "1", "7", "7", "0"};
    for (const char* h : head)
        one += FIELD_SEP + QByteArray(h);
    for (int t = 0; t < 192; ++t) {
        const QByteArray ground = QByteArray::number(t % 49);
        for (const QByteArray& f :
             {ground, QByteArray("0"), QByteArray(t % 7 ? "0" : "12"), QByteArray("0"),
              QByteArray(t % 11 ? "0" : "1"), QByteArray("0"), QByteArray("0"), QByteArray("0")})
            one += FIELD_SEP + f;
    }
    for (const char* n : {"1", "2", "0", "0", "0"})
        one += FIELD_SEP + QByteArray(n);
    one += PACKET_END;
    QByteArray out;
    out.reserve(one.size() * count);
    for (int k = 0; k < count; ++k)
        out += one;
    return out;
}

// One client's worth of state and the real table.
struct Receiver {
    explicit Receiver(const QString& cacheDir) : cache(cacheDir, MapCache::WriteBehind) {
        state.LocalPlayerIndex = 1;
        state.PlayerHighIndex = 70;
        state.Player[1].MaxHp = 250;
    }
    GameState state;
    HookHost host;
    DiscardingSink sink;
    Senders senders{sink, state};
    MapCache cache;
    ManualClock clock;
    HandlerContext ctx{state, host, senders, cache, clock};
    Dispatcher dispatcher{ctx};
    // Called as the link calls it.
    PacketDispatch& dispatch = dispatcher;
    PacketCutter cutter;
    int posts = 0;
};

struct Case {
    std::string name;
    QByteArray bytes;
    QString cacheDir;
};

std::map<std::string, double> g_nsPerIteration;
std::map<std::string, qsizetype> g_bytes;

void Ingest(benchmark::State& st, const Case* c) {
    Receiver r(c->cacheDir);
    for (auto _ : st) {
        r.cutter.Append(c->bytes);
        // As the link hands packets on (Link::ReceiveLinkData): the check
        // before each whether bytes wait behind it, then the dispatcher.
        bool posted = false;
        QByteArray keep;
        QByteArrayView packet;
        while (r.cutter.Next(packet, keep)) {
            if (r.cutter.HasBytes() && !posted) {
                posted = true;
                ++r.posts;
            }
            r.dispatch.DispatchServerPacket(packet);
        }
    }
    benchmark::DoNotOptimize(r.posts);
    if (!r.cutter.Pending().isEmpty())
        st.SkipWithError("bytes left uncut");
    st.SetBytesProcessed(st.iterations() * c->bytes.size());
}

// The framing alone: cutting and finding every field, no handlers.
void Cut(benchmark::State& st, const Case* c) {
    PacketCutter cutter;
    std::size_t total = 0;
    for (auto _ : st) {
        cutter.Append(c->bytes);
        QByteArray keep;
        QByteArrayView packet;
        while (cutter.Next(packet, keep)) {
            FieldReader fields(packet);
            QByteArrayView field;
            for (int n = 1; fields.Field(n, field); ++n)
                total += static_cast<std::size_t>(field.size());
        }
    }
    benchmark::DoNotOptimize(total);
    st.SetBytesProcessed(st.iterations() * c->bytes.size());
}

struct ScanCounts {
    qsizetype seps = 0;
    qsizetype ends = 0;
    qsizetype where = 0;
};

// The reference loop is branch-bound, and where its branches land in the
// predictor's tables moved it by 30-40 % from one build to the next with
// the same code. On a page of its own, its branches sit at the same page
// offsets in every build.
[[gnu::noinline, gnu::aligned(4096)]] ScanCounts ScanBytes(const char* p, qsizetype n) {
    qsizetype seps = 0;
    qsizetype ends = 0;
    qsizetype where = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char b = p[i];
        if (b == FIELD_SEP) {
            ++seps;
            where += i;
        } else if (b == PACKET_END) {
            ++ends;
            where -= i;
        }
    }
    return {seps, ends, where};
}

void Scan(benchmark::State& st, const Case* c) {
    const char* p = c->bytes.constData();
    const qsizetype n = c->bytes.size();
    for (auto _ : st) {
        const ScanCounts counts = ScanBytes(p, n);
        benchmark::DoNotOptimize(counts.seps);
        benchmark::DoNotOptimize(counts.ends);
        benchmark::DoNotOptimize(counts.where);
    }
    st.SetBytesProcessed(st.iterations() * n);
}

double TimeUnitToNs(benchmark::TimeUnit unit) {
    switch (unit) {
    case benchmark::kSecond:
        return 1e9;
    case benchmark::kMillisecond:
        return 1e6;
    case benchmark::kMicrosecond:
        return 1e3;
    default:
        return 1.0;
    }
}

class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // With --benchmark_repetitions the median stands for the case;
        // otherwise the single run does.
        for (const Run& run : runs) {
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                g_nsPerIteration[name] = run.GetAdjustedRealTime() * TimeUnitToNs(run.time_unit);
            else if (run.run_type == Run::RT_Iteration && run.iterations > 0 &&
                     run.repetitions <= 1)
                g_nsPerIteration[name] =
                    run.real_accumulated_time * 1e9 / static_cast<double>(run.iterations);
        }
    }
};

double NsPerByte(const std::string& name) {
    return g_nsPerIteration[name] / static_cast<double>(g_bytes[name]);
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir cacheDir;
    // The map handler saves every map it receives to the cache folder. On a
    // folder that cannot be made the save fails at once, which leaves the
    // parsing and a few failed system calls.
    const QString noCache = QStringLiteral("/proc/tolvar-no-cache");

    std::vector<std::unique_ptr<Case>> cases;
    const auto add = [&](const std::string& name, QByteArray bytes, const QString& dir) {
        cases.push_back(std::make_unique<Case>(Case{name, std::move(bytes), dir}));
        const Case* c = cases.back().get();
        g_bytes["ingest/" + name] = c->bytes.size();
        g_bytes["scan/" + name] = c->bytes.size();
        benchmark::RegisterBenchmark(("ingest/" + name).c_str(), Ingest, c)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("scan/" + name).c_str(), Scan, c)
            ->Unit(benchmark::kMicrosecond);
        if (name.starts_with("small") || name.starts_with("map/")) {
            g_bytes["cut/" + name] = c->bytes.size();
            benchmark::RegisterBenchmark(("cut/" + name).c_str(), Cut, c)
                ->Unit(benchmark::kMicrosecond);
        }
    };
    add("small/1x", SmallPackets(10000), cacheDir.path());
    add("small/10x", SmallPackets(100000), cacheDir.path());
    add("map/1x", MapPackets(100), cacheDir.path());
    add("map/10x", MapPackets(1000), cacheDir.path());
    // The same on a memory file system, where a save costs no disk flush.
    if (QFileInfo(QStringLiteral("/dev/shm")).isWritable()) {
        static QTemporaryDir shm(QStringLiteral("/dev/shm/bench-ingest-XXXXXX"));
        add("map-tmpfs/1x", MapPackets(100), shm.path());
        add("map-tmpfs/10x", MapPackets(1000), shm.path());
    }
    add("map-nosave/1x", MapPackets(100), noCache);
    add("map-nosave/10x", MapPackets(1000), noCache);

    benchmark::Initialize(&argc, argv);
    Collector reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n%-16s %10s %12s %12s %8s %12s %10s\n", "case", "bytes", "ingest ns/B",
                "scan ns/B", "ratio", "10x/1x time", "cut ns/B");
    for (const auto& c : cases) {
        const std::string in = "ingest/" + c->name;
        if (!g_nsPerIteration.count(in) || !g_nsPerIteration.count("scan/" + c->name))
            continue;
        const double ingest = NsPerByte(in);
        const double scan = NsPerByte("scan/" + c->name);
        std::string growth = "";
        const std::string base = c->name.substr(0, c->name.find('/'));
        if (c->name.ends_with("/10x") && g_nsPerIteration.count("ingest/" + base + "/1x")) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.2f",
                          g_nsPerIteration[in] / g_nsPerIteration["ingest/" + base + "/1x"]);
            growth = buf;
        }
        std::string cut = "";
        if (g_nsPerIteration.count("cut/" + c->name)) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.3f", NsPerByte("cut/" + c->name));
            cut = buf;
        }
        std::printf("%-16s %10lld %12.3f %12.3f %8.2f %12s %10s\n", c->name.c_str(),
                    static_cast<long long>(c->bytes.size()), ingest, scan, ingest / scan,
                    growth.c_str(), cut.c_str());
    }
    benchmark::Shutdown();
    return 0;
}
