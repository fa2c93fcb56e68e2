#include "net/Framing.h"
#include "net/ByteMask.h"
#include "net/FieldReader.h"
#include "protocol/WireText.h"

#include <QList>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Last: its one-letter macros must not meet the library headers.
#include "WireLiterals.h"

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

class Cutting : public ::testing::TestWithParam<CutRow> {};

TEST_P(Cutting, DispatchesCompletePacketsInOrder) {
    const CutRow& row = GetParam();
    PacketCutter cutter;
    std::vector<QByteArray> got;
    for (const QByteArray& chunk : row.chunks) {
        cutter.Append(chunk);
        cutter.DispatchComplete([&](const PacketText& p) { got.push_back(p.text.toByteArray()); });
    }
    EXPECT_EQ(got, row.packets);
    EXPECT_EQ(cutter.Pending(), row.pending);
}

TEST_P(Cutting, SameResultWhenAllChunksArriveBeforeTheDispatch) {
    const CutRow& row = GetParam();
    PacketCutter cutter;
    std::vector<QByteArray> got;
    for (const QByteArray& chunk : row.chunks)
        cutter.Append(chunk);
    cutter.DispatchComplete([&](const PacketText& p) { got.push_back(p.text.toByteArray()); });
    EXPECT_EQ(got, row.packets);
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
    cutter.Clear();
    cutter.Append(Wire("6" E));
    std::vector<QByteArray> got;
    cutter.DispatchComplete([&](const PacketText& p) { got.push_back(p.text.toByteArray()); });
    EXPECT_EQ(got, (std::vector<QByteArray>{"6"}));
}

// A handler that runs the event loop receives the next packets itself; the
// outer loop must then neither repeat nor skip any of them.
TEST(Cutting, NestedDispatchConsumesTheSharedBuffer) {
    PacketCutter cutter;
    std::vector<QByteArray> got;
    PacketCutter::Dispatch dispatch = [&](const PacketText& packet) {
        const QByteArrayView p = packet.text;
        got.push_back(p.toByteArray());
        if (p == "6") {
            // More bytes arrive while the join handler runs the game loop.
            cutter.Append(Wire("14" S "1" E "15"));
            cutter.DispatchComplete(dispatch);
            EXPECT_EQ(p, "6"); // the outer packet survives the nested cutting
            cutter.Append(Wire(S "2" E));
            cutter.DispatchComplete(dispatch);
        }
    };
    cutter.Append(Wire("6" E "10" S "5" E));
    cutter.DispatchComplete(dispatch);
    EXPECT_EQ(got, (std::vector<QByteArray>{"6", "10" S "5", "14" S "1", "15" S "2"}));
    EXPECT_TRUE(cutter.Pending().isEmpty());
}

TEST(Cutting, ClearForgetsTheIncompletePacket) {
    PacketCutter cutter;
    cutter.Append(Wire("7" S "1" S));
    cutter.Clear();
    cutter.Append(Wire("26" E));
    std::vector<QByteArray> got;
    cutter.DispatchComplete([&](const PacketText& p) { got.push_back(p.text.toByteArray()); });
    EXPECT_EQ(got, (std::vector<QByteArray>{"26"}));
}

TEST(Cutting, ManyPacketsInOneChunkLeaveNothingBehind) {
    PacketCutter cutter;
    QByteArray chunk;
    for (int i = 0; i < 5000; ++i)
        chunk += Wire("17" S "3" E);
    cutter.Append(chunk + "1");
    int count = 0;
    cutter.DispatchComplete([&](const PacketText& p) {
        EXPECT_EQ(p.text, Wire("17" S "3"));
        ++count;
    });
    EXPECT_EQ(count, 5000);
    EXPECT_EQ(cutter.Pending(), "1");
}

struct SplitRow {
    const char* name;
    QByteArray packet;
    std::vector<QByteArray> fields;
};

void PrintTo(const SplitRow& row, std::ostream* os) {
    *os << row.name;
}

class Splitting : public ::testing::TestWithParam<SplitRow> {};

