/*
 * Reads each generated music file with a small MIDI parser and checks that it is well formed, has
 * enough parts and tempo data, and lasts as long as the manifest says. The parser walks the chunks
 * once and reduces each track to counts and sets, which the tests then judge. Structural damage
 * sets an error string, while musical faults such as hanging notes are only recorded, so a test
 * must look at both. Playing time is worked out afterwards from the tempos and end ticks of all
 * tracks together. A last test feeds the parser hand-made bytes to show that it notices damage.
 */
#include "GeneratedAssets.h"

#include <QJsonArray>
#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace generated;

namespace {

// A Standard MIDI File reader of its own, strict about what players rely on.
struct Track {
    bool endsWithEndOfTrack = false;
    bool eventAfterEnd = false;
    // Set only by the end-of-track event, so it stays 0 in a track without one.
    int endTick = 0;
    int noteOns = 0;
    // Note-offs for a channel and pitch with nothing sounding at that moment.
    int unmatchedOffs = 0;
    int hangingNotes = 0;
    // Numbered from 0, and filled by every channel event, not only by notes.
    std::set<int> channels;
    std::set<int> pitches;
    std::set<int> programs;
    std::vector<std::pair<int, int>> tempos; // tick, microseconds per quarter
};

struct MidiFile {
    // Empty means the structure was accepted. After an event error no later events are read,
    // though tracks may still be appended.
    QString error;
    int format = -1;
    int declaredTracks = 0;
    int division = 0;
    std::vector<Track> tracks;
};

// Big-endian read: 00 00 00 0C gives 12. The casts to quint8 keep bytes above 127 from being
// sign-extended. The caller must make sure that four bytes exist at the offset.
quint32 be32(const QByteArray& b, int at) {
    return (quint32(quint8(b[at])) << 24) | (quint32(quint8(b[at + 1])) << 16) |
           (quint32(quint8(b[at + 2])) << 8) | quint32(quint8(b[at + 3]));
}

// Checks each chunk's bounds before reading its events, and moves on by the declared length, so
// the next chunk must start exactly where this one claims to end.
MidiFile parse(const QByteArray& b) {
    MidiFile f;
    if (b.size() < 14 || b.left(4) != "MThd" || be32(b, 4) != 6) {
        f.error = "bad header";
        return f;
    }
    f.format = (quint8(b[8]) << 8) | quint8(b[9]);
    f.declaredTracks = (quint8(b[10]) << 8) | quint8(b[11]);
    f.division = (quint8(b[12]) << 8) | quint8(b[13]);
    int pos = 14;
    while (pos < b.size()) {
        if (pos + 8 > b.size() || b.mid(pos, 4) != "MTrk") {
            f.error = QString("no track chunk at %1").arg(pos);
            return f;
        }
        const int len = static_cast<int>(be32(b, pos + 4));
        const int start = pos + 8, end = start + len;
        if (end > b.size()) {
            f.error = "track runs past the end of the file";
            return f;
        }
        Track t;
        // Counts per channel and pitch rather than flags, so a note struck twice needs two
        // note-offs before it stops hanging.
        std::map<std::pair<int, int>, int> sounding;
        // A status of 0 means that none is in force, so a data byte cannot open the next event.
        int p = start, tick = 0, status = 0;
        // Seven bits per byte, with the high bit meaning that more follow: 83 60 gives 3 * 128 +
        // 96 = 480. A number still unfinished after four bytes or at the track's end is an error.
        auto varlen = [&](int& at) {
            quint32 v = 0;
            for (int i = 0; i < 4 && at < end; ++i) {
                const quint8 c = quint8(b[at++]);
                v = (v << 7) | (c & 0x7F);
                if (!(c & 0x80))
                    return static_cast<int>(v);
            }
            f.error = "bad variable-length number";
            return 0;
        };
        while (p < end && f.error.isEmpty()) {
            if (t.endsWithEndOfTrack) {
                t.eventAfterEnd = true;
                break;
            }
            tick += varlen(p);
            // A delta time with no event after it ends the track without an error; the missing end
            // shows in endsWithEndOfTrack.
            if (p >= end)
                break;
            quint8 c = quint8(b[p]);
            // Running status: a byte below 0x80 is already the first data byte, so it is left
            // unread and the previous status applies again.
            if (c & 0x80) {
                status = c;
                ++p;
            } else if (status == 0) {
                f.error = "data byte without status";
                break;
            }
            if (status == 0xFF) {
                const int type = quint8(b[p++]);
                const int mlen = varlen(p);
                if (type == 0x2F) {
                    t.endsWithEndOfTrack = true;
                    t.endTick = tick;
                }
                // Three bytes, high byte first: 07 A1 20 is 500000 microseconds per quarter, or
                // 120 beats a minute.
                if (type == 0x51 && mlen == 3)
                    t.tempos.push_back(
                        {tick, (quint8(b[p]) << 16) | (quint8(b[p + 1]) << 8) | quint8(b[p + 2])});
                p += mlen;
                // Meta and system exclusive events end running status, so the next event must
                // bring its own status byte.
                status = 0;
                continue;
            }
            if (status == 0xF0 || status == 0xF7) {
                p += varlen(p);
                status = 0;
                continue;
            }
            const int kind = status & 0xF0, ch = status & 0x0F;
            const int d1 = quint8(b[p++]);
            // Program change and channel pressure carry one data byte; reading a second would
            // swallow the next delta time.
            const int d2 = (kind == 0xC0 || kind == 0xD0) ? 0 : quint8(b[p++]);
            if (d1 > 127 || d2 > 127)
                f.error = "data byte above 127";
            t.channels.insert(ch);
            if (kind == 0xC0)
                t.programs.insert(d1);
            // A note-on with velocity 0 counts as a note-off, as the MIDI standard has it.
            if (kind == 0x90 && d2 > 0) {
                ++t.noteOns;
                t.pitches.insert(d1);
                ++sounding[{ch, d1}];
            } else if (kind == 0x80 || (kind == 0x90 && d2 == 0)) {
                auto it = sounding.find({ch, d1});
                if (it == sounding.end() || it->second == 0)
                    ++t.unmatchedOffs;
                else
                    --it->second;
            }
        }
        // Stopping at an event after the end leaves p short of the end on purpose; that case has
        // its own flag.
        if (p != end && f.error.isEmpty() && !t.eventAfterEnd)
            f.error = "track length does not match its events";
        for (const auto& s : sounding)
            t.hangingNotes += s.second;
        f.tracks.push_back(t);
        pos = end;
    }
    return f;
}

// Adds up the stretches between tempo changes. With 480 ticks per quarter, a last tick of 960 and
// a change to 250000 at tick 480, it is 0.5 s + 0.25 s = 0.75 s.
double seconds(const MidiFile& f) {
    int last = 0;
    for (const Track& t : f.tracks)
        last = std::max(last, t.endTick);
    std::vector<std::pair<int, int>> tempos;
    for (const Track& t : f.tracks)
        tempos.insert(tempos.end(), t.tempos.begin(), t.tempos.end());
    // Any track may hold tempos, so they are merged by tick before the walk.
    std::sort(tempos.begin(), tempos.end());
    double us = 0;
    // 500000 is the MIDI default, in force until the first tempo event.
    int tick = 0, tempo = 500000;
    for (const auto& [at, value] : tempos) {
        // Clamping to the last tick makes a tempo set after the end add nothing.
        us += double(std::min(at, last) - tick) * tempo / f.division;
        tick = std::min(at, last);
        tempo = value;
    }
    us += double(last - tick) * tempo / f.division;
    return us / 1e6;
}

class AssetMidiFiles : public ::testing::TestWithParam<const char*> {};

} // namespace

