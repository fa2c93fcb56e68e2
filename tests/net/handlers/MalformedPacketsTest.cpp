/*
 * Runs packets that must be refused through their handlers and checks that a refusal leaves no
 * trace. A table pairs each handler with a faulty packet, and one parameterised test goes through
 * it, starting from a filled game state so that a stray write shows. A handler therefore has to
 * read and check all it needs before it stores a value, calls a hook, sends a packet or creates a
 * file. The two tests at the end use the bare fixture for what the table does not cover: sound
 * packets that arrive too early, and packets with fields to spare.
 */
#include "HandlerFixture.h"

#include <QDir>

namespace tolvar::test {
namespace {

struct MalformedCase {
    // Becomes the last part of the test's name, so it has to be unique in the table and keep to
    // letters and digits, as GoogleTest expects of such names.
    std::string name;
    Handler handler;
    // Starts with the packet number, which the field counts given to Padded leave out.
    QByteArray packet;
};

// GoogleTest finds this function through the argument's namespace when it prints a parameter, so
// it must stay beside the struct. Without it a failure would show the struct as raw bytes.
void PrintTo(const MalformedCase& c, std::ostream* os) {
    *os << c.name;
}

// A packet with `fields` given first and "0" for the rest of `count` fields.
QByteArray Padded(const QByteArray& number, const QList<QByteArray>& fields, int count) {
    // Padded("14", {"71", "A"}, 9) gives 14, 71, A and seven zeros. The rest of the packet is then
    // complete and in range, so slot 71 is the one reason left to refuse it.
    QByteArray out = number;
    // `count` decides the length: given fields beyond it would be dropped, and an empty list gives
    // zeros throughout. Each field brings its own code 1 in front, so none is left over at the
    // end.
    for (int n = 0; n < count; ++n)
        out += '\x01' + (n < fields.size() ? fields[n] : QByteArray("0"));
    return out;
}

// Many rows sit just past a limit: player slot 71, map NPC 6, inventory slot 51, map item 21,
// column 16, row 12, direction 4. Values that are too wide are mostly one above what the field
// holds: 256 for a byte, 32768 for a signed 16-bit number, 2147483648 for a signed 32-bit one.
// Others are not plain numbers, although a lenient parser might take them: "+5", " 5", "1.5", and
// "5O", which ends in a letter. Many short packets lack just their last field, which tests the
// length check at its edge.
std::vector<MalformedCase> Cases() {
    // One more zero than a class has numbers. In NewClassesFewerThanCounted the first class takes
    // "A" and seven zeros, the eighth zero becomes the second class's name, and the packet ends
    // before that class's Hp. The count of 2 is therefore not met although the first class is
    // complete.
    const QByteArray eightZeros = Repeat("0", 8);
    // Some rows put the fault behind values that are fine: field 150 of the inventory, field 1555
    // of the map data, or slot 21 after a good pair in the spell list. A handler that stored
    // values while reading would have changed the state by then. MapDataShort is cut by two bytes,
    // the final "0" and the code 1 before it, so it is exactly one field short. Where a row does
    // not use Padded, the string literals before a + are joined first, so the + appends to the
    // whole packet so far.
    return {
        // log-in
        {"AlertNoText", HandleAlert, "1"},
        {"CharacterListShort", HandleCharacterList, Padded("2", {}, 8)},
        {"CharacterListLevelNotANumber", HandleCharacterList, Padded("2", {"A", "B", "x"}, 9)},
        {"CharacterListLevelTooWide", HandleCharacterList,
         Padded("2", {"A", "B", "0", "C", "D", "2147483648"}, 9)},
        {"LoginAcceptedNoField", HandleLoginAccepted, "3"},
        {"LoginAcceptedZero", HandleLoginAccepted,
         "3\x01"
         "0"},
        {"LoginAcceptedPastTheTable", HandleLoginAccepted,
         "3\x01"
         "71"},
        {"LoginAcceptedPlusSign", HandleLoginAccepted,
         "3\x01"
         "+5"},
        {"LoginAcceptedBlank", HandleLoginAccepted,
         "3\x01"
         " 5"},
        {"NewClassesNoCount", HandleNewCharacterClasses, "4"},
        {"NewClassesCountTooWide", HandleNewCharacterClasses,
         "4\x01"
         "256"},
        {"NewClassesFewerThanCounted", HandleNewCharacterClasses,
         "4\x01"
         "2\x01"
         "A" +
             eightZeros},
        {"NewClassesHpNotANumber", HandleNewCharacterClasses,
         "4\x01"
         "1\x01"
         "A\x01"
         "ten" +
             Repeat("0", 6)},
        {"ClassListStrTooWide", HandleClassList,
         "5\x01"
         "1\x01"
         "A" +
             Repeat("0", 3) +
             "\x01"
             "256" +
             Repeat("0", 3)},
        {"ClassListCountNegative", HandleClassList,
         "5\x01"
         "-1"},
        {"ChatTextNoColour", HandleChatText,
         "27\x01"
         "hi"},
        {"ChatTextColourNotANumber", HandleChatText,
         "28\x01"
         "hi\x01"
         "red"},
        {"ChatTextColourTooWide", HandleChatText,
         "29\x01"
         "hi\x01"
         "32768"},
        // players and NPCs
        {"InventoryShort", HandlePlayerInventory, Padded("7", {}, 149)},
        {"InventoryItemTooWide", HandlePlayerInventory, Padded("7", {"256"}, 150)},
        {"InventoryLastDurabilityTooWide", HandlePlayerInventory,
         Padded("7", {}, 149) + "\x01"
                                "40000"},
        {"InventorySlotZero", HandlePlayerInventorySlot,
         "8\x01"
         "0\x01"
         "1\x01"
         "1\x01"
         "1"},
        {"InventorySlotPastTheTable", HandlePlayerInventorySlot,
         "8\x01"
         "51\x01"
         "1\x01"
         "1\x01"
         "1"},
        {"InventorySlotShort", HandlePlayerInventorySlot,
         "8\x01"
         "5\x01"
         "1\x01"
         "1"},
        {"EquipmentShort", HandlePlayerWornEquipment,
         "9\x01"
         "1\x01"
         "2\x01"
         "3"},
        {"EquipmentPastTheInventory", HandlePlayerWornEquipment,
         "9\x01"
         "1\x01"
         "51\x01"
         "0\x01"
         "0"},
        {"EquipmentNegative", HandlePlayerWornEquipment,
         "9\x01"
         "-1\x01"
         "0\x01"
         "0\x01"
         "0"},
        {"HpShort", HandlePlayerHp,
         "10\x01"
         "100"},
        {"MpNotANumber", HandlePlayerMp,
         "11\x01"
         "100\x01"
         "5O"},
        {"SpTooWide", HandlePlayerSp,
         "12\x01"
         "2147483648\x01"
         "1"},
        {"StatsTooWide", HandlePlayerStats,
         "13\x01"
         "1\x01"
         "2\x01"
         "3\x01"
         "256"},
        {"PlayerDataShort", HandlePlayerData, Padded("14", {"1", "A", "1"}, 8)},
        {"PlayerDataPastTheTable", HandlePlayerData, Padded("14", {"71", "A"}, 9)},
        {"PlayerDataBadDirection", HandlePlayerData,
         Padded("14", {"1", "A", "1", "1", "0", "0", "4"}, 9)},
        {"PlayerDataOffTheMapX", HandlePlayerData, Padded("14", {"1", "A", "1", "1", "16"}, 9)},
        {"PlayerDataOffTheMapY", HandlePlayerData,
         Padded("14", {"1", "A", "1", "1", "0", "12"}, 9)},
        {"PlayerDataSpriteTooWide", HandlePlayerData, Padded("14", {"1", "A", "32768"}, 9)},
        {"PlayerMoveZero", HandlePlayerMove,
         "15\x01"
         "0\x01"
         "1\x01"
         "1\x01"
         "1\x01"
         "1"},
        {"PlayerMoveBadDirection", HandlePlayerMove,
         "15\x01"
         "1\x01"
         "1\x01"
         "1\x01"
         "4\x01"
         "1"},
        {"PlayerMoveOffTheMap", HandlePlayerMove,
         "15\x01"
         "1\x01"
         "16\x01"
         "1\x01"
         "1\x01"
         "1"},
        {"PlayerMoveKindTooWide", HandlePlayerMove,
         "15\x01"
         "1\x01"
         "1\x01"
         "1\x01"
         "1\x01"
         "256"},
        {"PlayerMoveShort", HandlePlayerMove,
         "15\x01"
         "1\x01"
         "1\x01"
         "1\x01"
         "1"},
        {"NpcMovePastTheTable", HandleNpcMove,
         "16\x01"
         "6\x01"
         "1\x01"
         "1\x01"
         "1\x01"
         "1"},
        {"NpcMoveBadDirection", HandleNpcMove,
         "16\x01"
         "1\x01"
         "1\x01"
         "1\x01"
         "255\x01"
         "1"},
        {"PlayerDirBadDirection", HandlePlayerDir,
         "17\x01"
         "1\x01"
         "4"},
        {"PlayerDirPastTheTable", HandlePlayerDir,
         "17\x01"
         "71\x01"
         "0"},
        {"NpcDirBadDirection", HandleNpcDir,
         "18\x01"
         "1\x01"
         "-1"},
        {"NpcDirZero", HandleNpcDir,
         "18\x01"
         "0\x01"
         "1"},
        {"PositionOffTheMap", HandlePlayerPosition,
         "19\x01"
         "0\x01"
         "12"},
        {"PositionShort", HandlePlayerPosition,
         "19\x01"
         "3"},
        {"PlayerAttackPastTheTable", HandlePlayerAttack,
         "20\x01"
         "71"},
        {"PlayerAttackEmpty", HandlePlayerAttack, "20\x01"},
        {"NpcAttackPastTheTable", HandleNpcAttack,
         "21\x01"
         "6"},
        {"SpawnNpcPastTheTable", HandleSpawnMapNpc,
         "37\x01"
         "6\x01"
         "1\x01"
         "1\x01"
         "1\x01"
         "1"},
        {"SpawnNpcNumberTooWide", HandleSpawnMapNpc,
         "37\x01"
         "1\x01"
         "256\x01"
         "1\x01"
         "1\x01"
         "1"},
        {"SpawnNpcBadDirection", HandleSpawnMapNpc,
         "37\x01"
         "1\x01"
         "1\x01"
         "1\x01"
         "1\x01"
         "4"},
        {"NpcDeadZero", HandleMapNpcDead,
         "38\x01"
         "0"},
        {"PlayerLeftPastTheTable", HandlePlayerLeft,
         "52\x01"
         "71"},
        {"HighIndexPastTheTable", HandleHighIndex,
         "53\x01"
         "71"},
        {"HighIndexNegative", HandleHighIndex,
         "53\x01"
         "-1"},
        {"SpellAnimPlayerPastTheTable", HandleSpellAnimation,
         "54\x01"
         "1\x01"
         "71\x01"
         "1"},
        {"SpellAnimNpcPastTheTable", HandleSpellAnimation,
         "54\x01"
         "2\x01"
         "6\x01"
         "1"},
        {"SpellAnimNegativeTarget", HandleSpellAnimation,
         "54\x01"
         "1\x01"
         "-1\x01"
         "1"},
        {"SpellAnimSpellPastTheTable", HandleSpellAnimation,
         "54\x01"
         "1\x01"
         "1\x01"
         "256"},
        {"SpellAnimSpellNegative", HandleSpellAnimation,
         "54\x01"
         "1\x01"
         "1\x01"
         "-3"},
        {"SpellAnimSpellTooWide", HandleSpellAnimation,
         "54\x01"
         "1\x01"
         "1\x01"
         "32768"},
        {"SpellAnimShort", HandleSpellAnimation,
         "54\x01"
         "1\x01"
         "1"},
        // maps
        {"CheckShort", HandleCheckForMap,
         "22\x01"
         "7"},
        {"CheckNotANumber", HandleCheckForMap,
         "22\x01"
         "7\x01"
         "r1"},
        {"CheckRevisionTooWide", HandleCheckForMap,
         "22\x01"
         "7\x01"
         "4294967296"},
        {"MapDataShort", HandleMapData, MapDataPacket({{1, "7"}}).chopped(2)},
        {"MapDataTileNotANumber", HandleMapData, MapDataPacket({{1, "7"}, {800, "x"}})},
        {"MapDataGroundTooWide", HandleMapData, MapDataPacket({{1, "7"}, {15, "32768"}})},
        {"MapDataTypeTooWide", HandleMapData, MapDataPacket({{1, "7"}, {19, "256"}})},
        {"MapDataShopPastTheTable", HandleMapData, MapDataPacket({{1, "7"}, {14, "51"}})},
        {"MapDataLastNpcTooWide", HandleMapData, MapDataPacket({{1, "7"}, {1555, "256"}})},
        {"ItemListShort", HandleMapItemList, Padded("24", {}, 99)},
        {"ItemListOffTheMap", HandleMapItemList, Padded("24", {"1", "1", "1", "16"}, 100)},
        {"NpcListShort", HandleMapNpcList, Padded("25", {}, 19)},
        {"NpcListBadDirection", HandleMapNpcList, Padded("25", {"1", "1", "1", "4"}, 20)},
        {"NpcListOffTheMap", HandleMapNpcList, Padded("25", {"1", "1", "12"}, 20)},
        {"SpawnItemPastTheTable", HandleSpawnMapItem, Padded("32", {"21"}, 6)},
        {"SpawnItemZero", HandleSpawnMapItem, Padded("32", {"0"}, 6)},
        {"SpawnItemOffTheMap", HandleSpawnMapItem,
         Padded("32", {"1", "1", "1", "1", "0", "12"}, 6)},
        {"KeyStateOffTheMap", HandleMapKeyState,
         "42\x01"
         "16\x01"
         "0\x01"
         "1"},
        {"KeyStateNegativeRow", HandleMapKeyState,
         "42\x01"
         "0\x01"
         "-1\x01"
         "1"},
        {"KeyStateTooWide", HandleMapKeyState,
         "42\x01"
         "0\x01"
         "0\x01"
         "256"},
        {"KeyOpenOffTheMap", HandleMapKeyOpen,
         "55\x01"
         "0\x01"
         "12"},
        {"KeyOpenShort", HandleMapKeyOpen,
         "55\x01"
         "0"},
        // definitions
        {"UpdateItemZero", HandleUpdateItem,
         "34\x01"
         "0\x01"
         "A\x01"
         "1\x01"
         "1"},
        {"UpdateItemPastTheTable", HandleUpdateItem,
         "34\x01"
         "256\x01"
         "A\x01"
         "1\x01"
         "1"},
        {"UpdateItemPicTooWide", HandleUpdateItem,
         "34\x01"
         "1\x01"
         "A\x01"
         "32768\x01"
         "1"},
        {"UpdateItemShort", HandleUpdateItem,
         "34\x01"
         "1\x01"
         "A\x01"
         "1"},
        {"EditItemShort", HandleEditItem, Padded("35", {"1", "A"}, 6)},
        {"EditItemDataNotANumber", HandleEditItem,
         Padded("35", {"1", "A", "1", "1", "1", "1", "?"}, 7)},
        {"UpdateNpcPastTheTable", HandleUpdateNpc,
         "40\x01"
         "256\x01"
         "A\x01"
         "1"},
        {"EditNpcShort", HandleEditNpc, Padded("41", {"1", "A", "B"}, 13)},
        {"EditNpcSpawnNotANumber", HandleEditNpc, Padded("41", {"1", "A", "B", "1", "1.5"}, 14)},
        {"UpdateShopPastTheTable", HandleUpdateShop,
         "45\x01"
         "51\x01"
         "A"},
        {"UpdateShopShort", HandleUpdateShop,
         "45\x01"
         "1"},
        {"EditShopShort", HandleEditShop, Padded("46", {"1", "A", "B", "C"}, 36)},
        {"EditShopOfferItemPastTheTable", HandleEditShop,
         Padded("46", {"1", "A", "B", "C", "0", "256", "1", "1", "1"}, 37)},
        {"UpdateSpellZero", HandleUpdateSpell,
         "48\x01"
         "0\x01"
         "A\x01"
         "1\x01"
         "1"},
        {"EditSpellShort", HandleEditSpell, Padded("49", {"1", "A"}, 9)},
        {"EditSpellTypeTooWide", HandleEditSpell,
         Padded("49", {"1", "A", "1", "1", "1", "1", "256"}, 10)},
        {"TradeShopPastTheTable", HandleShopTrade, Padded("50", {"51"}, 34)},
        {"TradeShort", HandleShopTrade, Padded("50", {"1"}, 33)},
        {"TradeGetItemPastTheTable", HandleShopTrade,
         Padded("50", {"1", "0", "1", "1", "256", "1"}, 34)},
        {"SpellListSlotPastTheTable", HandleSpellList,
         "51\x01"
         "2\x01"
         "1\x01"
         "21\x01"
         "1"},
        {"SpellListSlotZero", HandleSpellList,
         "51\x01"
         "0\x01"
         "1"},
        {"SpellListSpellTooWide", HandleSpellList,
         "51\x01"
         "1\x01"
         "256"},
    };
}

// HandlerTest brings the fixture and the parameter interface brings GetParam. Every row gets a new
// object, so a row that fails cannot spoil the state for the next.
class MalformedPackets : public HandlerTest, public ::testing::WithParamInterface<MalformedCase> {
protected:
    MalformedPackets() {
        // A game in progress, so that a handler that changed anything shows it.
        state.LocalPlayerIndex = 1;
        // Matches the three players filled in below. The HighIndex rows carry 71 and -1, so
        // storing either would replace this value.
        state.PlayerHighIndex = 3;
        state.GameRunning = true;
        state.MovementEnabled = true;
        // An open map editor is closed by map data that is accepted. With the editor open here, a
        // refused map packet that closed it too early would leave a call behind.
        rec.editorMode = EDITOR_MAP;
        state.CurrentMusicFile = "2.mid";
        // Gives the players different names and columns, and values other than zero, because many
        // rows are padded with "0" and writing zeros over zeros would go unnoticed.
        for (int i = 1; i <= 3; ++i) {
            state.SetPlayerName(i, QStringLiteral("P%1").arg(i));
            state.SetPlayerMap(i, 2);
            state.SetPlayerX(i, i);
            state.Player[i].MaxHp = 50;
            state.Player[i].Vital[VITAL_HP] = 40;
            state.Player[i].Equipment[1] = 4;
        }
        // The current map gets a value in each of its parts: header, one tile, one NPC number and,
        // below, a door, an item and a placed NPC. Clearing or overwriting any of these changes
        // the dump.
        state.Map.Name.set("Old Town");
        state.Map.Revision = 6;
        state.Map.Shop = 1;
        state.Map.Tile(3, 4).Ground = 9;
        state.Map.Npc[1] = 4;
        state.DoorState(2, 2) = 1;
        state.MapItem[1].Num = 3;
        state.MapNpc[1].Num = 4;
        state.MapNpc[1].Dir = DIR_LEFT;
        state.Inventory[1].Num = 2;
        state.SpellSlots[1] = 5;
        // One named entry in each definition table, at number 1, which is also the number that
        // rows such as UpdateItemShort and EditNpcShort carry.
        state.Item[1].Name.set("Sword");
        state.Npc[1].Name.set("Rat");
        state.Shop[1].Name.set("Smith");
        state.Spell[1].Name.set("Bolt");
        // The count and the table are set together, as they are after a class list has been
        // accepted, and the table gets its one entry before that entry is named.
        state.ClassCount = 1;
        state.Classes.rebuild(1);
        state.Classes[1].Name.set("Warrior");
        // Puts a file for map 7 in the cache, the map that the faulty check and map data packets
        // name. The check is an EXPECT because an ASSERT returns from the function it stands in,
        // which a constructor does not allow.
        EXPECT_TRUE(cache.SaveMapCache(7, state.Map));
    }

