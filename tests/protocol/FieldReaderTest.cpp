// Typed field reads on literal packet text, in any order.
#include "protocol/FieldReader.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Last: its one-letter macros must not meet the library headers.
#include "../net/WireLiterals.h"

using namespace tolvar;

namespace {

// For a refused text the value is not compared, so those rows just carry 0.
struct DecimalRow {
    const char* text;
    bool ok;
    long long value;
};

class Decimals : public ::testing::TestWithParam<DecimalRow> {};

TEST_P(Decimals, AcceptOnlyAnOptionalMinusAndDigits) {
    const DecimalRow& row = GetParam();
    // A start value that no row expects, so that a write during a failed parse would be noticed.
    long long value = -12345;
    EXPECT_EQ(ParseDecimal(QByteArrayView(row.text), value), row.ok) << row.text;
    EXPECT_EQ(value, row.ok ? row.value : -12345) << row.text; // untouched on failure
}

// The parser is wider than the 32-bit fields: 2147483648 passes here and is refused only by the
// typed reads. Nineteen nines exceed the largest long long, 9223372036854775807. An empty text and
// a lone minus fail for want of a digit, while leading zeros and "-0" are accepted.
INSTANTIATE_TEST_SUITE_P(
    Fields, Decimals,
    ::testing::Values(DecimalRow{"3", true, 3}, DecimalRow{"-7", true, -7},
                      DecimalRow{"007", true, 7}, DecimalRow{"-0", true, 0},
                      DecimalRow{"2147483648", true, 2147483648LL},
                      DecimalRow{"999999999999999999", true, 999999999999999999LL},
                      DecimalRow{"9999999999999999999", false, 0}, DecimalRow{"", false, 0},
                      DecimalRow{"-", false, 0}, DecimalRow{"--5", false, 0},
                      DecimalRow{"+3", false, 0}, DecimalRow{" 3", false, 0},
                      DecimalRow{"3 ", false, 0}, DecimalRow{"3.0", false, 0},
                      DecimalRow{"0x10", false, 0}, DecimalRow{"5x", false, 0}));

// Each typed read of field 1 of "3" S text: its value, or a failed reader.
struct WidthRow {
    const char* text;
    // As -1 marks a failure, a row with the text "-1" could not tell a good signed read from a
    // failed one; no row uses it.
    int u8, i16;   // -1: fails
    long long i32; // -1: fails
};

class Widths : public ::testing::TestWithParam<WidthRow> {};

TEST_P(Widths, EachReadHoldsItsFieldToItsWidth) {
    const WidthRow& row = GetParam();
    const QByteArray packet = QByteArray("3" S) + row.text;
    // Each width gets its own reader because a failure sticks: with a shared one, "256" would fail
    // as U8 and then make the good I16 read look failed too.
    FieldReader u8(packet);
    const int a = u8.U8(1);
    EXPECT_EQ(u8.ok() ? a : -1, row.u8) << row.text;
    FieldReader i16(packet);
    const int b = i16.I16(1);
    EXPECT_EQ(i16.ok() ? b : -1, row.i16) << row.text;
    FieldReader i32(packet);
    const long long c = i32.I32(1);
    EXPECT_EQ(i32.ok() ? c : -1, row.i32) << row.text;
}

// The rows sit on both sides of the upper limits: 255 and 256, 32767 and 32768, 2147483647 and
// 2147483648. "12345678901" is a well-formed decimal that fails by range alone.
INSTANTIATE_TEST_SUITE_P(
    Fields, Widths,
    ::testing::Values(WidthRow{"0", 0, 0, 0}, WidthRow{"255", 255, 255, 255},
                      WidthRow{"256", -1, 256, 256}, WidthRow{"32767", -1, 32767, 32767},
                      WidthRow{"32768", -1, -1, 32768}, WidthRow{"-32768", -1, -32768, -32768},
                      WidthRow{"2147483647", -1, -1, 2147483647LL},
                      WidthRow{"2147483648", -1, -1, -1}, WidthRow{"-2147483649", -1, -1, -1},
                      WidthRow{"12345678901", -1, -1, -1}, WidthRow{"x", -1, -1, -1},
                      WidthRow{"", -1, -1, -1}));

// A failed read returns 0 and sticks; the reads after it still read.
TEST(FieldReads, AFailureSticksAndReadsGoOn) {
    const QByteArray fPacket = Wire("15" S "x" S "12" S "3");
    FieldReader f(fPacket);
    EXPECT_EQ(f.I32(1), 0);
    EXPECT_FALSE(f.ok());
    EXPECT_EQ(f.I32(2), 12);
    // The bounds are inclusive, so 3 is accepted with an upper bound of 3.
    EXPECT_EQ(f.Index(3, 0, 3), 3);
    // Two good reads do not clear the failure, so one check after the last read covers all the
    // reads before it.
    EXPECT_FALSE(f.ok());
}

TEST(FieldReads, IndexHoldsItsBounds) {
    // 1 and 70 are the bounds themselves and pass; 0 and 71 lie one step outside. A fresh reader
    // for each text keeps one failure from reaching the next.
    for (const auto& [text, ok] : std::vector<std::pair<QByteArray, bool>>{
             {"1", true}, {"70", true}, {"0", false}, {"71", false}, {"-1", false}}) {
        const QByteArray packet = QByteArray("3" S) + text;
        FieldReader f(packet);
        f.Index(1, 1, 70);
        EXPECT_EQ(f.ok(), ok) << text.constData();
    }
}

TEST(FieldReads, MissingFieldsFailAndReadAsZeroOrEmpty) {
    const QByteArray fPacket = Wire("27" S "hi");
    FieldReader f(fPacket);
    EXPECT_EQ(f.Text(1), "hi");
    // Checked between the reads to show that the failure comes from the missing field 2 and not
    // from field 1.
    EXPECT_TRUE(f.ok());
    EXPECT_EQ(f.I16(2), 0);
    EXPECT_FALSE(f.ok());
    const QByteArray gPacket = Wire("27" S "hi");
    // A new reader, because f has already failed and could not show that a missing text fails by
    // itself.
    FieldReader g(gPacket);
    EXPECT_EQ(g.Text(2), QString());
    EXPECT_FALSE(g.ok());
    const QByteArray hPacket = Wire("27" S "hi");
    FieldReader h(hPacket);
    EXPECT_EQ(h.Text(0), QString()); // element 0 is no field
    EXPECT_FALSE(h.ok());
}

TEST(FieldReads, TextsAreOneCharacterPerByte) {
    const QByteArray fPacket = Wire("8" S "gr\xfc\xdf" S "" S "\x7f\x80\xff");
    FieldReader f(fPacket);
    // The packet holds four bytes and the text four characters, fc becoming ü and df ß as in
    // Latin-1. The expected literal is UTF-8 in the source, where those two letters take two bytes
    // each.
    EXPECT_EQ(f.Text(1), QString::fromUtf8("grüß"));
    // An empty field that is present reads as empty text without failing, unlike a missing one;
    // the last check of ok() proves it.
    EXPECT_EQ(f.Text(2), QString());
    EXPECT_EQ(f.Text(3), QString::fromLatin1("\x7f\x80\xff"));
    EXPECT_TRUE(f.ok());
}

struct ShapeRow {
    const char* name;
    QByteArray packet;
    QByteArray element0;
    std::vector<QByteArray> fields; // 1, 2, ...
};

// GoogleTest finds this by argument lookup, so it must stay in the row type's namespace. It prints
// the row's name in place of its raw contents.
void PrintTo(const ShapeRow& row, std::ostream* os) {
    *os << row.name;
}

class Shapes : public ::testing::TestWithParam<ShapeRow> {};

// The marker keeps a missing field apart from one that is present but empty.
QByteArray FieldAt(FieldReader& f, int n) {
    QByteArrayView v;
    return f.Field(n, v) ? v.toByteArray() : QByteArray("<none>");
}

// Any order of reads gives each field's own bytes: in order, backwards,
// skipping, twice over, past the end and back.
TEST_P(Shapes, EveryOrderOfReadsGivesEachFieldItsOwnBytes) {
    const ShapeRow& row = GetParam();
    const int last = static_cast<int>(row.fields.size());
    const auto expected = [&](int n) {
        return n >= 1 && n <= last ? row.fields[static_cast<std::size_t>(n) - 1] : "<none>";
    };
    // With three fields the first four orders are 1 2 3, then 3 2 1, then 1 3, then 1 1 2 2 3 3.
    std::vector<std::vector<int>> orders(6);
    for (int n = 1; n <= last; ++n) {
        orders[0].push_back(n);
        orders[1].insert(orders[1].begin(), n);
        if (n % 2)
            orders[2].push_back(n);
        orders[3].insert(orders[3].end(), {n, n});
    }
    // With three fields this asks for 4 1 5 2 0 3 -1 3, so valid reads follow reads outside the
    // range. In shorter packets the fixed numbers 2, 3 and 4 may be missing as well, and
    // expected() then gives the marker.
    orders[4] = {last + 1, 1, last + 2, 2, 0, 3, -1, last};
    orders[5] = {2, 3, 1, 2, last, last - 1, 4};
    for (const std::vector<int>& order : orders) {
        FieldReader f(row.packet);
        EXPECT_EQ(f.Element0(), row.element0);
        for (const int n : order)
            EXPECT_EQ(FieldAt(f, n), expected(n)) << "field " << n;
        // Asked again after the reads, to show that neither misses nor jumps disturb the count or
        // element 0.
        EXPECT_EQ(f.count(), last);
        EXPECT_EQ(f.Element0(), row.element0);
    }
    FieldReader counted(row.packet);
    EXPECT_EQ(counted.count(), last); // before any read, too
}

// The number of fields equals the number of separators, so a trailing separator adds an empty
// field and two separators alone make two. The bytes with a zero among them go through Wire, as a
// plain conversion from const char* would stop at the zero.
const ShapeRow SHAPE_ROWS[] = {
    {"Step", Wire("15" S "7" S "12" S "3" S "0" S "1"), "15", {"7", "12", "3", "0", "1"}},
    {"NumberOnly", "27", "27", {}},
    {"Empty", "", "", {}},
    {"TrailingSeparator", Wire("27" S), "27", {""}},
    {"OnlySeparators", Wire(S S), "", {"", ""}},
    {"EmptyFieldsStay", Wire("2" S S "x" S), "2", {"", "x", ""}},
    {"FieldsHoldOtherBytes", Wire("1" S "\x02\0\xff" S "\x81"), "1", {Wire("\x02\0\xff"), "\x81"}},
    {"LongElement0", QByteArray(70, '2') + Wire(S "1" S "2"), QByteArray(70, '2'), {"1", "2"}},
};

// The row names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Fields, Shapes, ::testing::ValuesIn(SHAPE_ROWS),
                         [](const auto& info) { return std::string(info.param.name); });

