// Framing, field reading and packet writing, checked against literal wire text.

#include "net/PacketReader.h"
#include "net/PacketWriter.h"
#include "net/WireCodec.h"

#include <gtest/gtest.h>

using namespace tolvar;
using namespace tolvar::server;

namespace {

struct FramingCase {
    const char* name;
    std::vector<QByteArray> chunks;
    std::vector<QStringList> packets;
    QByteArray leftover;
};

class Framing : public ::testing::TestWithParam<FramingCase> {};

TEST_P(Framing, CutsPacketsAtTerminators) {
    const FramingCase& c = GetParam();
    PacketFramer framer;
    std::vector<QStringList> got;
    for (const QByteArray& chunk : c.chunks) {
        ASSERT_EQ(framer.append(chunk), PacketFramer::Status::Ok);
        while (std::optional<QStringList> p = framer.next())
            got.push_back(*p);
    }
    EXPECT_EQ(got, c.packets);
    EXPECT_EQ(framer.buffered(), c.leftover.size());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Framing,
    ::testing::Values(FramingCase{"two_in_one_chunk",
                                  {QByteArray("29\x01"
                                              "5\x01"
                                              "3\x02"
                                              "62\x02")},
                                  {{"29", "5", "3"}, {"62"}},
                                  {}},
                      FramingCase{"split_across_chunks",
                                  {QByteArray("8\x01he"), QByteArray("llo\x02")},
                                  {{"8", "hello"}},
                                  {}},
                      FramingCase{"empty_pieces_dropped",
                                  {QByteArray("\x02\x02"
                                              "62\x02\x02")},
                                  {{"62"}},
                                  {}},
                      FramingCase{"incomplete_waits",
                                  {QByteArray("24\x02"
                                              "8\x01hal")},
                                  {{"24"}},
                                  "8\x01hal"},
                      FramingCase{"empty_field_kept", {QByteArray("27\x01\x02")}, {{"27", ""}}, {}},
                      FramingCase{"latin1_text",
                                  {QByteArray("8\x01gr\xfc\xdf\x02")},
                                  {{"8", QString::fromUtf8("grüß")}},
                                  {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FramingLimits, UnterminatedStreamLongerThanAPacketIsRefused) {
    PacketFramer framer;
    EXPECT_EQ(framer.append(QByteArray(32765, 'a')), PacketFramer::Status::Ok);
    EXPECT_EQ(framer.append(QByteArray(1, 'a')), PacketFramer::Status::Overlong);
}

TEST(FramingLimits, APacketOfExactlyTheLimitPasses) {
    PacketFramer framer;
    QByteArray packet = "8\x01" + QByteArray(32763, 'a') + '\x02';
    ASSERT_EQ(framer.append(packet), PacketFramer::Status::Ok);
    bool overlong = true;
    const std::optional<QStringList> p = framer.next(&overlong);
    ASSERT_TRUE(p);
    EXPECT_FALSE(overlong);
    EXPECT_EQ(p->at(1).size(), 32763);
}

TEST(FramingLimits, CompletePacketOverTheLimitInOneChunkIsReported) {
    PacketFramer framer;
    // The terminator arrives in the same chunk, so only next() can tell.
    framer.append("8\x01" + QByteArray(40000, 'a') + "\x02");
    bool overlong = false;
    EXPECT_FALSE(framer.next(&overlong));
    EXPECT_TRUE(overlong);
}

struct IntegerCase {
    const char* text;
    bool ok;
    qint64 value;
};

class IntegerFields : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerFields, AcceptOnlyPlainDecimalInRange) {
    const IntegerCase& c = GetParam();
    const QStringList fields = {"14", QString::fromLatin1(c.text)};
    PacketReader r(fields);
    const qint64 v = r.integer(-100, 100);
    EXPECT_EQ(r.finish(), c.ok) << c.text;
    if (c.ok) {
        EXPECT_EQ(v, c.value);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, IntegerFields,
                         ::testing::Values(IntegerCase{"3", true, 3}, IntegerCase{"-7", true, -7},
                                           IntegerCase{"100", true, 100},
                                           IntegerCase{"101", false, 0}, IntegerCase{"", false, 0},
                                           IntegerCase{"-", false, 0}, IntegerCase{"+3", false, 0},
                                           IntegerCase{" 3", false, 0},
                                           IntegerCase{"3.0", false, 0},
                                           IntegerCase{"0x10", false, 0},
                                           IntegerCase{"99999999999999999999", false, 0}));

TEST(PacketReading, FieldCountMustMatchExactly) {
    const QStringList tooMany = {"14", "1", "1", "1"};
    PacketReader extra(tooMany);
    extra.integer(0, 3);
    extra.integer(1, 2);
    EXPECT_FALSE(extra.finish());

    const QStringList tooFew = {"14", "1"};
    PacketReader missing(tooFew);
    missing.integer(0, 3);
    missing.integer(1, 2);
    EXPECT_FALSE(missing.finish());
}

TEST(PacketReading, TextsRefuseControlCharactersAndExcessLength) {
    const QStringList fields = {"8", QStringLiteral("line\rbreak")};
    PacketReader control(fields);
    control.text(100);
    EXPECT_FALSE(control.finish());

    const QStringList longer = {"8", QStringLiteral("abcdef")};
    PacketReader tooLong(longer);
    tooLong.text(5);
    EXPECT_FALSE(tooLong.finish());
}

TEST(PacketReading, UnknownPacketNumberTextIsRejected) {
    for (const char* number : {"07x", " 7", "", "-1"}) {
        const QStringList fields = {QString::fromLatin1(number)};
        EXPECT_EQ(PacketReader(fields).packetNumber(), -1) << number;
    }
}

TEST(PacketWriting, WritesNumberFieldsAndTerminator) {
    EXPECT_EQ(PacketWriter(ServerMsg(29)).add(5).add(3).bytes(), QByteArray("29\x01"
                                                                            "5\x01"
                                                                            "3\x02"));
    EXPECT_EQ(PacketWriter(ServerMsg(26)).bytes(), QByteArray("26\x02"));
    EXPECT_EQ(PacketWriter(ServerMsg(10)).add(-4).add(QString()).bytes(),
              QByteArray("10\x01-4\x01\x02"));
}

TEST(PacketWriting, FramingCodesInTextsCannotBreakThePacket) {
    const QString text = QStringLiteral("a") + QChar(1) + QStringLiteral("b") + QChar(2);
    EXPECT_EQ(PacketWriter(ServerMsg(1)).add(text).bytes(), QByteArray("1\x01"
                                                                       "a?b?\x02"));
}

TEST(PacketWriting, CharactersBeyondLatin1BecomeQuestionMarks) {
    EXPECT_EQ(PacketWriter(ServerMsg(1)).add(QString::fromUtf8("é€")).bytes(),
              QByteArray("1\x01\xe9?\x02"));
}

} // namespace
