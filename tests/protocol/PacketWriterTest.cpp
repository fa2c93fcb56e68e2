// Packets as both sides write them, byte for byte.
#include "protocol/PacketWriter.h"

#include <gtest/gtest.h>

// Last: its one-letter macros must not meet the library headers.
#include "../net/WireLiterals.h"

using namespace tolvar;

namespace {

TEST(PacketWriting, WritesNumberFieldsAndTerminator) {
    EXPECT_EQ(PacketWriter(ServerMsg(29)).Int(5).Int(3).Finish(), Wire("29" S "5" S "3" E));
    EXPECT_EQ(PacketWriter(ServerMsg(26)).Finish(), Wire("26" E));
    EXPECT_EQ(PacketWriter(ClientMsg(10)).Int(-4).Text(QString()).Finish(), Wire("10" S "-4" S E));
    EXPECT_EQ(PacketWriter(1).Int(-2147483648LL).Int(9223372036854775807LL).Finish(),
              Wire("1" S "-2147483648" S "9223372036854775807" E));
}

// The one rule for texts: a character that cannot travel becomes "?", and
// the others keep their places.
TEST(PacketWriting, FramingCodesAndCharactersWithoutAByteBecomeQuestionMarks) {
    const QString framing = QStringLiteral("a") + QChar(1) + QStringLiteral("b") + QChar(2);
    EXPECT_EQ(PacketWriter(1).Text(framing).Finish(), Wire("1" S "a?b?" E));
    EXPECT_EQ(PacketWriter(1).Text(QString::fromUtf8("é€")).Finish(), Wire("1" S "\xe9?" E));
    // Code 0 and the other control codes are data.
    EXPECT_EQ(PacketWriter(1).Text(QString(QChar(0)) + QChar(3) + QChar(0xff)).Finish(),
              Wire("1" S "\0\x03\xff" E));
}

TEST(PacketWriting, TrimmedTextLosesOnlyTheBlanksAround) {
    EXPECT_EQ(PacketWriter(4).TrimmedText(QStringLiteral("  Bo  Ann ")).Finish(),
              Wire("4" S "Bo  Ann" E));
    EXPECT_EQ(PacketWriter(4).TrimmedText(QStringLiteral("\tBo")).Finish(), Wire("4" S "\tBo" E));
}

TEST(PacketWriting, RecordsGoFieldByFieldWithTrimmedTexts) {
    PacketWriter w(34);
    RecordFieldWriter field{w};
    field(std::uint8_t{200});
    field(FixedText<6>(QStringLiteral("Axe")));
    field(std::int16_t{-3});
    EXPECT_EQ(w.Finish(), Wire("34" S "200" S "Axe" S "-3" E));
}

} // namespace
