// The 2926-byte map file, byte by byte: the client's cache and the server's
// data folder both hold maps in it.
#include "protocol/MapFile.h"
#include "support/SampleMap.h"

#include <QtEndian>

#include <gtest/gtest.h>

using namespace tolvar;
using tolvar::test::SampleMap;

namespace {

std::int16_t I16At(const QByteArray& b, int offset) {
    return qFromLittleEndian<std::int16_t>(b.constData() + offset);
}

TEST(MapFile, HeaderLayout) {
    const QByteArray b = EncodeMapFile(SampleMap());
    ASSERT_EQ(b.size(), 2926);
    EXPECT_EQ(b.left(20), QByteArray("Town                "));
    EXPECT_EQ(b.mid(20, 4), QByteArray("\x04\x03\x02\x01", 4)); // revision
    EXPECT_EQ(static_cast<std::uint8_t>(b[24]), 1);             // moral
    EXPECT_EQ(I16At(b, 25), 2);                                 // tile set
    EXPECT_EQ(b.mid(27, 2), QByteArray("\xff\xff", 2));         // up, -1
    EXPECT_EQ(I16At(b, 29), 3);                                 // down
    EXPECT_EQ(I16At(b, 31), 4);                                 // left
    EXPECT_EQ(I16At(b, 33), 5);                                 // right
    EXPECT_EQ(static_cast<std::uint8_t>(b[35]), 6);             // music
    EXPECT_EQ(I16At(b, 36), 7);                                 // boot map
    EXPECT_EQ(static_cast<std::uint8_t>(b[38]), 8);
    EXPECT_EQ(static_cast<std::uint8_t>(b[39]), 9);
    EXPECT_EQ(static_cast<std::uint8_t>(b[40]), 10);               // shop
    EXPECT_EQ(b.mid(2921), QByteArray("\x0b\x16\x21\x2c\x37", 5)); // the five npcs
}

TEST(MapFile, TilesAreStoredRowByRow) {
    const QByteArray b = EncodeMapFile(SampleMap());
    // Column 3 of row 2: 41 + 15 * (16 * 2 + 3); ground 302, mask -3, anim 2,
    // fringe 5, type 5, data 6, -300, 32767.
    EXPECT_EQ(b.mid(566, 15),
              QByteArray("\x2e\x01\xfd\xff\x02\x00\x05\x00\x05\x06\x00\xd4\xfe\xff\x7f", 15));
    // Column 1 of row 0 comes right after column 0; the last tile ends
    // where the npcs start.
    EXPECT_EQ(I16At(b, 41 + 15), 100);
    EXPECT_EQ(I16At(b, 41 + 15 * (16 * 11 + 15)), 1511);
    EXPECT_EQ(I16At(b, 2921 - 2), 32767);
}

TEST(MapFile, RoundTripKeepsEveryField) {
    const MapRecord original = SampleMap();
    MapRecord back;
    ASSERT_TRUE(DecodeMapFile(EncodeMapFile(original), back));
    EXPECT_EQ(back, original);
    EXPECT_EQ(back.Name.raw(), QStringLiteral("Town                "));
}

TEST(MapFile, LongNamesAreCutAndCharactersWithoutAByteBecomeQuestionMarks) {
    MapRecord m;
    m.Name.set(QStringLiteral("A name far longer than twenty"));
    EXPECT_EQ(EncodeMapFile(m).left(20), QByteArray("A name far longer th"));
    m.Name.set(QString::fromUtf8("Café €"));
    EXPECT_EQ(EncodeMapFile(m).left(20), QByteArray("Caf\xe9 ?              "));
}

TEST(MapFile, WrongSizeIsRefusedAndLeavesTheMapAlone) {
    const MapRecord m = SampleMap();
    const QByteArray good = EncodeMapFile(m);
    for (const QByteArray& bad :
         {QByteArray(), good.left(2925), good + 'x', QByteArray(2927, '\0')}) {
        MapRecord target = m;
        EXPECT_FALSE(DecodeMapFile(bad, target)) << bad.size();
        EXPECT_EQ(target, m);
    }
}

TEST(MapFile, FileNameCarriesTheMapNumber) {
    EXPECT_EQ(MapFileName(12), QStringLiteral("map12.map"));
    EXPECT_EQ(MapFileName(100), QStringLiteral("map100.map"));
}

} // namespace
