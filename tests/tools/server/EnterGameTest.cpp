// Entering the game: the packets that fill the client, then the map exchange.

#include "ServerFixture.h"

namespace {

// Leaves each test with a logged-in account and a new character that has not entered yet, so the
// test can send packet 7 itself and watch what comes back from the first packet on.
class EnterGame : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        c = connectClient();
        createAccount(*c, "alice", "secret");
        login(*c, "alice", "secret");
        createCharacter(*c, "Arn", 1, 1);
    }

    std::unique_ptr<ScriptedClient> c;
};

// Pins the order of the whole entry: own number, own state, items, NPCs, shops, spells, classes,
// then packet 6 and the map offer. next() checks neighbours exactly, while nextOf() jumps over
// long runs whose length is then counted.
TEST_F(EnterGame, SendsTheLocalPlayerAndTheDefinitionsBeforeJoining) {
    c->send("7\x01"
            "1\x02");
    EXPECT_EQ(c->next(), QByteArray("3\x01"
                                    "1"));
    // Fifty slots of three fields each, led by the item number. A new character has five filled
    // slots, with items 1, 11, 12, 17 and 19; the loop below appends the 45 empty ones.
    QByteArray inventory = "7\x01"
                           "1\x01"
                           "0\x01"
                           "400\x01"
                           "11\x01"
                           "0\x01"
                           "0\x01"
                           "12\x01"
                           "0\x01"
                           "0\x01"
                           "17\x01"
                           "0\x01"
                           "0\x01"
                           "19\x01"
                           "50\x01"
                           "0";
    for (int k = 6; k <= 50; ++k)
        inventory += "\x01"
                     "0\x01"
                     "0\x01"
                     "0";
    EXPECT_EQ(c->next(), inventory);
    EXPECT_EQ(c->next(), QByteArray("9\x01"
                                    "1\x01"
                                    "0\x01"
                                    "0\x01"
                                    "0"));
    // Arn starts with the same 120 that the class list further down gives for Warrior.
    EXPECT_EQ(c->next(), QByteArray("10\x01"
                                    "120\x01"
                                    "120"));
    EXPECT_EQ(c->next(), QByteArray("11\x01"
                                    "20\x01"
                                    "20"));
    EXPECT_EQ(c->next(), QByteArray("12\x01"
                                    "60\x01"
                                    "60"));
    EXPECT_EQ(c->next(), QByteArray("13\x01"
                                    "12\x01"
                                    "10\x01"
                                    "6\x01"
                                    "2"));
    // Item 1 is compared in full, and item 27 below as the last; the ones between are just
    // counted.
    EXPECT_EQ(c->next(), QByteArray("34\x01"
                                    "1\x01Short Sword\x01"
                                    "1\x01"
                                    "1"));
    QByteArrayList skipped;
    // nextOf(40) also takes the first NPC packet off the queue, so the NPC count further down is
    // one short of the total.
    ASSERT_TRUE(c->nextOf(40, &skipped));
    EXPECT_EQ(skipped.size(), 26); // the other 26 items
    EXPECT_EQ(skipped.last(), QByteArray("34\x01"
                                         "27\x01Scroll of Sparkle\x01"
                                         "23\x01"
                                         "13"));
    // Emptied so that the next count covers this stretch alone.
    skipped.clear();
    EXPECT_EQ(c->nextOf(45, &skipped), QByteArray("45\x01"
                                                  "1\x01General Store"));
    // With the one taken by nextOf(40) this makes 15 NPCs.
    EXPECT_EQ(skipped.size(), 14);
    EXPECT_EQ(c->next(), QByteArray("45\x01"
                                    "2\x01Smithy"));
    // Follows shop 2 directly, so there are two shops. The 10 is the MP and the 1 the picture, in
    // the order of the short spell form.
    EXPECT_EQ(c->next(), QByteArray("48\x01"
                                    "1\x01Heal\x01"
                                    "10\x01"
                                    "1"));
    skipped.clear();
    const std::optional<QByteArray> classes = c->nextOf(5, &skipped);
    ASSERT_TRUE(classes);
    // The packet goes on with the other classes; just its head is compared.
    EXPECT_TRUE(classes->startsWith("5\x01"
                                    "3\x01Warrior\x01"
                                    "120\x01"));
    // With Heal, already read, this makes eight spells.
    EXPECT_EQ(skipped.size(), 7);
    EXPECT_EQ(c->next(), QByteArray("6"));
    // The number of players in the game. It becomes 2 when a second player joins and falls back to
    // 1 when that player leaves.
    EXPECT_EQ(c->next(), QByteArray("53\x01"
                                    "1"));
    EXPECT_EQ(c->next(), QByteArray("27\x01Message of the day: Welcome to Tolvar!\x01"
                                    "10"));
    // After the name and one more field come map 1, position 9, 6 and direction 1, the place where
    // a new character starts.
    EXPECT_EQ(c->next(), QByteArray("14\x01"
                                    "1\x01"
                                    "Arn\x01"
                                    "1\x01"
                                    "1\x01"
                                    "9\x01"
                                    "6\x01"
                                    "1\x01"
                                    "0\x01"
                                    "0"));
    // Offers map 1 and asks whether the client needs its data. The client answers with packet 27,
    // with "y" when it does and bare when it has a current copy.
    EXPECT_EQ(c->next(), QByteArray("22\x01"
                                    "1\x01"
                                    "1"));
    EXPECT_TRUE(c->quietFor(200)); // the server waits for the answer
}

