/*
 * Checks a cache that keeps each map on disk as a fixed-size map file with a digest file beside
 * it. A record from PossibleMap is altered, saved under a map number and loaded back, and the
 * result is compared with what went in or with the raw bytes on disk. The same calls are tried
 * writing directly, writing behind and keeping in memory, which differ in when a failed write
 * shows and in whether files appear. The disk tests work in temporary folders, so nothing passes
 * from one to the next. The last test covers the file lookup by name.
 */
#include "data/MapCache.h"
#include "data/GameState.h"
#include "support/SampleMap.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tolvar;
using tolvar::test::SampleMap;

namespace {

// A map whose every value is possible, for the cache, which refuses others.
// The file format itself is tested in tests/protocol.
MapRecord PossibleMap() {
    // Both loops include their upper bound, since MAX_MAPX and MAX_MAPY are the last valid
    // coordinates. Tile (3, 7) ends up with Mask and Data1 3, Data2 and Data3 7, so neighbouring
    // tiles differ and a mix-up of tiles in the file would show in a comparison.
    MapRecord m = SampleMap();
    m.Up = 1;
    for (int x = 0; x <= MAX_MAPX; ++x)
        for (int y = 0; y <= MAX_MAPY; ++y) {
            TileRecord& t = m.Tile(x, y);
            t.Mask = static_cast<std::int16_t>(x);
            t.Data1 = static_cast<std::int16_t>(x);
            t.Data2 = static_cast<std::int16_t>(y);
            t.Data3 = static_cast<std::int16_t>(y);
        }
    return m;
}

} // namespace

TEST(MapCache, SavesIntoMapsFolderCreatingItAndOverwritesInFull) {
    QTemporaryDir dir;
    MapCache cache(dir.path());
    EXPECT_FALSE(cache.HasMap(12));
    MapRecord m = PossibleMap();
    ASSERT_TRUE(cache.SaveMapCache(12, m));
    const QString path = dir.filePath(QStringLiteral("maps/map12.map"));
    EXPECT_EQ(cache.MapFilePath(12), path);
    EXPECT_TRUE(cache.HasMap(12));
    EXPECT_EQ(QFileInfo(path).size(), 2926);

    // The name field has a fixed width, so the second save gives a file of the same size. The size
    // alone would not show that the new content arrived; loading the name back does.
    m.Name.set(QStringLiteral("Fields"));
    ASSERT_TRUE(cache.SaveMapCache(12, m));
    EXPECT_EQ(QFileInfo(path).size(), 2926);
    MapRecord back;
    ASSERT_TRUE(cache.LoadMapCache(12, back));
    EXPECT_EQ(back.Name.trimmed(), QStringLiteral("Fields"));
    // Nothing but the map file and its digest is left behind.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("maps"))).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("map12.map"), QStringLiteral("map12.sum")}));
}

// Only maps 1..100 get files: a server cannot fill the disk with numbers.
TEST(MapCache, KeepsOnlyMapNumbersOfTheMapTable) {
    QTemporaryDir dir;
    MapCache cache(dir.path());
    for (int n : {0, -1, 101, 2147483647})
        EXPECT_FALSE(cache.SaveMapCache(n, PossibleMap())) << n;
    // 100 is the last number accepted. The folder listing then shows that the four refused saves
    // left no files either.
    EXPECT_TRUE(cache.SaveMapCache(100, PossibleMap()));
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("maps"))).entryList(QDir::Files),
              (QStringList{QStringLiteral("map100.map"), QStringLiteral("map100.sum")}));
}

