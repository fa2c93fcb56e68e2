// The game rules through the wire: items, equipment, fights, death,
// experience and training, on a small arena with known tiles.

#include "ServerFixture.h"

#include "protocol/MapFile.h"
#include "world/World.h"

#include <QDir>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryFile>

using namespace tolvar;
using namespace tolvar::server;

namespace {

// SLIME and GOBLIN are NPC numbers that go to startWith(); GOLD is an item number. The expected
// packets below spell gold out as 19, so a change here has to be made in them too.
constexpr int SLIME = 5;
constexpr int GOBLIN = 10;
constexpr int GOLD = 19;

// The arena (map 1) is walled in but for (5,5) where its NPC stands,
// (5,6) where players start, facing up, with 10 gold lying there, and (6,6).
// Its boot point is (3,3) on map 2, an open shrine.
class Gameplay : public ServerTest {
protected:
    // The base class's SetUp() is not called from here, and no arena exists yet. A test first
    // adjusts rules, firstSpawn or moreNpcs and then calls startWith(), which stores the maps and
    // restarts the server on them.
    void SetUp() override {
        ensureCoreApplication();
        ASSERT_TRUE(dir_.isValid());
        useSteadyFights();
    }

    // Writes both maps straight into the data directory through a World of its own, then restarts
    // the server so that it starts with them. An npc or shop of 0 means none. A failed ASSERT in
    // here leaves only this helper; the calling test runs on.
    void startWith(int npc, int shop = 0) {
        World world(dataDir() + QStringLiteral("/data"));
        QString error;
        ASSERT_TRUE(world.load(&error)) << error.toStdString();
        MapRecord arena;
        arena.Name.set(QStringLiteral("Arena"));
        arena.Revision = 1;
        arena.BootMap = 2;
        arena.BootX = 3;
        arena.BootY = 3;
        // Everything is blocked first and single tiles are opened afterwards, so the order
        // matters: run later, this loop would wall in the NPCs and the item.
        for (int x = 0; x <= MAX_MAPX; ++x)
            for (int y = 0; y <= MAX_MAPY; ++y)
                arena.Tile(x, y).Type = TILE_TYPE_BLOCKED;
        arena.Tile(5, 5).Type = TILE_TYPE_WALKABLE;
        arena.Tile(6, 6).Type = TILE_TYPE_WALKABLE;
        // After the tile type come the item and its amount: GOLD and 10 are what the pick-up tests
        // expect to find lying here.
        arena.Tile(5, 6) = {0, 0, 0, 0, TILE_TYPE_ITEM, GOLD, 10, 0};
        arena.Npc[1] = uint8_t(npc);
        arena.Shop = uint8_t(shop);
        // The map's NPC slots count from 1 but this array counts from 0: the NPC in Npc[n] stands
        // at spawns[n - 1].
        std::array<NpcSpawn, MAX_MAP_NPCS> spawns{};
        spawns[0] = firstSpawn;
        arena.Tile(firstSpawn.x, firstSpawn.y).Type = TILE_TYPE_WALKABLE;
        // Entry k goes to slot k + 2, since slot 1 belongs to firstSpawn: moreNpcs[0] fills Npc[2]
        // and spawns[1]. The second condition stops at the end of spawns, and entries beyond it
        // are left out.
        for (int k = 0; k < int(moreNpcs.size()) && k + 1 < MAX_MAP_NPCS; ++k) {
            const auto& [number, spawn] = moreNpcs[std::size_t(k)];
            arena.Npc[k + 2] = uint8_t(number);
            spawns[std::size_t(k + 1)] = spawn;
            arena.Tile(spawn.x, spawn.y).Type = TILE_TYPE_WALKABLE;
        }
        ASSERT_TRUE(world.store(1, arena, &error, &spawns)) << error.toStdString();
        MapRecord shrine;
        shrine.Name.set(QStringLiteral("Shrine"));
        shrine.Revision = 1;
        ASSERT_TRUE(world.store(2, shrine, &error)) << error.toStdString();
        // Comes last, when both maps are stored. The arena's boot point names map 2, so the shrine
        // has to be there as well when a player dies.
        restartServer();
    }

    // A new warrior standing at (x, y) of the arena, facing up; the map
    // exchange is done and its packets are read.
    std::unique_ptr<ScriptedClient> warrior(const QByteArray& account, const QByteArray& name,
                                            int x = 5, int y = 6) {
        auto c = connectClient();
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and this
        // function returns a client.
        EXPECT_GT(newPlayerAt(*c, account, name, 1, x, y, DIR_UP), 0);
        return c;
    }

