/*
 * Turns chords and rhythm strings into lists of notes, and reshapes finished lists. The chordal
 * generators take their tones from voicing, so successive chords stay inside one twelve-key window
 * instead of leaping with their roots; the bass has a window of its own above a lowest key. Ticks
 * are absolute throughout. The lists need not be in time order, since they are sorted when the
 * file is written.
 */
#include "MusicArrange.h"

#include <algorithm>

namespace assetgen {

// The window runs from center - 6 to center + 5, so each pitch class has exactly one key in it.
// Around 64, the tones D, F# and A become 62, 66 and 69. Doubled tones land on the same key and
// are merged, which works only after the sort.
std::vector<int> voicing(const Chord& chord, int center) {
    std::vector<int> keys;
    for (int iv : chord.intervals) {
        const int pc = (chord.root + iv) % 12;
        // the octave of this tone closest to the centre, within a sixth below
        int k = center - 6 + ((pc - (center - 6)) % 12 + 12) % 12;
        keys.push_back(k);
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

std::vector<Note> pad(const std::vector<Chord>& chords, int center, int velocity) {
    std::vector<Note> out;
    for (const Chord& c : chords)
        for (int k : voicing(c, center))
            out.push_back({c.tick, c.length, k, velocity});
    return out;
}

std::vector<Note> arpeggio(const std::vector<Chord>& chords, int center,
                           const std::vector<int>& pattern, int stepTicks, int velocity) {
    std::vector<Note> out;
    for (const Chord& c : chords) {
        const std::vector<int> v = voicing(c, center);
        const int n = static_cast<int>(v.size());
        int step = 0;
        // The step count restarts with each chord, so the pattern does too. It also advances over
        // rests, and stepTicks must be positive for the loop to end.
        for (int t = c.tick; t < c.tick + c.length; t += stepTicks, ++step) {
            const int idx = pattern[step % pattern.size()];
            if (idx < 0)
                continue;
            // Index 3 of a three-tone chord is its lowest tone an octave up; of a four-tone chord
            // it is simply the highest tone.
            const int key = v[idx % n] + 12 * (idx / n);
            out.push_back({t, stepTicks * 2, key, velocity});
        }
    }
    return out;
}

std::vector<Note> comp(const std::vector<Chord>& chords, int center, const QString& rhythm,
                       int stepTicks, int ticksPerBar, int velocity) {
    std::vector<Note> out;
    for (const Chord& c : chords) {
        const std::vector<int> v = voicing(c, center);
        for (int t = c.tick; t < c.tick + c.length; t += stepTicks) {
            // The step is counted from the bar line, not from the chord, so a chord that enters in
            // mid-bar picks up the rhythm there. Steps beyond the end of the string stay silent.
            const int step = (t % ticksPerBar) / stepTicks;
            if (step >= rhythm.size())
                continue;
            const QChar mark = rhythm[step];
            if (mark != 'x' && mark != 'X')
                continue;
            for (int k : v)
                out.push_back({t, stepTicks * 3 / 4, k, velocity + (mark == 'X' ? 12 : 0)});
        }
    }
    return out;
}

std::vector<Note> bassLine(const std::vector<Chord>& chords, int low, BassStyle style, int ppq,
                           int velocity) {
    std::vector<Note> out;
    // Folds a pitch class into low .. low + 11; the added 12 keeps the remainder from going
    // negative.
    auto keyOf = [&](int pc) { return low + ((pc - low) % 12 + 12) % 12; };
    for (size_t i = 0; i < chords.size(); ++i) {
        const Chord& c = chords[i];
        // The root played is the bass of a slash chord, while fifth and third are taken from the
        // chord's real root: A/C# gives C# here and E as its fifth.
        const int root = keyOf(c.bass);
        const int fifth = keyOf((c.root + 7) % 12);
        const int third = keyOf((c.root + c.intervals[1 % c.intervals.size()]) % 12);
        const int next = i + 1 < chords.size() ? keyOf(chords[i + 1].bass) : root;
        switch (style) {
        case BassStyle::Whole:
            out.push_back({c.tick, c.length, root, velocity});
            break;
        case BassStyle::Pedal:
            for (int t = c.tick; t < c.tick + c.length; t += ppq / 2)
                out.push_back({t, ppq / 2 - 20, root, velocity - ((t / (ppq / 2)) % 2 ? 10 : 0)});
            break;
        case BassStyle::Eighths:
            for (int t = c.tick; t < c.tick + c.length; t += ppq / 2) {
                const int beat = (t - c.tick) / (ppq / 2);
                // Here beat counts eighths, and every fourth one jumps up an octave: 33, 33, 33,
                // 45.
                const int k = (beat % 4 == 3) ? root + 12 : root;
                out.push_back({t, ppq / 2 - 30, k, velocity - (beat % 2 ? 8 : 0)});
            }
            break;
        case BassStyle::RootFifth: {
            const int half = c.length / 2;
            out.push_back({c.tick, half - 20, root, velocity});
            // Chords shorter than two quarters get no fifth.
            if (half >= ppq)
                out.push_back({c.tick + half, half - 20, fifth, velocity - 8});
            break;
        }
        case BassStyle::Waltz:
            // Lengths are fixed at two beats plus one, so each chord has to last three quarters.
            out.push_back({c.tick, ppq * 2 - 20, root, velocity});
            out.push_back({c.tick + ppq * 2, ppq - 20, fifth, velocity - 10});
            break;
        case BassStyle::Walking: {
            const int beats = c.length / ppq;
            // The fourth note leads by a semitone into the next chord, from below if that lies
            // above the fifth, else from above. With low 40, C going to G walks 48, 40, 43, 44 and
            // arrives on 43.
            const int line[4] = {root, third, fifth, next + ((next > fifth) ? -1 : 1)};
            for (int b = 0; b < beats; ++b)
                out.push_back(
                    {c.tick + b * ppq, ppq - 30, line[b % 4], velocity - (b % 2 ? 8 : 0)});
            break;
        }
        }
    }
    return out;
}

void addDrums(std::vector<Note>& out, const DrumBar& bar, int startTick, int bars, int stepTicks,
              int ticksPerBar, int velocity) {
    for (int b = 0; b < bars; ++b)
        for (const auto& [key, steps] : bar)
            for (int s = 0; s < steps.size(); ++s) {
                const int t = startTick + b * ticksPerBar + s * stepTicks;
                // A string longer than the bar is cut here, so that it cannot run into the next
                // repeat.
                if (t >= startTick + (b + 1) * ticksPerBar)
                    break;
                const QChar m = steps[s];
                if (m == '.')
                    continue;
                const int v = m == 'X' ? velocity + 20 : (m == 'o' ? velocity - 35 : velocity);
                out.push_back({t, stepTicks, key, std::clamp(v, 1, 127)});
            }
}

// Changes the notes in place, so a second call would add the accents again. In 4/4 the beats get
// +8, 0, +4 and 0, and anything between them -6.
void shapeDynamics(std::vector<Note>& notes, int ppq, int beatsPerBar) {
    const int bar = ppq * beatsPerBar;
    for (Note& n : notes) {
        const int pos = n.tick % bar;
        if (pos == 0)
            n.velocity += 8;
        else if (pos % ppq == 0)
            n.velocity += (beatsPerBar == 4 && pos == 2 * ppq) ? 4 : 0;
        else
            n.velocity -= 6;
        n.velocity = std::clamp(n.velocity, 1, 127);
    }
}

void append(std::vector<Note>& to, const std::vector<Note>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

std::vector<Note> articulate(std::vector<Note> notes, int percent) {
    // Only the length changes, never the start: 240 ticks at 85 percent become 204. The floor of
    // 30 keeps very short notes audible.
    for (Note& n : notes)
        n.length = std::max(30, n.length * percent / 100);
    return notes;
}

} // namespace assetgen
