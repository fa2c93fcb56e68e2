/*
 * Drives the spell panel from the server's list packet to the cast request, and checks what is
 * shown, sent, refused or dropped. Packet 51 carries pairs of slot and spell number; Receive runs
 * it through the real handler, after which the panel is rebuilt and shown. A click on a row
 * selects the slot, and Cast acts on that slot, looking at the player's MP, movement and last cast
 * time in the game state. A manual clock lets the tests place casts to the millisecond.
 */
#include "PanelRig.h"

#include "game/PictureButton.h"

#include <QLabel>

using namespace tolvar;
using namespace tolvar::testing;

namespace {

struct SpellPanelTest : ::testing::Test, PanelRig {
    SpellPanelTest() {
        state.Spell[14].Name.set(QStringLiteral("Fireball"));
        state.Spell[14].MPReq = 10;
        state.Spell[9].Name.set(QStringLiteral("Heal"));
        state.Spell[9].MPReq = 0;
        // The index is the slot and the value the spell number. The two differ here, so a test can
        // tell a slot in a packet from a spell.
        state.SpellSlots[2] = 14;
        state.SpellSlots[5] = 9;
        me().MaxMp = 50;
        state.SetPlayerVital(1, VITAL_MP, 30);
    }
    // The spell list as the server sends it, then a click on a row.
    void OpenAndPick(int row) {
        Show();
        // The list packet opens the panel, so the row is there to be clicked.
        Receive("51" S "2" S "14" S "5" S "9");
        ClickRow(spells.lstSpells, row);
    }
    // Hands over the chat lines so far and empties the log, so the next call sees only newer ones.
    QList<ChatLine> TakeChat() { return std::exchange(log.lines, {}); }
};

TEST_F(SpellPanelTest, ControlsAndStartHidden) {
    EXPECT_EQ(spells.objectName(), QStringLiteral("picSpellsList"));
    EXPECT_EQ(spells.geometry(), QRect(176, 8, 169, 179));
    EXPECT_TRUE(spells.isHidden());
    EXPECT_EQ(spells.lblTitle->text(), QStringLiteral("Spells"));
    EXPECT_EQ(spells.lblCast->text(), QStringLiteral("Cast"));
    EXPECT_EQ(spells.lblSpellsCancel->text(), QStringLiteral("Hide"));
    EXPECT_EQ(spells.lstSpells->font(), inv.lstInv->font());
}

TEST_F(SpellPanelTest, SpellListPacketFillsAndShowsThePanel) {
    // Emptied here so that the "2: Fireball" row can only come from the packet.
    state.SpellSlots[2] = 0;
    state.SpellSlots[7] = 9; // not named in the packet: stays
    Show();
    Receive("51" S "2" S "14" S "5" S "9");
    ASSERT_TRUE(spells.isVisible());
    const QStringList rows = Rows(spells.lstSpells);
    ASSERT_EQ(rows.size(), 20);
    EXPECT_EQ(rows.mid(0, 7),
              (QStringList{"<free spells slot>", "2: Fireball", "<free spells slot>",
                           "<free spells slot>", "5: Heal", "<free spells slot>", "7: Heal"}));
    // Only a click selects, and no row shows as chosen before it.
    EXPECT_EQ(spells.lstSpells->currentRow(), -1);
    EXPECT_EQ(panels.SelectedSpellSlot, 0);
}

// A spell learnt while the panel is open: the panel shows the list as it
// is now, the clicked slot still highlighted and named.
TEST_F(SpellPanelTest, ALearntSpellShowsAtOnceAndTheSelectionStays) {
    OpenAndPick(4);
    ASSERT_EQ(panels.SelectedSpellSlot, 5);
    // Names slot 3 alone: the other slots keep what they had, and slots 2 and 3 then both hold
    // spell 14.
    Receive("51" S "3" S "14");
    EXPECT_EQ(Rows(spells.lstSpells).mid(0, 5),
              (QStringList{"<free spells slot>", "2: Fireball", "3: Fireball", "<free spells slot>",
                           "5: Heal"}));
    EXPECT_EQ(spells.lstSpells->currentRow(), 4);
    EXPECT_EQ(spells.lblSpellSelected->text(), QStringLiteral("<slot 5>"));
    EXPECT_EQ(panels.SelectedSpellSlot, 5);
}

TEST_F(SpellPanelTest, SpellButtonAsksForTheListOrHidesThePanel) {
    Show();
    Click(w.picSpellsButton);
    EXPECT_EQ(TakePackets(), QList<QByteArray>{"60" E});
    EXPECT_FALSE(spells.isVisible()); // until the list arrives
    Receive("51" S "1" S "9");
    EXPECT_TRUE(spells.isVisible());
    Click(w.picSpellsButton);
    EXPECT_FALSE(spells.isVisible());
    EXPECT_TRUE(sink.packets.isEmpty());
    Receive("51");
    Click(spells.lblSpellsCancel);
    EXPECT_FALSE(spells.isVisible());
}

TEST_F(SpellPanelTest, CastSendsTheSlotAndLocksSteps) {
    OpenAndPick(1);
    EXPECT_EQ(panels.SelectedSpellSlot, 2);
    EXPECT_EQ(spells.lblSpellSelected->text(), QStringLiteral("<slot 2>"));
    Click(spells.lblCast);
    EXPECT_EQ(TakePackets(), QList<QByteArray>{"61" S "2" E}); // the slot, not spell 14
    EXPECT_EQ(me().IsAttacking, 1);
    // The cast stamps the current tick, from which the wait before the next cast is measured.
    EXPECT_EQ(me().AttackTick, clock.Now());
    EXPECT_EQ(me().CastLock, 1);
    EXPECT_TRUE(TakeChat().isEmpty());
}

TEST_F(SpellPanelTest, RefusalsAreShownInColourTwelve) {
    struct Case {
        const char* name;
        int row;
        int mp;
        int moveState;
        QList<ChatLine> shown;
    };
    // Fireball needs 10 MP, so 9 is one short. The first case has no MP either, yet reports the
    // empty slot. Heal costs nothing, which leaves movement as the sole reason in the last case.
    const Case cases[] = {
        {"empty slot, even with no MP", 0, 0, MOVE_NONE, {{"No spell here.", 12}}},
        {"not enough MP", 1, 9, MOVE_NONE, {{"Not enough MP to cast Fireball.", 12}}},
        {"walking", 1, 30, MOVE_WALK, {{"Cannot cast while walking!", 12}}},
        {"running", 4, 30, MOVE_RUN, {{"Cannot cast while walking!", 12}}},
    };
    OpenAndPick(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClickRow(spells.lstSpells, c.row);
        state.SetPlayerVital(1, VITAL_MP, c.mp);
        me().MoveState = static_cast<std::uint8_t>(c.moveState);
        Click(spells.lblCast);
        EXPECT_EQ(TakeChat(), c.shown);
        EXPECT_TRUE(TakePackets().isEmpty());
        // A refused cast must not lock the player's steps.
        EXPECT_EQ(me().CastLock, 0);
    }
}

TEST_F(SpellPanelTest, ASecondCastWithinASecondIsDroppedSilently) {
    OpenAndPick(4);
    Click(spells.lblCast);
    EXPECT_EQ(TakePackets(), QList<QByteArray>{"61" S "5" E});
    // Exactly 1000 ms is still too soon, 1001 is enough. The dropped click must not restart the
    // wait, or the cast one millisecond later would fail.
    clock.Advance(1000);
    Click(spells.lblCast);
    EXPECT_TRUE(TakePackets().isEmpty());
    EXPECT_TRUE(TakeChat().isEmpty());
    clock.Advance(1);
    Click(spells.lblCast);
    EXPECT_EQ(TakePackets(), QList<QByteArray>{"61" S "5" E});
}

TEST_F(SpellPanelTest, CastPaceHoldsAcrossTheTickCounterWrap) {
    OpenAndPick(4);
    // This tick is 256 short of the wrap and 0x2E8 is 744 past it: 256 + 744 = 1000. Compared
    // directly, the later tick looks smaller, so the elapsed time has to come from an unsigned
    // 32-bit difference.
    clock.Set(0xFFFFFF00u);
    Click(spells.lblCast);
    EXPECT_EQ(TakePackets(), QList<QByteArray>{"61" S "5" E});
    clock.Set(0x000002E8u); // 1000 ms later, past the wrap
    Click(spells.lblCast);
    EXPECT_TRUE(TakePackets().isEmpty());
    clock.Set(0x000002E9u);
    Click(spells.lblCast);
    EXPECT_EQ(TakePackets(), QList<QByteArray>{"61" S "5" E});
}

// With no slot selected Cast stays silent, while a clicked empty slot answers "No spell here."
TEST_F(SpellPanelTest, CastBeforeAnyClickDoesNothing) {
    Show();
    Receive("51" S "2" S "14");
    Click(spells.lblCast);
    EXPECT_TRUE(TakePackets().isEmpty());
    EXPECT_TRUE(TakeChat().isEmpty());
}

} // namespace