    // Where the first NPC stands, and the NPCs of the slots after it.
    NpcSpawn firstSpawn{5, 5, DIR_DOWN};
    // Pairs of NPC number and place. startWith() reads them once, so they have to be filled before
    // it is called.
    std::vector<std::pair<int, NpcSpawn>> moreNpcs;

    // Arn, stored with these SQL changes, back in the game.
    std::unique_ptr<ScriptedClient> storedWarrior(const QStringList& changes, int x = 5,
                                                  int y = 6) {
        // The returned client is not kept, so its connection closes at the end of this statement.
        // Arn is then out of the game while his rows are edited.
        warrior("alice", "Arn", x, y);
        restartServer(); // saved at shutdown
        // The changes have to fall between the save at shutdown and the log-in below: earlier
        // there is no saved Arn to change, later he would already be loaded without them.
        for (const QString& change : changes)
            sql(change);
        auto a = connectClient();
        login(*a, "alice", "secret");
        EXPECT_EQ(enterGame(*a, 1), 1);
        return a;
    }

    // Works on the server's database file over a second connection with its own name, apart from
    // the server's. A failed statement is reported with its text.
    void sql(const QString& statement) {
        const QString connection = QStringLiteral("test-gameplay");
        {
            // The inner block ends the life of both db and q before removeDatabase() is called; Qt
            // warns about a connection that is still in use when it is removed.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            db.setDatabaseName(GameServer::databasePath(dataDir() + QStringLiteral("/data")));
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec(statement)) << statement.toStdString();
        }
        QSqlDatabase::removeDatabase(connection);
    }
};

// A new warrior carries 50 gold in slot 5. Picking up 10 makes 60 in the same slot, and dropping
// 15 leaves 45, with a new pile of 15 on the ground.
TEST_F(Gameplay, CurrencyStacksWhenPickedUpAndSplitsWhenDropped) {
    startWith(0);
    auto a = warrior("alice", "Arn");
    // On the wire \x01 separates fields and \x02 ends a packet. The literals are split where a
    // digit or a letter from A to F follows \x01, because a hex escape swallows all hex digits
    // after it: "\x015" would be one character.
    a->send("28\x02");
    // Packet 32 describes one ground slot: slot, item, amount, durability, x, y. Item 0 means that
    // slot 1 is empty now that the gold is gone.
    EXPECT_TRUE(a->waitFor("32\x01"
                           "1\x01"
                           "0\x01"
                           "0\x01"
                           "0\x01"
                           "0\x01"
                           "0"));
    EXPECT_EQ(a->next(), QByteArray("8\x01"
                                    "5\x01"
                                    "19\x01"
                                    "60\x01"
                                    "0"));
    EXPECT_EQ(a->next(), QByteArray("27\x01You pick up 10 Gold.\x01"
                                    "7"));
    // Both ends of the range and a negative number: 0 is below the least, 61 is one more than the
    // stack of 60. The refusal is the next packet each time, with no inventory change before it.
    for (const char* amount : {"0", "61", "-3"}) {
        a->send(QByteArray("29\x01"
                           "5\x01") +
                amount + "\x02");
        EXPECT_EQ(a->next(), QByteArray("27\x01You can drop 1 to 60 Gold.\x01"
                                        "12"))
            << amount;
    }
    a->send("29\x01"
            "5\x01"
            "15\x02");
    // 60 - 15 = 45, which also shows that the three refused drops took nothing from the stack.
    EXPECT_EQ(a->next(), QByteArray("8\x01"
                                    "5\x01"
                                    "19\x01"
                                    "45\x01"
                                    "0"));
    // The pile lands in ground slot 1, which the pick-up had emptied, on Arn's own tile (5,6).
    EXPECT_EQ(a->next(), QByteArray("32\x01"
                                    "1\x01"
                                    "19\x01"
                                    "15\x01"
                                    "0\x01"
                                    "5\x01"
                                    "6"));
    EXPECT_EQ(a->next(), QByteArray("27\x01You drop 15 Gold.\x01"
                                    "7"));

    // Kept over a restart.
    a.reset();
    restartServer();
    auto again = connectClient();
    login(*again, "alice", "secret");
    again->send("7\x01"
                "1\x02");
    const std::optional<QByteArray> inventory = again->nextOf(7);
    ASSERT_TRUE(inventory);
    // Field 0 is the packet number and each inventory slot takes three fields, so slot n starts at
    // 1 + 3 * (n - 1). For slot 5 that is 13: item, amount, durability.
    EXPECT_EQ(fieldsOf(*inventory).mid(13, 3), (QByteArrayList{"19", "45", "0"}));
}

