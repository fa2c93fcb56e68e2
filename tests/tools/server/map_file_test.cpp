// The 2926-byte map file layout, byte by byte.

#include "map_file.h"

#include <gtest/gtest.h>

using namespace tolvar::server;

namespace {

// The values are picked to expose mistakes: the four bytes of the revision all differ, which shows
// their order, and -1 and -2 show how negative numbers are stored.
GameMap sampleMap() {
    GameMap m;
    m.name = QStringLiteral("Town");
    m.revision = 0x01020304;
    m.moral = 1;
    m.tileSet = 2;
    m.up = 3;
    m.down = -1;
    m.right = 7;
    m.music = 5;
    m.bootMap = 1;
    m.bootX = 9;
    m.bootY = 6;
    m.shop = 1;
    m.tile(3, 2) = {0x0102, 5, 9, 13, 5, 17, 1, -2};
    // The last column of the last row of a 16 by 12 map.
    m.tile(15, 11).ground = 42;
    m.npc = {3, 0, 7, 0, 255};
    return m;
}

quint16 u16At(const QByteArray& b, int offset) {
    // Little-endian, low byte first. The step through quint8 matters where char is signed: FF
    // would otherwise widen to -1 and spoil the upper byte.
    return quint16(quint8(b[offset])) | quint16(quint8(b[offset + 1])) << 8;
}

TEST(MapFile, HeaderLayout) {
    const QByteArray b = encodeMapFile(sampleMap());
    ASSERT_EQ(b.size(), 2926);
    // Shorter names are filled up with spaces to 20 bytes.
    EXPECT_EQ(b.left(20), QByteArray("Town                "));
    EXPECT_EQ(b.mid(20, 4), QByteArray("\x04\x03\x02\x01"));
    EXPECT_EQ(quint8(b[24]), 1);     // moral
    EXPECT_EQ(u16At(b, 25), 2);      // tile set
    EXPECT_EQ(u16At(b, 27), 3);      // up
    EXPECT_EQ(u16At(b, 29), 0xFFFF); // down, -1
    EXPECT_EQ(u16At(b, 33), 7);      // right
    EXPECT_EQ(quint8(b[35]), 5);     // music
    EXPECT_EQ(u16At(b, 36), 1);      // boot map
    EXPECT_EQ(quint8(b[38]), 9);
    EXPECT_EQ(quint8(b[39]), 6);
    EXPECT_EQ(quint8(b[40]), 1); // shop
    // The NPC numbers follow the tiles, at 41 + 15 * 192 = 2921. The length is given because the
    // text contains zero bytes, at which the constructor would otherwise stop.
    EXPECT_EQ(b.mid(2921, 5), QByteArray("\x03\x00\x07\x00\xff", 5));
}

TEST(MapFile, TilesAreStoredRowByRow) {
    // A tile takes 15 bytes: seven two-byte numbers and, in fifth place, a single byte. So 0x0102
    // appears as 02 01 and -2 as FE FF.
    const QByteArray b = encodeMapFile(sampleMap());
    // Column 3 of row 2: 41 + 15 * (16 * 2 + 3).
    EXPECT_EQ(b.mid(566, 15),
              QByteArray("\x02\x01\x05\x00\x09\x00\x0d\x00\x05\x11\x00\x01\x00\xfe\xff", 15));
    // The offset is 2906, so this tile ends exactly where the NPC numbers begin.
    EXPECT_EQ(u16At(b, 41 + 15 * (16 * 11 + 15)), 42);
}

TEST(MapFile, RoundTripKeepsEveryField) {
    const GameMap m = sampleMap();
    const std::optional<GameMap> back = decodeMapFile(encodeMapFile(m));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, m);
}

TEST(MapFile, LongNamesAreCutAndWrongSizesRefused) {
    GameMap m;
    m.name = QStringLiteral("A name far longer than twenty");
    EXPECT_EQ(encodeMapFile(m).left(20), QByteArray("A name far longer th"));
    // One byte too few and one too many: the size has to be exactly 2926.
    EXPECT_FALSE(decodeMapFile(QByteArray(2925, '\0')));
    EXPECT_FALSE(decodeMapFile(QByteArray(2927, '\0')));
}

} // namespace