    // Gives file names, not contents, so comparing two lists shows a file that was added or
    // removed. A folder that does not exist gives an empty list.
    QStringList CacheFiles() const {
        return QDir(dir.filePath("maps")).entryList(QDir::Files | QDir::NoDotAndDotDot);
    }
};

TEST_P(MalformedPackets, AreRefusedAndChangeNothing) {
    // Both snapshots are taken after the constructor has filled the state and saved map 7, so that
    // setup is not mistaken for something the handler did.
    const QString before = DumpState(state);
    const QStringList filesBefore = CacheFiles();
    // False is how a handler reports a refusal. It is not enough by itself, since a handler could
    // change something first and refuse afterwards; the checks below look for that.
    EXPECT_FALSE(Run(GetParam().handler, GetParam().packet));
    EXPECT_EQ(DumpState(state), before);
    // The calls are added to the message, so a failure names the hooks that ran.
    EXPECT_TRUE(rec.calls.isEmpty()) << rec.calls.join(';').toStdString();
    // A refused packet is not answered either: a faulty map check, for one, must not ask for the
    // map.
    EXPECT_TRUE(sink.sent.isEmpty());
    EXPECT_EQ(CacheFiles(), filesBefore);
}

// Cases() is evaluated while the tests are being registered, before any fixture exists, so its
// packets can be built only from free functions. The lambda uses the row's name in place of the
// default running number.
INSTANTIATE_TEST_SUITE_P(Handlers, MalformedPackets, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

// Packets about the local player mean nothing before the server has said
// which slot that is.
TEST_F(HandlerTest, LocalPlayerPacketsWaitForTheLocalSlot) {
    // The bare fixture is used on purpose: the one for malformed packets sets the local slot to 1.
    // These four packets have all their fields and small values, so the missing slot is the reason
    // to refuse them.
    const QString before = DumpState(state);
    EXPECT_FALSE(Run(HandlePlayerHp, "10\x01"
                                     "10\x01"
                                     "5"));
    EXPECT_FALSE(Run(HandlePlayerStats, "13\x01"
                                        "1\x01"
                                        "1\x01"
                                        "1\x01"
                                        "1"));
    EXPECT_FALSE(Run(HandlePlayerWornEquipment, "9\x01"
                                                "1\x01"
                                                "0\x01"
                                                "0\x01"
                                                "0"));
    EXPECT_FALSE(Run(HandlePlayerPosition, "19\x01"
                                           "1\x01"
                                           "1"));
    // Nothing is put aside for later either: the state is the same as before the first packet, and
    // no hook was asked to redraw.
    EXPECT_EQ(DumpState(state), before);
    EXPECT_TRUE(rec.calls.isEmpty());
}

// Fields beyond those a handler reads are tolerated.
TEST_F(HandlerTest, TrailingFieldsAreIgnored) {
    // One field is needed and two are given. The length check is a minimum, so a longer packet is
    // not refused.
    EXPECT_TRUE(Run(HandleLoginAccepted, "3\x01"
                                         "4\x01"
                                         "extra"));
    EXPECT_EQ(state.LocalPlayerIndex, 4);
    EXPECT_TRUE(Run(HandleMapKeyOpen, "55\x01"
                                      "1\x01"
                                      "2\x01"
                                      "3\x01"
                                      "x"));
    // Column 1 and row 2 come from the first two fields. The "3" and the "x" behind them are not
    // read, so it does not matter that the last one is no number.
    EXPECT_EQ(state.DoorState(1, 2), 1);
}

} // namespace
} // namespace tolvar::test
