/*
 * Feeds hand-built packets to the player, NPC and spell animation handlers, then checks the state
 * they leave behind and, where it matters, the calls they make. A test sets up state or the clock
 * if it needs to, passes a handler and a packet to Run, and compares records in state and the list
 * in rec.calls. That list keeps growing over several Run calls within one test. Packets are text
 * fields separated by the byte 0x01. Vitals, step directions and ignored animations are
 * table-driven; the rest are single scenarios.
 */
#include "HandlerFixture.h"

namespace tolvar::test {
namespace {

// GoogleTest builds a new fixture object for each test, so every case starts from these two
// indexes and not from what an earlier test left. Several tests address players 2, 4, 6, 7, 9 or
// 70 instead of 3, which exposes a handler that writes to the local player when the packet names
// another one.
class PlayerHandlers : public HandlerTest {
protected:
    PlayerHandlers() {
        // The same 3 is written out in me(), in the vital checks and in the packets that address
        // the local player, so these must change together.
        state.LocalPlayerIndex = 3;
        // Lower than the indexes 7, 9 and 70 used below: the handlers are expected to accept those
        // players although they lie above the high index.
        state.PlayerHighIndex = 5;
    }
    PlayerRecord& me() { return state.Player[3]; }
};

// ---- vitals -------------------------------------------------------------

struct VitalCase {
    // Also used as the test name suffix, so it must be unique within the table and hold only
    // letters and digits.
    const char* name;
    Handler handler;
    // Selects the vital in the state getters and is the expected first argument of
    // SetVitalCaption.
    int vital;
    // The maximum comes before the value. Literals are split after each \x01 because a hex escape
    // takes in every hex digit that follows: "\x01" joined directly to "60" in one literal would
    // read as a single escape, not as a separator and a number.
    QByteArray packet;
    // Expected exactly as sent, even when it is zero or negative.
    std::int32_t storedMax;
    // The smaller of the sent value and the sent maximum. 250 of 200 is stored as 200 and 5 of 0
    // as 0, while -1 of 3 and -9 of -4 stay as they are, since there is no lower limit.
    std::int32_t storedValue;
    const char* caption; // nullptr: the caption is left alone
};

// GoogleTest finds this overload through the namespace of the argument, so it has to stay beside
// the struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const VitalCase& c, std::ostream* os) {
    *os << c.name;
}

class VitalCaptions : public PlayerHandlers, public ::testing::WithParamInterface<VitalCase> {};

// Runs one table row against the local player. The packets carry no player index, so the handler
// has to take it from state.LocalPlayerIndex.
TEST_P(VitalCaptions, StoresMaximumAndValueAndSetsThePercentage) {
    const VitalCase& c = GetParam();
    // ASSERT ends the test here if the handler rejects the packet, so the checks below don't
    // report follow-on failures.
    ASSERT_TRUE(Run(c.handler, c.packet));
    EXPECT_EQ(state.GetPlayerMaxVital(3, c.vital), c.storedMax);
    EXPECT_EQ(state.GetPlayerVital(3, c.vital), c.storedValue);
    // Tests the pointer, not the text: nullptr means that no call may be recorded. Otherwise the
    // whole list is compared, so a second caption call or an unrelated call fails as well.
    if (c.caption)
        EXPECT_EQ(rec.calls, QStringList{QStringLiteral("SetVitalCaption(%1,%2)")
                                             .arg(c.vital)
                                             .arg(QString::fromLatin1(c.caption))});
    else
        EXPECT_TRUE(rec.calls.isEmpty()) << rec.calls.join(';').toStdString();
}

// The rows expect value * 100 / maximum, rounded down and held between 0 and 100: 1 of 3 gives 33
// and 2 of 3 gives 66. The product needs more than 32 bits, because 2147483646 * 100 does not fit;
// that row must still give 99. A maximum of zero or less sets no caption, so there is no division
// by zero.
INSTANTIATE_TEST_SUITE_P(
    Percentages, VitalCaptions,
    ::testing::Values(VitalCase{"ThreeQuarters", HandlePlayerHp, VITAL_HP,
                                "10\x01"
                                "60\x01"
                                "45",
                                60, 45, "75%"},
                      VitalCase{"OneThird", HandlePlayerMp, VITAL_MP,
                                "11\x01"
                                "3\x01"
                                "1",
                                3, 1, "33%"},
                      VitalCase{"TwoThirds", HandlePlayerSp, VITAL_SP,
                                "12\x01"
                                "3\x01"
                                "2",
                                3, 2, "66%"},
                      VitalCase{"OverMaximum", HandlePlayerHp, VITAL_HP,
                                "10\x01"
                                "200\x01"
                                "250",
                                200, 200, "100%"},
                      // A double quotient times 100 gives 28.999...; the caption must say 29%.
                      VitalCase{"NoRoundingError", HandlePlayerHp, VITAL_HP,
                                "10\x01"
                                "100\x01"
                                "29",
                                100, 29, "29%"},
                      VitalCase{"Empty", HandlePlayerMp, VITAL_MP,
                                "11\x01"
                                "80\x01"
                                "0",
                                80, 0, "0%"},
                      // Out of range from the server: stored as sent, drawn 0% to 100%.
                      VitalCase{"NegativeReadsZero", HandlePlayerHp, VITAL_HP,
                                "10\x01"
                                "3\x01"
                                "-1",
                                3, -1, "0%"},
                      VitalCase{"MostNegative", HandlePlayerMp, VITAL_MP,
                                "11\x01"
                                "100\x01"
                                "-2147483648",
                                100, INT32_MIN, "0%"},
                      VitalCase{"FarOverMaximum", HandlePlayerSp, VITAL_SP,
                                "12\x01"
                                "1\x01"
                                "2147483647",
                                1, 1, "100%"},
                      VitalCase{"MaximumZeroNegativeValue", HandlePlayerMp, VITAL_MP,
                                "11\x01"
                                "0\x01"
                                "-7",
                                0, -7, nullptr},
                      VitalCase{"MaximumZero", HandlePlayerHp, VITAL_HP,
                                "10\x01"
                                "0\x01"
                                "5",
                                0, 0, nullptr},
                      VitalCase{"MaximumNegative", HandlePlayerSp, VITAL_SP,
                                "12\x01"
                                "-4\x01"
                                "-9",
                                -4, -9, nullptr},
                      VitalCase{"LargeValues", HandlePlayerHp, VITAL_HP,
                                "10\x01"
                                "2147483647\x01"
                                "2147483646",
                                2147483647, 2147483646, "99%"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- inventory and equipment ------------------------------------------------

TEST_F(PlayerHandlers, InventoryStoresAllFiftySlotsAndRefreshesOnce) {
    QByteArray packet = "7";
    // Each pass puts the separator in front of its three numbers, so the packet ends without a
    // trailing one. Slot k gets k, k * 100 and -k, which makes every field of every slot
    // different: a shift by one field or one slot shows up in the checks.
    for (int k = 1; k <= 50; ++k)
        packet += '\x01' + QByteArray::number(k) + '\x01' + QByteArray::number(k * 100) + '\x01' +
                  QByteArray::number(-k);
    ASSERT_TRUE(Run(HandlePlayerInventory, packet));
    EXPECT_EQ(state.Inventory[1].Num, 1);
    EXPECT_EQ(state.Inventory[1].Value, 100);
    EXPECT_EQ(state.Inventory[1].Dur, -1);
    // The first and last slots together prove that numbering starts at 1 and that the loop in the
    // handler reaches 50.
    EXPECT_EQ(state.Inventory[50].Num, 50);
    EXPECT_EQ(state.Inventory[50].Value, 5000);
    EXPECT_EQ(state.Inventory[50].Dur, -50);
    // One refresh for the whole packet, not one for each slot.
    EXPECT_EQ(rec.calls, QStringList{"RefreshInventoryList"});
}

TEST_F(PlayerHandlers, InventorySlotChangesOneSlot) {
    // A marker in the neighbouring slot. An index that is off by one downwards would overwrite the
    // 9.
    state.Inventory[4].Num = 9;
    ASSERT_TRUE(Run(HandlePlayerInventorySlot, "8\x01"
                                               "5\x01"
                                               "12\x01"
                                               "300\x01"
                                               "40"));
    EXPECT_EQ(state.Inventory[5].Num, 12);
    EXPECT_EQ(state.Inventory[5].Value, 300);
    EXPECT_EQ(state.Inventory[5].Dur, 40);
    EXPECT_EQ(state.Inventory[4].Num, 9);
    EXPECT_EQ(rec.calls, QStringList{"RefreshInventoryList"});
}

// The packet's first number belongs in slot 2 and its second in slot 1; the third and fourth keep
// their places. So 5, 9, 0, 0 is stored as 9, 5, 0, 0.
TEST_F(PlayerHandlers, WornEquipmentSwapsTheFirstTwoSlots) {
    ASSERT_TRUE(Run(HandlePlayerWornEquipment, "9\x01"
                                               "5\x01"
                                               "9\x01"
                                               "0\x01"
                                               "0"));
    EXPECT_EQ(state.GetPlayerEquipment(3, 1), 9);
    EXPECT_EQ(state.GetPlayerEquipment(3, 2), 5);
    EXPECT_EQ(state.GetPlayerEquipment(3, 3), 0);
    EXPECT_EQ(state.GetPlayerEquipment(3, 4), 0);
    // Four different nonzero numbers, so slots 3 and 4 are now shown to be written too; zeros
    // alone could not tell that from untouched slots. This run must also replace the equipment
    // stored by the first.
    ASSERT_TRUE(Run(HandlePlayerWornEquipment, "9\x01"
                                               "1\x01"
                                               "2\x01"
                                               "3\x01"
                                               "50"));
    EXPECT_EQ(state.GetPlayerEquipment(3, 1), 2);
    EXPECT_EQ(state.GetPlayerEquipment(3, 2), 1);
    EXPECT_EQ(state.GetPlayerEquipment(3, 3), 3);
    EXPECT_EQ(state.GetPlayerEquipment(3, 4), 50);
    // Two entries because both runs are in the same list. The extra parentheses are required: the
    // preprocessor would otherwise split the macro arguments at the comma inside the braces.
    EXPECT_EQ(rec.calls, (QStringList{"RefreshInventoryList", "RefreshInventoryList"}));
}

TEST_F(PlayerHandlers, StatsGoToTheLocalPlayer) {
    // The packet has no player index, and the four numbers differ so that swapped stats are
    // noticed.
    ASSERT_TRUE(Run(HandlePlayerStats, "13\x01"
                                       "1\x01"
                                       "2\x01"
                                       "3\x01"
                                       "255"));
    EXPECT_EQ(me().Stat[STAT_STR], 1);
    EXPECT_EQ(me().Stat[STAT_DEF], 2);
    EXPECT_EQ(me().Stat[STAT_SPEED], 3);
    EXPECT_EQ(me().Stat[STAT_MAGI], 255);
}

// ---- player data ---------------------------------------------------------------

TEST_F(PlayerHandlers, PlayerDataStoresEveryFieldAndStopsAnyStep) {
    // Player 7 is left in the middle of a run, so the MOVE_NONE and zero offset checks at the end
    // can only pass if the handler resets them.
    state.Player[7].MoveState = MOVE_RUN;
    state.Player[7].StepOffsetX = 16;
    // Field order after the leading number: index, name, Sprite, Map, X, Y, Dir, Access, PK.
    ASSERT_TRUE(Run(HandlePlayerData, "14\x01"
                                      "7\x01"
                                      "Bryn\x01"
                                      "12\x01"
                                      "4\x01"
                                      "15\x01"
                                      "11\x01"
                                      "2\x01"
                                      "3\x01"
                                      "1"));
    const PlayerRecord& p = state.Player[7];
    EXPECT_EQ(state.GetPlayerName(7), "Bryn");
    EXPECT_EQ(p.Sprite, 12);
    EXPECT_EQ(p.Map, 4);
    EXPECT_EQ(p.X, 15);
    EXPECT_EQ(p.Y, 11);
    EXPECT_EQ(p.Dir, DIR_LEFT);
    EXPECT_EQ(p.Access, 3);
    EXPECT_EQ(p.PK, 1);
    EXPECT_EQ(p.MoveState, MOVE_NONE);
    EXPECT_EQ(p.StepOffsetX, 0);
    // Another player's data leaves the local keys alone.
    EXPECT_EQ(rec.calls, QStringList{"RebuildMapPlayerList"});
}

TEST_F(PlayerHandlers, PlayerDataForTheLocalPlayerClearsTheHeldKeys) {
    // Index 3 equals LocalPlayerIndex, which is what brings in the extra ClearHeldDirections call.
    ASSERT_TRUE(Run(HandlePlayerData, "14\x01"
                                      "3\x01"
                                      "Me\x01"
                                      "1\x01"
                                      "1\x01"
                                      "0\x01"
                                      "0\x01"
                                      "0\x01"
                                      "0\x01"
                                      "0"));
    // The list comparison also fixes the order: the held directions are cleared before the player
    // list is rebuilt.
    EXPECT_EQ(rec.calls, (QStringList{"ClearHeldDirections", "RebuildMapPlayerList"}));
}

TEST_F(PlayerHandlers, PlayerLeftClearsTheSlotAndRebuildsTheList) {
    // Name and MaxHp are filled first, so the test shows that the slot is emptied rather than just
    // found empty.
    state.SetPlayerName(6, "Gone");
    state.Player[6].MaxHp = 40;
    ASSERT_TRUE(Run(HandlePlayerLeft, "52\x01"
                                      "6"));
    EXPECT_EQ(state.GetPlayerName(6), "");
    EXPECT_EQ(state.Player[6].MaxHp, 0);
    EXPECT_EQ(rec.calls, QStringList{"RebuildMapPlayerList"});
}

TEST_F(PlayerHandlers, HighIndexIsStored) {
    ASSERT_TRUE(Run(HandleHighIndex, "53\x01"
                                     "70"));
    EXPECT_EQ(state.PlayerHighIndex, 70);
}

// ---- steps, facing, position -------------------------------------------------------

struct StepCase {
    const char* name;
    // Kept as packet text, because it is inserted between separators; the player test turns it
    // back into a number with toInt().
    QByteArray dir;
    // The record already holds the destination tile, so the offset points back to where the step
    // began. For Up it is (0, 32): one tile below the new position, from where the figure moves
    // up.
    int offsetX;
    int offsetY;
};

void PrintTo(const StepCase& c, std::ostream* os) {
    *os << c.name;
}

class StepOffsets : public PlayerHandlers, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StepOffsets, PlayerStepStartsFromTheTileItCameFrom) {
    const StepCase& c = GetParam();
    // Adjacent literals are joined before + is applied, so this is literal + c.dir + literal. The
    // last field, 2, has to arrive as MOVE_RUN.
    ASSERT_TRUE(Run(HandlePlayerMove, "15\x01"
                                      "9\x01"
                                      "4\x01"
                                      "5\x01" +
                                          c.dir +
                                          "\x01"
                                          "2"));
    const PlayerRecord& p = state.Player[9];
    EXPECT_EQ(p.X, 4);
    EXPECT_EQ(p.Y, 5);
    EXPECT_EQ(p.Dir, c.dir.toInt());
    EXPECT_EQ(p.MoveState, MOVE_RUN);
    EXPECT_EQ(p.StepOffsetX, c.offsetX);
    EXPECT_EQ(p.StepOffsetY, c.offsetY);
}

TEST_P(StepOffsets, NpcStepStartsFromTheTileItCameFrom) {
    const StepCase& c = GetParam();
    // Same layout as the player step, but the index refers to MapNpc and the last field, 1, has to
    // arrive as MOVE_WALK. X is 0 here, so the lowest coordinate must be accepted.
    ASSERT_TRUE(Run(HandleNpcMove, "16\x01"
                                   "5\x01"
                                   "0\x01"
                                   "11\x01" +
                                       c.dir +
                                       "\x01"
                                       "1"));
    const MapNpcRecord& n = state.MapNpc[5];
    EXPECT_EQ(n.X, 0);
    EXPECT_EQ(n.Y, 11);
    EXPECT_EQ(n.MoveState, MOVE_WALK);
    EXPECT_EQ(n.StepOffsetX, c.offsetX);
    EXPECT_EQ(n.StepOffsetY, c.offsetY);
}

INSTANTIATE_TEST_SUITE_P(Directions, StepOffsets,
                         ::testing::Values(StepCase{"Up", "0", 0, 32},
                                           StepCase{"Down", "1", 0, -32},
                                           StepCase{"Left", "2", 32, 0},
                                           StepCase{"Right", "3", -32, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerHandlers, FacingAfterAStepStopsIt) {
    // A walk to the left sets StepOffsetX to 32, which gives the facing packet something to clear.
    ASSERT_TRUE(Run(HandlePlayerMove, "15\x01"
                                      "9\x01"
                                      "4\x01"
                                      "5\x01"
                                      "2\x01"
                                      "1"));
    ASSERT_TRUE(Run(HandlePlayerDir, "17\x01"
                                     "9\x01"
                                     "0"));
    const PlayerRecord& p = state.Player[9];
    EXPECT_EQ(p.Dir, DIR_UP);
    EXPECT_EQ(p.StepOffsetX, 0);
    EXPECT_EQ(p.StepOffsetY, 0);
    EXPECT_EQ(p.MoveState, MOVE_NONE);
    // Turning drops the rest of the step but keeps the tile: the player stands on the destination
    // at once and does not go back.
    EXPECT_EQ(p.X, 4);

    // The NPC steps down, so this time the vertical offset, -32, is the one to be cleared.
    ASSERT_TRUE(Run(HandleNpcMove, "16\x01"
                                   "2\x01"
                                   "4\x01"
                                   "5\x01"
                                   "1\x01"
                                   "1"));
    ASSERT_TRUE(Run(HandleNpcDir, "18\x01"
                                  "2\x01"
                                  "3"));
    EXPECT_EQ(state.MapNpc[2].Dir, DIR_RIGHT);
    EXPECT_EQ(state.MapNpc[2].StepOffsetY, 0);
    EXPECT_EQ(state.MapNpc[2].MoveState, MOVE_NONE);
}

TEST_F(PlayerHandlers, PositionCorrectsTheLocalPlayerWithoutAStep) {
    // Starts an upward step for player 3, leaving StepOffsetY at 32, so that the correction has a
    // step to cancel.
    ASSERT_TRUE(Run(HandlePlayerMove, "15\x01"
                                      "3\x01"
                                      "4\x01"
                                      "5\x01"
                                      "0\x01"
                                      "1"));
    // Carries only X and Y; the player is implied to be the local one.
    ASSERT_TRUE(Run(HandlePlayerPosition, "19\x01"
                                          "8\x01"
                                          "2"));
    EXPECT_EQ(me().X, 8);
    EXPECT_EQ(me().Y, 2);
    EXPECT_EQ(me().StepOffsetY, 0);
    EXPECT_EQ(me().MoveState, MOVE_NONE);
}

// ---- attacks, NPC instances -------------------------------------------------------

TEST_F(PlayerHandlers, AttacksRecordTheCurrentTick) {
    // Close to the top of the 32-bit range and beyond what a signed 32-bit integer can hold, so
    // the tick has to be stored unsigned and unchanged.
    clock.Set(0xFFFFFFF0u);
    ASSERT_TRUE(Run(HandlePlayerAttack, "20\x01"
                                        "70"));
    EXPECT_EQ(state.Player[70].IsAttacking, 1);
    EXPECT_EQ(state.Player[70].AttackTick, 0xFFFFFFF0u);
    // A different time for the second handler, which shows that the tick is read when the packet
    // is handled.
    clock.Set(77);
    ASSERT_TRUE(Run(HandleNpcAttack, "21\x01"
                                     "1"));
    EXPECT_EQ(state.MapNpc[1].IsAttacking, 1);
    EXPECT_EQ(state.MapNpc[1].AttackTick, 77u);
}

TEST_F(PlayerHandlers, SpawnedNpcKeepsItsAttackAndAnimationsButStopsItsStep) {
    // A reference into state, so the checks after Run see what the handler wrote. Attack,
    // animation and step are all set beforehand because the handler must treat them differently:
    // the first two survive, the step does not.
    MapNpcRecord& n = state.MapNpc[4];
    n.IsAttacking = 1;
    n.AttackTick = 500;
    n.SpellAnim[1].SpellNum = 6;
    n.StepOffsetX = -32;
    n.MoveState = MOVE_WALK;
    ASSERT_TRUE(Run(HandleSpawnMapNpc, "37\x01"
                                       "4\x01"
                                       "200\x01"
                                       "7\x01"
                                       "8\x01"
                                       "1"));
    EXPECT_EQ(n.Num, 200);
    EXPECT_EQ(n.X, 7);
    EXPECT_EQ(n.Y, 8);
    EXPECT_EQ(n.Dir, DIR_DOWN);
    EXPECT_EQ(n.StepOffsetX, 0);
    EXPECT_EQ(n.MoveState, MOVE_NONE);
    EXPECT_EQ(n.IsAttacking, 1);
    EXPECT_EQ(n.AttackTick, 500u);
    EXPECT_EQ(n.SpellAnim[1].SpellNum, 6);
}

TEST_F(PlayerHandlers, DeadNpcDisappearsWithAllItsState) {
    state.MapNpc[2].Num = 9;
    state.MapNpc[2].SpellAnim[3].SpellNum = 4;
    // The next slot is occupied to show that only the NPC named in the packet is removed.
    state.MapNpc[3].Num = 8;
    ASSERT_TRUE(Run(HandleMapNpcDead, "38\x01"
                                      "2"));
    EXPECT_EQ(state.MapNpc[2].Num, 0);
    EXPECT_EQ(state.MapNpc[2].SpellAnim[3].SpellNum, 0);
    EXPECT_EQ(state.MapNpc[3].Num, 8);
}

// ---- spell animations ---------------------------------------------------------------

TEST_F(PlayerHandlers, SpellAnimationTakesTheFirstFreeSlot) {
    // Slots 1 and 3 are taken, leaving a gap at 2. A handler that appended after the last used
    // slot would choose 4.
    state.Player[2].SpellAnim[1].SpellNum = 5;
    state.Player[2].SpellAnim[3].SpellNum = 5;
    clock.Set(4000);
    // After the leading number come the target kind, the target index and the spell. Kind 1 means
    // a player; the next test uses kind 2 for a map NPC.
    ASSERT_TRUE(Run(HandleSpellAnimation, "54\x01"
                                          "1\x01"
                                          "2\x01"
                                          "8"));
    const SpellAnimSlot& slot = state.Player[2].SpellAnim[2];
    EXPECT_EQ(slot.SpellNum, 8);
    // The next frame is due 120 ticks after the current time: 4000 + 120 = 4120.
    EXPECT_EQ(slot.NextFrameTick, 4120u);
    EXPECT_EQ(slot.Frame, 0);
    // The search has to stop at the first free slot instead of filling every one.
    EXPECT_EQ(state.Player[2].SpellAnim[4].SpellNum, 0);
}

TEST_F(PlayerHandlers, SpellAnimationDueTickWrapsWithTheCounter) {
    clock.Set(0xFFFFFFB0u);
    ASSERT_TRUE(Run(HandleSpellAnimation, "54\x01"
                                          "2\x01"
                                          "5\x01"
                                          "1"));
    // 0xFFFFFFB0 is 80 below the point where the counter wraps, so adding 120 leaves 40, which is
    // 0x28.
    EXPECT_EQ(state.MapNpc[5].SpellAnim[1].NextFrameTick, 0x28u);
}

TEST_F(PlayerHandlers, EleventhSpellAnimationIsDropped) {
    // Fills slots 1 to 10 in order, with spell k in slot k. The clock is not moved.
    for (int k = 1; k <= 10; ++k)
        ASSERT_TRUE(Run(HandleSpellAnimation, "54\x01"
                                              "1\x01"
                                              "4\x01" +
                                                  QByteArray::number(k)));
    const QString before = DumpState(state);
    // With no free slot the packet still counts as handled: Run returns true and nothing is
    // overwritten. Comparing dumps from before and after catches changes that single field checks
    // would overlook.
    EXPECT_TRUE(Run(HandleSpellAnimation, "54\x01"
                                          "1\x01"
                                          "4\x01"
                                          "99"));
    EXPECT_EQ(DumpState(state), before);
    // Confirms that the loop really filled the last slot, so the eleventh packet met a full list
    // and not a rejected target.
    EXPECT_EQ(state.Player[4].SpellAnim[10].SpellNum, 10);
}

struct IgnoredAnimation {
    const char* name;
    QByteArray packet;
};

void PrintTo(const IgnoredAnimation& c, std::ostream* os) {
    *os << c.name;
}

// Covers packets that are well formed but name nothing to animate.
class IgnoredSpellAnimations : public PlayerHandlers,
                               public ::testing::WithParamInterface<IgnoredAnimation> {};

TEST_P(IgnoredSpellAnimations, ChangeNothing) {
    const QString before = DumpState(state);
    // True is expected although nothing happens: such a packet is skipped, not reported as a
    // failure.
    EXPECT_TRUE(Run(HandleSpellAnimation, GetParam().packet));
    EXPECT_EQ(DumpState(state), before);
}

// Each row has one unusable field and is otherwise valid, so it tests a single condition: target
// 0, spell 0, or a kind outside 1 and 2, tried on both sides with 0 and 3.
INSTANTIATE_TEST_SUITE_P(Cases, IgnoredSpellAnimations,
                         ::testing::Values(IgnoredAnimation{"TargetZero", "54\x01"
                                                                          "1\x01"
                                                                          "0\x01"
                                                                          "5"},
                                           IgnoredAnimation{"SpellZero", "54\x01"
                                                                         "2\x01"
                                                                         "1\x01"
                                                                         "0"},
                                           IgnoredAnimation{"UnknownKind", "54\x01"
                                                                           "3\x01"
                                                                           "1\x01"
                                                                           "5"},
                                           IgnoredAnimation{"KindZero", "54\x01"
                                                                        "0\x01"
                                                                        "1\x01"
                                                                        "5"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tolvar::test