// The map data packet: 1,555 fields, read backwards as a handler might.
TEST(FieldReads, AThousandFieldsReadBackwardsKeepTheirValues) {
    QByteArray packet = "23";
    // The remainder keeps the values within three digits: field 1555 holds 555. Neighbouring
    // fields always differ, so a read that is off by one shows.
    for (int k = 1; k <= 1555; ++k)
        packet += S + QByteArray::number(k % 1000);
    FieldReader f(packet);
    EXPECT_EQ(f.count(), 1555);
    // ASSERT stops at the first wrong field instead of reporting up to 1,555 of them.
    for (int n = 1555; n >= 1; --n)
        ASSERT_EQ(f.I16(n), n % 1000) << n;
    EXPECT_EQ(f.I16(1), 1);
    EXPECT_EQ(f.I16(2), 2); // on in order from there
    EXPECT_TRUE(f.ok());
}

// Both checks return their verdict and also fail the reader when it is false, so each kind needs a
// reader of its own.
TEST(FieldReads, CountChecksFailTheReader) {
    const QByteArray exactPacket = Wire("10" S "1" S "2");
    FieldReader exact(exactPacket);
    EXPECT_TRUE(exact.expectCount(2));
    EXPECT_FALSE(exact.expectCount(3));
    EXPECT_FALSE(exact.ok());
    const QByteArray atLeastPacket = Wire("10" S "1" S "2");
    FieldReader atLeast(atLeastPacket);
    EXPECT_TRUE(atLeast.expectAtLeast(2));
    EXPECT_FALSE(atLeast.expectAtLeast(3));
    EXPECT_FALSE(atLeast.ok());
}

