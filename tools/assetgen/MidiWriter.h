#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace assetgen {

// One note as the composer places it, in ticks.
struct Note {
    int tick = 0;
    int length = 0;
    int key = 60;
    int velocity = 90;
};

// One instrument on one channel; channel 9 is the General MIDI drum kit.
struct Part {
    QString name;
    int channel = 0;
    int program = 0; // General MIDI program, 0-based
    int volume = 100;
    int pan = 64;
    int reverb = 40;
    std::vector<Note> notes;
};

struct Song {
    QString title;
    int bpm = 120;
    int beatsPerBar = 4;
    int ppq = 480;
    int bars = 0;
    std::vector<Part> parts;

    int ticksPerBar() const { return beatsPerBar * ppq; }
    int endTick() const { return bars * ticksPerBar(); }
    double seconds() const { return bars * beatsPerBar * 60.0 / bpm; }
};

// A Standard MIDI File, format 1: a conductor track with the title, tempo
// and metre, then one track per part. Every track ends exactly at the end of
// the last bar so that the piece loops without a gap.
QByteArray writeMidi(const Song& song);

} // namespace assetgen