TEST_F(Gameplay, AFullInventoryRefusesAndTheItemStays) {
    startWith(0);
    warrior("alice", "Arn");
    restartServer(); // saved at shutdown
    // Fifty slots of red potions.
    QString rows;
    // Builds one VALUES list for slots 1 to MAX_INV; the first row goes without the leading comma.
    // Character 1 is Arn, the first one made in this database.
    for (int slot = 1; slot <= MAX_INV; ++slot)
        rows += QStringLiteral("%1(1, %2, 11, 0, 0)").arg(slot == 1 ? "" : ", ").arg(slot);
    // The starting items go first, so that the fifty potions are the whole inventory. The 50 gold
    // among them would otherwise take the new coins into its stack.
    sql(QStringLiteral("DELETE FROM character_items"));
    sql(QStringLiteral("INSERT INTO character_items (character_id, slot, item, value, durability) "
                       "VALUES ") +
        rows);
    auto again = connectClient();
    login(*again, "alice", "secret");
    enterGame(*again, 1);
    // Gold joins a stack, but there is none now.
    again->send("28\x02");
    // The refusal is the first packet after the request: no packet 32 that clears the ground slot
    // comes before it.
    EXPECT_EQ(again->next(), QByteArray("27\x01Your inventory is full.\x01"
                                        "12"));
    // Guards the point of the test: if gold were no longer a currency, a full inventory would
    // refuse it anyway and nothing would be shown about stacks.
    EXPECT_EQ(server_->content().item(GOLD)->Type, ITEM_TYPE_CURRENCY);
}

// One pile and two takers. Arn asks first and gets all 10; Mira's request then finds the tile
// empty and gets the ordinary notice in colour 7, not a second pile.
TEST_F(Gameplay, TwoPlayersOnTheSameItemGetItOnce) {
    startWith(0);
    auto a = warrior("alice", "Arn");
    auto b = warrior("bob", "Mira"); // arrives on the same tile
    // Mira's arrival sent packets to Arn. They are read away here so that what follows belongs to
    // the pick-up.
    a->drain();
    a->send("28\x02");
    b->send("28\x02");
    EXPECT_TRUE(a->waitFor("27\x01You pick up 10 Gold.\x01"
                           "7"));
    EXPECT_TRUE(b->waitFor("27\x01There is nothing here to pick up.\x01"
                           "7"));
}

TEST_F(Gameplay, PotionsAreCappedAndUsedUp) {
    startWith(0);
    auto a = warrior("alice", "Arn");
    a->send("16\x01"
            "2\x02"); // the red potion at full health
    // Slot 2 held the potion and is emptied even though the drink healed nothing.
    EXPECT_EQ(a->next(), QByteArray("8\x01"
                                    "2\x01"
                                    "0\x01"
                                    "0\x01"
                                    "0"));
    // Packet 10 gives the maximum first and then the current health. At 120 of 120 the potion adds
    // nothing beyond the maximum.
    EXPECT_EQ(a->next(), QByteArray("10\x01"
                                    "120\x01"
                                    "120"));
    EXPECT_EQ(a->next(), QByteArray("27\x01You drink the Red Potion.\x01"
                                    "7"));
    a->send("16\x01"
            "2\x02");
    EXPECT_EQ(a->next(), QByteArray("27\x01There is nothing in that slot.\x01"
                                    "12"));
    // startWith(0) left the arena's shop at 0, so the request to trade is refused.
    a->send("53\x02");
    EXPECT_EQ(a->next(), QByteArray("27\x01There is no shop here.\x01"
                                    "12"));
}

