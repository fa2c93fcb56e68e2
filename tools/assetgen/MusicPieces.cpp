/*
 * Composes the six pieces of music in code and returns them as finished MIDI data with their
 * titles, moods and lengths. Each theme function sets up a Composer, asks it for parts, then fills
 * them section by section, eight bars at a time, from chord and tune strings run through the
 * arranging functions. All layers of a section take their ticks from the same start bar, which is
 * what keeps them together. finish() comes last, because it copies the parts and applies the
 * accents; composeMusic then encodes each song.
 */
#include "Assets.h"
#include "MusicArrange.h"

#include <cstdio>
#include <deque>

namespace assetgen {

namespace {

// GM programs, counted from 0.
enum Program {
    // These values go unchanged into the program-change byte, so they are protocol numbers and not
    // positions in this list. Each entry needs its explicit value.
    Celesta = 8,
    Glockenspiel = 9,
    MusicBox = 10,
    TubularBells = 14,
    Accordion = 21,
    NylonGuitar = 24,
    AcousticBass = 32,
    FingerBass = 33,
    FretlessBass = 35,
    Cello = 42,
    Contrabass = 43,
    TremoloStrings = 44,
    Pizzicato = 45,
    Harp = 46,
    Timpani = 47,
    Strings = 48,
    SlowStrings = 49,
    ChoirAahs = 52,
    Trumpet = 56,
    Trombone = 57,
    FrenchHorn = 60,
    BrassSection = 61,
    Oboe = 68,
    Clarinet = 71,
    Flute = 73,
    PanFlute = 75,
    Ocarina = 79
};

// Holds one song while it is being written and turns bar numbers into ticks. Parts live in their
// own deque until finish() copies them into the song, so notes added after that call do not reach
// the returned copy.
class Composer {
public:
    Composer(const QString& title, int bpm, int beatsPerBar, int bars) {
        song_.title = title;
        song_.bpm = bpm;
        song_.beatsPerBar = beatsPerBar;
        song_.bars = bars;
    }

    // The name is the key: asking again for an existing name returns that part and ignores the
    // other arguments. The reference stays valid while more parts are added, because push_back on
    // a deque does not move its elements; a vector would break the theme functions, which hold
    // several such references at once.
    Part& part(const QString& name, int channel, int program, int volume, int pan,
               int reverb = 50) {
        for (Part& p : parts_)
            if (p.name == name)
                return p;
        Part p;
        p.name = name;
        p.channel = channel;
        p.program = program;
        p.volume = volume;
        p.pan = pan;
        p.reverb = reverb;
        parts_.push_back(p);
        return parts_.back();
    }

    int bar(int n) const { return n * song_.ticksPerBar(); }
    int ppq() const { return song_.ppq; }
    int tpb() const { return song_.ticksPerBar(); }
    // Chords and tunes both go through bar() for their starting tick, so the same startBar lines
    // them up.
    std::vector<Chord> chords(const QString& text, int startBar) const {
        return progression(text, bar(startBar), tpb());
    }
    std::vector<Note> line(const QString& text, int startBar, int velocity) const {
        // a tune that does not fill its bars would drift against the chords
        const int length = melodyLength(text, song_.ppq);
        // Only a warning: the melody is still returned. The test is for whole bars, so a tune that
        // is a full bar short of its section passes without a message.
        if (length % tpb() != 0)
            std::fprintf(stderr, "tolvar-assetgen: a line of \"%s\" ends %d ticks into a bar\n",
                         qPrintable(song_.title), length % tpb());
        return melody(text, bar(startBar), song_.ppq, velocity);
    }

