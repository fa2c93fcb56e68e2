/*
 * Tests Music without a sound device: the synth is rendered offline and judged by its loudest
 * sample, its voices and its channel programs. The usual path is to write a file into the
 * temporary folder, call InitMusic to build the synth, then PlayMusic, then render. InitSound
 * deals with the driver, named by the environment or the settings, and can be left out where only
 * the music matters. Failures show up in two places: a file that cannot be played adds a staff
 * error, while a missing sound font or driver opens a message box.
 */
#include "MusicFixture.h"

#include "audio/MusicFiles.h"
#include "audio/SoundDriverSetting.h"

#include <fluidsynth.h>

#include <QDir>
#include <QSettings>

#include <cmath>

namespace tolvar::test {
namespace {

const QString LOAD_FAILED = QStringLiteral("Error: Could not load MIDI file!");
const QString NO_DRIVER =
    QStringLiteral("No sound driver is available for use. Sound is disabled.");

TEST_F(MusicTest, StartsSilentlyWithDriverNone) {
    music.InitMusic();
    music.InitSound();
    // With offline rendering on, "none" still gets a synth, so the music counts as enabled
    // although no device is open.
    EXPECT_TRUE(music.MusicEnabled());
    EXPECT_FALSE(music.SoundDeviceOpen());
    EXPECT_TRUE(prompter.boxes.isEmpty()) << BoxTexts().join('|').toStdString();
}

// What the client does with "none": no synth, so no sound font in memory,
// no worker threads and no sound devices probed, and no message either.
TEST_F(MusicTest, DriverNoneWithoutOfflineRenderingCreatesNothing) {
    WriteMusic("main.mid", ToneFile());
    // Must come before InitMusic, which decides there whether to build a synth.
    music.SetRenderOffline(false);
    // Linux lists each thread of the process as a folder here; on a system without /proc both
    // counts are 0.
    const auto threads = [] {
        return QDir(QStringLiteral("/proc/self/task"))
            .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
            .size();
    };
    // Taken before InitMusic, so that threads started by a synth would show in the second count.
    const qsizetype before = threads();
    music.InitMusic();
    music.InitSound();
    music.PlayMusic(QStringLiteral("main.mid"));
    EXPECT_EQ(music.Synth(), nullptr);
    EXPECT_FALSE(music.MusicEnabled());
    EXPECT_FALSE(music.SoundDeviceOpen());
    EXPECT_TRUE(music.PlayingFile().isEmpty());
    EXPECT_EQ(threads(), before);
    EXPECT_TRUE(prompter.boxes.isEmpty()) << BoxTexts().join('|').toStdString();
    EXPECT_TRUE(staffErrors.isEmpty());
    // Set by hand, since nothing was played. StopMusic has to write "0" even when there is no
    // synth to silence.
    state.CurrentMusicFile = QStringLiteral("main.mid");
    music.StopMusic();
    EXPECT_EQ(state.CurrentMusicFile, QStringLiteral("0"));
}

// A piece is held for as long as it plays: its buffer is its own size,
// not the size limit's.
TEST_F(MusicTest, MusicFileIsReadAtItsOwnSize) {
    const QByteArray piece = ToneFile();
    WriteMusic("main.mid", piece);
    QByteArray data;
    ASSERT_TRUE(ReadMusicFile(dir.filePath(QStringLiteral("main.mid")), data));
    EXPECT_EQ(data, piece);
    // The tone file has 35 bytes (14 header, 8 chunk head, 13 events), so the buffer must stay
    // below 2 * 35 + 64 = 134. The slack allows for rounding up by the allocator.
    EXPECT_LT(data.capacity(), 2 * piece.size() + 64);
}

TEST_F(MusicTest, MasterVolumeIsFourPointEightDecibelsDown) {
    music.InitMusic();
    ASSERT_NE(music.Synth(), nullptr);
    // The synth's own default gain is 0.2.
    EXPECT_NEAR(fluid_synth_get_gain(music.Synth()), 0.2 * std::pow(10.0, -4.8 / 20.0), 1e-4);
}

// Proves the synth, the sound font and the player together: silence before
// the piece, sound while it plays.
TEST_F(MusicTest, PlayingPieceRendersSound) {
    WriteMusic("main.mid", ToneFile());
    music.InitMusic();
    music.InitSound();
    // Far stricter than QUIET, because nothing has played yet and there is no reverb tail to allow
    // for.
    EXPECT_LT(RenderPeak(0.2), 1e-6F);
    music.PlayMusic(QStringLiteral("main.mid"));
    EXPECT_EQ(music.PlayingFile(), QStringLiteral("main.mid"));
    EXPECT_GT(RenderPeak(0.5), AUDIBLE);
    EXPECT_TRUE(staffErrors.isEmpty());
}

// Counts the passes by the starts of the note: a piece of 0.1 s whose note
// is cut off (all sound off) after 10 ms, so no tail runs into the next pass.
TEST_F(MusicTest, PiecePlaysOnceAndRepeatsAHundredTimes) {
    // The tempo event sets 100000 microseconds per quarter note, so 96 ticks last 0.1 s. The note
    // starts at tick 0, is cut at tick 10, and the track ends 86 ticks later, at 96.
    WriteMusic("short.mid", OneTrackFile(Bytes("\x00\xFF\x51\x03\x01\x86\xA0"
                                               "\x00\x90\x3C\x64"
                                               "\x0A\xB0\x78\x00"
                                               "\x56\xFF\x2F\x00")));
    music.InitMusic();
    music.PlayMusic(QStringLiteral("short.mid"));
    fluid_synth_t* synth = music.Synth();
    float left[64], right[64];
    int passes = 0;
    bool sounding = false;
    // 13 s at 44100 samples a second make 8957 blocks of 64. The 101 passes need about 10.1 s, so
    // the rest would reveal a pass too many.
    for (int block = 0; block < 13 * 44100 / 64; ++block) {
        fluid_synth_write_float(synth, 64, left, 0, 1, right, 0, 1);
        const bool now = fluid_synth_get_active_voice_count(synth) > 0;
        // Counts changes from silent to sounding. A block lasts about 1.5 ms, short enough to
        // catch both the 10 ms note and the gap after it.
        if (now && !sounding)
            ++passes;
        sounding = now;
    }
    // The first pass and a hundred repeats.
    EXPECT_EQ(passes, 101);
}

TEST_F(MusicTest, StopMusicSilencesAtOnceAndSetsZero) {
    WriteMusic("3.mid", ToneFile());
    music.InitMusic();
    // Written here because PlayMusic does not set the map name itself; otherwise the change to "0"
    // would not be seen.
    state.CurrentMusicFile = QStringLiteral("3.mid");
    music.PlayMusic(QStringLiteral("3.mid"));
    ASSERT_GT(RenderPeak(0.3), AUDIBLE);
    music.StopMusic();
    EXPECT_EQ(state.CurrentMusicFile, QStringLiteral("0"));
    EXPECT_TRUE(music.PlayingFile().isEmpty());
    // A short render straight after the stop: a piece left to fade out slowly would still be above
    // QUIET. The voice count below also rules out notes in their release phase.
    EXPECT_LT(RenderPeak(0.05), QUIET);
    EXPECT_EQ(fluid_synth_get_active_voice_count(music.Synth()), 0);
}

TEST_F(MusicTest, FindsFileWithoutRegardToCase) {
    WriteMusic("INTRO.MID", ToneFile());
    music.InitMusic();
    music.PlayMusic(QStringLiteral("intro.mid"));
    // Reports the name as it was asked for, not as it is spelled on disk.
    EXPECT_EQ(music.PlayingFile(), QStringLiteral("intro.mid"));
    EXPECT_GT(RenderPeak(0.3), AUDIBLE);
    EXPECT_TRUE(staffErrors.isEmpty());
}

// Names ending in ".mid" (any case) reset the synth to General MIDI before
// the piece; other names keep what the last piece set up.
struct MarkCase {
    // Used both as the file name and, with its dots replaced, as the name of the test.
    const char* name;
    bool reset;
};

// MusicTest is a plain fixture, so the parameter comes in through the second base.
class MidMarkTest : public MusicTest, public ::testing::WithParamInterface<MarkCase> {};

TEST_P(MidMarkTest, DecidesGeneralMidiReset) {
    const QString name = QString::fromLatin1(GetParam().name);
    WriteMusic("organ.mid", OrganFile());
    WriteMusic(name, ToneFile());
    music.InitMusic();
    music.PlayMusic(QStringLiteral("organ.mid"));
    // Rendered for its effect, not its result: the program change reaches the channel while the
    // synth renders.
    RenderPeak(0.1);
    ASSERT_EQ(Program(0), 19);
    music.PlayMusic(name);
    ASSERT_EQ(music.PlayingFile(), name);
    EXPECT_GT(RenderPeak(0.3), AUDIBLE);
    // The tone file sets no program, so channel 0 shows what was there before it: 0 after a reset,
    // 19 left over from the organ piece.
    EXPECT_EQ(Program(0), GetParam().reset ? 0 : 19);
}

INSTANTIATE_TEST_SUITE_P(Names, MidMarkTest,
                         ::testing::Values(MarkCase{"plain.mid", true}, MarkCase{"PLAIN.MID", true},
                                           MarkCase{"plain.midi", false},
                                           MarkCase{"plain.kar", false}),
                         [](const ::testing::TestParamInfo<MarkCase>& info) {
                             // GoogleTest takes only letters, digits and underscores in test
                             // names, so "plain.mid" becomes "plain_mid".
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 ch = ch == '.' ? '_' : ch;
                             return n;
                         });

// A file that cannot be played gives the staff error, and the piece that
// was playing plays on.
struct BadFileCase {
    // Names the test. Most rows share the file name 7.mid, which could not tell them apart.
    const char* label;
    const char* fileName;
    QByteArray data; // not written when empty and `write` is false
    // Tells a missing file from an empty one, as data is empty in both rows.
    bool write;
};

class BadFileTest : public MusicTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(BadFileTest, ShowsStaffErrorAndKeepsPiece) {
    const BadFileCase& c = GetParam();
    WriteMusic("main.mid", ToneFile());
    if (c.write)
        WriteMusic(QString::fromLatin1(c.fileName), c.data);
    music.InitMusic();
    music.PlayMusic(QStringLiteral("main.mid"));
    // Kept for comparison below: a failed load must not count as a started piece.
    const int started = music.PiecesStarted();

