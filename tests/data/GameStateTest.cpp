/*
 * Pins the rules GameState keeps on its data: vitals are capped, names have a fixed width, one
 * inventory serves whatever slot is named, and tables throw outside their bounds. Each test builds
 * its own GameState, writes through a setter or straight into a record, and reads the result back,
 * so nothing carries over between tests.
 */
#include "data/GameState.h"

#include <gtest/gtest.h>

using namespace tolvar;

TEST(GameState, VitalIsClampedToItsMaximumWheneverItExceedsIt) {
    struct Case {
        std::int32_t max;
        std::int32_t value;
        std::int32_t stored;
    };
    // Only the upper bound is enforced: 150 over a maximum of 100 becomes 100, while -5 stays -5
    // even when the maximum is 0.
    for (const Case& c : {Case{100, 150, 100}, Case{100, 100, 100}, Case{100, 40, 40},
                          Case{0, 150, 0}, Case{0, -5, -5}}) {
        GameState s;
        s.Player[3].MaxHp = c.max;
        s.SetPlayerVital(3, VITAL_HP, c.value);
        EXPECT_EQ(s.GetPlayerVital(3, VITAL_HP), c.stored) << c.max << " " << c.value;
    }
}

TEST(GameState, MaxVitalOfUnknownVitalIsZero) {
    GameState s;
    s.Player[1].MaxHp = 10;
    s.Player[1].MaxMp = 20;
    s.Player[1].MaxSp = 30;
    EXPECT_EQ(s.GetPlayerMaxVital(1, VITAL_HP), 10);
    EXPECT_EQ(s.GetPlayerMaxVital(1, VITAL_MP), 20);
    EXPECT_EQ(s.GetPlayerMaxVital(1, VITAL_SP), 30);
    EXPECT_EQ(s.GetPlayerMaxVital(1, 4), 0);
    EXPECT_EQ(s.GetPlayerMaxVital(1, 0), 0);
}

TEST(GameState, NamesAreCutPaddedAndTrimmed) {
    GameState s;
    // 25 letters go in and the first 20 come back, without an error.
    s.SetPlayerName(2, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY"));
    EXPECT_EQ(s.GetPlayerName(2), QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
    s.SetPlayerName(2, QStringLiteral("  Arn "));
    // The stored text keeps its full width of 20, while the getter trims both ends.
    EXPECT_EQ(s.Player[2].Name.raw().size(), 20);
    EXPECT_EQ(s.GetPlayerName(2), QStringLiteral("Arn"));
    s.ClearPlayer(2);
    EXPECT_EQ(s.GetPlayerName(2), QString());
}

TEST(GameState, InventoryIsTheLocalPlayersWhateverSlotIsNamed) {
    GameState s;
    s.LocalPlayerIndex = 9;
    // Written under slot 5 but read under 9 and 1: the slot argument does not select an inventory.
    s.SetInventoryNum(5, 12, 44);
    s.SetInventoryValue(5, 12, 1000);
    EXPECT_EQ(s.GetInventoryNum(9, 12), 44);
    EXPECT_EQ(s.GetInventoryNum(5, 12), s.GetInventoryNum(s.LocalPlayerIndex, 12));
    EXPECT_EQ(s.GetInventoryValue(1, 12), 1000);
}

TEST(GameState, EquipmentWriteTakesTheInventorySlotFirst) {
    GameState s;
    // Both slots are plain numbers, so swapped arguments would still compile: 17 is the inventory
    // slot, 2 the equipment slot.
    s.SetPlayerEquipment(1, 17, 2);
    EXPECT_EQ(s.GetPlayerEquipment(1, 2), 17);
    EXPECT_EQ(s.GetPlayerEquipment(1, 1), 0);
}

TEST(GameState, ClearMapLeavesTileSetOneAndEveryTileEmpty) {
    GameState s;
    s.Map.Name.set(QStringLiteral("Town"));
    s.Map.TileSet = 3;
    s.Map.Music = 2;
    s.Map.Tile(4, 5).Ground = 9;
    s.Map.Tile(4, 5).Type = TILE_TYPE_BLOCKED;
    s.Map.Npc[2] = 7;
    s.ClearMap();
    EXPECT_EQ(s.Map.TileSet, 1);
    EXPECT_EQ(s.Map.Music, 0);
    EXPECT_TRUE(s.Map.Name.isBlank());
    EXPECT_EQ(s.Map.Npc[2], 0);
    for (int x = 0; x <= MAX_MAPX; ++x)
        for (int y = 0; y <= MAX_MAPY; ++y)
            EXPECT_EQ(s.Map.Tile(x, y), TileRecord{});
}

TEST(GameState, ClearMapNpcDropsOffsetsAndSpellAnimations) {
    GameState s;
    MapNpcRecord& n = s.MapNpc[4];
    n.Num = 3;
    n.StepOffsetX = 32;
    n.SpellAnim[10].SpellNum = 5;
    s.MapItem[20].Num = 8;
    s.ClearMapNpcs();
    s.ClearMapItems();
    EXPECT_EQ(s.MapNpc[4].Num, 0);
    EXPECT_EQ(s.MapNpc[4].StepOffsetX, 0);
    EXPECT_EQ(s.MapNpc[4].SpellAnim[10].SpellNum, 0);
    EXPECT_EQ(s.MapItem[20].Num, 0);
}

TEST(GameState, TablesRefuseIndicesOutsideTheirBounds) {
    GameState s;
    // Players count from 1 and tiles from 0, so 16 and 12 are one past the last column, 15, and
    // the last row, 11.
    EXPECT_THROW(s.Player[0], std::out_of_range);
    EXPECT_THROW(s.Player[MAX_PLAYERS + 1], std::out_of_range);
    EXPECT_NO_THROW(s.Player[MAX_PLAYERS]);
    EXPECT_THROW(s.Map.Tile(16, 0), std::out_of_range);
    EXPECT_THROW(s.Map.Tile(0, 12), std::out_of_range);
    // The class table starts empty; its size comes from rebuild, which can also shrink it.
    EXPECT_THROW(s.Classes[1], std::out_of_range);
    s.Classes.rebuild(2);
    EXPECT_NO_THROW(s.Classes[2]);
    s.Classes.rebuild(1);
    EXPECT_THROW(s.Classes[2], std::out_of_range);
}

TEST(GameState, NarrowFieldsRefuseValuesThatDoNotFit) {
    GameState s;
    // 256 is one more than a byte holds, and 40000 is past the signed 16-bit limit of 32767. Both
    // must throw rather than wrap.
    EXPECT_THROW(s.SetPlayerX(1, 256), std::out_of_range);
    EXPECT_THROW(s.SetPlayerSprite(1, 40000), std::out_of_range);
    s.SetPlayerX(1, 255);
    EXPECT_EQ(s.GetPlayerX(1), 255);
}