// Written behind: the map reads back at once, the newest save of a map wins,
// and the destructor leaves every save on disk.
TEST(MapCache, WriteBehindReadsItsOwnSavesAtOnceAndFlushesAtTheEnd) {
    QTemporaryDir dir;
    MapRecord m = PossibleMap();
    {
        MapCache cache(dir.path(), MapCache::WriteBehind);
        for (int revision = 1; revision <= 50; ++revision) {
            m.Revision = revision;
            ASSERT_TRUE(cache.SaveMapCache(9, m));
            // Spreads saves over maps 10 to 12. Revision 48 goes to map 10, 49 to map 11 and 50 to
            // map 12 (50 % 3 = 2), which is why map 12 must hold revision 50 at the end.
            ASSERT_TRUE(cache.SaveMapCache(10 + revision % 3, m));
            MapRecord back;
            ASSERT_TRUE(cache.HasMap(9));
            ASSERT_TRUE(cache.LoadMapCache(9, back));
            ASSERT_EQ(back.Revision, revision);
        }
        // Everything saved so far is written here. The save of "Last" after it has no Flush of its
        // own, so only the destructor at the end of the block can bring it to disk.
        EXPECT_TRUE(cache.Flush());
        m.Name.set(QStringLiteral("Last"));
        ASSERT_TRUE(cache.SaveMapCache(9, m));
    }
    QFile file(dir.filePath(QStringLiteral("maps/map9.map")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_EQ(bytes.size(), 2926);
    EXPECT_EQ(bytes.left(20), QByteArray("Last                "));
    // The revision follows the 20-byte name as four bytes, lowest first: 0x32 is 50. The explicit
    // length 4 is needed because QByteArray would otherwise stop at the first zero byte and hold
    // one byte.
    EXPECT_EQ(bytes.mid(20, 4), QByteArray("\x32\0\0\0", 4));
    // A new cache object has no memory of the earlier saves, so this load has to come from the
    // files.
    MapCache again(dir.path());
    MapRecord back;
    ASSERT_TRUE(again.LoadMapCache(12, back));
    EXPECT_EQ(back.Revision, 50);
}

TEST(MapCache, KeptInMemoryReadsBackAndWritesNothing) {
    QTemporaryDir dir;
    MapCache cache(dir.path(), MapCache::KeepInMemory);
    MapRecord m = PossibleMap();
    ASSERT_TRUE(cache.SaveMapCache(4, m));
    m.Shop = MAX_SHOPS + 1; // past the shop table: refused on the way out
    // The save succeeds although the record is not acceptable: in this mode the check comes with
    // the load, which returns false for map 5 below.
    ASSERT_TRUE(cache.SaveMapCache(5, m));
    MapRecord back;
    EXPECT_TRUE(cache.HasMap(4));
    EXPECT_TRUE(cache.LoadMapCache(4, back));
    EXPECT_EQ(back.Name.trimmed(), QStringLiteral("Town"));
    EXPECT_FALSE(cache.LoadMapCache(5, back));
    EXPECT_FALSE(cache.HasMap(6));
    EXPECT_TRUE(cache.Flush());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("maps"))));
}

