// Steps, facing, map edges, warps and the key door, as two clients see them.

#include "ServerFixture.h"

namespace {

// Drives the server with scripted clients and checks the exact packets that the mover and the
// onlookers receive. Tests place their players through playerAt, send raw packets and read the
// answers in order. Fields are separated by \x01 and a sent packet ends with \x02. Directions are
// 0 up, 1 down, 2 left and 3 right. Player numbers follow the order of joining, so Arn is 1 and
// Mira, where present, is 2.
class Movement : public ServerTest {
protected:
    // A player in the game at a chosen place, with the first packets read.
    std::unique_ptr<ScriptedClient> playerAt(const QByteArray& account, const QByteArray& name,
                                             int map, int x, int y, int dir = 1) {
        auto c = connectClient();
        // A fatal ASSERT returns without a value and would not compile in a function that returns
        // a client, so this check is an EXPECT.
        EXPECT_GT(newPlayerAt(*c, account, name, map, x, y, dir), 0);
        return c;
    }
};

TEST_F(Movement, AStepIntoAWallIsRefusedWithThePosition) {
    // In the town the well stands at (7, 5).
    auto c = playerAt("alice", "Arn", 1, 8, 5);
    // The literals are split because a hex escape swallows the hex digits after it: \x01 followed
    // directly by 2 would be read as one escape, \x012. The packet asks for a step left, from (8,
    // 5) onto the well.
    c->send("14\x01"
            "2\x01"
            "1\x02");
    EXPECT_EQ(c->next(), QByteArray("19\x01"
                                    "8\x01"
                                    "5"));
}

TEST_F(Movement, AStepIsSeenByTheOthersOnTheMap) {
    auto a = playerAt("alice", "Arn", 1, 9, 6);
    auto b = playerAt("bob", "Mira", 1, 12, 6);
    // Reading up to Mira's arrival clears Arn's earlier packets, so silence at the end of the test
    // really concerns his steps.
    ASSERT_TRUE(a->nextOf(14)); // Mira arrives
    a->send("14\x01"
            "3\x01"
            "1\x02");
    // The fields are player number, new x and y, direction and the last field of the step request.
    // Arn went from (9, 6) to (10, 6).
    EXPECT_EQ(b->next(), QByteArray("15\x01"
                                    "1\x01"
                                    "10\x01"
                                    "6\x01"
                                    "3\x01"
                                    "1"));
    // A different direction and last field show that both are passed on from the request and are
    // not constants.
    a->send("14\x01"
            "0\x01"
            "2\x02");
    EXPECT_EQ(b->next(), QByteArray("15\x01"
                                    "1\x01"
                                    "10\x01"
                                    "5\x01"
                                    "0\x01"
                                    "2"));
    EXPECT_TRUE(a->quietFor(100)); // the mover is not told about its own step
}

TEST_F(Movement, PlayersAndNpcsBlockTheTileTheyStandOn) {
    auto a = playerAt("alice", "Arn", 1, 9, 6);
    auto b = playerAt("bob", "Mira", 1, 10, 6);
    a->send("14\x01"
            "3\x01"
            "1\x02");
    // The refusal carries the unchanged position (9, 6), which puts a client that has already
    // predicted the step back in place.
    EXPECT_EQ(a->nextOf(19), QByteArray("19\x01"
                                        "9\x01"
                                        "6"));
    // A blocked step still changes the facing, and the others on the map are told so with packet
    // 17 in place of a step.
    EXPECT_EQ(b->nextOf(17), QByteArray("17\x01"
                                        "1\x01"
                                        "3")); // Arn turned towards Mira
    // The town guard stands at (14, 5).
    b->send("14\x01"
            "0\x01"
            "1\x02"); // to (10, 5)
    // Three steps right lead from (10, 5) to (13, 5). The fourth, sent after the loop, runs into
    // the guard at (14, 5) and is refused.
    for (int i = 0; i < 3; ++i)
        b->send("14\x01"
                "3\x01"
                "1\x02"); // to (13, 5)
    b->send("14\x01"
            "3\x01"
            "1\x02");
    EXPECT_EQ(b->nextOf(19), QByteArray("19\x01"
                                        "13\x01"
                                        "5"));
}

TEST_F(Movement, FacingIsRelayed) {
    auto a = playerAt("alice", "Arn", 1, 9, 6);
    auto b = playerAt("bob", "Mira", 1, 12, 6);
    ASSERT_TRUE(a->nextOf(14));
    // Packet numbers differ by direction of travel: a client sends 15 to turn, while 15 from the
    // server reports a step and 17 reports a turn.
    a->send("15\x01"
            "2\x02");
    EXPECT_EQ(b->next(), QByteArray("17\x01"
                                    "1\x01"
                                    "2"));
}

TEST_F(Movement, WalkingOffTheEdgeLeadsToTheNeighbour) {
    // Column 15 is the right edge. Mira already waits on map 2, the neighbour on that side, so she
    // can witness the arrival.
    auto a = playerAt("alice", "Arn", 1, 15, 5, 3);
    auto b = playerAt("bob", "Mira", 2, 3, 5);
    a->send("25\x01"
            "3\x02");
    // Everyone learns Arn's new place, then Arn gets the fields' map check.
    EXPECT_TRUE(a->waitFor(QByteArray("14\x01"
                                      "1\x01"
                                      "Arn\x01"
                                      "1\x01"
                                      "2\x01"
                                      "0\x01"
                                      "5\x01"
                                      "3\x01"
                                      "0\x01"
                                      "0")));
    // The map check names map 2. The client must answer it with packet 27 before the exchange goes
    // on.
    EXPECT_EQ(a->next(), QByteArray("22\x01"
                                    "2\x01"
                                    "1"));
    // The y asks for the map itself, which is why the exchange then starts with packet 23. The
    // packets read on the way to the closing 26 are collected in the list.
    a->send("27\x01y\x02");
    QByteArrayList exchange;
    ASSERT_TRUE(a->nextOf(26, &exchange));
    ASSERT_FALSE(exchange.isEmpty());
    EXPECT_TRUE(exchange.first().startsWith("23\x01"
                                            "2\x01Green Fields\x01"));
    // The newcomer also has to learn who is already there, so Mira's place is part of the
    // exchange. Its fields are number, name, sprite, map, x, y and direction, then two more.
    EXPECT_TRUE(exchange.contains(QByteArray("14\x01"
                                             "2\x01Mira\x01"
                                             "1\x01"
                                             "2\x01"
                                             "3\x01"
                                             "5\x01"
                                             "1\x01"
                                             "0\x01"
                                             "0")));
    // Mira gets the same arrival packet as Arn: map 2 at (0, 5), still facing right. The row is
    // kept and the column wraps from 15 to 0.
    EXPECT_EQ(b->nextOf(14), QByteArray("14\x01"
                                        "1\x01"
                                        "Arn\x01"
                                        "1\x01"
                                        "2\x01"
                                        "0\x01"
                                        "5\x01"
                                        "3\x01"
                                        "0\x01"
                                        "0"));
}

TEST_F(Movement, AnEdgeWithoutNeighbourResendsTheCurrentMap) {
    // The town has nothing above it; the client is waiting for a map, so it
    // gets the one it is on.
    auto a = playerAt("alice", "Arn", 1, 3, 0, 0);
    // Arn stands in row 0 and asks for the map above.
    a->send("25\x01"
            "0\x02");
    EXPECT_EQ(a->nextOf(22), QByteArray("22\x01"
                                        "1\x01"
                                        "1"));
}

TEST_F(Movement, AWarpTileMovesThePlayer) {
    // The cave entrance of the forest at (8, 1) leads into the dungeon.
    auto a = playerAt("alice", "Arn", 3, 8, 2, 0);
    // One step up from (8, 2) lands on the warp tile. The position that comes back is already the
    // destination, (2, 2) on map 4, and a map check for that map follows directly.
    a->send("14\x01"
            "0\x01"
            "1\x02");
    EXPECT_EQ(a->nextOf(14), QByteArray("14\x01"
                                        "1\x01"
                                        "Arn\x01"
                                        "1\x01"
                                        "4\x01"
                                        "2\x01"
                                        "2\x01"
                                        "0\x01"
                                        "0\x01"
                                        "0"));
    EXPECT_EQ(a->next(), QByteArray("22\x01"
                                    "4\x01"
                                    "1"));
}

TEST_F(Movement, StepsDuringAMapExchangeAreIgnored) {
    auto a = playerAt("alice", "Arn", 1, 15, 5, 3);
    a->send("25\x01"
            "3\x02");
    // Once the check has arrived the server has started the exchange, so the step below is certain
    // to fall inside it.
    ASSERT_TRUE(a->nextOf(22));
    a->send("14\x01"
            "3\x01"
            "1\x02"); // belongs to the old map
    // Without the y no map is requested, yet the exchange still has to finish with 26.
    a->send("27\x02");
    ASSERT_TRUE(a->nextOf(26));
    // The ignored step must not produce a late refusal or any other packet once the exchange is
    // over.
    EXPECT_TRUE(a->quietFor(100));
}

TEST_F(Movement, TheIronKeyOpensTheDungeonDoorForAWhile) {
    // The door of the old dungeon is at (5, 4); the key is in slot 4.
    auto a = playerAt("alice", "Arn", 4, 4, 4, 3);
    auto b = playerAt("bob", "Mira", 4, 2, 4, 3);
    // The closed door at (5, 4) is directly to Arn's right, so this step is refused with his
    // position (4, 4). It shows that the key makes the difference later.
    a->send("14\x01"
            "3\x01"
            "1\x02");
    EXPECT_EQ(a->nextOf(19), QByteArray("19\x01"
                                        "4\x01"
                                        "4"));
    a->send("16\x01"
            "1\x02"); // a sword opens nothing: the wielded one is taken off
    // Using an item that is already worn takes it off, so the four worn-equipment fields come
    // first, all 0 here, and then the message.
    EXPECT_EQ(a->next(), QByteArray("9\x01"
                                    "0\x01"
                                    "0\x01"
                                    "0\x01"
                                    "0"));
    EXPECT_EQ(a->next(), QByteArray("27\x01You take off the Short Sword.\x01"
                                    "7"));
    a->send("16\x01"
            "4\x02");
    // Packet 42 carries the door's x and y and its state, 1 for open. The user of the key gets it
    // before the message, and the others on the map get it too.
    EXPECT_EQ(a->next(), QByteArray("42\x01"
                                    "5\x01"
                                    "4\x01"
                                    "1"));
    EXPECT_EQ(a->next(), QByteArray("27\x01"
                                    "A door has been unlocked.\x01"
                                    "7"));
    EXPECT_EQ(b->nextOf(42), QByteArray("42\x01"
                                        "5\x01"
                                        "4\x01"
                                        "1"));
    // The first step enters the door tile (5, 4) and the second leaves it for (6, 4), so the door
    // is passable and Arn is clear of it before it closes.
    a->send("14\x01"
            "3\x01"
            "1\x02");
    a->send("14\x01"
            "3\x01"
            "1\x02");
    EXPECT_EQ(b->nextOf(15), QByteArray("15\x01"
                                        "1\x01"
                                        "5\x01"
                                        "4\x01"
                                        "3\x01"
                                        "1"));
    EXPECT_EQ(b->nextOf(15), QByteArray("15\x01"
                                        "1\x01"
                                        "6\x01"
                                        "4\x01"
                                        "3\x01"
                                        "1"));
    // It closes again by itself, at the first check after its time.
    clock.advance(500);
    // The last field is now 0, closed. Only the test clock was moved forward, so nobody waits in
    // real time.
    EXPECT_EQ(a->nextOf(42), QByteArray("42\x01"
                                        "5\x01"
                                        "4\x01"
                                        "0"));
}

} // namespace
