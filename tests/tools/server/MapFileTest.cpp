// The 2926-byte map file layout, byte by byte.

#include "protocol/MapFile.h"

#include <gtest/gtest.h>

using namespace tolvar;

namespace {

// Encodes a filled-in map record and compares the bytes at fixed offsets, then decodes it again to
// check that nothing is lost. The sample feeds the layout, tile and round-trip tests, so changing
// a value here means changing the expected bytes too. The last test builds its own records for the
// name and size limits.
MapRecord sampleMap() {
    MapRecord m;
    m.Name.set(QStringLiteral("Town"));
    m.Revision = 0x01020304;
    m.Moral = 1;
    m.TileSet = 2;
    m.Up = 3;
    m.Down = -1;
    m.Right = 7;
    m.Music = 5;
    m.BootMap = 1;
    m.BootX = 9;
    m.BootY = 6;
    m.Shop = 1;
    m.Tile(3, 2) = {0x0102, 5, 9, 13, 5, 17, 1, -2};
    m.Tile(15, 11).Ground = 42;
    m.Npc[1] = 3;
    m.Npc[3] = 7;
    m.Npc[5] = 255;
    return m;
}

// Reads the low byte first. The quint8 casts stop a signed char from spreading its sign bit: bytes
// FF FF must give 0xFFFF.
quint16 u16At(const QByteArray& b, int offset) {
    return quint16(quint8(b[offset])) | quint16(quint8(b[offset + 1])) << 8;
}

TEST(MapFile, HeaderLayout) {
    const QByteArray b = EncodeMapFile(sampleMap());
    ASSERT_EQ(b.size(), 2926);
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
    // The NPC bytes follow the 41-byte header and 192 tiles of 15 bytes: 41 + 2880 = 2921. The
    // explicit length is needed because the literal contains zero bytes.
    EXPECT_EQ(b.mid(2921, 5), QByteArray("\x03\x00\x07\x00\xff", 5));
}

TEST(MapFile, TilesAreStoredRowByRow) {
    const QByteArray b = EncodeMapFile(sampleMap());
    // Column 3 of row 2: 41 + 15 * (16 * 2 + 3).
    EXPECT_EQ(b.mid(566, 15),
              QByteArray("\x02\x01\x05\x00\x09\x00\x0d\x00\x05\x11\x00\x01\x00\xfe\xff", 15));
    // The last tile starts at 2906 and ends just before the NPC bytes.
    EXPECT_EQ(u16At(b, 41 + 15 * (16 * 11 + 15)), 42);
}

TEST(MapFile, RoundTripKeepsEveryField) {
    const MapRecord m = sampleMap();
    MapRecord back;
    ASSERT_TRUE(DecodeMapFile(EncodeMapFile(m), back));
    EXPECT_EQ(back, m);
}

TEST(MapFile, LongNamesAreCutAndWrongSizesRefused) {
    MapRecord m;
    m.Name.set(QStringLiteral("A name far longer than twenty"));
    EXPECT_EQ(EncodeMapFile(m).left(20), QByteArray("A name far longer th"));
    MapRecord back;
    EXPECT_FALSE(DecodeMapFile(QByteArray(2925, '\0'), back));
    EXPECT_FALSE(DecodeMapFile(QByteArray(2927, '\0'), back));
}

} // namespace
