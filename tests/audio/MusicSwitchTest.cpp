#include "MusicFixture.h"

#include <fluidsynth.h>

#include <cmath>

namespace tolvar::test {
namespace {

// The synth's own default gain, 4.8 dB down.
const double FULL_GAIN = 0.2 * std::pow(10.0, -4.8 / 20.0);

// The volume is the synth's gain, on the live synth and on the next one.
TEST_F(MusicTest, VolumeSetsTheSynthsGain) {
    music.SetVolume(50);
    music.InitMusic();
    ASSERT_NE(music.Synth(), nullptr);
    EXPECT_NEAR(fluid_synth_get_gain(music.Synth()), FULL_GAIN * 0.5, 1e-4);
    for (const auto& [asked, percent] :
         {std::pair{0, 0}, {100, 100}, {30, 30}, {150, 100}, {-5, 0}}) {
        music.SetVolume(asked);
        EXPECT_EQ(music.Volume(), percent) << asked;
        EXPECT_NEAR(fluid_synth_get_gain(music.Synth()), FULL_GAIN * percent / 100, 1e-4) << asked;
    }
}

TEST_F(MusicTest, MusicOffStopsThePieceAndOnStartsTheLastOneAskedFor) {
    WriteMusic("main.mid", ToneFile());
    WriteMusic("2.mid", ToneFile());
    music.InitMusic();
    music.InitSound();
    music.PlayMusic("main.mid");
    ASSERT_EQ(music.PlayingFile(), "main.mid");
    EXPECT_GT(RenderPeak(0.5), AUDIBLE);

    music.SetMusicOn(false);
    EXPECT_FALSE(music.MusicOn());
    EXPECT_TRUE(music.PlayingFile().isEmpty());
    EXPECT_LT(RenderPeak(0.5), QUIET);
    // A map change while off: nothing plays, the name is kept.
    music.PlayMusic("2.mid");
    EXPECT_TRUE(music.PlayingFile().isEmpty());
    EXPECT_EQ(music.PiecesStarted(), 1);
    EXPECT_LT(RenderPeak(0.5), QUIET);

    music.SetMusicOn(true);
    EXPECT_EQ(music.PlayingFile(), "2.mid");
    EXPECT_EQ(music.PiecesStarted(), 2);
    EXPECT_GT(RenderPeak(0.5), AUDIBLE);

    // Stopped while off, nothing is left to start.
    music.SetMusicOn(false);
    music.StopMusic();
    music.SetMusicOn(true);
    EXPECT_TRUE(music.PlayingFile().isEmpty());
    EXPECT_TRUE(staffErrors.isEmpty());
}

} // namespace
} // namespace tolvar::test
