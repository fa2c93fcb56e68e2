// The server's field checks and packet writing on the shared codec, against
// literal wire text (the codec itself: tests/protocol).

#include "net/PacketReader.h"
#include "net/PacketWriter.h"

#include <gtest/gtest.h>

using tolvar::FieldReader;
using tolvar::ServerMsg;
using namespace tolvar::server;

namespace {

// The value field counts only when ok is true; the refused rows leave it at 0 and the test never
// compares it.
struct IntegerCase {
    const char* text;
    bool ok;
    qint64 value;
};

class IntegerFields : public ::testing::TestWithParam<IntegerCase> {};

// Each row becomes the single field of a packet and is read with the inclusive range -100 to 100,
// so 100 passes and 101 does not. The twenty-digit row is larger than a qint64 can hold and has to
// be refused, not wrapped into range.
TEST_P(IntegerFields, AcceptOnlyPlainDecimalInRange) {
    const IntegerCase& c = GetParam();
    // The text is appended after the separator, so the empty row makes a packet with one empty
    // field, not a packet without fields.
    const QByteArray packet = QByteArray("14\x01") + c.text;
    FieldReader fields(packet);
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
    // The literals are split because a hex escape takes in every hex digit that follows: "\x011"
    // would be one escape, not a separator and a 1.
    FieldReader tooMany("14\x01"
                        "1\x01"
                        "1\x01"
                        "1");
    PacketReader extra(tooMany);
    // Both reads are in range, so the third field left unread is the one thing finish() can object
    // to.
    extra.integer(0, 3);
    extra.integer(1, 2);
    EXPECT_FALSE(extra.finish());

    FieldReader tooFew("14\x01"
                       "1");
    PacketReader missing(tooFew);
    missing.integer(0, 3);
    // There is no second field to read. The result is ignored because a failed read is reported
    // later, by finish().
    missing.integer(1, 2);
    EXPECT_FALSE(missing.finish());
}

TEST(PacketReading, TextsRefuseControlCharactersAndExcessLength) {
    // The text is far shorter than the 100 allowed, so the carriage return must be what causes the
    // refusal.
    FieldReader fields("8\x01line\rbreak");
    PacketReader control(fields);
    control.text(100);
    EXPECT_FALSE(control.finish());

    FieldReader longer("8\x01"
                       "abcdef");
    PacketReader tooLong(longer);
    // Six characters against a limit of five, the smallest possible excess.
    tooLong.text(5);
    EXPECT_FALSE(tooLong.finish());
}

TEST(PacketReading, UnknownPacketNumberTextIsRejected) {
    for (const char* number : {"07x", " 7", "", "-1"}) {
        FieldReader fields{QByteArrayView(number)};
        EXPECT_EQ(PacketReader(fields).packetNumber(), -1) << number;
    }
}

TEST(PacketWriting, WritesNumberFieldsAndTerminator) {
    // Fields are joined by code 1 and the packet ends with code 2, with no separator before the
    // terminator. A packet without fields is just its number and the terminator.
    EXPECT_EQ(PacketWriter(ServerMsg(29)).add(5).add(3).bytes(), QByteArray("29\x01"
                                                                            "5\x01"
                                                                            "3\x02"));
    EXPECT_EQ(PacketWriter(ServerMsg(26)).bytes(), QByteArray("26\x02"));
    // A null string still gets its separator, so the receiver counts two fields, the second one
    // empty.
    EXPECT_EQ(PacketWriter(ServerMsg(10)).add(-4).add(QString()).bytes(),
              QByteArray("10\x01-4\x01\x02"));
}

TEST(PacketWriting, FramingCodesInTextsCannotBreakThePacket) {
    // Codes 1 and 2 are the separator and the terminator. Each is replaced by one question mark,
    // so the text keeps its length of four.
    const QString text = QStringLiteral("a") + QChar(1) + QStringLiteral("b") + QChar(2);
    EXPECT_EQ(PacketWriter(ServerMsg(1)).add(text).bytes(), QByteArray("1\x01"
                                                                       "a?b?\x02"));
}

TEST(PacketWriting, CharactersBeyondLatin1BecomeQuestionMarks) {
    // The first letter is U+00E9 and fits in the single byte E9; the euro sign is U+20AC, beyond
    // Latin-1, and becomes a question mark.
    EXPECT_EQ(PacketWriter(ServerMsg(1)).add(QString::fromUtf8("é€")).bytes(),
              QByteArray("1\x01\xe9?\x02"));
}

} // namespace