// Using a worn item takes it off and using it again puts it back on: the same request works both
// ways, depending on the current state.
TEST_F(Gameplay, WearingAndTakingOff) {
    startWith(0);
    auto a = warrior("alice", "Arn"); // starts with the sword in hand
    a->send("16\x01"
            "1\x02");
    EXPECT_EQ(a->next(), QByteArray("9\x01"
                                    "0\x01"
                                    "0\x01"
                                    "0\x01"
                                    "0"));
    EXPECT_EQ(a->next(), QByteArray("27\x01You take off the Short Sword.\x01"
                                    "7"));
    a->send("16\x01"
            "1\x02");
    // The first field of packet 9 is the weapon, 0 for an empty hand. The sword is item 1 and also
    // lies in slot 1, so the number does not tell which of the two is sent.
    EXPECT_EQ(a->next(), QByteArray("9\x01"
                                    "1\x01"
                                    "0\x01"
                                    "0\x01"
                                    "0"));
    EXPECT_EQ(a->next(), QByteArray("27\x01You wield the Short Sword.\x01"
                                    "7"));
    // A worn item that is dropped is taken off first.
    a->send("29\x01"
            "1\x01"
            "0\x02");
    // The order is hand, inventory slot, ground: the client never sees a weapon worn from a slot
    // that is already empty. The amount of 0 in the request is accepted for the sword, while for
    // gold it is refused.
    EXPECT_EQ(a->next(), QByteArray("9\x01"
                                    "0\x01"
                                    "0\x01"
                                    "0\x01"
                                    "0"));
    EXPECT_EQ(a->next(), QByteArray("8\x01"
                                    "1\x01"
                                    "0\x01"
                                    "0\x01"
                                    "0"));
    // Ground slot 2, because the arena's 10 gold still lie in slot 1. The sword keeps its
    // durability of 400 on the ground.
    EXPECT_EQ(a->next(), QByteArray("32\x01"
                                    "2\x01"
                                    "1\x01"
                                    "0\x01"
                                    "400\x01"
                                    "5\x01"
                                    "6"));
}

// Follows one kill from the first blow to the spent training points. The replies after the killing
// blow are read one by one with next(), so their order is part of what is checked.
TEST_F(Gameplay, AKilledNpcDropsItsItemAndGivesExperienceUpToALevel) {
    rules.npcExpBase = 20; // a slime (Strength 2) is worth 26: level 2 needs 20
    startWith(SLIME);
    // The record is copied, changed and put back into the running server, which has to happen
    // after startWith(). With a DropChance of 1 the drop expected below does not depend on luck.
    NpcRecord slime = *server_->content().npc(SLIME);
    slime.DropChance = 1;
    server_->content().setNpc(SLIME, slime);
    // Strength 12 / 2 + the sword's 3: 9 a hit; a slime has 18 HP.
    auto a = warrior("alice", "Arn");
    a->send("17\x02");
    EXPECT_TRUE(a->waitFor("27\x01You hit the Slime for 9.\x01"
                           "15"));
    a->send("17\x02"); // too soon: ignored
    for (const QByteArray& p : untilHandled(*a))
        EXPECT_FALSE(p.startsWith("27\x01You hit")) << p.toStdString();
    clock.advance(250); // the slime strikes back, and the attacker's pace has passed
    EXPECT_TRUE(a->waitFor("27\x01The Slime hits you for 1.\x01"
                           "12"));
    // The first hit left 18 - 9 = 9 HP, so this one brings the slime to 0.
    a->send("17\x02");
    EXPECT_TRUE(a->waitFor("27\x01You hit the Slime for 9 and slay it!\x01"
                           "14"));
    EXPECT_EQ(a->next(), QByteArray("38\x01"
                                    "1"));
    // The slime's 5 gold fall on its own tile (5,5), not on the attacker's, and take ground slot 2
    // beside the arena's gold in slot 1.
    EXPECT_EQ(a->next(), QByteArray("32\x01"
                                    "2\x01"
                                    "19\x01"
                                    "5\x01"
                                    "0\x01"
                                    "5\x01"
                                    "5"));
    EXPECT_EQ(a->next(), QByteArray("27\x01You gain 26 experience.\x01"
                                    "10"));
    // The new level raises the maximum from 120 to 130 and fills health up, although the slime had
    // just taken a point away.
    EXPECT_EQ(a->next(), QByteArray("10\x01"
                                    "130\x01"
                                    "130"));
    EXPECT_EQ(a->next(), QByteArray("11\x01"
                                    "25\x01"
                                    "25"));
    EXPECT_EQ(a->next(), QByteArray("12\x01"
                                    "65\x01"
                                    "65"));
    EXPECT_EQ(a->next(),
              QByteArray("27\x01You have reached level 2! You have 2 training points.\x01"
                         "14"));

    // Training spends the points, then refuses.
    a->send("18\x01"
            "1\x02"); // Defense
    // The first field is Strength, still 12, and the second is Defense, now 11 with the point just
    // spent on it.
    EXPECT_EQ(a->next(), QByteArray("13\x01"
                                    "12\x01"
                                    "11\x01"
                                    "6\x01"
                                    "2"));
    // The point in Defense raises maximum health by 2 but heals nothing: 130 stays 130.
    EXPECT_EQ(a->next(), QByteArray("10\x01"
                                    "132\x01"
                                    "130"));
    a->drain();
    a->send("18\x01"
            "0\x02");
    a->drain();
    // Two points came with the level, one spent on Defense and one on stat 0, so this third
    // request has nothing left to spend.
    a->send("18\x01"
            "0\x02");
    EXPECT_EQ(a->next(), QByteArray("27\x01You have no training points.\x01"
                                    "12"));
    a->send("24\x02");
    // 26 gained less the 20 that level 2 cost leaves 6, counted towards the 80 of the next level.
    EXPECT_EQ(a->next(),
              QByteArray("27\x01Level 2 Warrior - experience 6 of 80, training points 0\x01"
                         "7"));
}

