/*
 * Runs a table of small MIDI files through the checks that decide whether a piece may be played.
 * IsStandardMidiFile judges the shape of the data and gives a reason, PlayerAcceptsMidi asks the
 * player, and IsPlayableMidi must agree with both. Each MidiCase holds the bytes and the two
 * expected answers, so a file can be well formed and still not playable. A last test cuts a good
 * file at every length.
 */
#include "audio/MidiCheck.h"
#include "MidiBytes.h"

#include <gtest/gtest.h>

namespace tolvar::test {
namespace {

// wellFormed is the expected answer on shape and playable the expected final one. A row that is
// not well formed can never be playable, so only three of the four combinations make sense.
struct MidiCase {
    const char* name;
    QByteArray data;
    bool wellFormed;
    bool playable;
};

// Built during static initialization from the constants in MidiBytes.h. These are inline variables
// defined above this array, which guarantees that they are ready first. Write data with zeros
// through Bytes(), since a plain QByteArray from a literal would end at the first zero.
const MidiCase CASES[] = {
    {"Tone", ToneFile(), true, true},
    {"OnlyEndOfTrack", OneTrackFile(Bytes("\x00\xFF\x2F\x00")), true, true},
    {"RunningStatus",
     OneTrackFile(Bytes("\x00\x90\x3C\x64"
                        "\x10\x3E\x64"
                        "\x10\x80\x3C\x00"
                        "\x00\x3E\x00"
                        "\x00\xFF\x2F\x00")),
     true, true},
    {"TempoSysexProgram",
     OneTrackFile(Bytes("\x00\xFF\x51\x03\x07\xA1\x20"
                        "\x00\xF0\x05\x7E\x7F\x09\x01\xF7"
                        "\x00\xC0\x05"
                        "\x00\xFF\x2F\x00")),
     true, true},
    {"FormatOneTwoTracks",
     Bytes("MThd\x00\x00\x00\x06\x00\x01\x00\x02\x01\xE0") +
         Chunk("MTrk", Bytes("\x00\xFF\x51\x03\x07\xA1\x20\x00\xFF\x2F\x00")) +
         Chunk("MTrk", TONE_EVENTS),
     true, true},
    {"StrayBytesAfterLastTrack", ToneFile() + Bytes("\x00\x00"), true, true},
    {"Empty", QByteArray(), false, false},
    {"PlainText", QByteArray("this is not a piece of music, only some words in a file"), false,
     false},
    {"HeaderCut", Bytes("MThd\x00\x00\x00\x06\x00\x00\x00"), false, false},
    {"HeaderTooShort", Bytes("MThd\x00\x00\x00\x05\x00\x00\x00\x01\x00"), false, false},
    {"TrackMissing", HEADER_ONE_TRACK, false, false},
    {"TrackLongerThanFile", HEADER_ONE_TRACK + Bytes("MTrk\x00\x00\x00\x28\x00\x90\x3C\x64"), false,
     false},
    {"NoEndOfTrack", OneTrackFile(Bytes("\x00\x90\x3C\x64\x60\x80\x3C\x00")), false, false},
    {"FiveByteDelta", OneTrackFile(Bytes("\x81\x81\x81\x81\x01\x90\x3C\x64\x00\xFF\x2F\x00")),
     false, false},
    {"DataWithoutStatus", OneTrackFile(Bytes("\x00\x3C\x64\x00\xFF\x2F\x00")), false, false},
    {"StatusInsideNote", OneTrackFile(Bytes("\x00\x90\x3C\x90\x3C\x64\x00\xFF\x2F\x00")), false,
     false},
    {"MetaLongerThanTrack",
     OneTrackFile(Bytes("\x00\xFF\x03\x40"
                        "abc")),
     false, false},
    {"RealTimeByteInTrack", OneTrackFile(Bytes("\x00\xF8\x00\xFF\x2F\x00")), false, false},
    {"FormatThree",
     Bytes("MThd\x00\x00\x00\x06\x00\x03\x00\x01\x00\x60") + Chunk("MTrk", TONE_EVENTS), false,
     false},
    {"NoTracksAnnounced", Bytes("MThd\x00\x00\x00\x06\x00\x00\x00\x00\x00\x60"), false, false},
    {"ZeroDivision",
     Bytes("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x00") + Chunk("MTrk", TONE_EVENTS), false,
     false},
    // Sound in shape, but beyond what the player plays: only its trial run
    // finds out.
    {"SmpteTiming",
     Bytes("MThd\x00\x00\x00\x06\x00\x00\x00\x01\xE7\x28") + Chunk("MTrk", TONE_EVENTS), true,
     false},
    {"ForeignChunkBeforeTrack",
     HEADER_ONE_TRACK + Chunk("XFIH", "vendor data") + Chunk("MTrk", TONE_EVENTS), true, false},
};

class MidiCheckTest : public ::testing::TestWithParam<MidiCase> {};

TEST_P(MidiCheckTest, JudgesFile) {
    const MidiCase& c = GetParam();
    QString why;
    // The reason is printed only on a mismatch, where it tells which rule refused a file that was
    // expected to pass.
    EXPECT_EQ(IsStandardMidiFile(c.data, &why), c.wellFormed) << why.toStdString();
    EXPECT_EQ(IsPlayableMidi(c.data), c.playable);
    // For a well-formed file the player has the last word, so its answer must equal the final one.
    // For any other file the player is not asked here, but a reason must have been given.
    if (c.wellFormed)
        EXPECT_EQ(PlayerAcceptsMidi(c.data), c.playable);
    else
        EXPECT_FALSE(why.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Files, MidiCheckTest, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<MidiCase>& info) {
                             // GoogleTest uses this as part of the test's name, so the names in
                             // the table must be unique and made of letters and digits.
                             return std::string(info.param.name);
                         });

// Every cut of a good file is refused by one check or the other, and none
// of them stalls.
TEST(MidiCheckCuts, EveryTruncationIsRefused) {
    // The file has 38 bytes: 14 of header, 8 of track head and 16 of events. The loop tries
    // lengths 0 to 37 and leaves out the whole file, which is a good one.
    const QByteArray file = OrganFile();
    for (qsizetype n = 0; n < file.size(); ++n)
        EXPECT_FALSE(IsPlayableMidi(file.left(n))) << "cut at " << n;
}

} // namespace
} // namespace tolvar::test
