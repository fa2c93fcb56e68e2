/*
 * Turns short text notation for notes, chords, bars and scales into key numbers and tick
 * positions, and derives further voices from finished lines. progression cuts text into bars and
 * hands each symbol to parseChord; melody cuts tokens and leaves pitch and duration to noteNumber
 * and durationTicks. harmonise works on such a line with the pitch classes from scale. Nothing is
 * kept between calls.
 */
#include "MusicTheory.h"

#include <QStringList>
#include <algorithm>

namespace assetgen {

namespace {

int pitchClass(QChar letter) {
    switch (letter.toUpper().toLatin1()) {
    case 'C':
        return 0;
    case 'D':
        return 2;
    case 'E':
        return 4;
    case 'F':
        return 5;
    case 'G':
        return 7;
    case 'A':
        return 9;
    case 'B':
        return 11;
    default:
        return -1;
    }
}

} // namespace

int noteNumber(const QString& name) {
    if (name.isEmpty())
        return -1;
    int pc = pitchClass(name[0]);
    if (pc < 0)
        return -1;
    // Accidentals add up and are not wrapped into one octave, so Cb4 gives 59, just below C4, and
    // B#4 gives 72.
    int i = 1;
    while (i < name.size() && (name[i] == '#' || name[i] == 'b')) {
        pc += name[i] == '#' ? 1 : -1;
        ++i;
    }
    bool ok = false;
    const int octave = name.mid(i).toInt(&ok);
    if (!ok)
        return -1;
    return (octave + 1) * 12 + pc;
}

int durationTicks(const QString& code, int ppq) {
    int t = 0;
    int i = 0;
    if (code.isEmpty())
        return 0;
    switch (code[0].toLatin1()) {
    case 'w':
        t = ppq * 4;
        break;
    case 'h':
        t = ppq * 2;
        break;
    case 'q':
        t = ppq;
        break;
    case 'e':
        t = ppq / 2;
        break;
    case 's':
        t = ppq / 4;
        break;
    default:
        return 0;
    }
    // Modifiers apply in order with integer division, so ppq should divide well: at 480, 'q.' is
    // 720 and 'et' is 240 * 2 / 3 = 160.
    for (i = 1; i < code.size(); ++i) {
        if (code[i] == '.')
            t = t * 3 / 2;
        else if (code[i] == 't')
            t = t * 2 / 3;
    }
    return t;
}

// The part before any slash must not be empty, since its first character is read without a check.
Chord parseChord(const QString& symbol) {
    Chord c;
    QString s = symbol;
    QString bass;
    const int slash = s.indexOf('/');
    if (slash >= 0) {
        bass = s.mid(slash + 1);
        s = s.left(slash);
    }
    int i = 1;
    c.root = pitchClass(s[0]);
    while (i < s.size() && (s[i] == '#' || s[i] == 'b')) {
        c.root += s[i] == '#' ? 1 : -1;
        ++i;
    }
    c.root = (c.root + 12) % 12;
    // The suffix must match in full; one that is not listed, or none, yields a major triad.
    const QString q = s.mid(i);
    if (q == "m")
        c.intervals = {0, 3, 7};
    else if (q == "7")
        c.intervals = {0, 4, 7, 10};
    else if (q == "maj7")
        c.intervals = {0, 4, 7, 11};
    else if (q == "m7")
        c.intervals = {0, 3, 7, 10};
    else if (q == "dim")
        c.intervals = {0, 3, 6};
    else if (q == "sus4")
        c.intervals = {0, 5, 7};
    else if (q == "sus2")
        c.intervals = {0, 2, 7};
    else if (q == "add9")
        c.intervals = {0, 4, 7, 14};
    else if (q == "5")
        c.intervals = {0, 7};
    else
        c.intervals = {0, 4, 7};
    c.bass = c.root;
    if (!bass.isEmpty()) {
        int b = pitchClass(bass[0]);
        for (int k = 1; k < bass.size(); ++k)
            b += bass[k] == '#' ? 1 : (bass[k] == 'b' ? -1 : 0);
        c.bass = (b + 12) % 12;
    }
    return c;
}

std::vector<Chord> progression(const QString& text, int startTick, int ticksPerBar) {
    std::vector<Chord> out;
    const QStringList bars = text.split('|', Qt::SkipEmptyParts);
    int bar = 0;
    for (const QString& b : bars) {
        // A bar of spaces gives n = 0: the loop with its divisions is skipped, yet the bar still
        // takes its time. An empty bar, as in '||', is dropped by the split and takes none.
        const QStringList symbols = b.split(' ', Qt::SkipEmptyParts);
        const int n = static_cast<int>(symbols.size());
        for (int k = 0; k < n; ++k) {
            Chord c = parseChord(symbols[k]);
            // Multiplying before dividing keeps rounding from adding up: three chords in 1000
            // ticks start at 0, 333 and 666, each 333 long.
            c.tick = startTick + bar * ticksPerBar + k * ticksPerBar / n;
            c.length = ticksPerBar / n;
            out.push_back(c);
        }
        ++bar;
    }
    return out;
}

std::vector<Note> melody(const QString& text, int startTick, int ppq, int velocity) {
    std::vector<Note> out;
    int tick = startTick;
    for (QString token : text.split(' ', Qt::SkipEmptyParts)) {
        if (token == "|")
            continue;
        bool accent = false, tie = false;
        if (token.startsWith('~')) {
            tie = true;
            token = token.mid(1);
        }
        if (token.endsWith('!')) {
            accent = true;
            token.chop(1);
        }
        // the duration starts at the first of w h q e s after the pitch
        int d = 0;
        if (token.startsWith('r'))
            d = 1;
        else {
            d = 1;
            while (d < token.size() && !QString("whqes").contains(token[d]))
                ++d;
        }
        const QString pitch = token.left(d);
        const int len = durationTicks(token.mid(d), ppq);
        if (pitch != "r") {
            const int key = noteNumber(pitch);
            // A tie to a different pitch falls through and starts a new note. An unknown pitch
            // adds no note, but tick still advances, so what follows stays in place.
            if (tie && !out.empty() && out.back().key == key) {
                out.back().length += len;
            } else if (key >= 0) {
                out.push_back({tick, len, key, velocity + (accent ? 14 : 0)});
            }
        }
        tick += len;
    }
    return out;
}

int melodyLength(const QString& text, int ppq) {
    int total = 0;
    for (QString token : text.split(' ', Qt::SkipEmptyParts)) {
        if (token == "|")
            continue;
        if (token.startsWith('~'))
            token = token.mid(1);
        if (token.endsWith('!'))
            token.chop(1);
        // Cuts tokens the way melody does; change both together, or the length no longer matches
        // the notes.
        int d = 1;
        while (d < token.size() && !QString("whqes").contains(token[d]))
            ++d;
        total += durationTicks(token.mid(d), ppq);
    }
    return total;
}

std::vector<int> scale(int tonic, const QString& mode) {
    std::vector<int> steps;
    if (mode == "major")
        steps = {0, 2, 4, 5, 7, 9, 11};
    else if (mode == "dorian")
        steps = {0, 2, 3, 5, 7, 9, 10};
    else if (mode == "harmonic")
        steps = {0, 2, 3, 5, 7, 8, 11};
    else
        steps = {0, 2, 3, 5, 7, 8, 10}; // natural minor
    // The result stays in degree order, not ascending: tonic 9 in minor gives 9, 11, 0, 2, 4, 5,
    // 7. harmonise relies on that.
    for (int& s : steps)
        s = (s + tonic) % 12;
    return steps;
}

std::vector<Note> harmonise(const std::vector<Note>& line, const std::vector<int>& sc, int steps) {
    std::vector<Note> out;
    for (Note n : line) {
        // find the scale degree of the note (or the one just below it)
        int degree = 0, best = 99;
        // sc must hold seven pitch classes. A note outside the scale drops to the degree below: 61
        // in C major becomes 60, and steps = 2 then gives 64.
        for (int i = 0; i < 7; ++i) {
            const int d = ((n.key % 12) - sc[i] + 12) % 12;
            if (d < best)
                best = d, degree = i;
        }
        int key = n.key - best;
        int deg = degree;
        const int dir = steps < 0 ? -1 : 1;
        for (int s = 0; s != steps; s += dir) {
            const int next = (deg + dir + 7) % 7;
            // Going down, the wrapped difference is brought below zero: C to B is 11 - 12 = -1.
            int diff = (sc[next] - sc[deg] + 12) % 12;
            if (dir < 0)
                diff = diff - 12;
            key += diff;
            deg = next;
        }
        n.key = key;
        // Softer than the lead, but at least 1, since MIDI reads a note-on with velocity 0 as a
        // note-off.
        n.velocity = std::max(1, n.velocity - 12);
        out.push_back(n);
    }
    return out;
}

std::vector<Note> transpose(std::vector<Note> line, int semitones) {
    for (Note& n : line)
        n.key += semitones;
    return line;
}

} // namespace assetgen
