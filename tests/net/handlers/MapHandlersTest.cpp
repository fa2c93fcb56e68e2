/*
 * Follows a map from the server's check to the moment the player may move, and tests the smaller
 * packets that change a map in place. A check empties the old map, loads the cached copy if there
 * is one, and asks for the data unless the revisions agree. Map data fills the map and writes the
 * cache file; map done counts the NPCs, sets the music and allows movement. The cache lives in the
 * fixture's temporary folder, so a file is there only if the test or a handler wrote it.
 */
#include "HandlerFixture.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

namespace tolvar::test {
namespace {

class MapHandlers : public HandlerTest {
protected:
    // The local player sits in the middle of the slots in use, and slot 5 is left above the high
    // index, so the test of clearing can tell the three kinds of slot apart.
    MapHandlers() {
        state.LocalPlayerIndex = 2;
        state.PlayerHighIndex = 4;
    }

    // Spells out the cache's file name independently of MapCache, so a change to the naming there
    // shows up here.
    QString MapFile(int n) const { return dir.filePath(QStringLiteral("maps/map%1.map").arg(n)); }

    // Saves through the cache itself, so the file has the proper layout. An ASSERT in a helper
    // leaves only the helper; the test that called it goes on.
    void WriteCachedMap(int n, const QString& name, std::int32_t revision) {
        MapRecord m;
        m.Name.set(name);
        m.Revision = revision;
        m.Tile(2, 3).Ground = 44;
        ASSERT_TRUE(cache.SaveMapCache(n, m));
    }

