#pragma once

#include "MusicTheory.h"

#include <map>

namespace assetgen {

// The chord tones nearest to `center`, one per tone, lowest first.
std::vector<int> voicing(const Chord& chord, int center);

// Held chords, one per chord of the progression.
std::vector<Note> pad(const std::vector<Chord>& chords, int center, int velocity);

// Broken chords: `pattern` indexes the voicing (continued upwards by
// octaves), one index per step.
std::vector<Note> arpeggio(const std::vector<Chord>& chords, int center,
                           const std::vector<int>& pattern, int stepTicks, int velocity);

// Chords struck on the steps marked 'x' (accent 'X') of a rhythm that
// repeats every bar.
std::vector<Note> comp(const std::vector<Chord>& chords, int center, const QString& rhythm,
                       int stepTicks, int ticksPerBar, int velocity);

enum class BassStyle { Whole, RootFifth, Eighths, Walking, Pedal, Waltz };
std::vector<Note> bassLine(const std::vector<Chord>& chords, int low, BassStyle style, int ppq,
                           int velocity);

// One bar of drums: for each GM drum key a string of steps, 'X' accent,
// 'x' hit, 'o' ghost, '.' rest. Repeated from startTick for `bars` bars.
using DrumBar = std::map<int, QString>;
void addDrums(std::vector<Note>& out, const DrumBar& bar, int startTick, int bars, int stepTicks,
              int ticksPerBar, int velocity);

// Louder on the downbeat, softer off the beat, as a player would.
void shapeDynamics(std::vector<Note>& notes, int ppq, int beatsPerBar);
void append(std::vector<Note>& to, const std::vector<Note>& from);
// Shortens every note to a share of its length (staccato, legato).
std::vector<Note> articulate(std::vector<Note> notes, int percent);

namespace drum {
inline constexpr int Kick = 36, Snare = 38, Clap = 39, ClosedHat = 42, PedalHat = 44, OpenHat = 46,
                     LowTom = 45, MidTom = 47, HighTom = 50, Crash = 49, Ride = 51, Tambourine = 54,
                     Cowbell = 56, Shaker = 70, Claves = 75, WoodBlock = 76, Triangle = 81,
                     SideStick = 37, FloorTom = 41, Chinese = 52, Splash = 55;
}

} // namespace assetgen