TEST_F(Gameplay, AttacksArePacedBySpeed) {
    // With the minimum as high as the base, the wait between swings is exactly 5000 ms here and
    // the two advances below can test its last millisecond.
    rules.attackBaseMs = 5000;
    rules.attackMinMs = 5000;
    startWith(SLIME);
    auto a = warrior("alice", "Arn");
    a->send("56\x01"
            "5\x01"
            "5\x02");
    EXPECT_EQ(a->next(), QByteArray("27\x01You see a Slime.\x01"
                                    "7"));
    // (5,6) is Arn's own tile, which gets an answer of its own.
    a->send("56\x01"
            "5\x01"
            "6\x02");
    EXPECT_EQ(a->next(), QByteArray("27\x01You look at yourself.\x01"
                                    "7"));
    a->send("17\x02");
    EXPECT_TRUE(a->waitFor("27\x01You hit the Slime for 9.\x01"
                           "15"));
    // The clock moves only by hand, so 4999 is exact. Two early swings are sent to show that
    // ignored ones neither do damage nor start the wait again: the slime dies on the next hit, 1
    // ms later.
    clock.advance(4999); // a moment short of the next swing
    a->send("17\x02");
    a->send("17\x02");
    for (const QByteArray& p : untilHandled(*a))
        EXPECT_FALSE(p.startsWith("27\x01You hit")) << p.toStdString();
    clock.advance(1);
    a->send("17\x02");
    EXPECT_TRUE(a->waitFor("27\x01You hit the Slime for 9 and slay it!\x01"
                           "14"));
}

TEST_F(Gameplay, APlayerKilledReturnsToTheBootPointRestored) {
    // 15 a hit against 120 health makes eight hits to the death. The Defence of 10 divided by 20
    // rounds down to 0.
    rules.strPerDamage = 1;  // a goblin hits for its Strength, 15
    rules.defPerArmour = 20; // and the warrior's Defence takes nothing away
    rules.deathExpLossPercent = 50;
    startWith(GOBLIN);
    auto a = warrior("alice", "Arn");
    clock.advance(5000); // the goblin's fight, to the end
    EXPECT_TRUE(a->waitFor("27\x01"
                           "A Goblin says: Shiny things! Mine!\x01"
                           "15"));
    // The first hit: 120 - 15 = 105.
    EXPECT_TRUE(a->waitFor("10\x01"
                           "120\x01"
                           "105"));
    EXPECT_TRUE(a->waitFor("27\x01"
                           "Arn has been killed by the Goblin.\x01"
                           "12",
                           10000));
    // Health is full again in the packet right after the news of the death. A new Arn has no
    // experience, so the loss of 50 percent takes nothing and adds no message here.
    EXPECT_EQ(a->next(), QByteArray("10\x01"
                                    "120\x01"
                                    "120"));
    // Packet 22 names the map and its revision: the shrine, map 2. The client's 27 with y asks for
    // the map, and 26 ends the exchange. Packet numbers are separate for each direction, so this
    // 27 is no chat line.
    EXPECT_TRUE(a->waitFor("22\x01"
                           "2\x01"
                           "1"));
    a->send("27\x01y\x02");
    ASSERT_TRUE(a->nextOf(26));
    clock.advance(1000);
    EXPECT_TRUE(a->quietFor(200)); // the goblin stayed behind
}

