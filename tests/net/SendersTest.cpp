/*
 * Checks, byte for byte, the packets that Senders forms. A test calls a sender, which hands its
 * packet to a RecordingSink in place of a socket, and the test compares what the sink kept with
 * text written out by hand. Senders whose packet follows from their arguments run as rows of one
 * table; those that send a record out of the GameState get tests of their own, which fill the
 * record first. Two further tests make sure that a bad number or editor kind sends no packet at
 * all.
 */
#include "net/Senders.h"
#include "data/Enums.h"
#include "data/GameState.h"
#include "net/PacketSink.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// Last: its one-letter macros must not meet the library headers.
#include "WireLiterals.h"

using namespace tolvar;

namespace {

// Stands in for the connection: nothing leaves the process, and packets stay in the order they
// were sent.
class RecordingSink : public PacketSink {
public:
    void SendPacket(const QByteArray& packet) override { sent.append(packet); }
    QList<QByteArray> sent;
};

struct SenderRow {
    // Also becomes the last part of the test's name, so it has to be unique among the rows and
    // hold just letters, digits and underscores, or gtest refuses it.
    const char* name;
    // Takes the Senders as an argument because the rows are built before a test has one to call.
    std::function<void(Senders&)> send;
    QByteArray expected;
};

void PrintTo(const SenderRow& row, std::ostream* os) {
    *os << row.name;
}

class SenderText : public ::testing::TestWithParam<SenderRow> {};

// Runs once per row with a new state and sink, so no row can lean on what another one sent or
// changed.
TEST_P(SenderText, FormsExactText) {
    GameState state;
    RecordingSink sink;
    Senders senders(sink, state);
    GetParam().send(senders);
    // Stops here on a wrong count: front() must not be called on an empty list, and a second
    // packet would otherwise go unnoticed.
    ASSERT_EQ(sink.sent.size(), 1);
    EXPECT_EQ(sink.sent.front(), GetParam().expected);
}

// clang-format off
const SenderRow SENDER_ROWS[] = {
    {"RequestClassList", [](Senders& s) { s.SendRequestClassList(); }, Wire("1" E)},
    {"CreateAccount", [](Senders& s) { s.SendCreateAccount("  ann ", " pw  "); }, Wire("2" S "ann" S "pw" E)},
    {"DeleteAccount", [](Senders& s) { s.SendDeleteAccount("ann", "pw"); }, Wire("3" S "ann" S "pw" E)},
    {"Login", [](Senders& s) { s.SendLogin(" ann ", "secret "); }, Wire("4" S "ann" S "secret" S "4" S "0" S "0" E)},
    {"CreateCharacter", [](Senders& s) { s.SendCreateCharacter(" Bo ", 0, 2, 3); }, Wire("5" S "Bo" S "0" S "2" S "3" E)},
    {"DeleteCharacter", [](Senders& s) { s.SendDeleteCharacter(2); }, Wire("6" S "2" E)},
    {"UseCharacter", [](Senders& s) { s.SendUseCharacter(1); }, Wire("7" S "1" E)},
    // Chat text goes as typed, blanks included.
    {"SayMessage", [](Senders& s) { s.SendSayMessage(" hi there "); }, Wire("8" S " hi there " E)},
    {"EmoteMessage", [](Senders& s) { s.SendEmoteMessage("waves"); }, Wire("9" S "waves" E)},
    {"BroadcastMessage", [](Senders& s) { s.SendBroadcastMessage("all"); }, Wire("10" S "all" E)},
    {"GlobalAdminMessage", [](Senders& s) { s.SendGlobalAdminMessage("staff"); }, Wire("11" S "staff" E)},
    {"PrivateAdminMessage", [](Senders& s) { s.SendPrivateAdminMessage("psst"); }, Wire("12" S "psst" E)},
    {"PlayerMessage", [](Senders& s) { s.SendPlayerMessage("Bo", "hello"); }, Wire("13" S "Bo" S "hello" E)},
    {"MoveStep", [](Senders& s) { s.SendMoveStep(DIR_LEFT, MOVE_RUN); }, Wire("14" S "2" S "2" E)},
    {"FaceDirection", [](Senders& s) { s.SendFaceDirection(DIR_RIGHT); }, Wire("15" S "3" E)},
    {"UseItem", [](Senders& s) { s.SendUseItem(50); }, Wire("16" S "50" E)},
    {"Attack", [](Senders& s) { s.SendAttack(); }, Wire("17" E)},
    {"TrainStat", [](Senders& s) { s.SendTrainStat(3); }, Wire("18" S "3" E)},
    {"QueryPlayerInfo", [](Senders& s) { s.SendQueryPlayerInfo("Bo"); }, Wire("19" S "Bo" E)},
    {"WarpMeTo", [](Senders& s) { s.SendWarpMeTo("Bo"); }, Wire("20" S "Bo" E)},
    {"WarpToMe", [](Senders& s) { s.SendWarpToMe("Bo"); }, Wire("21" S "Bo" E)},
    {"WarpToMap", [](Senders& s) { s.SendWarpToMap(100); }, Wire("22" S "100" E)},
    {"SetSprite", [](Senders& s) { s.SendSetSprite(7); }, Wire("23" S "7" E)},
    {"RequestStats", [](Senders& s) { s.SendRequestStats(); }, Wire("24" E)},
    {"RequestAdjacentMap", [](Senders& s) { s.SendRequestAdjacentMap(DIR_DOWN); }, Wire("25" S "1" E)},
    {"MapCheckReplyCurrent", [](Senders& s) { s.SendMapCheckReply(false); }, Wire("27" E)},
    {"MapCheckReplyNeedMap", [](Senders& s) { s.SendMapCheckReply(true); }, Wire("27" S "y" E)},
    {"PickUpItem", [](Senders& s) { s.SendPickUpItem(); }, Wire("28" E)},
    {"DropItem", [](Senders& s) { s.SendDropItem(5, 3); }, Wire("29" S "5" S "3" E)},
    {"RespawnMap", [](Senders& s) { s.SendRespawnMap(); }, Wire("30" E)},
    {"RequestMapReport", [](Senders& s) { s.SendRequestMapReport(); }, Wire("31" E)},
    {"Kick", [](Senders& s) { s.SendKick("Bo"); }, Wire("32" S "Bo" E)},
    {"RequestBanList", [](Senders& s) { s.SendRequestBanList(); }, Wire("33" E)},
    {"DestroyBanList", [](Senders& s) { s.SendDestroyBanList(); }, Wire("34" E)},
    {"Ban", [](Senders& s) { s.SendBan("Bo"); }, Wire("35" S "Bo" E)},
    {"RequestMapEditor", [](Senders& s) { s.SendRequestMapEditor(); }, Wire("36" E)},
    {"RequestItemEditor", [](Senders& s) { s.SendRequestItemEditor(); }, Wire("37" E)},
    {"EditItem", [](Senders& s) { s.SendEditItem(12); }, Wire("38" S "12" E)},
    {"RequestNpcEditor", [](Senders& s) { s.SendRequestNpcEditor(); }, Wire("40" E)},
    {"EditNpc", [](Senders& s) { s.SendEditNpc(255); }, Wire("41" S "255" E)},
    {"RequestShopEditor", [](Senders& s) { s.SendRequestShopEditor(); }, Wire("43" E)},
    {"EditShop", [](Senders& s) { s.SendEditShop(50); }, Wire("44" S "50" E)},
    {"RequestSpellEditor", [](Senders& s) { s.SendRequestSpellEditor(); }, Wire("46" E)},
    {"EditSpell", [](Senders& s) { s.SendEditSpell(9); }, Wire("47" S "9" E)},
    {"EditContentItem", [](Senders& s) { s.SendEditContent(EDITOR_ITEM, 4); }, Wire("38" S "4" E)},
    {"EditContentNpc", [](Senders& s) { s.SendEditContent(EDITOR_NPC, 4); }, Wire("41" S "4" E)},
    {"EditContentSpell", [](Senders& s) { s.SendEditContent(EDITOR_SPELL, 4); }, Wire("47" S "4" E)},
    {"EditContentShop", [](Senders& s) { s.SendEditContent(EDITOR_SHOP, 4); }, Wire("44" S "4" E)},
    {"DeleteContent", [](Senders& s) { s.SendDeleteContent(EDITOR_SHOP, 17); }, Wire("49" S "4" S "17" E)},
    {"SetAccess", [](Senders& s) { s.SendSetAccess("Bo", 4); }, Wire("50" S "Bo" S "4" E)},
    {"RequestOnlineList", [](Senders& s) { s.SendRequestOnlineList(); }, Wire("51" E)},
    {"SetMotd", [](Senders& s) { s.SendSetMotd("Welcome!"); }, Wire("52" S "Welcome!" E)},
    {"RequestTrade", [](Senders& s) { s.SendRequestTrade(); }, Wire("53" E)},
    {"TradeDeal", [](Senders& s) { s.SendTradeDeal(8); }, Wire("54" S "8" E)},
    {"FixItem", [](Senders& s) { s.SendFixItem(11); }, Wire("55" S "11" E)},
    {"SearchTile", [](Senders& s) { s.SendSearchTile(15, 0); }, Wire("56" S "15" S "0" E)},
    {"PartyInvite", [](Senders& s) { s.SendPartyInvite("Bo"); }, Wire("57" S "Bo" E)},
    {"JoinParty", [](Senders& s) { s.SendJoinParty(); }, Wire("58" E)},
    {"LeaveParty", [](Senders& s) { s.SendLeaveParty(); }, Wire("59" E)},
    {"RequestSpellList", [](Senders& s) { s.SendRequestSpellList(); }, Wire("60" E)},
    {"CastSpell", [](Senders& s) { s.SendCastSpell(20); }, Wire("61" S "20" E)},
    {"QuitGame", [](Senders& s) { s.SendQuitGame(); }, Wire("62" E)},
    // Negative numbers keep their sign.
    {"NegativeNumber", [](Senders& s) { s.SendDropItem(-1, -2147483647 - 1); }, Wire("29" S "-1" S "-2147483648" E)},
    // Codes 1 and 2 would end the field or the packet at the server: they
    // become "?", and the other characters keep their places.
    {"SeparatorsReplacedInChat", [](Senders& s) { s.SendSayMessage("a\x01" "b\x02" "c"); }, Wire("8" S "a?b?c" E)},
    {"SeparatorsReplacedInNames", [](Senders& s) { s.SendLogin("a\x02", "\x01p"); }, Wire("4" S "a?" S "?p" S "4" S "0" S "0" E)},
    {"SeparatorsReplacedInBothTexts", [](Senders& s) { s.SendPlayerMessage("B\x01o", "\x02"); }, Wire("13" S "B?o" S "?" E)},
    // An empty text is an empty field, not a missing one.
    {"EmptyText", [](Senders& s) { s.SendSayMessage(""); }, Wire("8" S E)},
    // Wire text is one byte per character; what has no byte becomes "?".
    {"Latin1AndBeyond", [](Senders& s) { s.SendSayMessage(QString::fromUtf8("caf\xc3\xa9 \xe2\x82\xac")); }, Wire("8" S "caf\xe9 ?" E)},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(AllSenders, SenderText, ::testing::ValuesIn(SENDER_ROWS),
                         [](const auto& info) { return std::string(info.param.name); });

class SendersFixture : public ::testing::Test {
protected:
    GameState state;
    RecordingSink sink;
    // Declared last because it is built on the two members above: members are made in order of
    // declaration and destroyed in reverse, so both outlive it.
    Senders senders{sink, state};
};

// The table shows the four kinds that have an edit packet: item 38, NPC 41, shop 44 and spell 47.
// No editor, the map editor and the unknown kind 9 must leave the sink empty.
TEST_F(SendersFixture, EditContentSendsNothingOutsideTheContentEditors) {
    senders.SendEditContent(EDITOR_NONE, 1);
    senders.SendEditContent(EDITOR_MAP, 1);
    senders.SendEditContent(9, 1);
    EXPECT_TRUE(sink.sent.isEmpty());
}

TEST_F(SendersFixture, SaveItemSendsTheRecord) {
    // A reference into the state, so the lines below fill the very record that the sender looks up
    // by its number.
    ItemRecord& r = state.Item[7];
    r.Name.set("Long Sword");
    r.Pic = 3;
    r.Type = ITEM_TYPE_WEAPON;
    r.Data1 = 20;
    r.Data2 = 5;
    r.Data3 = -1;
    senders.SendSaveItem(7);
    ASSERT_EQ(sink.sent.size(), 1);
    // The number comes right after the code, then the fields in the order set above. The weapon
    // type goes out as its value, 1.
    EXPECT_EQ(sink.sent[0], Wire("39" S "7" S "Long Sword" S "3" S "1" S "20" S "5" S "-1" E));
}

TEST_F(SendersFixture, SaveNpcSendsTheRecord) {
    NpcRecord& r = state.Npc[2];
    r.Name.set("Rat");
    // The blanks at both ends are gone in the expected packet, unlike those of a chat message,
    // which go as typed.
    r.AttackSay.set("  Squeak! ");
    r.Sprite = 12;
    r.SpawnSecs = 300;
    r.Behavior = NPC_BEHAVIOR_GUARD;
    r.Range = 5;
    r.DropChance = 10;
    r.DropItem = 4;
    r.DropItemValue = 2;
    r.Str = 6;
    r.Def = 7;
    r.Speed = 8;
    r.Magi = 9;
    senders.SendSaveNpc(2);
    ASSERT_EQ(sink.sent.size(), 1);
    EXPECT_EQ(sink.sent[0], Wire("42" S "2" S "Rat" S "Squeak!" S "12" S "300" S "4" S "5" S "10" S
                                 "4" S "2" S "6" S "7" S "8" S "9" E));
}

TEST_F(SendersFixture, SaveShopSendsTheRecordAndAllEightOffers) {
    ShopRecord& r = state.Shop[50];
    r.Name.set("Smith");
    r.JoinSay.set("Hello");
    r.LeaveSay.set("Bye");
    r.FixesItems = 1;
    // Offers count from 1 to 8. Filling both ends and leaving the six between blank would show up
    // a loop that starts at 0 or stops at 7.
    r.TradeItem[1] = {1, 2, 3, 4};
    r.TradeItem[8] = {5, 6, 7, -8};
    senders.SendSaveShop(50);
    ASSERT_EQ(sink.sent.size(), 1);
    // After the number, three texts and FixesItems come 8 offers of 4 numbers, 32 in all: 1 2 3 4,
    // then 6 * 4 = 24 zeros, then 5 6 7 -8. Blank offers are sent too, so the number of fields
    // does not depend on how many offers are in use.
    EXPECT_EQ(sink.sent[0], Wire("45" S "50" S "Smith" S "Hello" S "Bye" S "1" S "1" S "2" S "3" S
                                 "4" S "0" S "0" S "0" S "0" S "0" S "0" S "0" S "0" S "0" S "0" S
                                 "0" S "0" S "0" S "0" S "0" S "0" S "0" S "0" S "0" S "0" S "0" S
                                 "0" S "0" S "0" S "5" S "6" S "7" S "-8" E));
}

TEST_F(SendersFixture, SaveSpellSendsTheRecord) {
    SpellRecord& r = state.Spell[255];
    r.Name.set("Heal");
    r.Pic = 2;
    r.MPReq = 15;
    r.ClassReq = 1;
    r.LevelReq = 3;
    r.Type = SPELL_TYPE_GIVEITEM;
    r.Data1 = 40;
    r.Data2 = 2;
    r.Data3 = 0;
    senders.SendSaveSpell(255);
    ASSERT_EQ(sink.sent.size(), 1);
    EXPECT_EQ(sink.sent[0],
              Wire("48" S "255" S "Heal" S "2" S "15" S "1" S "3" S "6" S "40" S "2" S "0" E));
}

// The tables count from 1, so 0 is refused as well as -1; 256 and 51 lie past the upper ends for
// NPCs and shops. Shop 50 is still sent, as the shop test above shows.
TEST_F(SendersFixture, SaveOfANumberOutsideItsTableSendsNothing) {
    senders.SendSaveItem(0);
    senders.SendSaveNpc(256);
    senders.SendSaveShop(51);
    senders.SendSaveSpell(-1);
    EXPECT_TRUE(sink.sent.isEmpty());
}

// UploadMap: 1,553 fields after the number, tiles column by column.
TEST_F(SendersFixture, UploadMapSendsTheWholeMapAndStopsMovement) {
    MapRecord& m = state.Map;
    m.Name.set("Town");
    m.Moral = MAP_MORAL_SAFE;
    m.TileSet = 2;
    m.Up = -1;
    m.Down = 3;
    m.Left = 4;
    m.Right = 5;
    m.Music = 6;
    m.BootMap = 7;
    m.BootX = 8;
    m.BootY = 9;
    m.Shop = 10;
    m.Tile(0, 0) = {11, 12, 13, 14, 2, 15, 16, 17};
    // This tile and the next one tell column order from row order: if rows went first, the 31 of
    // tile (1, 0) would come before the 21 of tile (0, 1).
    m.Tile(0, 1).Ground = 21;
    m.Tile(1, 0).Ground = 31;
    m.Tile(15, 11) = {41, 42, 43, 44, 5, 45, -46, 47};
    m.Npc[1] = 1;
    m.Npc[5] = 255;
    // Set first, so that the false checked below has to come from the sender.
    state.MovementEnabled = true;

    senders.SendUploadMap();

    EXPECT_FALSE(state.MovementEnabled);
    ASSERT_EQ(sink.sent.size(), 1);
    const QByteArray& p = sink.sent[0];
    ASSERT_TRUE(p.endsWith(E));
    EXPECT_TRUE(p.startsWith(Wire("26" S "Town" S "1" S "2" S "-1" S "3" S "4" S "5" S "6" S "7" S
                                  "8" S "9" S "10" S "11" S "12" S "13" S "14" S "2" S "15" S "16" S
                                  "17" S "21" S "0")));
    // The terminator is cut off first, or the last field would read as 255 with a code 2 behind
    // it. split keeps empty parts, so an empty text does not shift the fields after it.
    const QList<QByteArray> fields = p.chopped(1).split('\x01');
    // The code, then 12 map fields, 16 * 12 * 8 = 1536 tile fields and 5 NPC numbers, which makes
    // 1 + 1553. Stops on a mismatch because the checks below index into the list.
    ASSERT_EQ(fields.size(), 1 + 1553);
    // Tile (0, 1) starts at field 21, tile (1, 0) twelve tiles later.
    EXPECT_EQ(fields[13 + 8 * 1], "21");
    // Tiles start at field 13, behind the code and the 12 map fields, and tile (x, y) is number x
    // * 12 + y. Tile (1, 0) is number 12, at 13 + 96 = 109.
    EXPECT_EQ(fields[13 + 8 * 12], "31");
    // The last tile, (15, 11), is number 15 * 12 + 11 = 191 and fills fields 1541 to 1548.
    EXPECT_EQ(fields.mid(13 + 8 * 191, 8),
              (QList<QByteArray>{"41", "42", "43", "44", "5", "45", "-46", "47"}));
    // The NPC numbers follow the tiles, at 13 + 1536 = 1549; slots 1 and 5 are the two that were
    // set.
    EXPECT_EQ(fields.mid(1549, 5), (QList<QByteArray>{"1", "0", "0", "0", "255"}));
}

TEST_F(SendersFixture, UploadMapOfABlankMapStillSendsEveryField) {
    // A name of blanks alone is sent as nothing, yet it keeps its place as a field: the two
    // separators side by side in the check below.
    state.Map.Name.set(QString(20, QLatin1Char(' ')));
    // The size check below needs one digit per number, so the tile set is put to 0 whatever a new
    // map starts with.
    state.Map.TileSet = 0;
    senders.SendUploadMap();
    ASSERT_EQ(sink.sent.size(), 1);
    const QByteArray& p = sink.sent[0];
    EXPECT_TRUE(p.startsWith(Wire("26" S S "0" S "0" S)));
    EXPECT_EQ(p.count('\x01'), 1553);
    EXPECT_EQ(p.count('\x02'), 1);
    // "26", the empty name, 1,552 fields of "0", the terminator.
    EXPECT_EQ(p.size(), 2 + 1 + 1552 * 2 + 1);
}

} // namespace
