/*
 * Feeds raw server packets to the dispatcher and checks which handler runs, what reaches the game
 * state and what the client replies. Both fixtures wire a state, host hooks, a recording sink,
 * senders, a map cache and a clock into one HandlerContext for the dispatcher. The first part
 * covers the packet number, the debug echo, malformed packets and the routing table. The second
 * lets the client write its own cache file from map data, changes that file or its digest, and
 * then sends the server's map check: the reply tells whether the cached copy was accepted or the
 * map is asked for again.
 */
#include "net/Dispatcher.h"
#include "data/Clock.h"
#include "data/GameState.h"
#include "data/MapCache.h"
#include "net/HookHost.h"
#include "net/PacketSink.h"
#include "net/Senders.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

// Last: its one-letter macros must not meet the library headers.
#include "WireLiterals.h"

using namespace tolvar;

namespace {

class NullSink : public PacketSink {
public:
    // Sends nothing on; the packets are kept, terminator included, so that tests can compare exact
    // replies.
    void SendPacket(const QByteArray& packet) override { sent.append(packet); }
    QList<QByteArray> sent;
};

// "7" and 50 inventory slots of {item, value, durability}; slot k holds
// item k, value 10k, durability k.
QByteArray InventoryPacket(int slotCount = 50, const QByteArray& number = "7") {
    // A slotCount below 50 gives a packet that is too short, and another number puts the same
    // valid body behind a different element 0.
    QByteArray p = number;
    for (int k = 1; k <= slotCount; ++k)
        p += S + QByteArray::number(k) + S + QByteArray::number(10 * k) + S + QByteArray::number(k);
    return p;
}

class DispatcherFixture : public ::testing::Test {
protected:
    // The hooks write to one shared list, so a test can check the order of debug lines and handler
    // effects as well as their number.
    void SetUp() override {
        host.AppendDebugLine = [this](const QString& line) { events.append("debug " + line); };
        host.RefreshInventoryList = [this] { events.append("inventory"); };
        host.ShowAlert = [this](const QString& text) { events.append("alert " + text); };
    }

