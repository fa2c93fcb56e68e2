// The framing both sides share: bytes in as they arrive, packets out.
#include "protocol/PacketCutter.h"
#include "protocol/Limits.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Last: its one-letter macros must not meet the library headers.
#include "../net/WireLiterals.h"

using namespace tolvar;

namespace {

struct CutRow {
    const char* name;
    std::vector<QByteArray> chunks;
    std::vector<QByteArray> packets; // dispatched, in order
    QByteArray pending;              // left in the buffer
};

void PrintTo(const CutRow& row, std::ostream* os) {
    *os << row.name;
}

std::vector<QByteArray> Bytes(const QByteArray& text) {
    std::vector<QByteArray> out;
    for (char c : text)
        out.emplace_back(1, c);
    return out;
}

QByteArray RunOf(char c, qsizetype n) {
    return QByteArray(n, c);
}

std::vector<QByteArray> Concat(std::initializer_list<std::vector<QByteArray>> parts) {
    std::vector<QByteArray> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The limit is 32,765 characters before the terminator.
const QByteArray AT_LIMIT = "7" + RunOf('x', 32764);
const QByteArray OVER_LIMIT = "7" + RunOf('x', 32765);

const CutRow CUT_ROWS[] = {
    {"TwoPacketsInOneChunk", {Wire("1" S "a" E "26" E)}, {Wire("1" S "a"), "26"}, ""},
    {"OnePacketOverManyChunks",
     {"2", Wire(S "Bo"), Wire(S), Wire("3" E)},
     {Wire("2" S "Bo" S "3")},
     ""},
    {"ByteByByte",
     Bytes(Wire("10" S "100" S "50" E "53" S "1" E)),
     {Wire("10" S "100" S "50"), Wire("53" S "1")},
     ""},
    {"EmptyChunks", {"", Wire("6"), "", "", Wire(E), ""}, {"6"}, ""},
    {"LeadingTerminator", {Wire(E "6" E)}, {"6"}, ""},
    {"DoubleTerminators", {Wire("6" E E E "26" E)}, {"6", "26"}, ""},
    {"OnlyTerminators", {Wire(E E), Wire(E)}, {}, ""},
    {"IncompleteTailWaits", {Wire("6" E "7" S "1")}, {"6"}, Wire("7" S "1")},
    {"TerminatorInLaterChunkCompletesTail",
     {Wire("7" S "1"), Wire(S "2"), Wire(E "8" S)},
     {Wire("7" S "1" S "2")},
     Wire("8" S)},
    {"EmptyFieldsKept", {Wire("27" S S E)}, {Wire("27" S S)}, ""},
    {"NulBytesAreData", {Wire("1" S "a\0b" E)}, {Wire("1" S "a\0b")}, ""},
    {"PacketAtTheLimitIsKept", {AT_LIMIT + E, Wire("6" E)}, {AT_LIMIT, "6"}, ""},
    {"OversizedInOneChunkIsDropped",
     {Wire("6" E) + OVER_LIMIT + E + Wire("26" E)},
     {"6", "26"},
     ""},
    {"OversizedOverChunksIsDropped",
     {OVER_LIMIT.left(20000), OVER_LIMIT.mid(20000) + E + Wire("26" E)},
     {"26"},
     ""},
    {"OversizedAfterCompletePacketsIsDropped",
     {Wire("6" E) + OVER_LIMIT.left(20000), OVER_LIMIT.mid(20000), Wire(E "26" E)},
     {"6", "26"},
     ""},
    // Never ended: thrown away as it comes, then reading resumes after the
    // next terminator.
    {"EndlessRunIsDroppedUntilTerminator",
     {RunOf('x', 20000), RunOf('x', 20000), RunOf('x', 100000), Wire("x" E "6" E)},
     {"6"},
     ""},
    {"EndlessRunInOneChunk",
     {Wire("6" E) + RunOf('x', 70000), Wire("x" E "26" S "1" E "7")},
     {"6", Wire("26" S "1")},
     "7"},
    {"EndlessRunByteByByteThenResync",
     Concat({{RunOf('x', 32765)}, Bytes(Wire("yz" E "6" E))}),
     {"6"},
     ""},
};

// Every packet the cutter has complete, in order.
std::vector<QByteArray> TakeAll(PacketCutter& cutter) {
    std::vector<QByteArray> got;
    QByteArray keep;
    QByteArrayView packet;
    while (cutter.Next(packet, keep))
        got.push_back(packet.toByteArray());
    return got;
}

class Cutting : public ::testing::TestWithParam<CutRow> {};

TEST_P(Cutting, HandsOutCompletePacketsInOrder) {
    const CutRow& row = GetParam();
    PacketCutter cutter;
    std::vector<QByteArray> got;
    for (const QByteArray& chunk : row.chunks) {
        cutter.Append(chunk);
        for (const QByteArray& p : TakeAll(cutter))
            got.push_back(p);
    }
    EXPECT_EQ(got, row.packets);
    EXPECT_EQ(cutter.Pending(), row.pending);
}

TEST_P(Cutting, SameResultWhenAllChunksArriveBeforeTheFirstTake) {
    const CutRow& row = GetParam();
    PacketCutter cutter;
    for (const QByteArray& chunk : row.chunks)
        cutter.Append(chunk);
    EXPECT_EQ(TakeAll(cutter), row.packets);
    EXPECT_EQ(cutter.Pending(), row.pending);
}

INSTANTIATE_TEST_SUITE_P(Framing, Cutting, ::testing::ValuesIn(CUT_ROWS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Cutting, BufferNeverHoldsMoreThanOnePacketOfAnEndlessRun) {
    PacketCutter cutter;
    for (int i = 0; i < 100; ++i) {
        cutter.Append(RunOf('x', 10000));
        EXPECT_LE(cutter.Pending().size(), MAX_PACKET_LENGTH);
    }
    EXPECT_TRUE(cutter.Discarding());
    EXPECT_EQ(cutter.DroppedCount(), 1);
    cutter.Clear();
    cutter.Append(Wire("6" E));
    EXPECT_EQ(TakeAll(cutter), (std::vector<QByteArray>{"6"}));
}

TEST(Cutting, CountsEachDroppedPacket) {
    PacketCutter cutter;
    cutter.Append(OVER_LIMIT + E + Wire("6" E) + OVER_LIMIT + E);
    EXPECT_EQ(TakeAll(cutter), (std::vector<QByteArray>{"6"}));
    EXPECT_EQ(cutter.DroppedCount(), 2);
    cutter.Append(AT_LIMIT + E);
    EXPECT_EQ(TakeAll(cutter), (std::vector<QByteArray>{AT_LIMIT}));
    EXPECT_EQ(cutter.DroppedCount(), 2);
}

// A handler that runs the event loop receives and takes the next packets
// itself; the outer loop must then neither repeat nor skip any of them, and
// the packet it is handling keeps its bytes.
TEST(Cutting, NestedTakingConsumesTheSharedBuffer) {
    PacketCutter cutter;
    std::vector<QByteArray> got;
    std::function<void()> takeAll = [&] {
        QByteArray keep;
        QByteArrayView p;
        while (cutter.Next(p, keep)) {
            got.push_back(p.toByteArray());
            if (p == "6") {
                // More bytes arrive while the join handler runs the game loop,
                // enough that the buffer must grow.
                cutter.Append(Wire("14" S "1" E "15") + RunOf('x', 5000));
                takeAll();
                EXPECT_EQ(p, "6"); // the outer packet survives the nested cutting
                cutter.Append(Wire(S "2" E));
                takeAll();
            }
        }
    };
    cutter.Append(Wire("6" E "10" S "5" E));
    takeAll();
    EXPECT_EQ(got, (std::vector<QByteArray>{"6", "10" S "5", "14" S "1",
                                            "15" + RunOf('x', 5000) + S "2"}));
    EXPECT_TRUE(cutter.Pending().isEmpty());
}

TEST(Cutting, ClearForgetsTheIncompletePacket) {
    PacketCutter cutter;
    cutter.Append(Wire("7" S "1" S));
    cutter.Clear();
    cutter.Append(Wire("26" E));
    EXPECT_EQ(TakeAll(cutter), (std::vector<QByteArray>{"26"}));
}

TEST(Cutting, ManyPacketsInOneChunkLeaveNothingBehind) {
    PacketCutter cutter;
    QByteArray chunk;
    for (int i = 0; i < 5000; ++i)
        chunk += Wire("17" S "3" E);
    cutter.Append(chunk + "1");
    const std::vector<QByteArray> got = TakeAll(cutter);
    EXPECT_EQ(got, std::vector<QByteArray>(5000, Wire("17" S "3")));
    EXPECT_EQ(cutter.Pending(), "1");
}

// A long stream read a little at a time, taking as it goes: the consumed
// front is cut off now and then, and every packet still comes out whole.
TEST(Cutting, ALongStreamInSmallReadsComesOutWhole) {
    QByteArray stream;
    std::vector<QByteArray> sent;
    for (int i = 0; i < 3000; ++i) {
        const QByteArray p = "27" S + QByteArray::number(i) + S + RunOf('a', i % 40);
        sent.push_back(p);
        stream += p + E;
    }
    PacketCutter cutter;
    std::vector<QByteArray> got;
    for (qsizetype at = 0; at < stream.size(); at += 7) {
        cutter.Append(
            QByteArrayView(stream).sliced(at, std::min<qsizetype>(7, stream.size() - at)));
        for (const QByteArray& p : TakeAll(cutter))
            got.push_back(p);
    }
    EXPECT_EQ(got, sent);
    EXPECT_TRUE(cutter.Pending().isEmpty());
}

} // namespace
