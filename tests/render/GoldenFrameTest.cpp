// Composed frames compared pixel for pixel with stored pictures. Run with
// TOLVAR_UPDATE_GOLDEN=1 to rewrite tests/render/golden/ after a deliberate
// change, and look at every rewritten picture before keeping it.

#include "RenderFixture.h"

#include "data/Enums.h"

namespace tolvar::test {
namespace {

// Each test gets a fresh RenderWorld, sets up its scene in the game and view state, and compares
// what Render returns with a stored picture. Slot 1 is the local player's, but a scene has to fill
// it itself with AddPlayer.
class GoldenFrame : public ::testing::Test {
protected:
    void SetUp() override {
        w.Start();
        w.state.GameRunning = true;
        w.state.LocalPlayerIndex = 1;
    }

    // The returned reference is to the store's back buffer, so compare it before rendering again.
    const QImage& Render() {
        w.renderer.Render_Graphics();
        return w.store.BackBuffer();
    }

    // Ground of three kinds, a mask/animation tile, two open doors, a
    // fringe tile over a player, and two map items (one without a picture).
    void BuildLayerScene() {
        w.LoadPlainMap(QStringLiteral("Layer Test"), MAP_MORAL_SAFE);
        for (int x = 0; x <= MAX_MAPX; ++x) {
            w.state.Map.Tile(x, 0).Ground = 2;
            w.state.Map.Tile(x, MAX_MAPY).Ground = 3;
        }
        w.state.Map.Tile(0, 5).Ground = 0;
        w.state.Map.Tile(2, 2).Mask = 5;
        w.state.Map.Tile(2, 2).Anim = 9;
        // The open door at (3, 2) has a mask but no animation tile, the one at (4, 2) has both,
        // and (2, 2) has both without a door.
        w.state.Map.Tile(3, 2).Mask = 6;
        w.state.DoorState(3, 2) = 1;
        w.state.Map.Tile(4, 2).Mask = 7;
        w.state.Map.Tile(4, 2).Anim = 10;
        w.state.DoorState(4, 2) = 1;
        w.state.Map.Tile(5, 5).Fringe = 16; // a small shape: the player shows around it
        w.state.Map.Tile(6, 5).Fringe = 13;
        // LoadPlainMap filled the rectangles for the plain map; without a second pass the changed
        // tiles would be drawn as before.
        FillTileRects(w.state, w.view);

        w.state.Item[1].Pic = 1;
        // Items 2 and 3 must be passed over in silence, as LayersWithMaskShowing also expects an
        // empty chat. Map item slots 3 and 4 are left unset, so there is a gap before slot 5.
        w.state.Item[2].Pic = 0;
        w.state.Item[3].Pic = 2; // above ItemPicCount
        w.state.MapItem[1] = MapItemRecord{1, 1, 0, 7, 3};
        w.state.MapItem[2] = MapItemRecord{2, 1, 0, 8, 3};
        w.state.MapItem[5] = MapItemRecord{3, 1, 0, 9, 3};

        w.AddPlayer(1, QStringLiteral("Hero"), 5, 5, DIR_DOWN, 1);
        w.RebuildPlayerList();
    }