    // Members are built in the order of declaration and destroyed in reverse, so each has to stand
    // below the ones its initialiser names.
    GameState state;
    HookHost host;
    NullSink sink;
    Senders senders{sink, state};
    MapCache cache{QStringLiteral("/nonexistent-tolvar-cache")};
    ManualClock clock;
    HandlerContext ctx{state, host, senders, cache, clock};
    Dispatcher dispatcher{ctx};
    QStringList events;
};

TEST_F(DispatcherFixture, InventoryPacketReachesItsHandler) {
    const QByteArray packet = InventoryPacket();
    // Each of the 50 slots adds three fields with a separator before each: 50 * 3 = 150.
    ASSERT_EQ(packet.count('\x01'), 150);
    dispatcher.DispatchServerPacket(packet);
    EXPECT_EQ(events, QStringList{"inventory"});
    EXPECT_EQ(state.Inventory[1].Num, 1);
    EXPECT_EQ(state.Inventory[50].Value, 500);
    EXPECT_EQ(state.Inventory[50].Dur, 50);
}

// Element 0 is compared as text, exactly.
TEST_F(DispatcherFixture, OnlyTheExactNumberTextMatches) {
    // The body is a complete inventory, so element 0 is the only reason to turn these packets
    // away. The last entry gives its length because a plain C string would end at the zero byte
    // and become a valid "7".
    for (const QByteArray& number :
         {QByteArray("99"), QByteArray(" 7"), QByteArray("07"), QByteArray("7 "), QByteArray("7.0"),
          QByteArray("+7"), QByteArray("0"), QByteArray("56"), QByteArray("x"), QByteArray(""),
          QByteArray("7\0", 2)})
        dispatcher.DispatchServerPacket(InventoryPacket(50, number));
    dispatcher.DispatchServerPacket(Wire("1 " S "hello"));
    dispatcher.DispatchServerPacket(Wire("01" S "hello"));
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(state.Inventory[1].Num, 0);

    // The counterpart to the two lines above: the same body does reach the handler once the number
    // is written exactly.
    dispatcher.DispatchServerPacket(Wire("1" S "hello"));
    EXPECT_EQ(events, QStringList{"alert hello"});
}

TEST_F(DispatcherFixture, PacketNumberNamesOnlyOneToFiftyFive) {
    EXPECT_EQ(Dispatcher::PacketNumber("1"), 1);
    EXPECT_EQ(Dispatcher::PacketNumber("9"), 9);
    EXPECT_EQ(Dispatcher::PacketNumber("10"), 10);
    EXPECT_EQ(Dispatcher::PacketNumber("55"), 55);
    // 0 is the answer for a text that names no packet, so 0 can never be a packet number itself.
    EXPECT_EQ(Dispatcher::PacketNumber("56"), 0);
    EXPECT_EQ(Dispatcher::PacketNumber("0"), 0);
    EXPECT_EQ(Dispatcher::PacketNumber("00"), 0);
    EXPECT_EQ(Dispatcher::PacketNumber("055"), 0);
    EXPECT_EQ(Dispatcher::PacketNumber("-1"), 0);
    // Every text of up to two bytes names a number exactly when it is that
    // number written out.
    std::map<QByteArray, int> names;
    for (int n = 1; n <= SERVER_MSG_COUNT; ++n)
        names[QByteArray::number(n)] = n;
    // The empty text, 256 single bytes and 256 * 256 pairs make 65793 texts.
    std::vector<QByteArray> texts{QByteArray()};
    for (int a = 0; a < 256; ++a) {
        texts.emplace_back(1, static_cast<char>(a));
        for (int b = 0; b < 256; ++b)
            texts.push_back(QByteArray(1, static_cast<char>(a)) + static_cast<char>(b));
    }
    int mismatches = 0;
    for (const QByteArray& text : texts) {
        const auto named = names.find(text);
        const int expected = named == names.end() ? 0 : named->second;
        // All mismatches are counted but only the first five are printed, so a broken parser does
        // not flood the log.
        if (Dispatcher::PacketNumber(text) != expected && ++mismatches <= 5)
            ADD_FAILURE() << "text " << text.toHex().constData();
    }
    EXPECT_EQ(mismatches, 0);
}

TEST_F(DispatcherFixture, DebugModeEchoesEveryNumberBeforeItsHandler) {
    state.PacketDebugMode = true;
    dispatcher.DispatchServerPacket(InventoryPacket());
    dispatcher.DispatchServerPacket(Wire("99" S "1" S "2"));
    dispatcher.DispatchServerPacket(Wire(" 7"));
    // The number is echoed as the raw text that arrived: 99 appears though it has no handler, and
    // " 7" leaves two spaces before the 7.
    EXPECT_EQ(events, (QStringList{"debug ((( Processed Packet 7 )))", "inventory",
                                   "debug ((( Processed Packet 99 )))",
                                   "debug ((( Processed Packet  7 )))"}));
}

TEST_F(DispatcherFixture, NoEchoWithoutDebugMode) {
    dispatcher.DispatchServerPacket(Wire("99"));
    dispatcher.DispatchServerPacket(InventoryPacket());
    EXPECT_EQ(events, QStringList{"inventory"});
}

TEST_F(DispatcherFixture, MalformedPacketIsDroppedWithoutAnyChange) {
    // A valid packet would store item 1 here, so a 9 that survives shows that nothing was written,
    // not even from the good slots ahead of the bad field.
    state.Inventory[1].Num = 9;
    dispatcher.DispatchServerPacket(InventoryPacket(49)); // a slot short
    QByteArray badValue = InventoryPacket();
    // 500 is the value of slot 50, so 49 sound slots come before the error. A handler that stored
    // while it read would have changed them already.
    badValue.replace(Wire(S "500" S), Wire(S "5x0" S)); // not a number
    dispatcher.DispatchServerPacket(badValue);
    QByteArray wide = InventoryPacket();
    // 256 is one more than a byte holds; cut to a byte it would turn into item 0 instead of being
    // refused.
    wide.replace(Wire("7" S "1" S), Wire("7" S "256" S)); // item is a byte
    dispatcher.DispatchServerPacket(wide);
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(state.Inventory[1].Num, 9);
    EXPECT_EQ(state.Inventory[50].Value, 0);
}

TEST_F(DispatcherFixture, MalformedPacketIsNotedInDebugMode) {
    state.PacketDebugMode = true;
    // In debug mode the echo comes first and the note about the drop follows, so the log shows
    // what arrived as well as its fate.
    dispatcher.DispatchServerPacket(InventoryPacket(3));
    EXPECT_EQ(events, (QStringList{"debug ((( Processed Packet 7 )))",
                                   "debug ((( Dropped malformed packet 7 )))"}));
    EXPECT_EQ(state.Inventory[1].Num, 0);
}

TEST(DispatcherTable, HoldsEveryServerPacketOnce) {
    std::set<int> numbers;
    const std::span<const PacketRoute> table = ServerPacketTable();
    ASSERT_EQ(table.size(), static_cast<std::size_t>(SERVER_MSG_COUNT));
    for (const PacketRoute& row : table) {
        const int number = static_cast<int>(row.number);
        EXPECT_NE(row.handler, nullptr) << number;
        numbers.insert(number);
    }
    // The set drops duplicates. With 55 rows, 55 distinct numbers, a lowest of 1 and a highest of
    // 55, each number occurs exactly once.
    EXPECT_EQ(numbers.size(), 55u);
    EXPECT_EQ(*numbers.begin(), 1);
    EXPECT_EQ(*numbers.rbegin(), 55);
    // The five chat numbers share one handler.
    for (int n = 28; n <= 31; ++n)
        EXPECT_EQ(table[n - 1].handler, table[27 - 1].handler);
}

// ---- the map check against the cache ----------------------------------------

// Map 7, "Town", revision 5: a warp at tile (3, 0) to map 2, column 4, row 5,
// and every other field 0.
QByteArray TownMapData() {
    // Elements 0 to 3 are the packet number, map, name and revision. Elements 4 to 14 are the rest
    // of the header, 15 to 1550 hold 192 tiles of 8 members each, and 1551 to 1555 close the
    // packet.
    QByteArray p = "23" S "7" S "Town" S "5";
    for (int k = 4; k <= 1555; ++k) {
        // Outside the tile block the tile is -1, so the member computed below plays no part there.
        const int tile = k >= 15 && k < 1551 ? (k - 15) / 8 : -1;
        const int member = (k - 15) % 8;
        // The packet lists tiles column by column: (3, 0) is tile 36.
        const char* value = "0";
        // Tile 36 takes elements 303 to 310, since 15 + 36 * 8 = 303. Member 4 is its type, and
        // members 5 to 7 are the target map, column and row: 2, 4 and 5.
        if (tile == 36 && member == 4)
            value = "2";
        else if (tile == 36 && member >= 5)
            value = member == 5 ? "2" : member == 6 ? "4" : "5";
        p += S + QByteArray(value);
    }
    return p;
}

// The digest the cache keeps beside map N: SHA-256 of N as 4 little-endian
// bytes and the file.
QByteArray DigestOf(int mapNumber, const QByteArray& file) {
    // The map number is part of the hash, so a file put in another map's place fails even when its
    // bytes are intact. The fixed byte order, 07 00 00 00 for map 7, keeps digests the same on
    // every host.
    char number[4];
    qToLittleEndian<std::int32_t>(mapNumber, number);
    return QCryptographicHash::hash(QByteArray(number, 4) + file, QCryptographicHash::Sha256);
}

class CachedMapCheck : public ::testing::Test {
protected:
    QString MapsFile(const char* name) const {
        return dir.filePath(QStringLiteral("maps/") + QLatin1String(name));
    }
    QByteArray Read(const char* name) const {
        QFile f(MapsFile(name));
        // A file that cannot be opened reads as empty, so a missing one shows up as a failed
        // comparison in the test.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void Write(const char* name, const QByteArray& bytes) {
        QFile f(MapsFile(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // The client's reply to the server's check of map 7 at revision 5.
    QByteArray Check() {
        // Cleared first, so element 0 is the reply to this check; value(0) gives an empty array if
        // nothing was sent. A bare 27 means the cached map is current, 27 with "y" asks for the
        // map.
        sink.sent.clear();
        dispatcher.DispatchServerPacket(Wire("22" S "7" S "5"));
        return sink.sent.value(0);
    }

    // Declared above the cache, so the folder exists when the cache is built and is removed only
    // after the cache is gone.
    QTemporaryDir dir;
    GameState state;
    HookHost host;
    NullSink sink;
    Senders senders{sink, state};
    MapCache cache{dir.path()};
    ManualClock clock;
    HandlerContext ctx{state, host, senders, cache, clock};
    Dispatcher dispatcher{ctx};
};

TEST_F(CachedMapCheck, TheClientsOwnFileIsCurrentAfterARestart) {
    dispatcher.DispatchServerPacket(TownMapData());
    const QByteArray file = Read("map7.map");
    // 41 header bytes, 192 tiles of 15 bytes and 5 closing bytes: 41 + 2880 + 5 = 2926.
    ASSERT_EQ(file.size(), 2926);
    EXPECT_EQ(Read("map7.sum"), DigestOf(7, file));
    // A new state and a new cache over the same folder act as the restarted client: the name and
    // tile checked below can only come from the disk.
    GameState later;
    MapCache again(dir.path());
    HandlerContext ctx2{later, host, senders, again, clock};
    Dispatcher restarted(ctx2);
    restarted.DispatchServerPacket(Wire("22" S "7" S "5"));
    EXPECT_EQ(sink.sent, QList<QByteArray>{"27" E});
    EXPECT_EQ(later.Map.Name.trimmed(), QStringLiteral("Town"));
    // The packet runs column by column and the file row by row, so this also catches a swap of the
    // two orders.
    EXPECT_EQ(later.Map.Tile(3, 0).Data2, 4);
}

// One case of a changed cache file. The name becomes part of the test's name, so it must be unique
// in its table and hold only letters, digits and underscores.
struct CorruptFile {
    const char* name;
    // Applied to the client's own file of map 7; `resum` writes a matching
    // digest afterwards, so only the values can give the file away.
    void (*damage)(QByteArray& file, QByteArray& sum);
    bool resum;
};

// GoogleTest finds this overload by the argument's type and prints the case name instead of the
// raw bytes of the struct.
void PrintTo(const CorruptFile& c, std::ostream* os) {
    *os << c.name;
}

void SetI16(QByteArray& b, int offset, std::int16_t v) {
    qToLittleEndian(v, b.data() + offset);
}

// The tile at column x, row y starts at 41 + 15 * (16 * y + x).
constexpr int Tile(int x, int y) {
    // Tile (3, 0) starts at 41 + 15 * 3 = 86, and the last, (15, 11), at 41 + 15 * 191 = 2906, so
    // the tiles end just before byte 2921.
    return 41 + 15 * (16 * y + x);
}

// The first five cases leave a file and digest that do not match. The last three get a fresh
// digest, so only a check of the length or of the shop number can refuse them.
const CorruptFile CORRUPT_FILES[] = {
    {"GarbageTilesSameSizeAndRevision",
     [](QByteArray& f, QByteArray&) {
         // Overwrites exactly the tile block; the header with the revision and the closing bytes
         // stay as they were.
         for (int i = 41; i < 2921; ++i)
             f[i] = static_cast<char>(i * 37);
     },
     false},
    {"OneByteChanged", [](QByteArray& f, QByteArray&) { f[Tile(5, 5)] = 1; }, false},
    {"DigestMissing", [](QByteArray&, QByteArray& s) { s.clear(); }, false},
    {"DigestCut", [](QByteArray&, QByteArray& s) { s.chop(1); }, false},
    {"DigestOfAnotherMap", [](QByteArray& f, QByteArray& s) { s = DigestOf(8, f); }, false},
    {"FileCut", [](QByteArray& f, QByteArray&) { f.chop(1); }, true},
    {"FileLonger", [](QByteArray& f, QByteArray&) { f.append('\0'); }, true},
    {"ShopPastTheTable", [](QByteArray& f, QByteArray&) { f[40] = 51; }, true},
};

// The client's own file of map 7, written from the map data, then changed
// by the case.
class ChangedCachedMap : public CachedMapCheck, public ::testing::WithParamInterface<CorruptFile> {
protected:
    // Has the client write its file and digest, then puts the damaged versions in their place. The
    // check in between proves that the untouched file is accepted, so a later refusal is due to
    // the damage alone. A new digest has to be computed after the damage, or it would not cover
    // it.
    void ChangeOwnFile() {
        dispatcher.DispatchServerPacket(TownMapData());
        ASSERT_EQ(Check(), "27" E);
        QByteArray file = Read("map7.map");
        QByteArray sum = Read("map7.sum");
        GetParam().damage(file, sum);
        if (GetParam().resum)
            sum = DigestOf(7, file);
        Write("map7.map", file);
        Write("map7.sum", sum);
    }
};

// A suite of its own, because parameters are attached by fixture class: this one runs over
// CORRUPT_FILES, its sibling over SENDABLE_FILES.
class CorruptCachedMap : public ChangedCachedMap {};

TEST_P(CorruptCachedMap, IsAskedForAgainAndReplaced) {
    ChangeOwnFile();
    // A fatal failure inside a helper ends only that helper, so the test has to look for it before
    // going on.
    ASSERT_FALSE(HasFatalFailure());
    // A name that neither the file nor the packet holds, so the empty name below shows that the
    // check cleared the map.
    state.Map.Name.set(QStringLiteral("Before"));
    EXPECT_EQ(Check(), "27" S "y" E);
    EXPECT_EQ(state.Map.Name.trimmed(), QString()); // emptied, nothing loaded
    // The map data that answers the request must replace both the damaged file and its digest, or
    // the next check would ask again.
    dispatcher.DispatchServerPacket(TownMapData());
    EXPECT_EQ(Check(), "27" E);
}

INSTANTIATE_TEST_SUITE_P(Cache, CorruptCachedMap, ::testing::ValuesIn(CORRUPT_FILES),
                         [](const auto& info) { return std::string(info.param.name); });

// Values a map packet can carry, each in the client's own file with its
// digest: the file is the map the server sent, taken back at the next check
// instead of being asked for on every visit.
const CorruptFile SENDABLE_FILES[] = {
    {"TileNumberBelowZero", [](QByteArray& f, QByteArray&) { SetI16(f, Tile(0, 0), -1); }, true},
    {"FringeBelowZero", [](QByteArray& f, QByteArray&) { SetI16(f, Tile(15, 11) + 6, -7); }, true},
    {"TileTypePastTheLast", [](QByteArray& f, QByteArray&) { f[Tile(1, 1) + 8] = 7; }, true},
    {"WarpColumnOffTheMap", [](QByteArray& f, QByteArray&) { SetI16(f, Tile(3, 0) + 11, 16); },
     true},
    {"WarpRowOffTheMap", [](QByteArray& f, QByteArray&) { SetI16(f, Tile(3, 0) + 13, 12); }, true},
    {"WarpMapPastTheTable", [](QByteArray& f, QByteArray&) { SetI16(f, Tile(3, 0) + 9, 101); },
     true},
    {"ItemPastTheTable",
     [](QByteArray& f, QByteArray&) {
         // Byte 8 of a tile record is its type, followed by 16-bit values at 9, 11 and 13. What
         // the value at 9 stands for depends on the type: an item here, the target map on a warp
         // tile.
         f[Tile(2, 2) + 8] = 3;
         SetI16(f, Tile(2, 2) + 9, 256);
     },
     true},
    {"KeyItemBelowZero",
     [](QByteArray& f, QByteArray&) {
         f[Tile(2, 2) + 8] = 5;
         SetI16(f, Tile(2, 2) + 9, -1);
     },
     true},
    {"DoorColumnOffTheMap",
     [](QByteArray& f, QByteArray&) {
         f[Tile(2, 2) + 8] = 6;
         // Columns run from 0 to 15, so 16 is the first one off the map; for rows it is 12.
         SetI16(f, Tile(2, 2) + 9, 16);
     },
     true},
    {"NeighbourPastTheTable", [](QByteArray& f, QByteArray&) { SetI16(f, 31, 101); }, true},
    {"NeighbourBelowZero", [](QByteArray& f, QByteArray&) { SetI16(f, 27, -1); }, true},
    {"BootMapPastTheTable", [](QByteArray& f, QByteArray&) { SetI16(f, 36, 101); }, true},
    {"BootColumnOffTheMap", [](QByteArray& f, QByteArray&) { f[38] = 16; }, true},
    {"BootRowOffTheMap", [](QByteArray& f, QByteArray&) { f[39] = 12; }, true},
};

class SendableCachedMap : public ChangedCachedMap {};

TEST_P(SendableCachedMap, IsTakenBackAtTheNextCheck) {
    ChangeOwnFile();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Check(), "27" E);
    EXPECT_EQ(state.Map.Name.trimmed(), QStringLiteral("Town"));
}

INSTANTIATE_TEST_SUITE_P(Cache, SendableCachedMap, ::testing::ValuesIn(SENDABLE_FILES),
                         [](const auto& info) { return std::string(info.param.name); });

// Numbers that name no file the client has stay legal: a tile sheet, a
// music file, a moral the client does not know.
TEST_F(CachedMapCheck, ValuesWithoutAFileStayCurrent) {
    dispatcher.DispatchServerPacket(TownMapData());
    QByteArray file = Read("map7.map");
    // 32767 is the largest value a signed 16-bit field can hold.
    SetI16(file, 25, 32767);         // TileSet
    file[35] = '\xff';               // Music
    file[24] = 9;                    // Moral
    SetI16(file, Tile(4, 4), 32767); // Ground past any sheet
    Write("map7.map", file);
    Write("map7.sum", DigestOf(7, file));
    EXPECT_EQ(Check(), "27" E);
    // The map data carried 0 here, so this value can only have come from the changed file.
    EXPECT_EQ(state.Map.TileSet, 32767);
}

// Written behind the game thread: a check right after the map data still
// finds the map just received.
TEST(CachedMapWriteBehind, AnImmediateCheckFindsTheMapJustReceived) {
    QTemporaryDir dir;
    GameState state;
    HookHost host;
    NullSink sink;
    Senders senders{sink, state};
    ManualClock clock;
    {
        // The block bounds the life of the cache, which is destroyed at the closing brace.
        MapCache cache(dir.path(), MapCache::WriteBehind);
        HandlerContext ctx{state, host, senders, cache, clock};
        Dispatcher dispatcher(ctx);
        dispatcher.DispatchServerPacket(TownMapData());
        // Sent without waiting, when the file may not be on the disk yet; the answer must still be
        // the map just received.
        dispatcher.DispatchServerPacket(Wire("22" S "7" S "5"));
        EXPECT_EQ(sink.sent, QList<QByteArray>{"27" E});
        EXPECT_EQ(state.Map.Name.trimmed(), QStringLiteral("Town"));
    }
    // Read only after the cache is gone: by then the pending write has to be finished and the file
    // complete.
    EXPECT_EQ(QFileInfo(dir.filePath(QStringLiteral("maps/map7.map"))).size(), 2926);
}

} // namespace
