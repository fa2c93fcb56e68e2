/*
 * Runs the handlers for editor, trade and spell list packets and checks what they leave in the
 * game state and what they ask of the host. Run passes packet text straight to the named handler;
 * the handler changes state and calls host functions, which the fixture's recorder notes in
 * rec.calls, with list contents in rec.lines. Several tests run two packets in a row: a full form
 * fills a record and a short form follows, to show which fields are reset and which survive. State
 * and recorder live as long as the test, so rec.calls is compared before a later packet adds to
 * it.
 */
#include "HandlerFixture.h"

namespace tolvar::test {
namespace {

using ContentHandlers = HandlerTest;

// ---- index windows ------------------------------------------------------------

struct IndexCase {
    // Used as the suffix of the test name and as the text PrintTo shows.
    const char* name;
    Handler handler;
    QByteArray packet;
    // Editor mode that the handler must hand to ShowEditorIndex; the recorder then keeps it as the
    // current mode.
    int mode;
    const char* caption;
    // Expected number of list lines, one for each number in the table: 255, or 50 for shops.
    int lines;
};

// Keeps failure output to the case name; without it GoogleTest would print the struct as raw
// bytes.
void PrintTo(const IndexCase& c, std::ostream* os) {
    *os << c.name;
}

// Adds a parameter to the ordinary handler fixture. WithParamInterface is used because
// ContentHandlers already derives from the GoogleTest base class.
class IndexWindows : public ContentHandlers, public ::testing::WithParamInterface<IndexCase> {
protected:
    // Names entry 1 in each table and leaves the rest blank, so the last line of each list is
    // known to have no name after its number.
    IndexWindows() {
        state.Item[1].Name.set("Sword");
        state.Npc[1].Name.set("  Rat");
        state.Shop[1].Name.set("Smith");
        state.Spell[1].Name.set("Fire");
    }
};

TEST_P(IndexWindows, ListEveryNumberAndSetTheEditorMode) {
    const IndexCase& c = GetParam();
    ASSERT_TRUE(Run(c.handler, c.packet));
    EXPECT_EQ(rec.editorMode, c.mode);
    // Comparing the whole list of calls, not just looking for one, also fails if the handler asks
    // the host for anything more.
    EXPECT_EQ(rec.calls, QStringList{QStringLiteral("ShowEditorIndex(%1,%2)")
                                         .arg(c.mode)
                                         .arg(QString::fromLatin1(c.caption))});
    // Must stop the test on a mismatch, since last() may not be called on an empty list.
    ASSERT_EQ(rec.lines.size(), c.lines);
    // A blank record still gets a line: the number, a colon and a space, such as "50: " for shops.
    // Skipping blank records would shift the lines away from their numbers.
    EXPECT_EQ(rec.lines.last(), QString::number(c.lines) + ": ");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, IndexWindows,
    ::testing::Values(
        IndexCase{"Item", HandleItemEditorIndex, "33", EDITOR_ITEM, "Item Index", 255},
        IndexCase{"Npc", HandleNpcEditorIndex, "39", EDITOR_NPC, "NPC Index", 255},
        IndexCase{"Shop", HandleShopEditorIndex, "44", EDITOR_SHOP, "Shop Index", 50},
        IndexCase{"Spell", HandleSpellEditorIndex, "47", EDITOR_SPELL, "Spell Index", 255}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContentHandlers, IndexLinesShowTrimmedNames) {
    state.Item[1].Name.set(" Sword ");
    state.Item[12].Name.set("Long Bow");
    ASSERT_TRUE(Run(HandleItemEditorIndex, "33"));
    // Line i belongs to number i + 1, so item 12 is at index 11. value() returns an empty string
    // when the index is out of range, so a short list fails the check without reading past its
    // end.
    EXPECT_EQ(rec.lines.value(0), "1: Sword");
    EXPECT_EQ(rec.lines.value(1), "2: ");
    EXPECT_EQ(rec.lines.value(11), "12: Long Bow");
}

TEST_F(ContentHandlers, RefreshFollowsTheEditorMode) {
    state.Spell[3].Name.set("Heal");
    // The refresh packet has no field for the kind of list. The handler asks the host for the
    // current mode, and the recorder answers with this variable.
    rec.editorMode = EDITOR_SPELL;
    ASSERT_TRUE(Run(HandleRefreshEditorIndex, "36"));
    EXPECT_EQ(rec.calls, QStringList{"RefreshEditorIndex"});
    ASSERT_EQ(rec.lines.size(), 255);
    EXPECT_EQ(rec.lines[2], "3: Heal");

    // Neither mode has a content table, so the list must come out empty. For the map mode this
    // also shows that the host was called: rec.lines still held the 255 spell lines from the step
    // above.
    for (int mode : {EDITOR_MAP, EDITOR_NONE}) {
        rec.editorMode = mode;
        ASSERT_TRUE(Run(HandleRefreshEditorIndex, "36"));
        EXPECT_TRUE(rec.lines.isEmpty()) << mode;
    }
}

// ---- short and full forms -------------------------------------------------------

TEST_F(ContentHandlers, UpdateItemAfterEditItemResetsTheDataFields) {
    // The fields are number, name, picture, type and three data values. Each literal ends right
    // after its \x01 because a hex escape takes in all hex digits that follow: "\x019" would be
    // read as one escape, not as a separator and a 9.
    ASSERT_TRUE(Run(HandleEditItem, "35\x01"
                                    "9\x01"
                                    "Axe\x01"
                                    "14\x01"
                                    "1\x01"
                                    "20\x01"
                                    "5\x01"
                                    "-1"));
    EXPECT_EQ(rec.calls, QStringList{QStringLiteral("OpenContentEditor(%1)").arg(EDITOR_ITEM)});
    EXPECT_EQ(state.Item[9].Data1, 20);
    EXPECT_EQ(state.Item[9].Data2, 5);
    EXPECT_EQ(state.Item[9].Data3, -1);
    // The short form stops after the type and has no data fields.
    ASSERT_TRUE(Run(HandleUpdateItem, "34\x01"
                                      "9\x01"
                                      "Great Axe\x01"
                                      "15\x01"
                                      "1"));
    EXPECT_EQ(state.Item[9].Name.trimmed(), "Great Axe");
    EXPECT_EQ(state.Item[9].Pic, 15);
    EXPECT_EQ(state.Item[9].Type, ITEM_TYPE_WEAPON);
    // The data values were 20, 5 and -1 a moment ago, so zeros here mean that the short form
    // cleared them and did not just leave them alone.
    EXPECT_EQ(state.Item[9].Data1, 0);
    EXPECT_EQ(state.Item[9].Data2, 0);
    EXPECT_EQ(state.Item[9].Data3, 0);
}

TEST_F(ContentHandlers, UpdateNpcKeepsOnlyNameAndSprite) {
    // After the number and name come the spoken text, sprite 8, spawn time 60, behavior 0, range
    // 4, drop chance 10, dropped item 3 with value 2, and then the four stats 5 to 8.
    ASSERT_TRUE(Run(HandleEditNpc, "41\x01"
                                   "255\x01"
                                   "Wolf\x01"
                                   "Grr!\x01"
                                   "8\x01"
                                   "60\x01"
                                   "0\x01"
                                   "4\x01"
                                   "10\x01"
                                   "3\x01"
                                   "2\x01"
                                   "5\x01"
                                   "6\x01"
                                   "7\x01"
                                   "8"));
    // A reference, not a copy: the checks after the second packet read the updated record through
    // it.
    const NpcRecord& n = state.Npc[255];
    EXPECT_EQ(n.AttackSay.trimmed(), "Grr!");
    // The text is stored padded to a fixed width of 100, so "Grr!" has to be trimmed before it is
    // compared.
    EXPECT_EQ(n.AttackSay.raw().size(), 100);
    EXPECT_EQ(n.SpawnSecs, 60);
    EXPECT_EQ(n.Range, 4);
    EXPECT_EQ(n.DropChance, 10);
    EXPECT_EQ(n.DropItem, 3);
    EXPECT_EQ(n.DropItemValue, 2);
    EXPECT_EQ(n.Str, 5);
    EXPECT_EQ(n.Magi, 8);
    EXPECT_EQ(rec.calls, QStringList{QStringLiteral("OpenContentEditor(%1)").arg(EDITOR_NPC)});
    // Carries just the name and sprite. The fields it leaves out must go back to blank or zero, so
    // nothing of the wolf's earlier data remains.
    ASSERT_TRUE(Run(HandleUpdateNpc, "40\x01"
                                     "255\x01"
                                     "Old Wolf\x01"
                                     "9"));
    EXPECT_EQ(n.Name.trimmed(), "Old Wolf");
    EXPECT_EQ(n.Sprite, 9);
    EXPECT_TRUE(n.AttackSay.isBlank());
    EXPECT_EQ(n.SpawnSecs, 0);
    EXPECT_EQ(n.DropItem, 0);
    EXPECT_EQ(n.Magi, 0);
}

TEST_F(ContentHandlers, UpdateSpellReadsMpBeforePictureAndKeepsTheRest) {
    // In the full form the picture (2) comes before the MP cost (10), followed by class, level,
    // type and the data values.
    ASSERT_TRUE(Run(HandleEditSpell, "49\x01"
                                     "7\x01"
                                     "Bolt\x01"
                                     "2\x01"
                                     "10\x01"
                                     "1\x01"
                                     "5\x01"
                                     "3\x01"
                                     "40\x01"
                                     "0\x01"
                                     "0"));
    EXPECT_EQ(state.Spell[7].Pic, 2);
    EXPECT_EQ(state.Spell[7].MPReq, 10);
    EXPECT_EQ(rec.calls, QStringList{QStringLiteral("OpenContentEditor(%1)").arg(EDITOR_SPELL)});
    // The short form has these two the other way round: 25 is the MP cost and 3 the picture.
    // Reading it in the order of the full form would swap them.
    ASSERT_TRUE(Run(HandleUpdateSpell, "48\x01"
                                       "7\x01"
                                       "Big Bolt\x01"
                                       "25\x01"
                                       "3"));
    const SpellRecord& s = state.Spell[7];
    EXPECT_EQ(s.Name.trimmed(), "Big Bolt");
    EXPECT_EQ(s.MPReq, 25);
    EXPECT_EQ(s.Pic, 3);
    // Unlike the item and NPC short forms, this one leaves the fields it does not carry as they
    // were, so class 1, level 5, type 3 and data 40 are still those of the first packet.
    EXPECT_EQ(s.ClassReq, 1);
    EXPECT_EQ(s.LevelReq, 5);
    EXPECT_EQ(s.Type, SPELL_TYPE_SUBHP);
    EXPECT_EQ(s.Data1, 40);
}

TEST_F(ContentHandlers, EditShopStoresEveryOfferAndUpdateShopOnlyTheName) {
    QByteArray packet = "46\x01"
                        "50\x01"
                        "Smithy\x01"
                        "Welcome\x01"
                        "Bye\x01"
                        "1";
    // Appends eight offers of four numbers. The empty first part makes Join start with a
    // separator, which ties each offer to the text before it. Offer 8 adds 8, 80, 108 and -8.
    for (int k = 1; k <= 8; ++k)
        packet += Join({"", QByteArray::number(k), QByteArray::number(10 * k),
                        QByteArray::number(k + 100), QByteArray::number(-k)});
    ASSERT_TRUE(Run(HandleEditShop, packet));
    // Stays bound to the table entry, so the checks after the short form see its effect.
    const ShopRecord& s = state.Shop[50];
    EXPECT_EQ(s.JoinSay.trimmed(), "Welcome");
    EXPECT_EQ(s.LeaveSay.trimmed(), "Bye");
    EXPECT_EQ(s.FixesItems, 1);
    EXPECT_EQ(s.TradeItem[1].GiveItem, 1);
    EXPECT_EQ(s.TradeItem[1].GiveValue, 10);
    // The third number of an offer is the item received: 8 + 100 = 108.
    EXPECT_EQ(s.TradeItem[8].GetItem, 108);
    EXPECT_EQ(s.TradeItem[8].GetValue, -8);
    EXPECT_EQ(rec.calls, QStringList{QStringLiteral("OpenContentEditor(%1)").arg(EDITOR_SHOP)});
    ASSERT_TRUE(Run(HandleUpdateShop, "45\x01"
                                      "50\x01"
                                      "Forge"));
    EXPECT_EQ(s.Name.trimmed(), "Forge");
    // The short form carries a name and nothing else; the greeting and the offers must survive it.
    EXPECT_EQ(s.JoinSay.trimmed(), "Welcome");
    EXPECT_EQ(s.TradeItem[8].GetItem, 108);
}

TEST_F(ContentHandlers, EditMapOpensTheMapEditor) {
    ASSERT_TRUE(Run(HandleEditMap, "43"));
    EXPECT_EQ(rec.calls, QStringList{"OpenMapEditor"});
}

// ---- trade window ------------------------------------------------------------------

class Trade : public ContentHandlers {
protected:
    // Some names have blanks at one end, so the tests also show that names are trimmed before they
    // go into a sentence.
    Trade() {
        state.Shop[4].Name.set("Smith ");
        state.Item[1].Name.set("Gold");
        state.Item[2].Name.set("Sword");
        state.Item[3].Name.set(" Shield");
    }
};

TEST_F(Trade, SkipsOffersWithoutBothItems) {
    // After shop number 4 and the repair flag come eight offers: item to give, amount, item to
    // get, amount. A separator on its own line marks where an offer begins.
    ASSERT_TRUE(Run(HandleShopTrade, "50\x01"
                                     "4\x01"
                                     "1"
                                     "\x01"
                                     "1\x01"
                                     "100\x01"
                                     "2\x01"
                                     "1"
                                     "\x01"
                                     "1\x01"
                                     "5\x01"
                                     "0\x01"
                                     "1"
                                     "\x01"
                                     "1\x01"
                                     "80\x01"
                                     "3\x01"
                                     "2"
                                     "\x01"
                                     "-1\x01"
                                     "1\x01"
                                     "2\x01"
                                     "1"
                                     "\x01"
                                     "0\x01"
                                     "0\x01"
                                     "0\x01"
                                     "0"
                                     "\x01"
                                     "0\x01"
                                     "0\x01"
                                     "0\x01"
                                     "0"
                                     "\x01"
                                     "0\x01"
                                     "0\x01"
                                     "0\x01"
                                     "0"
                                     "\x01"
                                     "0\x01"
                                     "0\x01"
                                     "0\x01"
                                     "0"));
    EXPECT_EQ(rec.calls, QStringList{"ShowTrade(4,1)"});
    // Offer 1 (1, 100, 2, 1) gives the first sentence and offer 3 the second. Offer 2 has item 0
    // to get and offer 4 has item -1 to give, so both are left out, as are the four offers of
    // zeros. The lines close up and leave no gap for a skipped offer.
    EXPECT_EQ(rec.lines,
              (QStringList{"Give Smith 100 Gold for 1 Sword", "Give Smith 80 Gold for 2 Shield"}));
}

TEST_F(Trade, FixItemLabelOnlyForOneAndAnEmptyShop) {
    // The flag is 2 here and must count as no repair, which is recorded as 0. Repeat supplies the
    // 8 * 4 = 32 zeros and puts a separator before each of them.
    ASSERT_TRUE(Run(HandleShopTrade, "50\x01"
                                     "4\x01"
                                     "2" +
                                         Repeat("0", 32)));
    EXPECT_EQ(rec.calls, QStringList{"ShowTrade(4,0)"});
    // With no usable offer the window is still shown, with an empty list.
    EXPECT_TRUE(rec.lines.isEmpty());
}

// ---- spell list ---------------------------------------------------------------------

TEST_F(ContentHandlers, SpellListChangesOnlyTheNamedSlotsAndListsAllTwenty) {
    state.SpellSlots[1] = 3;
    // Slot 5 starts with a spell so that overwriting it can be told from filling an empty slot.
    state.SpellSlots[5] = 3;
    state.Spell[3].Name.set("Heal");
    state.Spell[9].Name.set("Bolt");
    state.Spell[14].Name.set("Fire ");
    // The fields after the packet number are pairs of slot and spell: slot 2 gets spell 14 and
    // slot 5 gets spell 9.
    ASSERT_TRUE(Run(HandleSpellList, "51\x01"
                                     "2\x01"
                                     "14\x01"
                                     "5\x01"
                                     "9"));
    // Slot 1 is not named in the packet, so it keeps spell 3. The packet is a set of changes, not
    // the full list.
    EXPECT_EQ(state.SpellSlots[1], 3);
    EXPECT_EQ(state.SpellSlots[2], 14);
    EXPECT_EQ(state.SpellSlots[5], 9);
    EXPECT_EQ(rec.calls, QStringList{"RefreshSpellList"});
    ASSERT_EQ(rec.lines.size(), 20);
    EXPECT_EQ(rec.lines[0], "1: Heal");
    EXPECT_EQ(rec.lines[1], "2: Fire");
    // A slot holding 0 shows this fixed text without a number. Slot s is at index s - 1, so this
    // is slot 3.
    EXPECT_EQ(rec.lines[2], "<free spells slot>");
    EXPECT_EQ(rec.lines[4], "5: Bolt");
    EXPECT_EQ(rec.lines[19], "<free spells slot>");
}

TEST_F(ContentHandlers, SpellListIgnoresAnUnpairedLastFieldAndCanFreeASlot) {
    state.SpellSlots[20] = 8;
    // The pair (20, 0) empties the last slot. The 7 has no spell after it, so it must be dropped
    // and not read as a slot.
    ASSERT_TRUE(Run(HandleSpellList, "51\x01"
                                     "20\x01"
                                     "0\x01"
                                     "7"));
    EXPECT_EQ(state.SpellSlots[20], 0);
    EXPECT_EQ(rec.lines.value(19), "<free spells slot>");
    // With no pairs at all the packet is still accepted, and the list keeps its 20 lines.
    ASSERT_TRUE(Run(HandleSpellList, "51"));
    EXPECT_EQ(rec.lines.size(), 20);
}

} // namespace
} // namespace tolvar::test
