/*
 * Plays each generated MIDI file through a real Music object and checks that it can be heard. The
 * fixture supplies the prompter, the game state and the silent driver, but its own Music looks in
 * a temporary folder, so the test builds a second one over the program's music folder.
 */
#include "MusicFixture.h"

#include <QDir>
#include <QFileInfo>

namespace tolvar::test {
namespace {

// The pieces the asset generator leaves beside the programs. Built with the
// rest; the build generates them, so a missing one fails.
class GeneratedMusicTest : public MusicTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(GeneratedMusicTest, PlaysAndSounds) {
    const QString folder =
        qEnvironmentVariable("TOLVAR_PROGRAM_DIR", QStringLiteral(TOLVAR_BUILT_PROGRAM_DIR)) +
        QStringLiteral("/music");
    const QString name = QString::fromLatin1(GetParam());
    ASSERT_TRUE(QFileInfo(QDir(folder).filePath(name)).isFile())
        << "no generated " << name.toStdString() << " in " << folder.toStdString();
    // Errors go to the fixture's staffErrors list, so a piece that fails to load shows up in the
    // check after PlayMusic.
    Music generated(folder, prompter, state.CurrentMusicFile,
                    [this](const QString& text, int colour) {
                        staffErrors.append({text, colour});
                    });
    generated.SetRenderOffline(true);
    generated.InitMusic();
    generated.InitSound();
    generated.PlayMusic(name);
    ASSERT_TRUE(staffErrors.isEmpty());
    ASSERT_EQ(generated.PlayingFile(), name);
    EXPECT_GT(test::RenderPeak(generated.Synth(), 3.0), 0.01F);
}

INSTANTIATE_TEST_SUITE_P(Pieces, GeneratedMusicTest,
                         ::testing::Values("main.mid", "1.mid", "2.mid", "3.mid", "4.mid", "5.mid"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // GoogleTest allows no dots in test names, so "main.mid" becomes
                             // "main".
                             std::string n = info.param;
                             return n.substr(0, n.find('.'));
                         });

} // namespace
} // namespace tolvar::test
