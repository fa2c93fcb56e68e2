/*
 * Serialises a Song into MIDI bytes. Each track is first collected as events with absolute ticks,
 * in whatever order is convenient; trackChunk then sorts them, turns the ticks into deltas and
 * adds the closing event and the length. The helpers only encode numbers and messages, high byte
 * first, and share no state.
 */
#include "MidiWriter.h"

#include <algorithm>

namespace assetgen {

namespace {

struct Event {
    int tick;
    // Offs before ons matters when a key is struck again at the tick where it ended: the other way
    // round, the off would silence the new note.
    int order; // at one tick: controls first, then note-offs, then note-ons
    QByteArray bytes;
};

// Stores seven bits per byte, highest group first, with the top bit set on all but the last byte.
// Groups are collected from the low end and emitted backwards: 480 gives 83 60 in hex. Zero still
// yields one byte, and five bytes hold any 32-bit value.
void putVarLen(QByteArray& out, quint32 v) {
    quint8 buf[5];
    int n = 0;
    buf[n++] = v & 0x7F;
    while ((v >>= 7) != 0)
        buf[n++] = 0x80 | (v & 0x7F);
    while (n > 0)
        out.append(static_cast<char>(buf[--n]));
}

void put32(QByteArray& out, quint32 v) {
    for (int s = 24; s >= 0; s -= 8)
        out.append(static_cast<char>((v >> s) & 0xFF));
}

void put16(QByteArray& out, quint16 v) {
    out.append(static_cast<char>(v >> 8));
    out.append(static_cast<char>(v & 0xFF));
}

QByteArray meta(quint8 type, const QByteArray& data) {
    QByteArray b;
    b.append(static_cast<char>(0xFF));
    b.append(static_cast<char>(type));
    putVarLen(b, static_cast<quint32>(data.size()));
    b.append(data);
    return b;
}

// A negative b means that the message has one data byte, as a program change does.
QByteArray channelMessage(quint8 status, int a, int b = -1) {
    QByteArray m;
    m.append(static_cast<char>(status));
    m.append(static_cast<char>(std::clamp(a, 0, 127)));
    if (b >= 0)
        m.append(static_cast<char>(std::clamp(b, 0, 127)));
    return m;
}

QByteArray trackChunk(std::vector<Event> events, int endTick) {
    std::stable_sort(events.begin(), events.end(), [](const Event& x, const Event& y) {
        return x.tick != y.tick ? x.tick < y.tick : x.order < y.order;
    });
    QByteArray body;
    int last = 0;
    for (const Event& e : events) {
        putVarLen(body, static_cast<quint32>(e.tick - last));
        body.append(e.bytes);
        last = e.tick;
    }
    // Silence after the last event is kept as the delta of the closing event.
    putVarLen(body, static_cast<quint32>(std::max(0, endTick - last)));
    body.append(meta(0x2F, {}));
    QByteArray chunk("MTrk");
    put32(chunk, static_cast<quint32>(body.size()));
    chunk.append(body);
    return chunk;
}

} // namespace

QByteArray writeMidi(const Song& song) {
    const int end = song.endTick();
    QByteArray file("MThd");
    put32(file, 6);
    put16(file, 1);
    put16(file, static_cast<quint16>(song.parts.size() + 1));
    put16(file, static_cast<quint16>(song.ppq));

    std::vector<Event> conductor;
    conductor.push_back({0, 0, meta(0x03, song.title.toLatin1())});
    // Microseconds per quarter must fit three bytes: 96 bpm gives 625000, or 09 89 68 in hex. That
    // requires at least 4 bpm.
    const quint32 usPerQuarter = static_cast<quint32>(60000000 / song.bpm);
    QByteArray tempo;
    tempo.append(static_cast<char>((usPerQuarter >> 16) & 0xFF));
    tempo.append(static_cast<char>((usPerQuarter >> 8) & 0xFF));
    tempo.append(static_cast<char>(usPerQuarter & 0xFF));
    conductor.push_back({0, 1, meta(0x51, tempo)});
    QByteArray metre;
    metre.append(static_cast<char>(song.beatsPerBar));
    metre.append(static_cast<char>(2)); // quarter-note beats
    metre.append(static_cast<char>(24));
    metre.append(static_cast<char>(8));
    conductor.push_back({0, 2, meta(0x58, metre)});
    file.append(trackChunk(conductor, end));

    for (const Part& p : song.parts) {
        std::vector<Event> ev;
        const quint8 ch = static_cast<quint8>(p.channel & 0x0F);
        ev.push_back({0, 0, meta(0x03, p.name.toLatin1())});
        if (p.channel != 9)
            ev.push_back({0, 1, channelMessage(0xC0 | ch, p.program)});
        ev.push_back({0, 2, channelMessage(0xB0 | ch, 7, p.volume)});
        ev.push_back({0, 3, channelMessage(0xB0 | ch, 10, p.pan)});
        ev.push_back({0, 4, channelMessage(0xB0 | ch, 91, p.reverb)});
        for (const Note& n : p.notes) {
            if (n.tick >= end || n.length <= 0)
                continue;
            const int off = std::min(end, n.tick + n.length);
            // Velocity is kept at 1 or more because a note-on with velocity 0 counts as a
            // note-off.
            ev.push_back(
                {n.tick, 20, channelMessage(0x90 | ch, n.key, std::clamp(n.velocity, 1, 127))});
            ev.push_back({off, 10, channelMessage(0x80 | ch, n.key, 64)});
        }
        file.append(trackChunk(ev, end));
    }
    return file;
}

} // namespace assetgen