TEST_P(AssetMidiFiles, AreWellFormedLoopsOfRealMusic) {
    const QByteArray bytes = generated::bytes(QString("music/") + GetParam());
    ASSERT_FALSE(bytes.isEmpty());
    const MidiFile f = parse(bytes);
    ASSERT_TRUE(f.error.isEmpty()) << qPrintable(f.error);
    EXPECT_EQ(f.format, 1);
    EXPECT_EQ(f.declaredTracks, static_cast<int>(f.tracks.size()));
    EXPECT_GT(f.division, 0);
    ASSERT_GE(f.tracks.size(), 4u);

    int melodic = 0;
    bool drums = false, tempo = false;
    std::set<int> programs;
    for (size_t i = 0; i < f.tracks.size(); ++i) {
        const Track& t = f.tracks[i];
        SCOPED_TRACE(i);
        EXPECT_TRUE(t.endsWithEndOfTrack);
        EXPECT_FALSE(t.eventAfterEnd);
        EXPECT_EQ(t.unmatchedOffs, 0);
        EXPECT_EQ(t.hangingNotes, 0);
        tempo = tempo || !t.tempos.empty();
        // Tracks without notes, such as one holding only tempos, add neither parts nor
        // instruments.
        if (t.noteOns == 0)
            continue;
        // Channels count from 0 here, so 9 is the percussion channel that musicians call 10. A
        // drum track never counts as melodic, however many pitches it uses.
        if (t.channels.count(9))
            drums = true;
        else if (t.pitches.size() >= 5)
            ++melodic;
        programs.insert(t.programs.begin(), t.programs.end());
    }
    EXPECT_TRUE(tempo);
    EXPECT_TRUE(drums) << "no percussion on channel 10";
    EXPECT_GE(melodic, 3) << "melody, harmony and bass";
    EXPECT_GE(programs.size(), 3u) << "General MIDI instruments";
    // all tracks end on the same tick, so the piece loops on the beat
    for (const Track& t : f.tracks)
        EXPECT_EQ(t.endTick, f.tracks[0].endTick);
    const double s = seconds(f);
    EXPECT_GE(s, 30.0);
    EXPECT_LE(s, 90.0);
}

