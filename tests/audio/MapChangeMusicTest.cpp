/*
 * Runs the map-done handler against a real Music object to see when a map change starts, keeps or
 * stops a piece. EnterMap puts a music number into the game state and calls the handler, which
 * reaches Music through the two hooks set in SetUp. The handler and Music share
 * state.CurrentMusicFile, and the tests compare that name with what is really playing and with the
 * count of pieces started.
 */
#include "MusicFixture.h"

#include "data/Clock.h"
#include "data/GameState.h"
#include "data/MapCache.h"
#include "net/HandlerContext.h"
#include "net/HookHost.h"
#include "net/PacketSink.h"
#include "net/Senders.h"
#include "net/handlers/Handlers.h"
#include "protocol/FieldReader.h"

#include <fluidsynth.h>

#include <QByteArrayView>
#include <QList>

namespace tolvar::test {
namespace {

// Drops what is sent; it is here because Senders needs a sink.
class NoSink : public PacketSink {
public:
    void SendPacket(const QByteArray&) override {}
};

// The map-done handler's music rule driving a real Music object, hooked up
// the way the client does it.
class MapChangeMusicTest : public MusicTest {
protected:
    void SetUp() override {
        WriteMusic("main.mid", ToneFile());
        WriteMusic("3.mid", ToneFile());
        WriteMusic("4.mid", OrganFile());
        host.StopMusic = [this] { music.StopMusic(); };
        host.PlayMusic = [this](const QString& file) { music.PlayMusic(file); };
        music.InitMusic();
        music.InitSound();
        // Played directly, not through the handler. It is the first piece started, so the counts
        // in the tests include it.
        music.PlayMusic(QStringLiteral("main.mid"));
    }

    // Arrives on a map with this music number.
    void EnterMap(int musicNumber) {
        // The number picks the file: 3 leads to "3.mid", and 0 means no music.
        state.Map.Music = static_cast<std::uint8_t>(musicNumber);
        FieldReader reader(QByteArrayView("26"));
        // A failed ASSERT leaves EnterMap but not the test that called it.
        ASSERT_TRUE(HandleMapDone(ctx, reader));
    }

    // Members are built in this order, and senders and ctx take references to those above them, so
    // they must stay below.
    HookHost host;
    NoSink sink;
    Senders senders{sink, state};
    MapCache cache{dir.path()};
    ManualClock clock{1000};
    HandlerContext ctx{state, host, senders, cache, clock};
};

TEST_F(MapChangeMusicTest, SameMusicTwiceIsNotRestarted) {
    EnterMap(3);
    EnterMap(3);
    EXPECT_EQ(music.PlayingFile(), QStringLiteral("3.mid"));
    EXPECT_EQ(state.CurrentMusicFile, QStringLiteral("3.mid"));
    // main.mid, then 3.mid once.
    EXPECT_EQ(music.PiecesStarted(), 2);
}

TEST_F(MapChangeMusicTest, MusicZeroStopsAndNextMapStartsAgain) {
    EnterMap(3);
    EnterMap(0);
    EXPECT_TRUE(music.PlayingFile().isEmpty());
    EXPECT_EQ(state.CurrentMusicFile, QStringLiteral("0"));
    EXPECT_LT(RenderPeak(0.05), 0.001F);
    EXPECT_EQ(fluid_synth_get_active_voice_count(music.Synth()), 0);
    // The stop set the name to "0", so number 3 counts as a change and starts again: main.mid,
    // 3.mid, 3.mid make three.
    EnterMap(3);
    EXPECT_EQ(music.PlayingFile(), QStringLiteral("3.mid"));
    EXPECT_EQ(music.PiecesStarted(), 3);
    EXPECT_GT(RenderPeak(0.3), 0.01F);
}

TEST_F(MapChangeMusicTest, QuitToMenuThenMapStopsMainAndStartsMapMusic) {
    EnterMap(3);
    music.StopMusic(); // the quit button
    EXPECT_EQ(state.CurrentMusicFile, QStringLiteral("0"));
    // The menu loads again.
    music.InitMusic();
    music.InitSound();
    music.PlayMusic(QStringLiteral("main.mid"));
    // Playing the menu piece leaves the map name alone. If it still said "3.mid", the next map
    // would count as unchanged and main.mid would play on.
    EXPECT_EQ(state.CurrentMusicFile, QStringLiteral("0"));
    EnterMap(3);
    EXPECT_EQ(music.PlayingFile(), QStringLiteral("3.mid"));
    EXPECT_EQ(music.PiecesStarted(), 4);
}

TEST_F(MapChangeMusicTest, MissingMapMusicIsNotTriedAgainOnTheSameMusic) {
    EnterMap(3);
    EnterMap(9);
    ASSERT_EQ(staffErrors.size(), 1);
    EXPECT_EQ(staffErrors[0].first, QStringLiteral("Error: Could not load MIDI file!"));
    // The map change stopped 3.mid before the failed load.
    EXPECT_TRUE(music.PlayingFile().isEmpty());
    EXPECT_EQ(state.CurrentMusicFile, QStringLiteral("9.mid"));
    // The name "9.mid" was kept despite the failed load, so this arrival is no change and adds no
    // second error.
    EnterMap(9);
    EXPECT_EQ(staffErrors.size(), 1);
    EnterMap(4);
    EXPECT_EQ(music.PlayingFile(), QStringLiteral("4.mid"));
}

TEST_F(MapChangeMusicTest, DisabledMusicNeitherPlaysNorStops) {
    music.SetSoundFont(dir.filePath(QStringLiteral("absent.sf2")));
    // Starting again without a sound font ends main.mid and disables the music, so the count stays
    // at 1.
    music.InitMusic();
    EnterMap(3);
    EnterMap(0);
    EnterMap(4);
    EXPECT_EQ(music.PiecesStarted(), 1);
    EXPECT_TRUE(staffErrors.isEmpty());
    EXPECT_TRUE(music.PlayingFile().isEmpty());
}

} // namespace
} // namespace tolvar::test