TEST_F(Gameplay, ShopsTradeWhereTheMapHasOne) {
    startWith(0, 1);
    auto a = warrior("alice", "Arn");
    a->send("53\x02");
    EXPECT_EQ(a->next(),
              QByteArray("27\x01Welcome to the General Store! Potions, armour and spell scrolls "
                         "for gold.\x01"
                         "15"));
    const std::optional<QByteArray> trade = a->next();
    ASSERT_TRUE(trade);
    // After the shop's number come the offers, four fields each: the first takes 10 of item 19,
    // gold, and gives 1 of item 11, the red potion. Only the start is compared, up to the price
    // item of the second offer.
    EXPECT_TRUE(trade->startsWith("50\x01"
                                  "1\x01"
                                  "0\x01"
                                  "19\x01"
                                  "10\x01"
                                  "11\x01"
                                  "1\x01"
                                  "19\x01"))
        << trade->toStdString();
    a->send("54\x01"
            "1\x02"); // 10 gold for a red potion
    EXPECT_EQ(a->next(), QByteArray("8\x01"
                                    "5\x01"
                                    "19\x01"
                                    "40\x01"
                                    "0"));
    // The potion goes to slot 6 and not onto the red potion already in slot 2: only currency
    // stacks. The 10 gold were taken first, 50 - 10 = 40.
    EXPECT_EQ(a->next(), QByteArray("8\x01"
                                    "6\x01"
                                    "11\x01"
                                    "0\x01"
                                    "0"));
    EXPECT_EQ(a->next(), QByteArray("27\x01The trade was successful!\x01"
                                    "7"));
    a->send("54\x01"
            "9\x02");
    EXPECT_EQ(a->next(), QByteArray("27\x01That offer does not exist.\x01"
                                    "12"));
    a->send("55\x01"
            "1\x02"); // the general store does not repair
    EXPECT_EQ(a->next(), QByteArray("27\x01This shop does not repair items.\x01"
                                    "12"));
}

TEST_F(Gameplay, TheSmithyRefusesWholeItemsAndEmptySlots) {
    startWith(0, 2);
    auto a = warrior("alice", "Arn");
    a->send("55\x01"
            "1\x02");
    // The sword still has its full durability, so the smith answers with a notice in colour 7 and
    // takes no gold.
    EXPECT_EQ(a->next(), QByteArray("27\x01The Short Sword needs no repair.\x01"
                                    "7"));
    a->send("55\x01"
            "200\x02"); // beyond the inventory: refused, not a fault
    EXPECT_EQ(a->next(), QByteArray("27\x01Only weapons and armour can be repaired.\x01"
                                    "12"));
}

TEST_F(Gameplay, ASpellIsLearnedFromAScrollListedAndCast) {
    rules.spellIntervalMs = 200;
    startWith(0);
    warrior("alice", "Arn");
    restartServer(); // saved at shutdown
    // Slot 6 is the first one after the starting items. The row is added while Arn is out of the
    // game, so that the log-in below loads it.
    sql(QStringLiteral("INSERT INTO character_items (character_id, slot, item, value, durability) "
                       "VALUES (1, 6, 20, 0, 0)")); // a Scroll of Healing
    auto a = connectClient();
    login(*a, "alice", "secret");
    ASSERT_EQ(enterGame(*a, 1), 1);
    a->send("61\x01"
            "1\x02");
    EXPECT_EQ(a->next(), QByteArray("27\x01There is no spell in that slot.\x01"
                                    "12"));
    a->send("16\x01"
            "6\x02");
    EXPECT_EQ(a->next(), QByteArray("8\x01"
                                    "6\x01"
                                    "0\x01"
                                    "0\x01"
                                    "0"));
    // The whole list, so that a client that never asked for it shows it as
    // it is.
    QByteArray list = "51";
    // Builds the expected packet: for each slot its number and the spell in it. Heal is spell 1
    // and went to the first free slot, 1; the others hold 0.
    for (int slot = 1; slot <= MAX_PLAYER_SPELLS; ++slot)
        list += "\x01" + QByteArray::number(slot) +
                (slot == 1 ? "\x01"
                             "1"
                           : "\x01"
                             "0");
    EXPECT_EQ(a->next(), list);
    EXPECT_EQ(a->next(), QByteArray("27\x01You have learned Heal.\x01"
                                    "7"));
    a->send("60\x02");
    EXPECT_EQ(a->next(), list);
    a->send("61\x01"
            "1\x02"); // at full health: capped
    // Heal costs 10 of the 20 MP and is paid even when there is nothing to heal. A second cast
    // leaves 0, and the third is refused.
    EXPECT_EQ(a->next(), QByteArray("11\x01"
                                    "20\x01"
                                    "10"));
    EXPECT_EQ(a->next(), QByteArray("54\x01"
                                    "1\x01"
                                    "1\x01"
                                    "1"));
    EXPECT_EQ(a->next(), QByteArray("10\x01"
                                    "120\x01"
                                    "120"));
    EXPECT_EQ(a->next(), QByteArray("27\x01You cast Heal.\x01"
                                    "7"));
    clock.advance(200); // the time between two casts
    a->send("61\x01"
            "1\x02");
    EXPECT_TRUE(a->waitFor("11\x01"
                           "20\x01"
                           "0"));
    // Waits out the interval again, so that the third cast fails for lack of MP and not for coming
    // too soon.
    clock.advance(200);
    a->send("61\x01"
            "1\x02");
    EXPECT_TRUE(a->waitFor("27\x01You do not have enough MP to cast Heal.\x01"
                           "12"));
}