TEST_F(EnterGame, MapExchangeWithData) {
    c->send("7\x01"
            "1\x02");
    ASSERT_TRUE(c->nextOf(22));
    c->send("27\x01y\x02");
    const std::optional<QByteArray> data = c->next();
    ASSERT_TRUE(data);
    const QByteArrayList f = fieldsOf(*data);
    // One packet number, 14 header fields, 8 fields for each of 16 * 12 = 192 tiles, and 5 NPC
    // numbers: 14 + 1536 + 5 = 1555.
    ASSERT_EQ(f.size(), 1 + 1555);
    EXPECT_EQ(f.mid(0, 15), (QByteArrayList{"23", "1", "Tolvar Town", "1", "1", "2", "0", "0", "0",
                                            "2", "1", "1", "9", "6", "1"}));
    // Tiles go column by column: (0,0) grass, then (0,1) grass; (1,1) a wall under a roof.
    EXPECT_EQ(f.mid(15, 8), (QByteArrayList{"13", "0", "0", "0", "0", "0", "0", "0"}));
    // A column has 12 tiles, so tile (x, y) starts at 15 + 8 * (12 * x + y). For (1,1) that is 15
    // + 8 * 13 = 119.
    EXPECT_EQ(f.mid(15 + 8 * (12 * 1 + 1), 8),
              (QByteArrayList{"3", "0", "0", "5", "1", "0", "0", "0"}));
    // The shop keeper, the guard, the town guide, the townswoman and the signpost.
    EXPECT_EQ(f.mid(1551), (QByteArrayList{"1", "2", "11", "4", "12"}));

    // A hundred places for items on the ground, where an empty one is a single 0.
    QByteArray items = "24";
    for (int k = 0; k < 100; ++k)
        items += "\x01"
                 "0";
    EXPECT_EQ(c->next(), items);
    // Four fields for each of the five NPCs, led by the NPC number: 1, 2, 11, 4 and 12, the same
    // order as at the end of the map data.
    EXPECT_EQ(c->next(), QByteArray("25\x01"
                                    "1\x01"
                                    "4\x01"
                                    "8\x01"
                                    "1\x01"
                                    "2\x01"
                                    "14\x01"
                                    "5\x01"
                                    "2\x01"
                                    "11\x01"
                                    "11\x01"
                                    "7\x01"
                                    "1\x01"
                                    "4\x01"
                                    "3\x01"
                                    "4\x01"
                                    "3\x01"
                                    "12\x01"
                                    "13\x01"
                                    "8\x01"
                                    "1"));
    // Packet 26 closes the exchange.
    EXPECT_EQ(c->next(), QByteArray("26"));
}

