/*
 * Renders each generated piece to samples with FluidSynth and checks that it plays for about its
 * manifest length, is never silent for a second and is not too loud. The rendering runs without an
 * audio device and yields a duration and one loudness value per full second, which the test
 * compares with fixed limits.
 */
#include "GeneratedAssets.h"

#include <QFileInfo>
#include <QJsonArray>
#include <cmath>
#include <fluidsynth.h>
#include <gtest/gtest.h>
#include <vector>

using namespace generated;

namespace {

constexpr const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

struct Rendering {
    double seconds = 0;
    // Full seconds only: a remainder at the end counts in seconds but gets no entry here.
    std::vector<double> rmsPerSecond;
};

// Plays a file through FluidSynth offline, as the client's music layer does,
// and measures the loudness of every second.
Rendering render(const QString& file) {
    Rendering r;
    fluid_settings_t* settings = new_fluid_settings();
    // The player's clock follows the samples rendered, not real time, so a piece renders as fast
    // as the machine allows.
    fluid_settings_setstr(settings, "player.timing-source", "sample");
    fluid_settings_setint(settings, "synth.lock-memory", 0);
    fluid_synth_t* synth = new_fluid_synth(settings);
    fluid_player_t* player = nullptr;
    // If the sound font does not load, the result stays at 0 seconds and the caller's length check
    // fails.
    if (fluid_synth_sfload(synth, kSoundFont, 1) != FLUID_FAILED) {
        player = new_fluid_player(synth);
        fluid_player_add(player, file.toLocal8Bit().constData());
        fluid_player_play(player);
        // A block is 10 ms, so 100 blocks make a second and the bound below is 200 s. The rate has
        // to match the synth's, which is left at FluidSynth's default.
        const int rate = 44100, block = 441;
        std::vector<float> left(block), right(block);
        double sum = 0;
        int frames = 0;
        // a bound so that a broken file cannot hang the test
        for (int blocks = 0;
             fluid_player_get_status(player) == FLUID_PLAYER_PLAYING && blocks < 100 * 200;
             ++blocks) {
            fluid_synth_write_float(synth, block, left.data(), 0, 1, right.data(), 0, 1);
            for (int i = 0; i < block; ++i)
                sum += left[i] * left[i] + right[i] * right[i];
            frames += block;
            // Comes true on whole seconds because 441 divides 44100. The mean covers 2 * 44100
            // samples, so a steady 0.1 on both sides gives 0.1.
            if (frames % rate == 0) {
                r.rmsPerSecond.push_back(std::sqrt(sum / (2.0 * rate)));
                sum = 0;
            }
        }
        r.seconds = frames / double(rate);
        // The player uses the synth and the synth uses the settings, so they are deleted in that
        // order.
        delete_fluid_player(player);
    }
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return r;
}

class AssetPlayback : public ::testing::TestWithParam<const char*> {};

} // namespace

TEST_P(AssetPlayback, SoundsFromStartToEndWithTheGeneralMidiSoundFont) {
    ASSERT_TRUE(QFileInfo::exists(kSoundFont))
        << "no General MIDI sound font installed (scripts/setup)";
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    double length = 0;
    for (const QJsonValue& v : manifest()["music"].toArray())
        if (v.toObject()["file"].toString() == GetParam())
            length = v.toObject()["seconds"].toDouble();
    // A piece missing from the manifest leaves length at 0 and stops here, before any rendering.
    ASSERT_GE(length, 30.0);
    const Rendering r = render(outDir() + "/music/" + GetParam());
    // the player stops some seconds after the last bar, once the last notes have died away
    EXPECT_GE(r.seconds, length - 0.5);
    EXPECT_LE(r.seconds, length + 10.0);
    // every second of the piece carries sound
    for (size_t s = 0; s + 1 < length && s < r.rmsPerSecond.size(); ++s)
        EXPECT_GT(r.rmsPerSecond[s], 0.004) << "silent at second " << s;
    double loudest = 0;
    for (double v : r.rmsPerSecond)
        loudest = std::max(loudest, v);
    // Samples have a full scale of 1.0, so the limit is half of that as an average over a second.
    EXPECT_LT(loudest, 0.5) << "clipping";
}

INSTANTIATE_TEST_SUITE_P(Pieces, AssetPlayback,
                         ::testing::Values("main.mid", "1.mid", "2.mid", "3.mid", "4.mid", "5.mid"),
                         [](const auto& info) {
                             // Gives names such as "main" and "map1", as a dot is not allowed in a
                             // test name.
                             const QString n = QString(info.param).replace(".mid", "");
                             return (n == "main" ? n : "map" + n).toStdString();
                         });