// A target seven tiles away, with a reach of six: the refusal says it is
// too far, not that there is no target.
TEST_F(Gameplay, ASpellBeyondItsReachSaysTheTargetIsTooFar) {
    // Has to be set before startWith(), which opens the tile and stores the spawn. From (5,6) to
    // (12,6) is 7 tiles, one more than Fireball reaches.
    firstSpawn = {12, 6, DIR_LEFT};
    startWith(SLIME);
    auto a = storedWarrior({QStringLiteral("INSERT INTO character_spells (character_id, slot, "
                                           "spell) VALUES (1, 1, 2)")}); // Fireball
    // Looking at an NPC also makes it the target of the next spell.
    a->send("56\x01"
            "12\x01"
            "6\x02");
    EXPECT_EQ(a->next(), QByteArray("27\x01You see a Slime.\x01"
                                    "7"));
    a->send("61\x01"
            "1\x02");
    EXPECT_EQ(a->next(),
              QByteArray("27\x01The Slime is too far away for Fireball (it reaches 6 tiles).\x01"
                         "12"));
    // Without a target the refusal is as before.
    a->send("56\x01"
            "6\x01"
            "6\x02");
    a->send("61\x01"
            "1\x02");
    // Looking at the empty tile (6,6) dropped the target. It sent no answer of its own, since the
    // refusal is the next packet.
    EXPECT_EQ(a->next(), QByteArray("27\x01You have no target for Fireball.\x01"
                                    "12"));
}

// A spell whose type no rule knows (only a hand-edited database holds one)
// casts nothing, with a target or without, and costs nothing.
TEST_F(Gameplay, ASpellOfAnUnknownTypeDoesNothing) {
    startWith(SLIME);
    auto a = storedWarrior({QStringLiteral("INSERT INTO character_spells (character_id, slot, "
                                           "spell) VALUES (1, 1, 2)")}); // Fireball
    // Types above and below the known ones. The clock stands still between the three casts, so
    // each answer also shows that a cast without effect starts no waiting time.
    for (const int type : {7, -1, 255}) {
        SpellRecord fireball = *server_->content().spell(2);
        fireball.Type = type;
        server_->content().setSpell(2, fireball);
        a->send("61\x01"
                "1\x02");
        EXPECT_EQ(a->next(), QByteArray("27\x01"
                                        "Fireball does nothing.\x01"
                                        "7"))
            << "type " << type;
    }
}

TEST_F(Gameplay, ARepairWithoutTheGoldSaysItWasRefusedForIt) {
    startWith(0, 2);
    // Durability 100 of 400 leaves 300 points to mend, priced at 30 gold. With the gold deleted
    // Arn cannot pay, and the refusal still names the price.
    auto a =
        storedWarrior({QStringLiteral("UPDATE character_items SET durability = 100 WHERE slot = 1"),
                       QStringLiteral("DELETE FROM character_items WHERE item = %1").arg(GOLD)});
    a->send("55\x01"
            "1\x02");
    EXPECT_EQ(a->next(), QByteArray("27\x01Repair refused: you do not have enough gold. "
                                    "Repairing the Short Sword costs 30 gold.\x01"
                                    "12"));
}

// A pick-up key held down on an empty spot repeats the request: the answer
// comes once per press, and again for the next press.
TEST_F(Gameplay, AnEmptyPickUpIsToldOncePerPress) {
    startWith(0);
    auto a = warrior("alice", "Arn", 6, 6);
    const QByteArray nothing("27\x01There is nothing here to pick up.\x01"
                             "7");
    a->send("28\x02");
    EXPECT_EQ(a->next(), nothing);
    // Four repeats, 250 ms apart: the last comes 1000 ms after the answer and is still silent.
    // quietFor() waits in real time and does not move the game's clock.
    for (int held = 0; held < 4; ++held) {
        clock.advance(250);
        a->send("28\x02");
        EXPECT_TRUE(a->quietFor(100)) << "repeat " << held;
    }
    clock.advance(1000); // let go, then pressed again
    a->send("28\x02");
    EXPECT_EQ(a->next(), nothing);
}