// The listed flag makes a piece absent from the manifest fail, since the loop would otherwise
// compare nothing.
TEST_P(AssetMidiFiles, LastAsLongAsTheManifestSays) {
    const MidiFile f = parse(generated::bytes(QString("music/") + GetParam()));
    bool listed = false;
    for (const QJsonValue& v : manifest()["music"].toArray()) {
        if (v.toObject()["file"].toString() == GetParam()) {
            listed = true;
            EXPECT_NEAR(v.toObject()["seconds"].toDouble(), seconds(f), 0.2);
        }
    }
    EXPECT_TRUE(listed);
}

INSTANTIATE_TEST_SUITE_P(Pieces, AssetMidiFiles,
                         ::testing::Values("main.mid", "1.mid", "2.mid", "3.mid", "4.mid", "5.mid"),
                         [](const auto& info) {
                             // Test names may not contain a dot, so "1.mid" becomes "map1" and
                             // "main.mid" becomes "main".
                             QString n = info.param;
                             return n.replace(".mid", "").toStdString() == "main"
                                        ? std::string("main")
                                        : "map" +
                                              QString(info.param).replace(".mid", "").toStdString();
                         });

TEST(AssetMidiReader, RejectsATruncatedTrackAndAMissingEnd) {
    // the reader itself must catch what it is there to catch
    QByteArray good("MThd\x00\x00\x00\x06\x00\x01\x00\x01\x01\xE0"
                    "MTrk\x00\x00\x00\x0C\x00\x90\x3C\x40\x60\x80\x3C\x40\x00\xFF\x2F\x00",
                    14 + 8 + 12);
    // One note of 96 ticks at 480 per quarter. The explicit size of 34 bytes is needed because the
    // data contains zero bytes.
    const MidiFile ok = parse(good);
    ASSERT_TRUE(ok.error.isEmpty()) << qPrintable(ok.error);
    EXPECT_TRUE(ok.tracks[0].endsWithEndOfTrack);
    EXPECT_EQ(ok.tracks[0].hangingNotes, 0);

    QByteArray truncated = good;
    // Byte 21 is the low byte of the track length: 14 for the header, 4 for "MTrk" and 3 more.
    truncated[21] = 0x20; // the chunk claims more bytes than the file has
    EXPECT_FALSE(parse(truncated).error.isEmpty());

    // Dropping FF 2F 00 leaves nine track bytes, the last a lone delta time, so the length is
    // patched to match and only the missing end remains to be noticed.
    QByteArray noEnd = good.left(good.size() - 3);
    noEnd[21] = 0x09;
    const MidiFile open = parse(noEnd);
    ASSERT_TRUE(open.error.isEmpty()) << qPrintable(open.error);
    EXPECT_FALSE(open.tracks[0].endsWithEndOfTrack);
}
