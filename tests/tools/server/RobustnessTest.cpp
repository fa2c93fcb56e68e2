// Bad input never takes the server down; a crowd of 70 players works.

#include "ServerFixture.h"

namespace {

using Robustness = ServerTest;

// Sends the server broken, oversized, misplaced and malformed packets, then fills it to its limit
// of 70 players. After the bad input a client does something ordinary, such as creating an account
// or speaking, because a correct answer proves that the server is still running. The last test
// checks that a step and a spoken line still reach a full map.
TEST_F(Robustness, GarbageClosesTheConnectionAndTheServerCarriesOn) {
    auto c = connectClient();
    // The first field is not a packet number. The test leaves open how many such packets are
    // tolerated, as long as the connection is closed after twelve.
    for (int i = 0; i < 12; ++i)
        c->send("hello\x01world\x02");
    EXPECT_TRUE(c->waitClosed());
    auto next = connectClient();
    createAccount(*next, "alice", "secret");
}

TEST_F(Robustness, AnOverlongUnterminatedPacketClosesTheConnection) {
    auto c = connectClient();
    // No \x02 ever arrives, so the server has to give up on the length alone instead of buffering
    // without end.
    c->send(QByteArray(40000, 'a'));
    EXPECT_TRUE(c->waitClosed());
    auto next = connectClient();
    createAccount(*next, "alice", "secret");
}

TEST_F(Robustness, PacketsOutOfPlaceAreDropped) {
    auto c = connectClient();
    c->send("14\x01"
            "1\x01"
            "1\x02"); // a step before logging in
    c->send("7\x01"
            "1\x02"); // a character before logging in
    // Silence shows that the packets were dropped, and the account made next on the same
    // connection shows that it was kept open.
    EXPECT_TRUE(c->quietFor(200));
    createAccount(*c, "alice", "secret");
}

// Every packet number with fields of every wrong shape, sent by a player in
// the game: the server must neither crash nor act on them.
TEST_F(Robustness, MalformedPacketsOfEveryNumberAreSurvived) {
    // The shapes are no fields, an empty field, text, negative numbers, a number too large for 32
    // bits and one of 300 digits.
    const QByteArray shapes[] = {"",
                                 "\x01",
                                 "\x01x",
                                 "\x01-1\x01-1\x01-1",
                                 "\x01"
                                 "99999999999\x01"
                                 "2",
                                 QByteArray("\x01") + QByteArray(300, '9')};
    int n = 0;
    // Each shape gets a new client with its own account and character, such as user1 and Hero1 for
    // the second, so earlier damage to a player cannot hide a later failure.
    for (const QByteArray& shape : shapes) {
        auto c = connectClient();
        newPlayer(*c, "user" + QByteArray::number(n), "Hero" + QByteArray::number(n));
        ++n;
        for (int number = 0; number <= 64; ++number) {
            if (number == 62)
                continue; // quitting is allowed in any shape
            c->send(QByteArray::number(number) + shape + "\x02");
        }
        // The result is ignored because answers are allowed here. The call only gives the server
        // time to work through the packets.
        c->quietFor(100);
    }
    auto last = connectClient();
    newPlayer(*last, "final", "Last");
    last->send("8\x01still here\x02");
    EXPECT_TRUE(last->waitFor(QByteArray("27\x01Last: still here\x01"
                                         "15")));
}

TEST_F(Robustness, SeventyPlayersOnOneMap) {
    std::vector<std::unique_ptr<ScriptedClient>> players;
    for (int i = 1; i <= 70; ++i) {
        auto c = connectClient();
        // Player numbers are handed out in order from 1, so players[i] has number i + 1.
        ASSERT_EQ(newPlayer(*c, "acct" + QByteArray::number(i), "P" + QByteArray::number(i)), i);
        // The clients stay in the vector because one destroyed at the end of the loop body would
        // leave the game.
        players.push_back(std::move(c));
    }
    auto extra = connectClient();
    createAccount(*extra, "acct71", "secret");
    login(*extra, "acct71", "secret");
    createCharacter(*extra, "P71", 1, 1);
    // The 71st player can still log in and create a character. The limit applies when the
    // character enters the game.
    extra->send("7\x01"
                "1\x02");
    EXPECT_EQ(extra->next(), QByteArray("1\x01The server is full. Please try again later."));

    players[0]->send("14\x01"
                     "3\x01"
                     "1\x02");
    // Starts at 1 because index 0 is the mover, who gets no report of its own step.
    for (int i = 1; i < 70; ++i)
        EXPECT_TRUE(players[i]->waitFor(QByteArray("15\x01"
                                                   "1\x01"
                                                   "10\x01"
                                                   "6\x01"
                                                   "3\x01"
                                                   "1")))
            << "player " << i + 1;
    players[69]->send("8\x01"
                      "crowded\x02");
    // Unlike a step, a spoken line also goes back to the speaker, so this loop includes player 70.
    for (auto& p : players)
        EXPECT_TRUE(p->waitFor(QByteArray("27\x01P70: crowded\x01"
                                          "15")));
}

} // namespace