// A player an NPC kills is back at the boot point before the next NPC of
// the map takes its turn in the same tick: that one neither hunts nor
// speaks to the player any more (before, "A Rat says: Squeak!" reached the
// shrine).
TEST_F(Gameplay, NoNpcSpeaksToAPlayerWhoLeftItsMap) {
    rules.strPerDamage = 1;  // a goblin hits for its Strength, 15
    rules.defPerArmour = 20; // and the warrior's Defence takes nothing away
    constexpr int RAT = 6;
    // One step from where the boot point (3,3) lies on the shrine, out of
    // the rat's reach of the warrior at (5,6).
    moreNpcs = {{RAT, NpcSpawn{2, 3, DIR_DOWN}}};
    startWith(GOBLIN);
    auto a = warrior("alice", "Arn");
    clock.advance(5000); // the goblin's fight, to the end
    EXPECT_TRUE(a->waitFor("27\x01"
                           "Arn has been killed by the Goblin.\x01"
                           "12",
                           10000));
    ASSERT_TRUE(a->waitFor("22\x01"
                           "2\x01"
                           "1"));
    a->send("27\x01y\x02");
    QByteArrayList after;
    // The packets passed over on the way to 26 are kept in after, so that a line from the rat
    // during the map change is not missed.
    ASSERT_TRUE(a->nextOf(26, &after));
    clock.advance(2000);
    for (const QByteArray& p : untilHandled(*a))
        after << p;
    for (const QByteArray& p : after)
        EXPECT_FALSE(p.contains("Rat")) << p.toStdString();
}

TEST_F(Gameplay, APartyIsJoinedByInvitationAndEndsWithOneLeft) {
    startWith(0);
    auto a = warrior("alice", "Arn");
    auto b = warrior("bob", "Mira", 6, 6);
    // Reads away Mira's arrival, so that Arn's next packet is the answer to his invitation.
    a->drain();
    b->send("58\x02");
    EXPECT_EQ(b->next(), QByteArray("27\x01Nobody has invited you to a party.\x01"
                                    "12"));
    // The name is sent in lower case and still finds Mira.
    a->send("57\x01mira\x02");
    EXPECT_EQ(a->next(), QByteArray("27\x01You invite Mira to your party.\x01"
                                    "7"));
    EXPECT_EQ(b->next(), QByteArray("27\x01"
                                    "Arn invites you to a party. Type /join to join it.\x01"
                                    "7"));
    b->send("58\x02");
    EXPECT_EQ(a->next(), QByteArray("27\x01Mira joins the party.\x01"
                                    "7"));
    EXPECT_EQ(b->next(), QByteArray("27\x01You join the party.\x01"
                                    "7"));
    a->send("57\x01Mira\x02");
    EXPECT_EQ(a->next(), QByteArray("27\x01Mira is already in a party.\x01"
                                    "12"));
    b->send("59\x02");
    EXPECT_EQ(a->next(), QByteArray("27\x01Mira leaves the party.\x01"
                                    "7"));
    // With Mira gone only Arn is left, and a party of one is ended. His own request to leave is
    // then refused, which shows that the party is really gone.
    EXPECT_EQ(a->next(), QByteArray("27\x01Your party has broken up.\x01"
                                    "7"));
    EXPECT_EQ(b->next(), QByteArray("27\x01You leave the party.\x01"
                                    "7"));
    a->send("59\x02");
    EXPECT_EQ(a->next(), QByteArray("27\x01You are not in a party.\x01"
                                    "12"));
}

TEST(GameRulesIni, ReadsTheRulesGroupAndNotesBadValues) {
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/rules-XXXXXX.ini"));
    ASSERT_TRUE(file.open());
    file.write("[rules]\n"
               "tickMs=50\n"
               "statCap=300\n"
               "missPercent=ten\n"
               "luck=7\n");
    // Closing writes the text out; the file itself stays until the QTemporaryFile is destroyed, so
    // QSettings can read it by name.
    file.close();
    const QSettings ini(file.fileName(), QSettings::IniFormat);
    GameRules rules;
    QStringList notes;
    loadGameRules(ini, &rules, &notes);
    EXPECT_EQ(rules.tickMs, 50);
    // A value out of range is not cut to the nearest limit: 300 becomes neither 255 nor anything
    // else, and the default 99 stays.
    EXPECT_EQ(rules.statCap, 99);
    EXPECT_EQ(rules.missPercent, 10);
    // The order of the notes is not that of the file, where statCap stands before missPercent. The
    // unknown name comes last.
    EXPECT_EQ(notes,
              (QStringList{"rules/missPercent: \"ten\" is not a whole number from 0 to 100; "
                           "keeping 10",
                           "rules/statCap: \"300\" is not a whole number from 1 to 255; keeping 99",
                           "rules/luck: no such rule; ignored"}));
}

} // namespace