    music.PlayMusic(QString::fromLatin1(c.fileName));

    ASSERT_EQ(staffErrors.size(), 1);
    EXPECT_EQ(staffErrors[0].first, LOAD_FAILED);
    EXPECT_EQ(staffErrors[0].second, 12);
    // A bad file has to be turned down before the running piece is touched. Stopping first would
    // leave silence after the error.
    EXPECT_EQ(music.PlayingFile(), QStringLiteral("main.mid"));
    EXPECT_EQ(music.PiecesStarted(), started);
    EXPECT_GT(RenderPeak(0.3), AUDIBLE);
    EXPECT_TRUE(prompter.boxes.isEmpty());
}

// CutTrack keeps 25 of 35 bytes, so the track announces 13 event bytes and holds 3. NoEndOfTrack
// has a correct length but lacks the closing event. SmpteTiming has the top bit of its time
// division set, which means frames per second instead of ticks per quarter note.
INSTANTIATE_TEST_SUITE_P(
    Files, BadFileTest,
    ::testing::Values(BadFileCase{"Missing", "7.mid", {}, false},
                      BadFileCase{"Empty", "7.mid", QByteArray(), true},
                      BadFileCase{"Text", "7.mid", QByteArray("not music at all, just a few words"),
                                  true},
                      BadFileCase{"CutTrack", "7.mid", ToneFile().left(25), true},
                      BadFileCase{"NoEndOfTrack", "7.mid",
                                  OneTrackFile(Bytes("\x00\x90\x3C\x64\x60\x80\x3C\x00")), true},
                      BadFileCase{"SmpteTiming", "7.mid",
                                  Bytes("MThd\x00\x00\x00\x06\x00\x00\x00\x01\xE7\x28") +
                                      Chunk("MTrk", TONE_EVENTS),
                                  true},
                      BadFileCase{"FolderName", "../main.mid", {}, false},
                      BadFileCase{"EmptyName", "", {}, false}),
    [](const ::testing::TestParamInfo<BadFileCase>& info) {
        return std::string(info.param.label);
    });

TEST_F(MusicTest, FolderWithThatNameIsNoPiece) {
    // The name exists in the music folder, so a check for existence alone would let it through.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("5.mid")));
    music.InitMusic();
    music.PlayMusic(QStringLiteral("5.mid"));
    ASSERT_EQ(staffErrors.size(), 1);
    EXPECT_TRUE(music.PlayingFile().isEmpty());
}

TEST_F(MusicTest, MissingSoundFontDisablesMusicOnly) {
    WriteMusic("main.mid", ToneFile());
    // Set before InitMusic, which loads the font.
    music.SetSoundFont(dir.filePath(QStringLiteral("no-such-font.sf2")));
    music.InitMusic();
    music.InitSound();
    // One box, from InitMusic. InitSound adds none, as the driver is "none"; with "alsa" a missing
    // synth does give a message, as SoundWithoutSynthIsUnknownError shows.
    ASSERT_EQ(BoxTexts(),
              QStringList{QStringLiteral("Unknown error has occured. Music is disabled.")});
    EXPECT_EQ(prompter.boxes[0].title, QStringLiteral("Tolvar 4"));
    EXPECT_FALSE(music.MusicEnabled());

    // Neither play nor stop does anything to the music.
    music.PlayMusic(QStringLiteral("main.mid"));
    // Even a missing file gives no staff error: with the music disabled, PlayMusic ends before it
    // looks for the file.
    music.PlayMusic(QStringLiteral("missing.mid"));
    EXPECT_TRUE(staffErrors.isEmpty());
    EXPECT_EQ(music.PiecesStarted(), 0);
    EXPECT_TRUE(music.PlayingFile().isEmpty());
}

TEST_F(MusicTest, InitMusicAgainReplacesEverything) {
    WriteMusic("main.mid", ToneFile());
    music.InitMusic();
    music.InitSound();
    music.PlayMusic(QStringLiteral("main.mid"));
    music.InitMusic();
    music.InitSound();
    EXPECT_TRUE(music.PlayingFile().isEmpty());
    // The strict limit shows that the synth is new: the old one would still carry some of its
    // reverb.
    EXPECT_LT(RenderPeak(0.1), 1e-6F);
    music.PlayMusic(QStringLiteral("main.mid"));
    EXPECT_GT(RenderPeak(0.3), AUDIBLE);
    // The count belongs to the Music object and runs on across InitMusic.
    EXPECT_EQ(music.PiecesStarted(), 2);
    EXPECT_TRUE(prompter.boxes.isEmpty());
}

TEST_F(MusicTest, InitSoundKeepsThePiecePlaying) {
    WriteMusic("main.mid", ToneFile());
    music.InitMusic();
    music.PlayMusic(QStringLiteral("main.mid"));
    // The reverse of the usual order: opening the device must leave the synth and its player in
    // place.
    music.InitSound();
    EXPECT_EQ(music.PlayingFile(), QStringLiteral("main.mid"));
    EXPECT_GT(RenderPeak(0.3), AUDIBLE);
}

TEST_F(MusicTest, ReleaseMusicDropsEverything) {
    WriteMusic("main.mid", ToneFile());
    music.InitMusic();
    music.PlayMusic(QStringLiteral("main.mid"));
    music.ReleaseMusic();
    EXPECT_FALSE(music.MusicEnabled());
    EXPECT_EQ(music.Synth(), nullptr);
    // Playing after a release is allowed and does nothing, so the count stays at 1.
    music.PlayMusic(QStringLiteral("main.mid"));
    EXPECT_EQ(music.PiecesStarted(), 1);
    // A second release finds nothing to drop and must be harmless.
    music.ReleaseMusic();
}

TEST_F(MusicTest, UnknownDriverSaysNoSoundDriverOnce) {
    // Set before InitSound, which reads the driver name.
    qputenv(SOUND_DRIVER_ENV, "no-such-driver");
    WriteMusic("main.mid", ToneFile());
    music.InitMusic();
    music.InitSound();
    ASSERT_EQ(BoxTexts(), QStringList{NO_DRIVER});
    EXPECT_EQ(prompter.boxes[0].title, QStringLiteral("Tolvar 4"));
    EXPECT_FALSE(music.SoundDeviceOpen());
    // The client goes on: the music still plays (offline here).
    EXPECT_TRUE(music.MusicEnabled());
    music.PlayMusic(QStringLiteral("main.mid"));
    EXPECT_GT(RenderPeak(0.3), AUDIBLE);
    // Playing does not bring the driver message up again.
    EXPECT_EQ(prompter.boxes.size(), 1);
}

// The main menu opens the sound device again at every return to it: the
// missing driver is told once per run, and again only for another driver.
TEST_F(MusicTest, NoSoundDriverIsToldOncePerRun) {
    qputenv(SOUND_DRIVER_ENV, "no-such-driver");
    for (int menu = 0; menu < 3; ++menu) {
        // Rebuilding the synth must not forget that the message was shown, or three returns to the
        // menu would give three boxes.
        music.InitMusic();
        music.InitSound();
    }
    EXPECT_EQ(BoxTexts(), QStringList{NO_DRIVER});
    qputenv(SOUND_DRIVER_ENV, "another-missing-one");
    // The new name brings one more box and the repeated call none, so two in all.
    music.InitSound();
    music.InitSound();
    EXPECT_EQ(BoxTexts(), (QStringList{NO_DRIVER, NO_DRIVER}));
}

TEST_F(MusicTest, SoundWithoutSynthIsUnknownError) {
    qputenv(SOUND_DRIVER_ENV, "alsa");
    // InitMusic was not called, so there is no synth to connect to a device. The message is the
    // general one, not NO_DRIVER.
    music.InitSound();
    EXPECT_EQ(BoxTexts(),
              QStringList{QStringLiteral("Unknown error has occured. Sound is disabled.")});
}

// The driver comes from the settings unless the environment names one.
struct DriverCase {
    const char* label;
    const char* environment; // null: unset
    const char* setting;     // null: absent
    bool noDriverMessage;
};

class DriverSettingTest : public MusicTest, public ::testing::WithParamInterface<DriverCase> {};

TEST_P(DriverSettingTest, PicksDriver) {
    const DriverCase& c = GetParam();
    // Null and "" differ here: null removes the variable, "" sets it to nothing, and then the
    // setting decides.
    if (c.environment)
        qputenv(SOUND_DRIVER_ENV, c.environment);
    else
        qunsetenv(SOUND_DRIVER_ENV);
    // Kept in the temporary folder, so the user's own settings are neither read nor changed.
    QSettings store(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    if (c.setting)
        store.setValue(QStringLiteral("audio/driver"), QString::fromLatin1(c.setting));
    music.SetSettings(&store);
    music.InitMusic();
    music.InitSound();
    // The box tells which source won. "none" is silent and an unknown name gives NO_DRIVER, so
    // environment "none" with setting "bogus" expects no box, and the two swapped expect one.
    EXPECT_EQ(BoxTexts(), c.noDriverMessage ? QStringList{NO_DRIVER} : QStringList{});
    // Holds for all rows, since "none" opens nothing and the unknown names cannot be opened.
    EXPECT_FALSE(music.SoundDeviceOpen());
}

INSTANTIATE_TEST_SUITE_P(
    Sources, DriverSettingTest,
    ::testing::Values(DriverCase{"SettingNone", nullptr, "none", false},
                      DriverCase{"SettingNoneUpperCase", nullptr, "NONE", false},
                      DriverCase{"SettingUnknown", nullptr, "bogus", true},
                      DriverCase{"EnvironmentWins", "none", "bogus", false},
                      DriverCase{"EnvironmentUnknown", "bogus", "none", true},
                      DriverCase{"EmptyEnvironmentIgnored", "", "none", false}),
    [](const ::testing::TestParamInfo<DriverCase>& info) { return std::string(info.param.label); });

} // namespace
} // namespace tolvar::test
