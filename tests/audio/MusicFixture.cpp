/*
 * Implements the fixture shared by the music tests and the function that measures how loud a synth
 * is. The constructor switches the sound driver to "none" and turns on offline rendering, so sound
 * comes into being only when a test calls RenderPeak. The destructor puts the driver variable back
 * for the next test.
 */
#include "MusicFixture.h"

#include "audio/SoundDriverSetting.h"

#include <fluidsynth.h>

#include <QFile>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tolvar::test {

namespace {

// Runs before the Music object reads the driver setting.
bool SilenceDriver(QByteArray& saved) {
    // qgetenv gives an empty array both for an unset and for an empty variable, so the difference
    // is kept apart for the destructor.
    const bool had = qEnvironmentVariableIsSet(SOUND_DRIVER_ENV);
    saved = qgetenv(SOUND_DRIVER_ENV);
    qputenv(SOUND_DRIVER_ENV, "none");
    return had;
}

} // namespace

MusicTest::MusicTest()
    : music(dir.path(), prompter, state.CurrentMusicFile, [this](const QString& text, int colour) {
          staffErrors.append({text, colour});
      }) {
    // music is already constructed at this point. The driver is set in time because it is read
    // later, by the Init calls.
    hadDriver_ = SilenceDriver(savedDriver_);
    music.SetRenderOffline(true);
}

MusicTest::~MusicTest() {
    if (hadDriver_)
        qputenv(SOUND_DRIVER_ENV, savedDriver_);
    else
        qunsetenv(SOUND_DRIVER_ENV);
}

void MusicTest::WriteMusic(const QString& name, const QByteArray& data) {
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(data), data.size());
}

float RenderPeak(fluid_synth_t* synth, double seconds) {
    if (!synth)
        return 0.0F;
    constexpr int BLOCK = 1024;
    std::vector<float> left(BLOCK), right(BLOCK);
    float peak = 0.0F;
    // Rounds up to whole blocks: 0.05 s is 2205 frames and renders three blocks, or 3072 frames.
    // Rendering also moves the piece forward, so successive calls hear successive parts.
    for (int done = 0; done < static_cast<int>(seconds * 44100); done += BLOCK) {
        EXPECT_EQ(fluid_synth_write_float(synth, BLOCK, left.data(), 0, 1, right.data(), 0, 1),
                  FLUID_OK);
        for (int i = 0; i < BLOCK; ++i)
            peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
    }
    return peak;
}

int MusicTest::Program(int channel) {
    // preset starts at -1, so a lookup that fills in nothing cannot pass for program 0.
    int font = 0, bank = 0, preset = -1;
    fluid_synth_get_program(music.Synth(), channel, &font, &bank, &preset);
    return preset;
}

QStringList MusicTest::BoxTexts() const {
    QStringList texts;
    for (const RecordingPrompter::Box& box : prompter.boxes)
        texts << box.text;
    return texts;
}

} // namespace tolvar::test
