/*
 * Checks MIDI bytes in two independent ways. The structure check reads the header, then walks the
 * chunks and hands each track's byte range to an event walker with its own cursor, stopping at the
 * first fault. The trial run instead gives the bytes to a real player on a temporary synth,
 * renders one block and looks at whether the player is still playing. Neither keeps any state
 * between calls.
 */
#include "MidiCheck.h"

#include "FluidApi.h"

#include <cstdint>
#include <memory>

namespace tolvar {

namespace {

// Reads big-endian numbers and variable-length quantities from a byte range,
// refusing to step past its end.
class ByteCursor {
public:
    // Keeps a reference to the data, which must outlive the cursor; begin and end must lie within
    // it.
    ByteCursor(const QByteArray& data, qsizetype begin, qsizetype end)
        : data_(data), pos_(begin), end_(end) {}

    qsizetype pos() const { return pos_; }
    qsizetype left() const { return end_ - pos_; }
    bool atEnd() const { return pos_ >= end_; }

    bool Byte(std::uint8_t& out) {
        if (pos_ >= end_)
            return false;
        out = static_cast<std::uint8_t>(data_[pos_++]);
        return true;
    }
    bool Number(int bytes, std::uint32_t& out) {
        out = 0;
        for (int i = 0; i < bytes; ++i) {
            std::uint8_t b;
            if (!Byte(b))
                return false;
            // Most significant byte first: 01 E0 gives 1 * 256 + 224 = 480.
            out = (out << 8) | b;
        }
        return true;
    }
    // A variable-length quantity has at most four bytes.
    bool Vlq(std::uint32_t& out) {
        out = 0;
        for (int i = 0; i < 4; ++i) {
            std::uint8_t b;
            if (!Byte(b))
                return false;
            // Seven bits per byte, the high bit meaning that more follow: 81 48 gives 1 * 128 + 72
            // = 200.
            out = (out << 7) | (b & 0x7F);
            if ((b & 0x80) == 0)
                return true;
        }
        return false;
    }
    bool Skip(std::uint32_t count) {
        // Compared before moving, so a huge length from the file cannot carry the position past
        // the end.
        if (count > static_cast<std::uint64_t>(left()))
            return false;
        pos_ += count;
        return true;
    }
    // Moves only on a match, so the caller can still skip an unknown tag itself.
    bool Tag(const char* tag) {
        if (left() < 4 || data_.mid(pos_, 4) != QByteArray(tag, 4))
            return false;
        pos_ += 4;
        return true;
    }

private:
    const QByteArray& data_;
    qsizetype pos_;
    qsizetype end_;
};

bool Fail(QString* why, const QString& text) {
    if (why)
        *why = text;
    return false;
}

// Walks one track's events up to its end-of-track event.
bool CheckTrack(ByteCursor c, int track, QString* why) {
    // The last channel status, or 0 before the first one. It is always below 0xF0, so a reused
    // status never enters the meta or system exclusive branches.
    std::uint8_t running = 0;
    while (!c.atEnd()) {
        std::uint32_t delta;
        if (!c.Vlq(delta))
            return Fail(why, QStringLiteral("track %1: bad delta time").arg(track));
        std::uint8_t status;
        // A track that ends right after a delta time falls through to the missing end-of-track
        // message.
        if (!c.Byte(status))
            break;
        int dataBytes = 0;
        bool firstDataRead = false;
        if (status < 0x80) {
            // Running status: this byte is the first data byte of the event.
            if (running == 0)
                return Fail(why, QStringLiteral("track %1: data without a status").arg(track));
            firstDataRead = true;
            status = running;
        }
        if (status == 0xFF) {
            std::uint8_t type;
            std::uint32_t length;
            if (!c.Byte(type) || !c.Vlq(length) || !c.Skip(length))
                return Fail(why, QStringLiteral("track %1: cut meta event").arg(track));
            // Bytes left in the chunk after this event are not looked at.
            if (type == 0x2F)
                return true;
            continue;
        }
        if (status == 0xF0 || status == 0xF7) {
            std::uint32_t length;
            if (!c.Vlq(length) || !c.Skip(length))
                return Fail(why, QStringLiteral("track %1: cut system exclusive").arg(track));
            continue;
        }
        if (status >= 0xF0)
            return Fail(why, QStringLiteral("track %1: status %2 has no place in a file")
                                 .arg(track)
                                 .arg(status, 2, 16, QLatin1Char('0')));
        running = status;
        const std::uint8_t kind = status & 0xF0;
        // Program change and channel pressure carry one data byte, the other channel events two.
        // In 90 3C 40 00 3E 40 the 3E reuses status 90 and is itself the first data byte, so only
        // 40 remains to be read.
        dataBytes = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
        if (firstDataRead)
            --dataBytes;
        for (int i = 0; i < dataBytes; ++i) {
            std::uint8_t b;
            if (!c.Byte(b) || b >= 0x80)
                return Fail(why, QStringLiteral("track %1: cut channel event").arg(track));
        }
    }
    return Fail(why, QStringLiteral("track %1: no end-of-track event").arg(track));
}

// The deleters call through the loaded pointers, so their objects may exist only after LoadFluid
// has succeeded.
struct SettingsDeleter {
    void operator()(fluid_settings_t* s) const { fluid::delete_fluid_settings(s); }
};
struct SynthDeleter {
    void operator()(fluid_synth_t* s) const { fluid::delete_fluid_synth(s); }
};
struct PlayerDeleter {
    void operator()(fluid_player_t* p) const { fluid::delete_fluid_player(p); }
};

} // namespace

bool IsStandardMidiFile(const QByteArray& data, QString* why) {
    ByteCursor c(data, 0, data.size());
    std::uint32_t headerLength, format, tracks, division;
    if (!c.Tag("MThd"))
        return Fail(why, QStringLiteral("no MThd header"));
    if (!c.Number(4, headerLength) || headerLength < 6 || headerLength > c.left())
        return Fail(why, QStringLiteral("cut header"));
    // Follows the stated length, so a longer header is stepped over: with the usual 6 it is 8 + 6
    // = 14. The three reads below cannot fail, as at least 6 bytes are known to be there.
    const qsizetype afterHeader = c.pos() + headerLength;
    c.Number(2, format);
    c.Number(2, tracks);
    c.Number(2, division);
    if (format > 2)
        return Fail(why, QStringLiteral("unknown format %1").arg(format));
    if (tracks == 0)
        return Fail(why, QStringLiteral("no tracks"));
    if (division == 0)
        return Fail(why, QStringLiteral("zero ticks per quarter note"));

    // Chunks of other kinds are skipped, as the format asks; a few stray bytes
    // after the last chunk are tolerated.
    ByteCursor chunks(data, afterHeader, data.size());
    std::uint32_t found = 0;
    // Eight bytes are one chunk's tag and length, so the reads at the top of the loop cannot fail.
    // Tracks beyond the number in the header are not checked.
    while (found < tracks && chunks.left() >= 8) {
        const bool isTrack = chunks.Tag("MTrk");
        if (!isTrack)
            chunks.Skip(4);
        std::uint32_t length;
        chunks.Number(4, length);
        // Must come before the track's cursor is made, whose end is taken from this length.
        if (length > chunks.left())
            return Fail(why, QStringLiteral("chunk cut short"));
        if (isTrack) {
            ++found;
            if (!CheckTrack(ByteCursor(data, chunks.pos(), chunks.pos() + length),
                            static_cast<int>(found), why))
                return false;
        }
        chunks.Skip(length);
    }
    if (found < tracks)
        return Fail(why, QStringLiteral("%1 of %2 tracks present").arg(found).arg(tracks));
    return true;
}

bool PlayerAcceptsMidi(const QByteArray& data) {
    if (!LoadFluid())
        return false;
    // Declared in the order settings, synth, player, so that they are destroyed in reverse: each
    // is used by the one after it.
    std::unique_ptr<fluid_settings_t, SettingsDeleter> settings(fluid::new_fluid_settings());
    if (!settings)
        return false;
    // Driven by rendered samples, so one block is one step of the player, and
    // played once: a file the player cannot load then ends it at once.
    fluid::fluid_settings_setstr(settings.get(), "player.timing-source", "sample");
    fluid::fluid_settings_setint(settings.get(), "synth.polyphony", 16);
    std::unique_ptr<fluid_synth_t, SynthDeleter> synth(fluid::new_fluid_synth(settings.get()));
    if (!synth)
        return false;
    std::unique_ptr<fluid_player_t, PlayerDeleter> player(fluid::new_fluid_player(synth.get()));
    if (!player)
        return false;
    if (fluid::fluid_player_add_mem(player.get(), data.constData(),
                                    static_cast<size_t>(data.size())) != FLUID_OK ||
        fluid::fluid_player_set_loop(player.get(), 1) != FLUID_OK ||
        fluid::fluid_player_play(player.get()) != FLUID_OK)
        return false;
    // The samples are thrown away; rendering them is what makes the player take its first step and
    // load the file.
    float left[64];
    float right[64];
    if (fluid::fluid_synth_write_float(synth.get(), 64, left, 0, 1, right, 0, 1) != FLUID_OK)
        return false;
    // A file that loaded is still playing after its first block, even one
    // holding nothing but its end-of-track events.
    return fluid::fluid_player_get_status(player.get()) == FLUID_PLAYER_PLAYING;
}

} // namespace tolvar
