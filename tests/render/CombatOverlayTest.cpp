// Health bars, damage numbers and the target marker in the composed frame.
// The golden frame is compared pixel for pixel (TOLVAR_UPDATE_GOLDEN=1
// rewrites it); the other cases check what the frame is drawn from.

#include "RenderFixture.h"

#include "data/Enums.h"
#include "data/ExtensionState.h"
#include "render/CombatOverlay.h"

namespace tolvar::test {
namespace {

// Checks that health, target and damage values held in ExtensionState reach the composed frame,
// and that changing them makes a still frame draw again. The fixture builds one map with two
// players and two NPCs. Its cases set values through w.state.Ext, draw with Render() and compare
// either the back buffer or the count of presented frames with an earlier result. The last two
// cases use the extension code alone, without a renderer.
class CombatFrame : public ::testing::Test {
protected:
    void SetUp() override {
        w.Start();
        w.state.GameRunning = true;
        w.state.LocalPlayerIndex = 1;
        w.LoadPlainMap(QStringLiteral("Arena"), MAP_MORAL_NONE);
        w.state.Player[1].Map = 1;
        w.AddPlayer(1, QStringLiteral("Hero"), 4, 5, DIR_RIGHT, 1);
        w.AddPlayer(2, QStringLiteral("Other"), 10, 3, DIR_DOWN, 1);
        w.RebuildPlayerList();
        w.state.Npc[3].Sprite = 2;
        w.state.MapNpc[1].Num = 3;
        // Slot 1 stands at (5, 5), the tile just right of the hero at (4, 5), who faces right, so
        // it is the NPC the hero's blow lands on.
        w.state.MapNpc[1].X = 5;
        w.state.MapNpc[1].Y = 5;
        w.state.MapNpc[1].Dir = DIR_LEFT;
        w.state.MapNpc[2].Num = 3;
        w.state.MapNpc[2].X = 8;
        w.state.MapNpc[2].Y = 8;
        w.state.MapNpcCount = 2;
    }

    int Map() const { return w.state.Player[1].Map; }

    // Returns the live back buffer by reference, so a case that compares frames over time first
    // keeps the earlier one as a QImage value.
    const QImage& Render() {
        w.renderer.Render_Graphics();
        return w.store.BackBuffer();
    }