TEST_F(EnterGame, ACurrentCachedMapIsNotSentAgain) {
    c->send("7\x01"
            "1\x02");
    ASSERT_TRUE(c->nextOf(22));
    c->send("27\x02");
    const std::optional<QByteArray> first = c->next();
    ASSERT_TRUE(first);
    // The first answer is already the item list, 24, so no map data, 23, was sent before it.
    EXPECT_EQ(packetNumber(*first), 24);
    // If packet 26 does not come, the empty fallback makes the comparison fail instead of reading
    // an empty optional.
    EXPECT_EQ(packetNumber(c->nextOf(26).value_or("")), 26);
}

TEST_F(EnterGame, PlayersOnTheMapMeetEachOther) {
    // Arn has to be in the game, with his own exchange finished, before the second player enters.
    // The checks on c further down expect the news about Mira as the very next packets.
    ASSERT_EQ(enterGame(*c, 1), 1);
    auto second = connectClient();
    createAccount(*second, "bob", "secret");
    login(*second, "bob", "secret");
    createCharacter(*second, "Mira", 2, 1);
    second->send("7\x01"
                 "1\x02");
    EXPECT_EQ(second->next(), QByteArray("3\x01"
                                         "2"));
    ASSERT_TRUE(second->nextOf(22));
    second->send("27\x02");
    QByteArrayList exchange;
    ASSERT_TRUE(second->nextOf(26, &exchange));
    // The newcomer learns about Arn inside the exchange, after its map check.
    EXPECT_TRUE(exchange.contains(QByteArray("14\x01"
                                             "1\x01"
                                             "Arn\x01"
                                             "1\x01"
                                             "1\x01"
                                             "9\x01"
                                             "6\x01"
                                             "1\x01"
                                             "0\x01"
                                             "0")));

    // Those already playing hear of a newcomer in this order: the new player count, the message,
    // then the player's place.
    EXPECT_EQ(c->next(), QByteArray("53\x01"
                                    "2"));
    EXPECT_EQ(c->next(), QByteArray("27\x01Mira has joined Tolvar.\x01"
                                    "8"));
    // Mira starts on the same tile as Arn, 9, 6 on map 1, so two players may share one.
    EXPECT_EQ(c->next(), QByteArray("14\x01"
                                    "2\x01Mira\x01"
                                    "2\x01"
                                    "1\x01"
                                    "9\x01"
                                    "6\x01"
                                    "1\x01"
                                    "0\x01"
                                    "0"));

    second.reset(); // the connection drops
    // Leaving runs the other way round: first the player goes from the map, then the count and the
    // message follow.
    EXPECT_EQ(c->next(), QByteArray("52\x01"
                                    "2"));
    EXPECT_EQ(c->next(), QByteArray("53\x01"
                                    "1"));
    EXPECT_EQ(c->next(), QByteArray("27\x01Mira has left Tolvar.\x01"
                                    "8"));
}

TEST_F(EnterGame, TheSavedPlaceIsWhereTheCharacterComesBack) {
    // The place has to be stored before packet 7 is sent, since entering is what reads it. The
    // arguments 2, 5, 5, 3 return as map, position and direction in packet 14.
    placeCharacter(QStringLiteral("Arn"), 2, 5, 5, 3);
    c->send("7\x01"
            "1\x02");
    EXPECT_EQ(c->nextOf(14), QByteArray("14\x01"
                                        "1\x01"
                                        "Arn\x01"
                                        "1\x01"
                                        "2\x01"
                                        "5\x01"
                                        "5\x01"
                                        "3\x01"
                                        "0\x01"
                                        "0"));
    // The map on offer follows the stored place too: map 2, not the starting map.
    EXPECT_EQ(c->next(), QByteArray("22\x01"
                                    "2\x01"
                                    "1"));
}

} // namespace