    void WriteRawFile(int n, const QByteArray& bytes) {
        // QFile creates a missing file but not a missing folder. Leaving this function closes the
        // file and so writes out its bytes before a handler looks for it.
        ASSERT_TRUE(QDir(dir.path()).mkpath("maps"));
        QFile f(MapFile(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

// Reads two bytes at any offset and on any host byte order. Tile records are 15 bytes long, so
// many of their numbers start at odd offsets.
std::int16_t I16At(const QByteArray& b, int offset) {
    return qFromLittleEndian<std::int16_t>(b.constData() + offset);
}

// ---- map check -------------------------------------------------------------

TEST_F(MapHandlers, CheckForANewMapAsksForItWithoutCreatingAFile) {
    ASSERT_TRUE(Run(HandleCheckForMap, "22\x01"
                                       "7\x01"
                                       "1"));
    // The answer "y" asks for the map. Packets that are sent end with code 2, while those given to
    // Run have no terminator.
    EXPECT_EQ(sink.sent, QList<QByteArray>{"27\x01y\x02"});
    // Asking is not enough to create a file; that waits for the map data.
    EXPECT_FALSE(QFile::exists(MapFile(7)));
}

struct CheckCase {
    const char* name;
    QByteArray packet;
    QByteArray reply;
    const char* mapNameAfter; // what Map holds after the check
};

// Prints the row's name in failures in place of the struct's raw bytes.
void PrintTo(const CheckCase& c, std::ostream* os) {
    *os << c.name;
}

class MapCheckAgainstCache : public MapHandlers, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(MapCheckAgainstCache, RepliesAndLoads) {
    // The file is always for map 7 at revision -5, and the rows vary what the server says. A
    // negative number shows that revisions are compared as signed values.
    WriteCachedMap(7, "Town", -5);
    const CheckCase& c = GetParam();
    ASSERT_TRUE(Run(HandleCheckForMap, c.packet));
    EXPECT_EQ(sink.sent, QList<QByteArray>{c.reply});
    EXPECT_EQ(state.Map.Name.trimmed(), c.mapNameAfter);
}

// Only the same map at the same revision gets the bare "27", which means no data is needed.
// OtherMap repeats revision -5 but names map 8, which has no file, so the map stays empty and its
// name is blank. The lambda builds a std::string because GoogleTest needs one and `name` is a
// plain pointer.
INSTANTIATE_TEST_SUITE_P(
    Revisions, MapCheckAgainstCache,
    ::testing::Values(CheckCase{"SameRevision",
                                "22\x01"
                                "7\x01"
                                "-5",
                                "27\x02", "Town"},
                      // A stale copy stays in Map until the map data replaces it.
                      CheckCase{"OtherRevision",
                                "22\x01"
                                "7\x01"
                                "-4",
                                "27\x01y\x02", "Town"},
                      CheckCase{"OtherMap",
                                "22\x01"
                                "8\x01"
                                "-5",
                                "27\x01y\x02", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MapHandlers, CheckTreatsAFileOfTheWrongSizeAsAbsent) {
    // A real cache file has 2926 bytes. This one is all zeros and the packet asks for revision 0,
    // so a reader that ignored the size would find a match and not ask for the map.
    WriteRawFile(3, QByteArray(100, '\0'));
    ASSERT_TRUE(Run(HandleCheckForMap, "22\x01"
                                       "3\x01"
                                       "0"));
    EXPECT_EQ(sink.sent, QList<QByteArray>{"27\x01y\x02"});
    // An emptied map has tile set 1, not 0, so this shows that the zeros in the file were not
    // loaded.
    EXPECT_EQ(state.Map.TileSet, 1);
}

TEST_F(MapHandlers, CheckClearsTheOldMapAndOtherPlayersMaps) {
    // All five slots start on map 9, so what differs afterwards is the handler's work.
    for (int i = 1; i <= 5; ++i)
        state.SetPlayerMap(i, 9);
    state.Map.Name.set("Old");
    state.Map.TileSet = 5;
    state.Map.Tile(1, 1).Ground = 3;
    // The last item, the last NPC and one of its spell animations: clearing has to reach the end
    // of each table and what is nested in it.
    state.MapItem[20].Num = 4;
    state.MapNpc[5].Num = 4;
    state.MapNpc[5].SpellAnim[2].SpellNum = 3;
    ASSERT_TRUE(Run(HandleCheckForMap, "22\x01"
                                       "10\x01"
                                       "2"));
    // Slots 1 to 4 are cleared except the local one. Slot 5 is above the high index and is not
    // touched.
    EXPECT_EQ(state.GetPlayerMap(1), 0);
    EXPECT_EQ(state.GetPlayerMap(2), 9); // the local player
    EXPECT_EQ(state.GetPlayerMap(3), 0);
    EXPECT_EQ(state.GetPlayerMap(4), 0);
    EXPECT_EQ(state.GetPlayerMap(5), 9); // above the high index
    EXPECT_TRUE(state.Map.Name.isBlank());
    EXPECT_EQ(state.Map.TileSet, 1);
    EXPECT_EQ(state.Map.Tile(1, 1).Ground, 0);
    EXPECT_EQ(state.MapItem[20].Num, 0);
    EXPECT_EQ(state.MapNpc[5].Num, 0);
    EXPECT_EQ(state.MapNpc[5].SpellAnim[2].SpellNum, 0);
    EXPECT_EQ(rec.calls, QStringList{"ResetDoorStates"});
}

// ---- map data ------------------------------------------------------------------

TEST_F(MapHandlers, MapDataReadsTilesColumnByColumn) {
    // The header takes fields 1 to 14, and each tile takes eight from field 15 on. Rows run
    // fastest, so tile (x, y) starts at 15 + 8 * (12 * x + y): (0, 1) at 23, (1, 0) at 111 and
    // (15, 11) at 1543. Type is the fifth of the eight and Data3 the last, which gives 1547 and
    // 1550.
    ASSERT_TRUE(Run(HandleMapData, MapDataPacket({{15, "11"},
                                                  {23, "22"},
                                                  {111, "33"},
                                                  {1543, "-7"}, // Ground of (15, 11)
                                                  {1547, "6"},  // Type of (15, 11)
                                                  {1550, "-32768"}})));
    EXPECT_EQ(state.Map.Tile(0, 0).Ground, 11);
    EXPECT_EQ(state.Map.Tile(0, 1).Ground, 22);
    EXPECT_EQ(state.Map.Tile(1, 0).Ground, 33);
    // A tile that was given no value, as a check that its neighbours' numbers did not slip into
    // it.
    EXPECT_EQ(state.Map.Tile(1, 1).Ground, 0);
    EXPECT_EQ(state.Map.Tile(15, 11).Ground, -7);
    EXPECT_EQ(state.Map.Tile(15, 11).Type, 6);
    EXPECT_EQ(state.Map.Tile(15, 11).Data3, -32768);
}

TEST_F(MapHandlers, MapDataStoresTheHeaderAndNpcsAndWritesTheCacheFile) {
    // The map number in field 1 names the cache file and is not part of the record. Field 3 is
    // 0x12345678, whose four bytes all differ, so their order in the file can be checked. Fields
    // 1551 and 1555 are the first and the last NPC.
    ASSERT_TRUE(Run(HandleMapData, MapDataPacket({{1, "7"},
                                                  {2, "Town"},
                                                  {3, "305419896"},
                                                  {4, "1"},
                                                  {5, "2"},
                                                  {6, "3"},
                                                  {7, "4"},
                                                  {8, "5"},
                                                  {9, "6"},
                                                  {10, "9"},
                                                  {11, "12"},
                                                  {12, "13"},
                                                  {13, "14"},
                                                  {14, "50"},
                                                  {23, "22"},
                                                  {111, "33"},
                                                  {1551, "3"},
                                                  {1555, "255"}})));
    const MapRecord& m = state.Map;
    EXPECT_EQ(m.Name.raw(), QString("Town").leftJustified(20, ' '));
    EXPECT_EQ(m.Revision, 305419896);
    EXPECT_EQ(m.Moral, 1);
    EXPECT_EQ(m.TileSet, 2);
    EXPECT_EQ(m.Up, 3);
    EXPECT_EQ(m.Down, 4);
    EXPECT_EQ(m.Left, 5);
    EXPECT_EQ(m.Right, 6);
    EXPECT_EQ(m.Music, 9);
    EXPECT_EQ(m.BootMap, 12);
    EXPECT_EQ(m.BootX, 13);
    EXPECT_EQ(m.BootY, 14);
    EXPECT_EQ(m.Shop, 50);
    EXPECT_EQ(m.Npc[1], 3);
    EXPECT_EQ(m.Npc[5], 255);

    QFile f(MapFile(7));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    // A header of 41 bytes, 192 tiles of 15 bytes and five NPC bytes make 41 + 2880 + 5 = 2926.
    ASSERT_EQ(b.size(), 2926);
    EXPECT_EQ(b.left(20), QByteArray("Town                "));
    // The revision follows the 20 characters of the name, lowest byte first.
    EXPECT_EQ(b.mid(20, 4), QByteArray("\x78\x56\x34\x12"));
    // The cast is needed because char may be signed, and 255 would then be read as -1.
    EXPECT_EQ(static_cast<unsigned char>(b[24]), 1);  // Moral
    EXPECT_EQ(static_cast<unsigned char>(b[40]), 50); // Shop
    // The file holds tiles row by row: (1, 0) is the second record, (0, 1) the seventeenth.
    EXPECT_EQ(I16At(b, 41 + 15 * 1), 33);
    // Packet and file order tiles differently: here columns run fastest, so (0, 1) follows the 16
    // tiles of row 0 and starts at 41 + 240 = 281.
    EXPECT_EQ(I16At(b, 41 + 15 * 16), 22);
    EXPECT_EQ(static_cast<unsigned char>(b[2921]), 3);
    EXPECT_EQ(static_cast<unsigned char>(b[2925]), 255);
    // Storing a map shows nothing yet; drawing and music wait for the map done packet.
    EXPECT_TRUE(rec.calls.isEmpty());
}

// The check empties the map in memory first, so the name found afterwards was read back from the
// file that the map data wrote.
TEST_F(MapHandlers, MapDataThenCheckWithTheSameRevisionNeedsNoMap) {
    ASSERT_TRUE(Run(HandleMapData, MapDataPacket({{1, "12"}, {2, "Field"}, {3, "4"}})));
    ASSERT_TRUE(Run(HandleCheckForMap, "22\x01"
                                       "12\x01"
                                       "4"));
    EXPECT_EQ(sink.sent, QList<QByteArray>{"27\x02"});
    EXPECT_EQ(state.Map.Name.trimmed(), "Field");
}

TEST_F(MapHandlers, MapDataClosesTheMapEditorOnly) {
    rec.editorMode = EDITOR_MAP;
    ASSERT_TRUE(Run(HandleMapData, MapDataPacket({{1, "1"}})));
    // The recording hook clears the mode as the real editor does, so this shows the hook was
    // really called.
    EXPECT_EQ(rec.editorMode, EDITOR_NONE);
    EXPECT_EQ(rec.calls, QStringList{"CloseMapEditor"});

    // Otherwise the first packet's call would still be in the list when the second is checked.
    rec.calls.clear();
    rec.editorMode = EDITOR_ITEM;
    ASSERT_TRUE(Run(HandleMapData, MapDataPacket({{1, "1"}})));
    EXPECT_EQ(rec.editorMode, EDITOR_ITEM);
    EXPECT_TRUE(rec.calls.isEmpty());
}

// ---- items, NPCs, doors ----------------------------------------------------------

TEST_F(MapHandlers, ItemListFillsAllTwentyItems) {
    QByteArray packet = "24";
    // Each item takes five fields: number, value, durability, column, row. The empty first part
    // makes Join begin with code 1, which separates the item from what is already in the packet.
    // The remainders keep the places on the map: item 20 lands at column 20 % 16 = 4 and row 20 %
    // 12 = 8.
    for (int k = 1; k <= 20; ++k)
        packet += Join({"", QByteArray::number(k), QByteArray::number(k * 10), "-3",
                        QByteArray::number(k % 16), QByteArray::number(k % 12)});
    ASSERT_TRUE(Run(HandleMapItemList, packet));
    EXPECT_EQ(state.MapItem[1].Num, 1);
    EXPECT_EQ(state.MapItem[1].Value, 10);
    EXPECT_EQ(state.MapItem[1].Dur, -3);
    EXPECT_EQ(state.MapItem[1].X, 1);
    EXPECT_EQ(state.MapItem[20].Num, 20);
    EXPECT_EQ(state.MapItem[20].X, 4);
    EXPECT_EQ(state.MapItem[20].Y, 8);
}

TEST_F(MapHandlers, NpcListSetsPlacementAndKeepsTheRest) {
    // The packet has no field for this value, so it must survive; a handler that replaced the
    // whole record would reset it.
    state.MapNpc[1].AttackTick = 99;
    ASSERT_TRUE(Run(HandleMapNpcList, "25\x01"
                                      "7\x01"
                                      "1\x01"
                                      "2\x01"
                                      "3"
                                      "\x01"
                                      "0\x01"
                                      "0\x01"
                                      "0\x01"
                                      "0"
                                      "\x01"
                                      "0\x01"
                                      "0\x01"
                                      "0\x01"
                                      "0"
                                      "\x01"
                                      "0\x01"
                                      "0\x01"
                                      "0\x01"
                                      "0"
                                      "\x01"
                                      "9\x01"
                                      "15\x01"
                                      "11\x01"
                                      "1"));
    EXPECT_EQ(state.MapNpc[1].Num, 7);
    EXPECT_EQ(state.MapNpc[1].X, 1);
    EXPECT_EQ(state.MapNpc[1].Y, 2);
    EXPECT_EQ(state.MapNpc[1].Dir, DIR_RIGHT);
    EXPECT_EQ(state.MapNpc[1].AttackTick, 99u);
    // The fifth NPC stands in the far corner, column 15 and row 11, the largest place that is
    // accepted.
    EXPECT_EQ(state.MapNpc[5].Num, 9);
    EXPECT_EQ(state.MapNpc[5].X, 15);
    EXPECT_EQ(state.MapNpc[5].Y, 11);
}

TEST_F(MapHandlers, SpawnedItemFillsOneSlot) {
    ASSERT_TRUE(Run(HandleSpawnMapItem, "32\x01"
                                        "20\x01"
                                        "5\x01"
                                        "1000\x01"
                                        "7\x01"
                                        "15\x01"
                                        "0"));
    EXPECT_EQ(state.MapItem[20].Num, 5);
    EXPECT_EQ(state.MapItem[20].Value, 1000);
    EXPECT_EQ(state.MapItem[20].Dur, 7);
    EXPECT_EQ(state.MapItem[20].X, 15);
    // The neighbour stays empty, so the slot number was not off by one.
    EXPECT_EQ(state.MapItem[19].Num, 0);
}

TEST_F(MapHandlers, DoorStates) {
    // Packet 55 has no state field and always opens, while packet 42 sets the state it carries.
    // The two corners, (15, 11) and (0, 0), are the limits of the map, and zero is a valid column
    // and row.
    ASSERT_TRUE(Run(HandleMapKeyOpen, "55\x01"
                                      "15\x01"
                                      "11"));
    EXPECT_EQ(state.DoorState(15, 11), 1);
    ASSERT_TRUE(Run(HandleMapKeyState, "42\x01"
                                       "15\x01"
                                       "11\x01"
                                       "0"));
    EXPECT_EQ(state.DoorState(15, 11), 0);
    ASSERT_TRUE(Run(HandleMapKeyState, "42\x01"
                                       "0\x01"
                                       "0\x01"
                                       "1"));
    EXPECT_EQ(state.DoorState(0, 0), 1);
}

// ---- map done ---------------------------------------------------------------------

struct NpcCountCase {
    const char* name;
    // Listed from index 0, while the map's NPCs count from 1; the test shifts by one when it
    // copies them.
    std::array<int, 5> npcs;
    int count;
};

void PrintTo(const NpcCountCase& c, std::ostream* os) {
    *os << c.name;
}

class MapNpcCounts : public MapHandlers, public ::testing::WithParamInterface<NpcCountCase> {};

// NPCs behind a gap are not counted: {3, 0, 7, 0, 0} gives 1, and {0, 5, 5, 5, 5} gives 0 although
// four slots are filled.
TEST_P(MapNpcCounts, CountStopsAtTheFirstEmptySlot) {
    for (int k = 1; k <= 5; ++k)
        state.Map.Npc[k] = static_cast<std::uint8_t>(GetParam().npcs[static_cast<size_t>(k - 1)]);
    ASSERT_TRUE(Run(HandleMapDone, "26"));
    EXPECT_EQ(state.MapNpcCount, GetParam().count);
}

INSTANTIATE_TEST_SUITE_P(Maps, MapNpcCounts,
                         ::testing::Values(NpcCountCase{"GapAfterFirst", {3, 0, 7, 0, 0}, 1},
                                           NpcCountCase{"Full", {1, 2, 3, 4, 5}, 5},
                                           NpcCountCase{"FirstEmpty", {0, 5, 5, 5, 5}, 0},
                                           NpcCountCase{"Two", {4, 4, 0, 0, 9}, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MapHandlers, MapDoneAppliesTheMapInOrderAndLetsThePlayerMove) {
    // Set by hand, because no check or map data has come before; the handler has to clear it.
    state.MapPending = true;
    state.Map.Music = 4;
    state.Map.Shop = 2;
    state.Map.TileSet = 3;
    ASSERT_TRUE(Run(HandleMapDone, "26"));
    // Comparing the whole list fixes the order as well: the old music stops before the new starts,
    // and the tile set is loaded last.
    EXPECT_EQ(rec.calls,
              (QStringList{"StopMusic", "PlayMusic(4.mid)", "PlaceMapNameCaption",
                           "SetTradeButtonVisible(1)", "PrecomputeTileRects", "LoadTileSet(3)"}));
    EXPECT_FALSE(state.MapPending);
    EXPECT_TRUE(state.MovementEnabled);
    EXPECT_EQ(state.CurrentMusicFile, "4.mid");
}

TEST_F(MapHandlers, MapDoneHidesTheTradeButtonWithoutAShop) {
    state.Map.Shop = 0;
    ASSERT_TRUE(Run(HandleMapDone, "26"));
    EXPECT_TRUE(rec.calls.contains("SetTradeButtonVisible(0)"));
    EXPECT_FALSE(rec.calls.contains("SetTradeButtonVisible(1)"));
}

TEST_F(MapHandlers, MusicPlaysOnAcrossMapsAndRestartsAfterSilence) {
    // Applies a map with the given music and returns just the calls with "Music" in them. `calls`
    // is cleared but the state is kept, so each step sees the track the step before left. The
    // check is an EXPECT because an ASSERT cannot be used in a lambda that returns a value.
    auto musicCalls = [this](int music) {
        rec.calls.clear();
        state.Map.Music = static_cast<std::uint8_t>(music);
        EXPECT_TRUE(Run(HandleMapDone, "26"));
        return rec.calls.filter("Music");
    };
    EXPECT_EQ(musicCalls(4), (QStringList{"StopMusic", "PlayMusic(4.mid)"}));
    // The same track as before: it is neither stopped nor started again.
    EXPECT_EQ(musicCalls(4), QStringList{});
    EXPECT_EQ(musicCalls(0), QStringList{"StopMusic"});
    // Silence is remembered as "0", which differs from "4.mid", so the next map with music 4
    // starts the track anew.
    EXPECT_EQ(state.CurrentMusicFile, "0");
    EXPECT_EQ(musicCalls(4), (QStringList{"StopMusic", "PlayMusic(4.mid)"}));
    EXPECT_EQ(musicCalls(12), (QStringList{"StopMusic", "PlayMusic(12.mid)"}));
    EXPECT_EQ(state.CurrentMusicFile, "12.mid");
}

} // namespace
} // namespace tolvar::test
