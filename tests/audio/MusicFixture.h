#pragma once

#include "MidiBytes.h"
#include "RecordingPrompter.h"
#include "audio/Music.h"
#include "data/GameState.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>

namespace tolvar::test {

// A level every rendered piece of ours reaches.
inline constexpr float AUDIBLE = 0.01F;
// Below this is silence: 60 dB down, what is left of the reverb's tail.
inline constexpr float QUIET = 0.001F;

// Renders the synth offline and returns the loudest sample.
float RenderPeak(fluid_synth_t* synth, double seconds);

// A Music object over a temporary music folder, silent (driver "none")
// and rendered offline, with its message boxes and staff error lines recorded.
class MusicTest : public ::testing::Test {
protected:
    MusicTest();
    ~MusicTest() override;

    void WriteMusic(const QString& name, const QByteArray& data);
    float RenderPeak(double seconds) { return test::RenderPeak(music.Synth(), seconds); }
    // The program channel `channel` (0-based) plays now.
    int Program(int channel);
    QStringList BoxTexts() const;

    QTemporaryDir dir;
    RecordingPrompter prompter;
    // Music keeps the client's current map music name here.
    GameState state;
    QList<std::pair<QString, int>> staffErrors;
    Music music;

private:
    QByteArray savedDriver_;
    bool hadDriver_ = false;
};

} // namespace tolvar::test