    RenderWorld w;
};

TEST_F(CombatFrame, BarNumbersAndMarker) {
    ExtensionState& ext = w.state.Ext;
    ext.SetNpcHealth(1, 60, Map());    // hurt: a bar
    ext.SetNpcHealth(2, 100, Map());   // whole: no bar
    ext.SetPlayerHealth(1, 20, Map()); // the hero, low: a red bar
    ext.SetTarget(TARGET_NPC, 1, Map());
    // The hero's own blow on the NPC it faces, a hit the hero takes, and a
    // miss of somebody else's.
    w.state.Player[1].IsAttacking = 1;
    // The attack is set before the hits are added, because AddDamage is handed the state and the
    // first hit is expected to count as the hero's own.
    w.state.Player[1].AttackTick = w.clock.Now();
    ext.AddDamage(w.state, DAMAGE_ON_NPC, 1, 7, w.clock.Now());
    ext.AddDamage(w.state, DAMAGE_ON_PLAYER, 1, 3, w.clock.Now());
    ext.AddDamage(w.state, DAMAGE_ON_PLAYER, 2, 0, w.clock.Now());
    EXPECT_EQ(ext.Damage[0].Source, HitSource::Own);
    EXPECT_EQ(ext.Damage[1].Source, HitSource::Taken);
    EXPECT_EQ(ext.Damage[2].Source, HitSource::Other);

    EXPECT_TRUE(MatchesGolden(Render(), QStringLiteral("combat_overlay")));
    // Drawing errors for staff land in this chat, so a line here would mean part of the frame
    // failed.
    EXPECT_TRUE(w.chat.lines.empty()) << qPrintable(w.chat.texts().join(QLatin1Char('\n')));
}

TEST_F(CombatFrame, NothingSaidDrawsTheFrameOfBefore) {
    const QImage plain = Render();
    // Values said of another map do not show on this one.
    w.state.Ext.SetNpcHealth(1, 10, Map() + 1);
    w.state.Ext.SetTarget(TARGET_NPC, 1, Map() + 1);
    w.state.Ext.DamageMap = Map() + 1;
    // An unchanged frame is skipped, so the hero steps to column 3 and back to 4 to force a real
    // redraw before the comparison.
    w.state.Player[1].X = 3;
    Render();
    w.state.Player[1].X = 4;
    EXPECT_EQ(Render(), plain);
}

TEST_F(CombatFrame, HealthAndTargetChangesRedrawAStillFrame) {
    w.state.Ext.SetNpcHealth(1, 90, Map());
    Render();
    // The frame with health 90 is already presented here, so each later change should add exactly
    // one to this count.
    const int before = w.presented;
    Render();
    EXPECT_EQ(w.presented, before) << "a frame like the last is skipped";

    w.state.Ext.SetNpcHealth(1, 40, Map());
    Render();
    EXPECT_EQ(w.presented, before + 1);
    w.state.Ext.SetTarget(TARGET_PLAYER, 2, Map());
    Render();
    EXPECT_EQ(w.presented, before + 2);
    // The target steps: the marker follows.
    const QImage atThree = Render();
    w.state.Player[2].X = 11;
    EXPECT_NE(Render(), atThree);
}

TEST_F(CombatFrame, NumbersRiseFadeAndStop) {
    w.state.Ext.AddDamage(w.state, DAMAGE_ON_NPC, 2, 12, w.clock.Now());
    const QImage first = Render();
    const int presented = w.presented;
    w.clock.Advance(400);
    EXPECT_NE(Render(), first) << "the number rises with the clock alone";
    EXPECT_EQ(w.presented, presented + 1);
    // The number is now 400 ms older than its full display time.
    w.clock.Advance(ExtensionState::DAMAGE_SHOW_MS);
    const QImage gone = Render();
    EXPECT_FALSE(w.state.Ext.DamageShowing(Map(), w.clock.Now()));
    w.state.Player[1].X = 3;
    Render();
    w.state.Player[1].X = 4;
    EXPECT_EQ(Render(), gone) << "an ended number leaves nothing behind";
}

// Health belongs to one map at a time: the first value set for map 6 discards those of map 5, and
// a slot with no value reads as 100.
TEST(ExtensionStateTest, ArrivingOnAnotherMapForgetsTheLastMapsHealth) {
    ExtensionState ext;
    ext.SetNpcHealth(2, 30, 5);
    ext.SetPlayerHealth(7, 40, 5);
    EXPECT_EQ(ext.NpcHealthOn(2, 5), 30);
    EXPECT_EQ(ext.NpcHealthOn(2, 6), 100);
    ext.SetNpcHealth(1, 80, 6);
    EXPECT_EQ(ext.NpcHealthOn(2, 6), 100);
    EXPECT_EQ(ext.PlayerHealthOn(7, 6), 100);
    EXPECT_EQ(ext.NpcHealthOn(1, 6), 80);
}

// Each known word must map to a nonzero feature and back to itself. Matching is case-sensitive,
// and unknown or empty words give 0.
TEST(ExtensionStateTest, WordsAndFeatures) {
    for (const char* word : {"health", "damage", "target", "itemdetails"}) {
        const std::uint32_t f = FeatureOfWord(QString::fromLatin1(word));
        EXPECT_NE(f, 0u) << word;
        EXPECT_EQ(WordOfFeature(f), QString::fromLatin1(word));
    }
    EXPECT_EQ(FeatureOfWord(QStringLiteral("Health")), 0u);
    EXPECT_EQ(FeatureOfWord(QStringLiteral("weather")), 0u);
    EXPECT_EQ(FeatureOfWord(QString()), 0u);
}

} // namespace
} // namespace tolvar::test