TEST(MapCache, WriteBehindReportsAFailedWriteAndForgetsTheMap) {
    QTemporaryDir dir;
    // An ordinary file takes the name of the maps folder, so the folder cannot be made and the
    // write must fail.
    QFile blocker(dir.filePath(QStringLiteral("maps")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    MapCache cache(dir.path(), MapCache::WriteBehind);
    // True here means only that the save was taken on. The failed write shows at the next Flush,
    // after which the map no longer counts as present. The second Flush returns true because a
    // failure is reported once.
    EXPECT_TRUE(cache.SaveMapCache(1, PossibleMap()));
    EXPECT_FALSE(cache.Flush());
    EXPECT_FALSE(cache.HasMap(1));
    EXPECT_TRUE(cache.Flush());
}

// The folder is made by the first save; one removed later is made again.
TEST(MapCache, FolderRemovedWhileRunningIsMadeAgain) {
    QTemporaryDir dir;
    MapCache cache(dir.path());
    ASSERT_TRUE(cache.SaveMapCache(2, PossibleMap()));
    ASSERT_TRUE(QDir(dir.filePath(QStringLiteral("maps"))).removeRecursively());
    EXPECT_TRUE(cache.SaveMapCache(2, PossibleMap()));
    EXPECT_TRUE(cache.HasMap(2));
}

TEST(MapCache, FileOfTheWrongSizeCountsAsAbsent) {
    QTemporaryDir dir;
    MapCache cache(dir.path());
    QDir().mkpath(dir.filePath(QStringLiteral("maps")));
    QFile f(cache.MapFilePath(3));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(100, 'x'));
    f.close();
    EXPECT_FALSE(cache.HasMap(3));
    MapRecord m = PossibleMap();
    EXPECT_FALSE(cache.LoadMapCache(3, m));
    // A failed load leaves the caller's record as it was, so the name is still the one from
    // PossibleMap.
    EXPECT_EQ(m.Name.trimmed(), QStringLiteral("Town"));
    EXPECT_FALSE(cache.LoadMapCache(4, m));
}

TEST(MapCache, UnwritableFolderIsReportedNotIgnored) {
    QTemporaryDir dir;
    // A file where the maps folder should be.
    QFile blocker(dir.filePath(QStringLiteral("maps")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    MapCache cache(dir.path());
    // Without write-behind the write happens inside the call, so the save itself returns false
    // instead of a later Flush.
    EXPECT_FALSE(cache.SaveMapCache(1, PossibleMap()));
}

// A map taken from the server is taken from the cache at the next visit:
// every value the map packet carries comes back, so the same revision is not
// asked for again.
TEST(MapCache, GivesBackEveryMapTheServerCanSend) {
    // Each case changes a possible map through a lambda without captures, which is what lets it
    // convert to the plain function pointer in the table.
    const struct {
        const char* what;
        void (*set)(MapRecord&);
    } cases[] = {
        {"neighbours outside the map table",
         [](MapRecord& m) {
             // 32767 and -32768 are the ends of the signed 16-bit range; together with -1 they
             // show that the sign survives the file.
             m.Up = 101;
             m.Down = -1;
             m.Left = 32767;
             m.Right = -32768;
         }},
        {"a boot map outside the map table, a boot place off the map",
         [](MapRecord& m) {
             m.BootMap = 500;
             m.BootX = 255;
             m.BootY = 200;
         }},
        {"the last shop", [](MapRecord& m) { m.Shop = MAX_SHOPS; }},
        {"a warp outside the map table and off the map",
         [](MapRecord& m) {
             TileRecord& t = m.Tile(2, 3);
             t.Type = TILE_TYPE_WARP;
             t.Data1 = 1000;
             t.Data2 = -1;
             t.Data3 = 12;
         }},
        {"an item number past the item table, a door off the map",
         [](MapRecord& m) {
             m.Tile(0, 0).Type = TILE_TYPE_KEY;
             m.Tile(0, 0).Data1 = 256;
             m.Tile(1, 0).Type = TILE_TYPE_KEYOPEN;
             m.Tile(1, 0).Data1 = 16;
         }},
        {"a tile type past the last, tile numbers below 0",
         [](MapRecord& m) {
             m.Tile(15, 11).Type = 255;
             m.Tile(15, 11).Ground = -1;
             m.Tile(15, 11).Fringe = -32768;
         }},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        MapCache cache(dir.path());
        MapRecord sent = PossibleMap();
        c.set(sent);
        ASSERT_TRUE(cache.SaveMapCache(5, sent)) << c.what;
        MapRecord back;
        EXPECT_TRUE(cache.LoadMapCache(5, back)) << c.what;
        EXPECT_TRUE(back == sent) << c.what;
    }
}

// A shop past the shop table is refused, as the map data handler refuses it,
// even with the file's own digest beside it.
TEST(MapCache, RefusesAShopPastTheShopTable) {
    QTemporaryDir dir;
    MapCache cache(dir.path());
    MapRecord m = PossibleMap();
    m.Shop = MAX_SHOPS + 1;
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("maps"))));
    // The files are written by hand, so the refusal must come from the load. The digest covers the
    // map number and the bytes and is correct here, which leaves the shop number as the only
    // reason to refuse.
    const QByteArray bytes = EncodeMapFile(m);
    QFile file(cache.MapFilePath(6));
    QFile sum(dir.filePath(QStringLiteral("maps/map6.sum")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    ASSERT_TRUE(sum.open(QIODevice::WriteOnly) && sum.write(MapCacheDigest(6, bytes)) == 32);
    // Closing writes out what QFile still buffers; before that the load could find the files
    // short.
    file.close();
    sum.close();
    // Filled beforehand so that a refused load that had copied some fields would be noticed.
    MapRecord back = PossibleMap();
    EXPECT_FALSE(cache.LoadMapCache(6, back));
    EXPECT_TRUE(back == PossibleMap());
    // The counterpart: the same steps with the last valid shop must load, which proves that the
    // hand-made files are otherwise acceptable. Reopening with WriteOnly empties both files first.
    m.Shop = MAX_SHOPS;
    const QByteArray fine = EncodeMapFile(m);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(fine) == fine.size());
    ASSERT_TRUE(sum.open(QIODevice::WriteOnly) && sum.write(MapCacheDigest(6, fine)) == 32);
    file.close();
    sum.close();
    EXPECT_TRUE(cache.LoadMapCache(6, back));
}

// With false, the name is taken relative to the given folder and a leading backslash does not make
// it absolute. With true, it is used as a full path and the folder may be empty. A folder's name
// gives false although it exists.
TEST(FileExists, RelativeNamesWithBackslashesAndFoldersAreNotFiles) {
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("maps")));
    QFile f(dir.filePath(QStringLiteral("maps/map1.map")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(FileExists(QStringLiteral("\\maps\\map1.map"), false, dir.path()));
    EXPECT_FALSE(FileExists(QStringLiteral("\\maps\\map2.map"), false, dir.path()));
    EXPECT_FALSE(FileExists(QStringLiteral("maps"), false, dir.path()));
    EXPECT_TRUE(FileExists(dir.filePath(QStringLiteral("maps/map1.map")), true, QString()));
}