TEST(FieldReads, RecordFieldsAreReadInTheirOrderAndWidths) {
    struct Record {
        std::uint8_t a = 0;
        std::int16_t b = 0;
        FixedText<5> name;
        std::int32_t c = 0;
    } r;
    const QByteArray fPacket = Wire("34" S "9" S "200" S "-300" S " Bo " S "70000");
    FieldReader f(fPacket);
    // Starts at field 2, since field 1, the "9", is not part of the record. Each call reads the
    // next field at the width of the member it is given.
    RecordFieldReader read{f, 2, true};
    read(r.a);
    read(r.b);
    read(r.name);
    read(r.c);
    EXPECT_TRUE(f.ok());
    // Four fields, 2 to 5, have been read, so the next number is 6.
    EXPECT_EQ(read.n, 6);
    EXPECT_EQ(r.a, 200);
    EXPECT_EQ(r.b, -300);
    // The outer spaces of " Bo " are gone and the text is padded to the five characters of its
    // type.
    EXPECT_EQ(r.name.raw(), "Bo   ");
    EXPECT_EQ(r.c, 70000);

    // 256 is one more than the 8-bit member can hold, so the member's type sets the limit and the
    // reader fails.
    const QByteArray widePacket = Wire("34" S "256");
    FieldReader wide(widePacket);
    RecordFieldReader tooWide{wide, 1};
    tooWide(r.a);
    EXPECT_FALSE(wide.ok());
}

} // namespace
