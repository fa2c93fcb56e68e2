/*
 * Times two checks, IsStandardMidiFile and PlayerAcceptsMidi, on equal in-memory MIDI files of 4
 * tracks with 400 notes each. Piece builds the bytes before each timing loop starts, so only the
 * check itself is measured. The first benchmark also reports throughput in bytes.
 */
#include "audio/MidiCheck.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

namespace {

// A format 1 file of `tracks` tracks, each `notes` notes long (note on, note
// off a quarter later), about the size of the pieces the client plays.
QByteArray Piece(int tracks, int notes) {
    auto chunk = [](const char* tag, const QByteArray& body) {
        QByteArray out(tag, 4);
        const auto n = static_cast<quint32>(body.size());
        out += char(n >> 24);
        out += char(n >> 16);
        out += char(n >> 8);
        out += char(n);
        return out + body;
    };
    QByteArray file("MThd\x00\x00\x00\x06\x00\x01", 10);
    file += char(tracks >> 8);
    file += char(tracks);
    file += QByteArray("\x01\xE0", 2);
    for (int t = 0; t < tracks; ++t) {
        QByteArray events;
        for (int i = 0; i < notes; ++i) {
            const char key = static_cast<char>(48 + (i * 7 + t * 5) % 36);
            // The explicit length keeps the zero delta byte, which a plain C string would drop.
            // The track number doubles as the channel in the status byte, so tracks must stay at
            // 16 or fewer.
            events += QByteArray("\x00", 1) + char(0x90 | t) + key + char(90);
            // 0x83 0x60 is a variable-length delta: 3 * 128 + 96 = 480 ticks, the header's 0x01E0.
            events += QByteArray("\x83\x60", 2) + char(0x80 | t) + key + char(0);
        }
        events += QByteArray("\x00\xFF\x2F\x00", 4);
        file += chunk("MTrk", events);
    }
    return file;
}

void BM_IsStandardMidiFile(benchmark::State& state) {
    const QByteArray piece = Piece(4, 400);
    for (auto _ : state)
        benchmark::DoNotOptimize(tolvar::IsStandardMidiFile(piece));
    state.SetBytesProcessed(state.iterations() * piece.size());
}
BENCHMARK(BM_IsStandardMidiFile);

void BM_PlayerAcceptsMidi(benchmark::State& state) {
    const QByteArray piece = Piece(4, 400);
    for (auto _ : state)
        benchmark::DoNotOptimize(tolvar::PlayerAcceptsMidi(piece));
}
BENCHMARK(BM_PlayerAcceptsMidi)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
