#pragma once

#include "MidiWriter.h"

#include <QString>
#include <vector>

namespace assetgen {

// "C4" is middle C (60); accidentals '#' and 'b'. Returns -1 when unknown.
int noteNumber(const QString& name);

// Durations in a melody line: w h q e s, '.' dotted, 't' triplet.
int durationTicks(const QString& code, int ppq);

struct Chord {
    int root = 0;               // pitch class
    int bass = 0;               // pitch class of the lowest note
    std::vector<int> intervals; // semitones above the root
    int tick = 0;
    int length = 0;
};

// "Am", "G7", "Cmaj7", "F#m7", "Bdim", "Dsus4", "C/E" ...
Chord parseChord(const QString& symbol);

// A progression "Am F | G E7" in bars: each bar's chords share the bar
// equally.
std::vector<Chord> progression(const QString& text, int startTick, int ticksPerBar);

// A melody line: "A4q C5e. r s E5h | ..."; '!' after a note accents it,
// '~' ties the note onto the previous one.
std::vector<Note> melody(const QString& text, int startTick, int ppq, int velocity);
// The length of a melody line in ticks, rests included.
int melodyLength(const QString& text, int ppq);

// A scale as pitch classes, for harmonising a line in thirds or sixths.
std::vector<int> scale(int tonic, const QString& mode);
std::vector<Note> harmonise(const std::vector<Note>& line, const std::vector<int>& scale,
                            int steps);
std::vector<Note> transpose(std::vector<Note> line, int semitones);

} // namespace assetgen