    Song finish() {
        song_.parts.assign(parts_.begin(), parts_.end());
        // Drums are left out because their pattern strings carry their own accents. The shaping
        // works on the copies in song_.parts; parts_ keeps the velocities as composed.
        for (Part& p : song_.parts)
            if (p.channel != 9)
                shapeDynamics(p.notes, song_.ppq, song_.beatsPerBar);
        return song_;
    }

private:
    Song song_;
    std::deque<Part> parts_; // parts are handed out by reference while composing
};

// --- main.mid: the title, broad and heroic ---------------------------------
Song titleTheme() {
    // The 24 bars must match the three sections of eight below. writeMidi drops notes past the
    // last bar, and a higher count would add silence before the loop. The length is 24 * 4 * 60 /
    // 96 = 60 seconds.
    Composer c("The Tolvar Overture", 96, 4, 24);
    const QString chordsA = "D | A/C# | Bm | G | D | G | Em | A";
    const QString chordsB = "Bm | G | D | A | Bm | G | Em | A7";
    const QString tuneA = "A4h. D5e E5e | F#5q. E5e C#5q A4q | B4h. C#5e D5e | E5h D5q B4q | "
                          "A4q D5q F#5q. E5e | D5q B4q G4h | E5q. F#5e G5q E5q | A5h G5q E5q";
    const QString tuneB =
        "F#5q. E5e D5q C#5q | B4h D5q G5q | F#5h. E5e D5e | E5w | "
        "F#5q. G5e A5q F#5q | G5q. F#5e E5q D5q | E5q G5q B5q A5e G5e | A5h C#5q E5q";
    // The 2 is D, counted in semitones from C. It has to follow the key of the tune that is
    // harmonised with it.
    const std::vector<int> dmaj = scale(2, "major");

    Part& horn = c.part("Horn", 0, FrenchHorn, 104, 56);
    Part& trumpet = c.part("Trumpet", 1, Trumpet, 92, 72);
    Part& flute = c.part("Flute", 2, Flute, 100, 70);
    Part& strings = c.part("Strings", 3, Strings, 84, 64, 70);
    Part& harp = c.part("Harp", 4, Harp, 86, 40);
    Part& bass = c.part("Basses", 5, Contrabass, 96, 60);
    Part& timp = c.part("Timpani", 6, Timpani, 96, 64);
    // On channel 9 writeMidi sends no program change, so the 0 given here has no effect.
    Part& drums = c.part("Drums", 9, 0, 80, 64, 40);

    // Sections 0 and 1 share chords and tune and differ only in scoring; section 2 brings the
    // contrasting material. start is a bar number: 0, 8 or 16.
    for (int section = 0; section < 3; ++section) {
        const int start = section * 8;
        const bool isB = section == 2;
        const std::vector<Chord> ch = c.chords(isB ? chordsB : chordsA, start);
        if (!isB) {
            // Kept at full length, since trumpet and horn shorten it by different shares.
            const std::vector<Note> tune = c.line(tuneA, start, 92);
            if (section == 0) {
                append(horn.notes, articulate(tune, 96));
            } else {
                append(trumpet.notes, articulate(tune, 92));
                append(horn.notes, articulate(harmonise(tune, dmaj, -2), 96));
            }
        } else {
            append(flute.notes, articulate(c.line(tuneB, start, 90), 94));
            // The horn gives up the tune here and holds quiet chords beneath the flute, at
            // velocity 46 before the accents.
            append(horn.notes, pad(ch, 55, 46));
        }
        append(strings.notes, pad(ch, isB ? 62 : 64, isB ? 56 : 66));
        append(harp.notes, arpeggio(ch, 57, {0, 1, 2, 3, 4, 3, 2, 1}, c.ppq() / 2, isB ? 70 : 60));
        append(bass.notes,
               bassLine(ch, 38, isB ? BassStyle::RootFifth : BassStyle::Whole, c.ppq(), 84));
        for (const Chord& k : ch) {
            // D, pitch class 2, becomes 50 and G, pitch class 7, becomes 43.
            const int root = 40 + ((k.root - 40) % 12 + 12) % 12; // E2..D#3, the drums' range
            timp.notes.push_back({k.tick, c.ppq(), root, isB ? 70 : 96});
            // The answering stroke on the third beat is the fifth of the root, five keys down if
            // that stays at 40 or above, otherwise seven up. D goes from 50 to 45, G from 43 to
            // 50.
            if (!isB)
                timp.notes.push_back(
                    {k.tick + c.ppq() * 2, c.ppq(), root - 5 < 40 ? root + 7 : root - 5, 76});
        }
        drums.notes.push_back({c.bar(start), c.ppq() * 2, drum::Crash, 92});
        // Seven bars only, as the eighth belongs to the roll below. Sixteen marks of a quarter
        // beat each make one bar of 4/4.
        if (section == 1)
            addDrums(drums.notes,
                     {{drum::Snare, "x..o....x..ox.o."}, {drum::Kick, "x.......x......."}},
                     c.bar(start), 7, c.ppq() / 4, c.tpb(), 72);
        // a roll into the next section
        addDrums(drums.notes, {{drum::Snare, "..o.o.o.xoxoxxxX"}}, c.bar(start + 7), 1, c.ppq() / 4,
                 c.tpb(), 70);
    }
    return c.finish();
}

// --- 1.mid: the town, a bright market tune ----------------------------------
Song townTheme() {
    Composer c("Market Morning", 116, 4, 24);
    const QString chordsA = "G | C | D | G | Em | C | A7 | D7";
    const QString chordsB = "C | G | Am | D | C | G/B | Am7 | D7";
    const QString tuneA = "B4e D5e G5q F#5e G5e A5q | G5e E5e C5q E5e G5e C6q | "
                          "A5q. F#5e D5q F#5e A5e | G5h re D5e E5e F#5e | G5e F#5e E5q B5q G5q | "
                          "E5e D5e C5q E5q G5q | A5q G5e F#5e E5q C#5q | D5q F#5q A5q C6q";
    const QString tuneB =
        "E6q. D6e C6q G5q | D6h B5q G5q | C6q B5e A5e E5q A5q | F#5h. A5q | "
        "E5e G5e C6q E6q C6q | D6q. C6e B5q G5q | A5q C6q E6q D6e C6e | A5h. F#5e A5e";
    Part& acc = c.part("Accordion", 0, Accordion, 118, 58);
    Part& glock = c.part("Glockenspiel", 1, Glockenspiel, 84, 80);
    Part& flute = c.part("Flute", 2, Flute, 118, 70);
    Part& guitar = c.part("Guitar", 3, NylonGuitar, 110, 40);
    Part& pizz = c.part("Pizzicato", 4, Pizzicato, 104, 88);
    Part& bass = c.part("Bass", 5, AcousticBass, 116, 64);
    Part& strings = c.part("Strings", 6, SlowStrings, 84, 64, 70);
    Part& drums = c.part("Percussion", 9, 0, 96, 64, 30);

    // The first two sections are the accordion tune and the third is the flute's answer, so the
    // loop returns from the flute to the accordion.
    for (int section = 0; section < 3; ++section) {
        const int start = section * 8;
        const bool isB = section == 2;
        const std::vector<Chord> ch = c.chords(isB ? chordsB : chordsA, start);
        if (!isB) {
            // Shortened once and then shared, so the doubling in section 1 has the same gaps as
            // the accordion. A quarter note of 480 ticks becomes 408.
            const std::vector<Note> tune = articulate(c.line(tuneA, start, 100), 85);
            append(acc.notes, tune);
            if (section == 1)
                append(glock.notes, transpose(tune, 12));
            // With eighth steps the marks fall on the four beats. The first chord gets 74 + 12 =
            // 86, and finish() raises it by another 8 for the downbeat.
            append(guitar.notes, comp(ch, 60, "X.x.x.x.", c.ppq() / 2, c.tpb(), 74));
            append(bass.notes, bassLine(ch, 40, BassStyle::RootFifth, c.ppq(), 90));
            // A string of dots produces no notes, so the clap is silent in section 0 and joins on
            // the second and fourth beats in section 1.
            addDrums(drums.notes,
                     {{drum::Tambourine, "....x.......x..."},
                      {drum::Shaker, "x.o.x.o.x.o.x.o."},
                      {drum::Kick, "x.......x......."},
                      {drum::Clap, section == 1 ? "....x.......x..." : "................"}},
                     c.bar(start), 7, c.ppq() / 4, c.tpb(), 70);
            // The eighth bar replaces the regular pattern. Tambourine and kick both stop on the
            // fourth beat, which leaves three sixteenths free before the next section.
            addDrums(drums.notes,
                     {{drum::Tambourine, "x.x.x.x.xxxxX..."}, {drum::Kick, "x.......x.x.x..."}},
                     c.bar(start + 7), 1, c.ppq() / 4, c.tpb(), 70);
        } else {
            append(flute.notes, articulate(c.line(tuneB, start, 92), 90));
            append(pizz.notes, arpeggio(ch, 67, {0, 2, 1, 2, 0, 2, 1, 2}, c.ppq() / 2, 70));
            append(strings.notes, pad(ch, 60, 54));
            // Only the chords of this section are passed in, so the last one has no successor and
            // the line leads back to its own root: over D7 it walks 50, 42, 45, 49.
            append(bass.notes, bassLine(ch, 40, BassStyle::Walking, c.ppq(), 86));
            addDrums(drums.notes,
                     {{drum::Shaker, "x.o.x.o.x.o.x.o."}, {drum::Kick, "x.......x......."}},
                     c.bar(start), 7, c.ppq() / 4, c.tpb(), 64);
            // Here the tambourine runs up to an accent on the very last sixteenth, which drives
            // into the repeat of the piece.
            addDrums(drums.notes,
                     {{drum::Tambourine, "x.x.x.x.x.x.xxxX"}, {drum::Kick, "x.......x......."}},
                     c.bar(start + 7), 1, c.ppq() / 4, c.tpb(), 70);
        }
    }
    return c.finish();
}

// --- 2.mid: the fields, a pastoral waltz ------------------------------------
Song fieldsTheme() {
    // Three beats of 480 ticks make a bar of 1440, and the patterns below are cut to fit it: six
    // eighths for the harp, twelve sixteenths for each drum string. Patterns from the 4/4 pieces
    // would be truncated or shifted here.
    Composer c("The Open Road", 132, 3, 32);
    const QString chordsA = "F | C/E | Dm | Bb | F | C | Bb | C";
    const QString chordsB = "Dm | Bb | F | C | Dm | Gm | Bb | C7";
    const QString tuneA = "A5h C6q | G5h. | F5q A5q D6q | C6h Bb5q | A5q G5q F5q | E5h G5q | "
                          "F5q D5q Bb4q | C5h.";
    const QString tuneB = "D6q. C6e A5q | Bb5h F5q | A5q C6q F6q | E6h. | F6q E6q D6q | "
                          "D6q. C6e Bb5q | D6q C6q Bb5q | Bb5q G5q E5q";
    const std::vector<int> fmaj = scale(5, "major");
    Part& oboe = c.part("Oboe", 0, Oboe, 100, 60);
    Part& clarinet = c.part("Clarinet", 1, Clarinet, 96, 72);
    Part& flute = c.part("Flute", 2, Flute, 84, 80);
    Part& harp = c.part("Harp", 3, Harp, 90, 44);
    Part& strings = c.part("Strings", 4, Strings, 72, 64, 70);
    Part& bass = c.part("Bass", 5, AcousticBass, 92, 64);
    Part& perc = c.part("Percussion", 9, 0, 60, 64, 40);

    // Maps each section to the first (0) or second (1) set of chords and tune, giving the form A A
    // B A over 32 bars.
    const int order[4] = {0, 0, 1, 0};
    for (int section = 0; section < 4; ++section) {
        const int start = section * 8;
        const bool isB = order[section] == 1;
        const std::vector<Chord> ch = c.chords(isB ? chordsB : chordsA, start);
        if (!isB) {
            const std::vector<Note> tune = articulate(c.line(tuneA, start, 88), 95);
            append(oboe.notes, tune);
            // The plain tune is heard first. Its second voice comes from the flute in section 1,
            // built on the tune moved up by 12, and from the clarinet in section 3 at the original
            // height. Both start from the shortened tune, so articulate is not applied to them
            // again.
            if (section == 1)
                append(flute.notes, harmonise(transpose(tune, 12), fmaj, -2));
            if (section == 3)
                append(clarinet.notes, harmonise(tune, fmaj, -2));
        } else {
            append(clarinet.notes, articulate(c.line(tuneB, start, 90), 95));
        }
        // Index 3 reaches the octave of the lowest tone when a chord has three tones, so the
        // figure rises and falls once per bar.
        append(harp.notes, arpeggio(ch, 60, {0, 1, 2, 3, 2, 1}, c.ppq() / 2, 66));
        append(strings.notes, pad(ch, 57, isB ? 60 : 50));
        append(bass.notes, bassLine(ch, 41, BassStyle::Waltz, c.ppq(), 84));
        // One pattern covers all eight bars, with no separate closing bar. The triangle marks each
        // downbeat in sections 1 and 3 and has only rests in the others.
        addDrums(perc.notes,
                 {{drum::Shaker, "x.o.x.o.x.o."},
                  {drum::Triangle, section % 2 ? "x..........." : "............"}},
                 c.bar(start), 8, c.ppq() / 4, c.tpb(), 60);
    }
    return c.finish();
}

// --- 3.mid: the forest, hushed and a little strange -------------------------
Song forestTheme() {
    Composer c("Whispering Pines", 84, 4, 24);
    const QString chordsA = "Em | D | A/C# | C | Em | D | C | B7";
    const QString chordsB = "Am | Em | D | G | C | Em/B | Am | B7";
    const QString tuneA = "E5q. F#5e G5q B5q | A5h F#5h | E5q. F#5e A5q C#6q | B5h G5h | "
                          "E5q G5q B5q E6q | D6q. B5e A5h | G5q E5q G5q A5q | F#5w";
    const QString tuneB = "C6h. B5q | G5h E5h | F#5q. G5e A5q D6q | B5w | C6q. B5e A5q G5q | "
                          "G5h. F#5q | E5q A5q C6q E6q | D#6h B5h";
    Part& pan = c.part("Pan Flute", 0, PanFlute, 120, 60, 80);
    Part& ocarina = c.part("Ocarina", 1, Ocarina, 110, 76, 80);
    Part& box = c.part("Celesta", 2, Celesta, 100, 84, 80);
    Part& strings = c.part("Strings", 3, SlowStrings, 96, 50, 90);
    Part& choir = c.part("Choir", 4, ChoirAahs, 90, 70, 90);
    Part& bass = c.part("Bass", 5, FretlessBass, 112, 64, 60);
    Part& perc = c.part("Percussion", 9, 0, 56, 64, 70);

    // The form is A B A: the pan flute frames the ocarina's middle section.
    const int order[3] = {0, 1, 0};
    for (int section = 0; section < 3; ++section) {
        const int start = section * 8;
        const bool isB = order[section] == 1;
        const std::vector<Chord> ch = c.chords(isB ? chordsB : chordsA, start);
        if (!isB) {
            append(pan.notes, articulate(c.line(tuneA, start, 96), 97));
            // In this branch section is 0 or 2, so the celesta plays at 50 the first time and at
            // 62 on the return.
            append(box.notes,
                   arpeggio(ch, 72, {0, 1, 2, 1, 3, 2, 1, 2}, c.ppq() / 2, section ? 62 : 50));
        } else {
            append(ocarina.notes, articulate(c.line(tuneB, start, 88), 97));
            append(choir.notes, pad(ch, 60, 56));
            // Each -1 is a rest, which leaves one note per beat. Notes last two steps, 480 ticks,
            // so each one ends exactly where the next begins.
            append(box.notes, arpeggio(ch, 76, {0, -1, 2, -1, 1, -1, 3, -1}, c.ppq() / 2, 50));
        }
        append(strings.notes, pad(ch, 52, 56));
        append(bass.notes, bassLine(ch, 40, BassStyle::Whole, c.ppq(), 78));
        // The off-beat shaker marks are ghosts and come out at 58 - 35 = 23; only the ride on the
        // downbeat plays at the full 58.
        addDrums(perc.notes, {{drum::Shaker, "..o...o...o...o."}, {drum::Ride, "x..............."}},
                 c.bar(start), 8, c.ppq() / 4, c.tpb(), 58);
        // Single strokes on the first and fifth bar of the section. Being on channel 9, they keep
        // these velocities in the finished song.
        perc.notes.push_back({c.bar(start), c.ppq(), drum::Triangle, 64});
        perc.notes.push_back({c.bar(start + 4), c.ppq(), drum::Triangle, 56});
    }
    return c.finish();
}

// --- 4.mid: the dungeon, slow and dark --------------------------------------
Song dungeonTheme() {
    // Two sections of eight bars fill the 16. At this tempo they still last 16 * 4 * 60 / 68,
    // about 56 seconds.
    Composer c("Deep Halls", 68, 4, 16);
    const QString chordsA = "Dm | Dm | Eb | Dm | Gm | Dm | Bb | A";
    const QString chordsB = "Dm | Eb | Cm | Dm | Gm/Bb | A | Dm | A";
    const QString tuneA = "D4h. F4q | E4h D4h | Eb4h. G4q | F4w | G4q. A4e Bb4h | A4h F4h | "
                          "D5h. C5e Bb4e | A4w";
    const QString tuneB = "A4h. Bb4q | G4w | Eb5h. D5q | C5h A4h | Bb4q. A4e G4h | C#5w | "
                          "D5h. E5e F5e | E5h C#5h";
    Part& horn = c.part("Horn", 0, FrenchHorn, 96, 54, 90);
    Part& violins = c.part("Violins", 1, Strings, 88, 74, 90);
    Part& trem = c.part("Tremolo", 2, TremoloStrings, 70, 64, 90);
    Part& cello = c.part("Cello", 3, Cello, 92, 44, 70);
    Part& bass = c.part("Contrabass", 4, Contrabass, 100, 60, 70);
    Part& choir = c.part("Choir", 5, ChoirAahs, 76, 80, 100);
    Part& bells = c.part("Bells", 6, TubularBells, 70, 90, 100);
    Part& timp = c.part("Timpani", 7, Timpani, 100, 64, 80);
    Part& drums = c.part("Drums", 9, 0, 70, 64, 80);

    for (int section = 0; section < 2; ++section) {
        const int start = section * 8;
        const bool isB = section == 1;
        const std::vector<Chord> ch = c.chords(isB ? chordsB : chordsA, start);
        if (!isB) {
            append(horn.notes, articulate(c.line(tuneA, start, 84), 97));
            append(choir.notes, pad(ch, 55, 56));
        } else {
            append(violins.notes, articulate(c.line(tuneB, start, 86), 97));
            append(trem.notes, pad(ch, 57, 52));
            // The first tune returns beneath the violins, 12 semitones lower and at 60 instead of
            // 84. It starts at this section's bar and sounds against chordsB, so a change to
            // either progression has to suit this tune as well.
            append(horn.notes, transpose(articulate(c.line(tuneA, start, 60), 97), -12));
        }
        // the cellos' ostinato: root, root, fifth, root, octave ...
        append(cello.notes,
               articulate(arpeggio(ch, 45, {0, 0, 2, 0, 3, 0, 2, 1}, c.ppq() / 2, 72), 80));
        append(bass.notes, bassLine(ch, 38, BassStyle::Whole, c.ppq(), 86));
        // The strokes stay on key 38, a D, whatever the chord, and so form a pedal under both
        // sections.
        for (int b = 0; b < 8; ++b) {
            // a heartbeat on the timpani
            timp.notes.push_back({c.bar(start + b), c.ppq() / 2, 38, 92});
            // finish() widens the gap between the two strokes: the first rises from 92 to 100 on
            // the downbeat, this one falls from 70 to 64 off the beat.
            timp.notes.push_back({c.bar(start + b) + c.ppq() / 2, c.ppq() / 2, 38, 70});
            // The bells ring on the first and fifth bar only, 62 (D) and then 69 (A), each held
            // for a full bar.
            if (b % 4 == 0)
                bells.notes.push_back({c.bar(start + b), c.ppq() * 4, b == 0 ? 62 : 69, 72});
        }
        drums.notes.push_back({c.bar(start), c.ppq() * 4, drum::Chinese, 60});
        // The toms play in the eighth bar alone and grow denser towards its end, leading into the
        // next section or the loop.
        addDrums(drums.notes,
                 {{drum::FloorTom, "........x...x.xX"}, {drum::LowTom, "..........x....."}},
                 c.bar(start + 7), 1, c.ppq() / 4, c.tpb(), 70);
    }
    return c.finish();
}

// --- 5.mid: battle, driving and urgent --------------------------------------
Song battleTheme() {
    Composer c("Steel and Fire", 152, 4, 32);
    const QString chordsA = "Am | F | G | Am | Am | F | G | E";
    const QString chordsB = "Dm | Am | Bb | F | Dm | Am | Bb | E7";
    const QString tuneA =
        "A4q. C5e E5q A5q | G5q. F5e E5q C5q | D5q. E5e G5q B5q | A5h. E5q | "
        "A5q B5e C6e B5q A5q | F5q. G5e A5q C6q | B5q A5e G5e D5q G5q | G#5h. E5q";
    const QString tuneB = "F5h. E5e D5e | E5h. C5q | D5q. E5e F5q Bb5q | A5w | F5q. G5e A5q D6q | "
                          "C6q. B5e A5q E5q | F5q G5q A5q Bb5q | B5h G#5h";
    const std::vector<int> amin =
        scale(9, "minor"); // thirds from the natural minor fit the G and F chords
    Part& trumpet = c.part("Trumpet", 0, Trumpet, 100, 60);
    Part& horns = c.part("Horns", 1, FrenchHorn, 100, 76);
    Part& brass = c.part("Brass", 2, BrassSection, 84, 50);
    Part& strings = c.part("Strings", 3, Strings, 92, 40);
    Part& bass = c.part("Bass", 4, FingerBass, 100, 64, 30);
    Part& timp = c.part("Timpani", 5, Timpani, 96, 64);
    Part& drums = c.part("Drums", 9, 0, 92, 64, 30);

    // A A B A again, with the scoring built up between the A sections.
    const int order[4] = {0, 0, 1, 0};
    for (int section = 0; section < 4; ++section) {
        const int start = section * 8;
        const bool isB = order[section] == 1;
        const std::vector<Chord> ch = c.chords(isB ? chordsB : chordsA, start);
        if (!isB) {
            const std::vector<Note> tune = articulate(c.line(tuneA, start, 96), 88);
            append(trumpet.notes, tune);
            // The trumpet is alone with the tune in section 0; the horns add their second voice in
            // sections 1 and 3.
            if (section >= 1)
                append(horns.notes, harmonise(tune, amin, -2));
        } else {
            const std::vector<Note> tune = articulate(c.line(tuneB, start, 96), 95);
            append(horns.notes, tune);
            // The strings part takes a second line here: it doubles the horns 12 semitones higher
            // while still playing the running eighths added below.
            append(strings.notes, transpose(tune, 12));
        }
        append(strings.notes,
               articulate(arpeggio(ch, 57, {0, 0, 1, 0, 2, 0, 1, 0}, c.ppq() / 2, 74), 55));
        // The hits group the eight eighths as 3 + 3 + 2, at 0, 720 and 1440 ticks into the bar.
        // Each chord lasts three quarters of a step, 180 ticks.
        append(brass.notes, comp(ch, 60, "X..x..x.", c.ppq() / 2, c.tpb(), 70));
        append(bass.notes, bassLine(ch, 33, BassStyle::Eighths, c.ppq(), 96));
        // One stroke at each chord change, folded into keys 40 to 51 as in the title piece: A
        // becomes 45 and F becomes 41.
        for (const Chord& k : ch)
            timp.notes.push_back({k.tick, c.ppq(), 40 + ((k.root - 40) % 12 + 12) % 12, 92});
        drums.notes.push_back({c.bar(start), c.ppq() * 2, drum::Crash, 100});
        // The regular beat fills seven bars. The eighth is written separately below, since adding
        // it on top of this pattern would double the kick and snare.
        addDrums(drums.notes,
                 {{drum::Kick, "x.....x.x.....x."},
                  {drum::Snare, "....X.......X..o"},
                  {drum::ClosedHat, "x.x.x.x.x.x.x.x."}},
                 c.bar(start), 7, c.ppq() / 4, c.tpb(), 80);
        // A fill that moves down the kit in sixteenths: four on the snare, two on the high tom,
        // one on the middle tom and an accent on the floor tom. The accent comes out at 84 + 20 =
        // 104.
        addDrums(drums.notes,
                 {{drum::Kick, "x.......x......."},
                  {drum::Snare, "....X...xxxx...."},
                  {drum::HighTom, "............xx.."},
                  {drum::MidTom, "..............x."},
                  {drum::FloorTom, "...............X"}},
                 c.bar(start + 7), 1, c.ppq() / 4, c.tpb(), 84);
    }
    return c.finish();
}

} // namespace

// Composes all six songs on every call and encodes them in the order of the table. The results are
// plain values, so the caller owns everything it receives.
std::vector<MusicPiece> composeMusic() {
    struct Entry {
        int number;
        QString mood;
        Song song;
    };
    // The number decides the file name below and the mood labels the piece, so a new theme needs
    // one row here with a number not yet in use.
    const Entry entries[] = {{0, "title", titleTheme()},     {1, "town", townTheme()},
                             {2, "fields", fieldsTheme()},   {3, "forest", forestTheme()},
                             {4, "dungeon", dungeonTheme()}, {5, "battle", battleTheme()}};
    std::vector<MusicPiece> out;
    for (const Entry& e : entries) {
        MusicPiece m;
        m.number = e.number;
        // Number 0 is the title piece and has a name of its own; the others are called 1.mid to
        // 5.mid.
        m.file =
            e.number == 0 ? QStringLiteral("main.mid") : QStringLiteral("%1.mid").arg(e.number);
        m.mood = e.mood;
        m.title = e.song.title;
        // Computed from bars and tempo, not from the notes. It matches the file because writeMidi
        // ends each track at the last bar line.
        m.seconds = e.song.seconds();
        m.midi = writeMidi(e.song);
        out.push_back(m);
    }
    return out;
}

} // namespace assetgen