    RenderWorld w;
};

TEST_F(GoldenFrame, LayersWithMaskShowing) {
    BuildLayerScene();
    w.view.MapAnimPhase = false;
    EXPECT_TRUE(MatchesGolden(Render(), QStringLiteral("layers_mask")));
    EXPECT_EQ(w.presented, 1);
    EXPECT_TRUE(w.chat.lines.empty()) << qPrintable(w.chat.texts().join(QLatin1Char('\n')));
}

TEST_F(GoldenFrame, LayersWithAnimationShowing) {
    BuildLayerScene();
    w.view.MapAnimPhase = true;
    EXPECT_TRUE(MatchesGolden(Render(), QStringLiteral("layers_anim")));
}

TEST_F(GoldenFrame, WalkingAttackingAndNpc) {
    w.LoadPlainMap(QStringLiteral("Walk"), MAP_MORAL_SAFE);
    const Tick now = w.clock.Now();
    w.AddPlayer(1, QStringLiteral("Right"), 4, 4, DIR_RIGHT, 1);
    // The step offset points back to the tile being left: negative when walking right, positive
    // when walking up. The sizes 20 and 24 fall on either side of the change between the two step
    // frames.
    w.state.Player[1].StepOffsetX = -20; // second step frame
    w.state.Player[1].MoveState = MOVE_WALK;
    w.AddPlayer(2, QStringLiteral("Up"), 6, 4, DIR_UP, 1);
    w.state.Player[2].StepOffsetY = 24; // first step frame
    w.AddPlayer(3, QStringLiteral("Hit"), 8, 4, DIR_LEFT, 2);
    w.state.Player[3].IsAttacking = 1;
    // The attack began 100 ticks ago and is still running, so the flag must survive the render.
    w.state.Player[3].AttackTick = now - 100;
    w.AddPlayer(4, QStringLiteral("Top"), 10, 0, DIR_DOWN, 2); // drawn at y 0, not -4
    w.RebuildPlayerList();
    w.state.Npc[7].Sprite = 2;
    w.state.MapNpc[1].Num = 7;
    w.state.MapNpc[1].X = 10;
    w.state.MapNpc[1].Y = 6;
    w.state.MapNpc[1].Dir = DIR_DOWN;
    w.state.MapNpc[1].StepOffsetY = -24;
    w.state.MapNpc[2].Num = 7; // beyond MapNpcCount: not drawn
    w.state.MapNpc[2].X = 12;
    w.state.MapNpc[2].Y = 6;
    w.state.MapNpcCount = 1;

    EXPECT_TRUE(MatchesGolden(Render(), QStringLiteral("walk_attack")));
    EXPECT_EQ(w.state.Player[3].IsAttacking, 1);
}

TEST_F(GoldenFrame, SpellAnimationRunsThroughItsFramesAndEnds) {
    w.LoadPlainMap(QStringLiteral("Spell"), MAP_MORAL_SAFE);
    w.state.Spell[4].Pic = 1; // a strip of three frames
    w.AddPlayer(1, QStringLiteral("Mage"), 5, 5, DIR_DOWN, 1);
    w.RebuildPlayerList();
    w.state.Npc[1].Sprite = 2;
    w.state.MapNpc[1] = MapNpcRecord{};
    w.state.MapNpc[1].Num = 1;
    w.state.MapNpc[1].X = 9;
    w.state.MapNpc[1].Y = 5;
    w.state.MapNpcCount = 1;
    // As the spell-animation packet starts a slot.
    for (SpellAnimSlot* slot : {&w.state.Player[1].SpellAnim[3], &w.state.MapNpc[1].SpellAnim[1]}) {
        slot->SpellNum = 4;
        slot->Frame = 0;
        slot->NextFrameTick = w.clock.Now() + 120;
    }
    // A reference, so the checks below see what each render does to the slot.
    const SpellAnimSlot& slot = w.state.Player[1].SpellAnim[3];

    EXPECT_TRUE(MatchesGolden(Render(), QStringLiteral("spell_frame0")));
    EXPECT_EQ(slot.Frame, 0);
    // With T as the start, frame 0 stays at exactly T + 120 and frame 1 appears at T + 121. The
    // later advances of 121 ticks pass the next deadlines in the same way.
    w.clock.Advance(120); // due, not yet past
    EXPECT_TRUE(MatchesGolden(Render(), QStringLiteral("spell_frame0")));
    w.clock.Advance(1);
    EXPECT_TRUE(MatchesGolden(Render(), QStringLiteral("spell_frame1")));
    EXPECT_EQ(slot.Frame, 1);
    w.clock.Advance(121);
    EXPECT_TRUE(MatchesGolden(Render(), QStringLiteral("spell_frame2")));
    EXPECT_EQ(slot.Frame, 2);
    // Frame 2 is the last of the strip, so passing its deadline frees the player's slot and the
    // NPC's by setting the spell number back to 0.
    w.clock.Advance(121);
    EXPECT_TRUE(MatchesGolden(Render(), QStringLiteral("spell_done")));
    EXPECT_EQ(slot.SpellNum, 0);
    EXPECT_EQ(slot.Frame, 0);
    EXPECT_EQ(slot.NextFrameTick, 0u);
    EXPECT_EQ(w.state.MapNpc[1].SpellAnim[1].SpellNum, 0);
}

class GoldenNames : public GoldenFrame, public ::testing::WithParamInterface<int> {};

TEST_P(GoldenNames, RankColoursPkOverrideAndMapName) {
    const int moral = GetParam();
    w.LoadPlainMap(QStringLiteral("Town of Names"), moral);
    struct Who {
        const char* name;
        int access;
        int pk;
        int x, y;
    };
    // Access 0 to 4 covers the ranks, and 9 is a value outside them. Killer has the same access as
    // Admin, so a different colour there comes from PK. TopRow stands at y 0, where there is no
    // room above the sprite for a name.
    const Who players[] = {
        {"Player", 0, 0, 2, 3},  {"Mod", 1, 0, 6, 3},     {"Mapper", 2, 0, 10, 3},
        {"Dev", 3, 0, 2, 7},     {"Admin", 4, 0, 6, 7},   {"Odd", 9, 0, 10, 7},
        {"Killer", 4, 1, 14, 7}, {"TopRow", 0, 0, 13, 0},
    };
    int slot = 0;
    for (const Who& p : players) {
        w.AddPlayer(++slot, QString::fromLatin1(p.name), p.x, p.y, DIR_DOWN, 1);
        w.state.Player[slot].Access = static_cast<std::uint8_t>(p.access);
        w.state.Player[slot].PK = static_cast<std::uint8_t>(p.pk);
    }
    // A name following its sprite during a step.
    w.state.Player[1].StepOffsetX = -12;
    w.state.Player[1].Dir = DIR_RIGHT;
    w.RebuildPlayerList();
    // The moral decides the colour of the map name, so each parameter has its own picture.
    EXPECT_TRUE(MatchesGolden(Render(), moral == MAP_MORAL_NONE
                                            ? QStringLiteral("names_moral_none")
                                            : QStringLiteral("names_moral_safe")));
}

INSTANTIATE_TEST_SUITE_P(Morals, GoldenNames, ::testing::Values(MAP_MORAL_NONE, MAP_MORAL_SAFE));

TEST_F(GoldenFrame, ReceivingMapOverTheLastFrame) {
    BuildLayerScene();
    Render();
    w.state.MapPending = true;
    // Nothing of the world is redrawn while the map is pending.
    w.state.Player[1].X = 9;
    // This and the moved player would both show in the picture if the world were drawn again.
    w.view.MapAnimPhase = true;
    EXPECT_TRUE(MatchesGolden(Render(), QStringLiteral("receiving_map")));
    EXPECT_EQ(w.presented, 2);
}

// As in the game: the view still holds the last frame while the next one is
// drawn, so that one goes into the second buffer.
TEST_F(GoldenFrame, ReceivingMapOverTheLastFrameTheViewHolds) {
    QImage shown;
    // Assigning a QImage shares its pixels, so shown keeps hold of the frame. This replaces the
    // counter that RenderWorld installed.
    w.renderer.present = [&shown](const QImage& frame) { shown = frame; };
    BuildLayerScene();
    Render();
    // The last full frame will have the player at column 5 and the one before it at column 9. If
    // the pending frame started from the older buffer, the player would appear at 9 and the
    // picture, the same as in the test above, would not match.
    w.state.Player[1].X = 9;
    Render();
    w.state.Player[1].X = 5;
    Render();
    w.state.MapPending = true;
    w.state.Player[1].X = 9;
    EXPECT_TRUE(MatchesGolden(Render(), QStringLiteral("receiving_map")));
    EXPECT_EQ(shown, w.store.BackBuffer());
}

TEST_F(GoldenFrame, ReceivingMapBeforeAnyMap) {
    w.state.MapPending = true;
    EXPECT_TRUE(MatchesGolden(Render(), QStringLiteral("receiving_black")));
}

TEST_F(GoldenFrame, EditorCursorAttributesAndStatusLines) {
    w.LoadPlainMap(QStringLiteral("Editor"), MAP_MORAL_NONE);
    // Attribute types 0 to 7 lie side by side at x 2 to 9; the cursor at (3, 6) stands on type 1.
    for (int type = 0; type <= 7; ++type)
        w.state.Map.Tile(2 + type, 6).Type = static_cast<std::uint8_t>(type);
    w.AddPlayer(1, QStringLiteral("Builder"), 4, 9, DIR_UP, 1);
    w.state.Player[1].Access = 4;
    w.RebuildPlayerList();
    w.view.EditorMode = EDITOR_MAP;
    w.store.LoadSurface(QStringLiteral("misc"), w.store.CursorSurface);
    w.view.CursorTileX = 3;
    w.view.CursorTileY = 6;
    w.view.ShowAttributes = true;
    w.view.ShowFrameRate = true;
    w.view.FramesPerSecond = 40;
    w.view.ShowCoordinates = true;
    EXPECT_TRUE(MatchesGolden(Render(), QStringLiteral("editor_overlay")));
    EXPECT_TRUE(w.chat.lines.empty()) << qPrintable(w.chat.texts().join(QLatin1Char('\n')));
}

} // namespace
} // namespace tolvar::test