TEST_P(Splitting, KeepsEveryField) {
    const QByteArray& packet = GetParam().packet;
    FieldSplitter splitter;
    // Once into fresh storage, once into storage a longer packet left.
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<QByteArray> got;
        for (QByteArrayView v : splitter.Split(packet)) {
            EXPECT_TRUE(v.data() >= packet.data() && v.data() + v.size() <= packet.end());
            got.push_back(v.toByteArray());
        }
        EXPECT_EQ(got, GetParam().fields);
        splitter.Split(QByteArray(300, '\x01'));
    }
}

const SplitRow SPLIT_ROWS[] = {
    {"NumberOnly", "26", {"26"}},
    {"TwoFields", Wire("29" S "5" S "3"), {"29", "5", "3"}},
    {"EmptyFieldsStay", Wire("2" S S "x" S), {"2", "", "x", ""}},
    {"OnlySeparators", Wire(S S), {"", "", ""}},
    {"SeparatorsAtWordEdges",
     Wire("1234567" S "9abcdef" S S "12345" S "7"),
     {"1234567", "9abcdef", "", "12345", "7"}},
    {"LastWordPartlySeen", Wire("12" S "4567" S "9" S "b"), {"12", "4567", "9", "b"}},
    {"EightSeparatorsInOneWord",
     Wire("0" S S S S S S S S "x"),
     {"0", "", "", "", "", "", "", "", "x"}},
    {"SeventeenFields",
     Wire("23" S "1" S "2" S "3" S "4" S "5" S "6" S "7" S "8" S "9" S "10" S "11" S "12" S "13" S
          "14" S "15" S "16"),
     {"23", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16"}},
    {"FieldsHoldOtherBytes",
     Wire("1" S "\x02\0\xff" S "\x81\x01"),
     {"1", Wire("\x02\0\xff"), "\x81", ""}},
};

// A packet with far more fields than the storage starts with.
TEST(Splitting, ManyFieldsGrowTheStorage) {
    QByteArray packet = "23";
    for (int k = 0; k < 1555; ++k)
        packet += S + QByteArray::number(k % 10);
    FieldSplitter splitter;
    const auto fields = splitter.Split(packet);
    ASSERT_EQ(fields.size(), 1556u);
    EXPECT_EQ(fields[0], "23");
    EXPECT_EQ(fields[1], "0");
    EXPECT_EQ(fields[1555], "4");
}

// Each mask holds exactly its 64 bytes' separators, and the last one the bit
// past the end, at every size around the mask boundaries; a splitter that
// saw a longer packet before leaves nothing of it behind.
TEST(Splitting, MasksHoldEachSeparatorAndTheEnd) {
    FieldSplitter splitter;
    splitter.Masks(Wire(S).repeated(300));
    for (qsizetype size = 0; size <= 200; ++size) {
        QByteArray packet(size, '5');
        for (qsizetype i = 0; i < size; ++i)
            if (i % 7 == 3 || i % 64 == 63 || i % 64 == 0)
                packet[i] = S[0];
        const std::span<const std::uint64_t> masks = splitter.Masks(packet);
        ASSERT_EQ(masks.size(), static_cast<std::size_t>(size / 64 + 1)) << size;
        for (qsizetype i = 0; i < 64 * static_cast<qsizetype>(masks.size()); ++i) {
            const bool set = masks[static_cast<std::size_t>(i / 64)] >> (i % 64) & 1;
            EXPECT_EQ(set, i == size || (i < size && packet[i] == S[0])) << size << " " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Framing, Splitting, ::testing::ValuesIn(SPLIT_ROWS),
                         [](const auto& info) { return std::string(info.param.name); });

// A packet read straight from its text gives, read by read, what the same
// packet split at every separator gives: values, failures, counts, texts.
struct ReadRow {
    const char* name;
    QByteArray packet;
};

void PrintTo(const ReadRow& row, std::ostream* os) {
    *os << row.name;
}

class ShortReads : public ::testing::TestWithParam<ReadRow> {};

TEST_P(ShortReads, GiveWhatSplitFieldsGive) {
    const QByteArray& packet = GetParam().packet;
    const QList<QByteArray> parts = packet.split('\x01');
    QList<QByteArrayView> views;
    for (const QByteArray& p : parts)
        views << QByteArrayView(p);
    // Fresh, and after element 0 as the dispatcher reads it first.
    const auto same = [&](const auto& read) {
        for (const bool element0First : {false, true}) {
            FieldSplitter splitter;
            FieldReader text(packet, splitter);
            if (element0First)
                text.Element0();
            FieldReader split(views);
            EXPECT_EQ(read(text), read(split));
            EXPECT_EQ(text.ok(), split.ok());
        }
    };
    for (int n = -1; n <= parts.size() + 1; ++n) {
        SCOPED_TRACE(n);
        same([n](FieldReader& f) { return f.I32(n); });
        same([n](FieldReader& f) { return int(f.U8(n)); });
        same([n](FieldReader& f) { return int(f.I16(n)); });
        same([n](FieldReader& f) { return f.Index(n, 1, 70); });
        same([n](FieldReader& f) { return f.Text(n); });
    }
    same([](FieldReader& f) { return f.count(); });
    // One reader, many reads: in order, backwards, skipping, again, past the
    // end and back, mixing texts and numbers.
    const int last = static_cast<int>(parts.size()) - 1;
    std::vector<std::vector<int>> orders(6);
    for (int n = 1; n <= last; ++n) {
        orders[0].push_back(n);
        orders[1].insert(orders[1].begin(), n);
        if (n % 2)
            orders[2].push_back(n);
        orders[3].insert(orders[3].end(), {n, n});
    }
    orders[4] = {last + 1, 1, last + 2, 2, 0, 3, -1, last};
    orders[5] = {2, 3, 1, 2, last, last - 1, 4};
    for (const std::vector<int>& order : orders) {
        same([&](FieldReader& f) {
            QStringList got;
            for (const int n : order)
                got << (n % 3 ? QString::number(f.I32(n)) : f.Text(n));
            return got;
        });
    }
    FieldSplitter splitter;
    EXPECT_EQ(FieldReader(packet, splitter).Element0(), parts.front());
}

const ReadRow READ_ROWS[] = {
    {"Step", Wire("15" S "7" S "12" S "3" S "0" S "1")},
    {"Vital", Wire("10" S "250" S "0")},
    {"LeadingZeros", Wire("3" S "007" S "00")},
    {"Signs", Wire("3" S "-5" S "-0" S "-" S "+5" S "--5")},
    {"NotPlainDigits", Wire("3" S " 5" S "5 " S "" S "x" S "5x" S "\x02")},
    {"Widths", Wire("3" S "12345678901" S "123456789012" S "2147483647" S "2147483648" S
                    "-2147483648" S "-2147483649" S "255" S "256" S "32767" S "32768")},
    {"Chat", Wire("27" S "Bo says, shall we go north?" S "14")},
    {"NumberOnly", "27"},
    {"Empty", ""},
    {"TrailingSeparator", Wire("27" S)},
    {"OnlySeparators", Wire(S S)},
    // The last byte read from the text, and the first one split instead.
    {"SixtyFourBytes", Wire("23" S "7" S) + RunOf('9', 58) + Wire(S)},
    {"SixtyFiveBytes", Wire("23" S "7" S) + RunOf('9', 58) + Wire(S "4")},
    {"SixtyFourBytesEndingInAField", Wire("23" S) + RunOf('1', 58) + Wire(S "42")},
    // More separators than the splitter's first storage holds.
    {"ManyFields", "23" + Wire(S "7" S "-1" S "x" S "255").repeated(60)},
    // Fields across a 64-byte boundary, one spanning several with nothing to
    // cut in between, an element 0 past the first 64 bytes, and sizes that
    // end exactly where a mask ends.
    {"FieldAcrossBoundary", Wire("23" S) + RunOf('1', 58) + Wire(S "12345" S "6")},
    {"FieldOverManyMasks", Wire("23" S "5" S) + RunOf('7', 200) + Wire(S "9" S)},
    {"LongElement0", RunOf('2', 70) + Wire(S "1" S "2")},
    {"OneHundredTwentyEightBytes", Wire("23" S) + RunOf('3', 122) + Wire(S "42")},
    {"SeparatorEndsTheMask", Wire("23" S) + RunOf('4', 60) + Wire(S S "8")},
};

INSTANTIATE_TEST_SUITE_P(Framing, ShortReads, ::testing::ValuesIn(READ_ROWS),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

// Wire text read into a string that is kept from one packet to the next
// widens byte for byte at every length, whatever the string held before.
TEST(WireTexts, WidenEachByteIntoAKeptString) {
    QByteArray bytes;
    for (int k = 0; k < 80; ++k)
        bytes += static_cast<char>(0x20 + (k * 37) % 0xe0);
    QString kept = QStringLiteral("an older, longer line that was here before this one");
    for (qsizetype size = 0; size <= bytes.size(); ++size) {
        for (const qsizetype offset : {0, 3}) {
            if (offset + size > bytes.size())
                continue;
            FromWireTextInto(bytes.constData() + offset, size, kept);
            EXPECT_EQ(kept, QString::fromLatin1(bytes.constData() + offset, size)) << size;
        }
    }
}

// Every length a mask covers and every place in it, with the searched bytes
// just outside on both sides: only the n bytes at p may count, whatever the
// tail's length. Two bytes searched in one pass keep their masks apart.
TEST(ByteMasks, SeeExactlyTheirBytes) {
    static constexpr char BOTH[2] = {PACKET_END, FIELD_SEP};
    for (std::size_t n = 0; n <= 64; ++n) {
        const std::uint64_t all = n == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
        QByteArray run(static_cast<qsizetype>(n + 2), FIELD_SEP);
        EXPECT_EQ(ByteMask(run.constData() + 1, n, FIELD_SEP), all) << n;
        const ByteMasks<2> runMasks = FindBytes(run.constData() + 1, n, BOTH);
        EXPECT_EQ(runMasks.masks[0], 0u) << n;
        EXPECT_EQ(runMasks.masks[1], all) << n;
        for (std::size_t k = 0; k < n; ++k) {
            QByteArray bytes(static_cast<qsizetype>(n + 2), 'a');
            bytes[0] = FIELD_SEP;
            bytes[static_cast<qsizetype>(n + 1)] = FIELD_SEP;
            bytes[static_cast<qsizetype>(k + 1)] = FIELD_SEP;
            EXPECT_EQ(ByteMask(bytes.constData() + 1, n, FIELD_SEP), std::uint64_t{1} << k)
                << n << " " << k;
            // A terminator at the mirrored place, and both just outside.
            const std::size_t j = n - 1 - k;
            bytes[0] = PACKET_END;
            bytes[static_cast<qsizetype>(n + 1)] = PACKET_END;
            if (j != k)
                bytes[static_cast<qsizetype>(j + 1)] = PACKET_END;
            const ByteMasks<2> masks = FindBytes(bytes.constData() + 1, n, BOTH);
            EXPECT_EQ(masks.masks[0], j != k ? std::uint64_t{1} << j : 0u) << n << " " << k;
            EXPECT_EQ(masks.masks[1], std::uint64_t{1} << k) << n << " " << k;
        }
    }
}

namespace {

std::uint64_t SeparatorsOf(QByteArrayView text) {
    std::uint64_t mask = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == FIELD_SEP)
            mask |= std::uint64_t{1} << i;
    return mask;
}

} // namespace

// The cutter finds separators in the pass that finds terminators. Packets of
// every length around the 64 bytes of one search, begun anywhere in it and
// arriving in pieces of any size, still come with exactly their own.
TEST(Cutting, HandsEachShortPacketItsSeparators) {
    QByteArray stream;
    std::vector<QByteArray> sent;
    for (int length = 1; length <= 70; ++length) {
        for (int shift = 0; shift < 3; ++shift) {
            QByteArray packet(length, 'x');
            for (int i = shift; i < length; i += 3 + shift)
                packet[i] = FIELD_SEP;
            sent.push_back(packet);
            stream += packet + PACKET_END;
        }
    }
    for (const qsizetype piece :
         {qsizetype{1}, qsizetype{7}, qsizetype{63}, qsizetype{64}, qsizetype{65}, stream.size()}) {
        SCOPED_TRACE(piece);
        PacketCutter cutter;
        std::vector<QByteArray> got;
        for (qsizetype at = 0; at < stream.size(); at += piece) {
            cutter.Append(QByteArrayView(stream).sliced(at, std::min(piece, stream.size() - at)));
            cutter.DispatchComplete([&](const PacketText& p) {
                got.push_back(p.text.toByteArray());
                EXPECT_EQ(p.separators,
                          p.text.size() <= PacketText::SHORT_PACKET ? SeparatorsOf(p.text) : 0u)
                    << got.size();
            });
        }
        EXPECT_EQ(got, sent);
    }
}
