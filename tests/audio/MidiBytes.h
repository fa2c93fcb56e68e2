#pragma once

#include <QByteArray>

#include <cstddef>

namespace tolvar::test {

// Small standard MIDI files written out byte by byte.

// The bytes of a string literal, zeros included, without its terminator.
template <std::size_t N> QByteArray Bytes(const char (&text)[N]) {
    return QByteArray(text, static_cast<qsizetype>(N - 1));
}

// A chunk: four-letter tag, big-endian length, body.
inline QByteArray Chunk(const char* tag, const QByteArray& body) {
    QByteArray out(tag, 4);
    const auto n = static_cast<quint32>(body.size());
    out += char(n >> 24);
    out += char(n >> 16);
    out += char(n >> 8);
    out += char(n);
    return out + body;
}

// Format 0, one track, 96 ticks per quarter note.
inline const QByteArray HEADER_ONE_TRACK = Bytes("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x60");

// Middle C at velocity 100 for 480 ticks (2.5 s at the default tempo).
inline const QByteArray TONE_EVENTS = Bytes("\x00\x90\x3C\x64"
                                            "\x83\x60\x80\x3C\x00"
                                            "\x00\xFF\x2F\x00");
// The same after switching channel 1 to program 19 (church organ).
inline const QByteArray ORGAN_EVENTS = Bytes("\x00\xC0\x13") + TONE_EVENTS;

inline QByteArray OneTrackFile(const QByteArray& events) {
    return HEADER_ONE_TRACK + Chunk("MTrk", events);
}
inline QByteArray ToneFile() {
    return OneTrackFile(TONE_EVENTS);
}
inline QByteArray OrganFile() {
    return OneTrackFile(ORGAN_EVENTS);
}

} // namespace tolvar::test
