// Staff commands: refused for ordinary players, effective for staff.

#include "ServerFixture.h"
#include "protocol/MapFile.h"

#include <QFile>

namespace {

using Staff = TwoPlayersTest;

// The sender has level 0, so each command must bring back the same refusal as its very next
// packet. The second half checks the other side: Mira, whom several of the commands name, is
// neither disconnected nor sent anything.
TEST_F(Staff, OrdinaryPlayersAreRefusedEveryStaffCommand) {
    start(0);
    // The literal is split before 12 because a hex escape takes in every hex digit that follows
    // it, so \x0112 would be read as one character. The other literals here are split for the same
    // reason, also before letters such as the b of bob or the A of Arn.
    const QByteArray refused("27\x01You are not allowed to do that.\x01"
                             "12");
    const QByteArray commands[] = {
        "32\x01Mira\x02",
        "35\x01Mira\x02",
        "36\x02",
        "22\x01"
        "2\x02",
        "20\x01Mira\x02",
        "21\x01Mira\x02",
        "23\x01"
        "5\x02",
        "30\x02",
        "31\x02",
        "33\x02",
        "34\x02",
        "50\x01Mira\x01"
        "4\x02",
        "52\x01hi\x02",
        "37\x02",
        mapUploadPacket(),
    };
    // Each answer is read before the next command goes out, so a missing or extra packet shows up
    // at the command that caused it. Only the first four bytes are printed, which is enough to
    // tell the packet number and keeps the long map upload out of the message.
    for (const QByteArray& command : commands) {
        a->send(command);
        EXPECT_EQ(a->next(), refused) << command.left(4).toStdString();
    }
    EXPECT_TRUE(b->isConnected());
    EXPECT_TRUE(b->quietFor(100));
}

// The name is sent as mira but the answers say Mira, so the lookup ignores case and reports the
// character's own spelling. Level 1 is enough to kick and, as the last request shows, not for the
// map editor.
TEST_F(Staff, KickNeedsLevelOne) {
    start(1);
    a->send("32\x01mira\x02");
    EXPECT_EQ(b->next(), QByteArray("1\x01You have been kicked by Arn."));
    EXPECT_TRUE(b->waitClosed());
    EXPECT_TRUE(a->waitFor(QByteArray("27\x01Mira has been kicked by Arn.\x01"
                                      "14")));
    a->send("36\x02"); // the map editor needs level 2
    EXPECT_TRUE(a->waitFor(QByteArray("27\x01You are not allowed to do that.\x01"
                                      "12")));
}

TEST_F(Staff, MapEditorUploadRaisesTheRevisionAndResendsTheMap) {
    start(2);
    a->send("36\x02");
    EXPECT_EQ(a->next(), QByteArray("43"));
    // Were the short upload applied as well, the two would take the revision from 1 to 3, and the
    // checks for revision 2 in the resent map and in the stored file would fail.
    a->send(mapUploadPacket(1)); // one field short: dropped
    a->send(mapUploadPacket());
    EXPECT_TRUE(a->waitFor(QByteArray("22\x01"
                                      "1\x01"
                                      "2")));
    EXPECT_TRUE(b->waitFor(QByteArray("22\x01"
                                      "1\x01"
                                      "2")));
    // The notice carries only the map number and the new revision; the map's contents come when
    // the client asks for them with this request.
    b->send("27\x01y\x02");
    const std::optional<QByteArray> data = b->next();
    ASSERT_TRUE(data);
    const QByteArrayList f = fieldsOf(*data);
    ASSERT_EQ(f.size(), 1556);
    EXPECT_EQ(f.mid(0, 4), (QByteArrayList{"23", "1", "Edited Town", "2"}));
    // A map packet has 15 fields before the tiles and 8 for each tile. Skipping five tiles gives
    // 15 + 40 = 55, so fields 55 to 62 are the sixth tile.
    EXPECT_EQ(f.mid(15 + 8 * 5, 8), (QByteArrayList{"1", "0", "0", "0", "1", "0", "0", "0"}));

    // Reading the file back shows that the edit reached the disk and not just the players.
    QFile file(dataDir() + QStringLiteral("/data/maps/map1.map"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    tolvar::MapRecord stored;
    ASSERT_TRUE(tolvar::DecodeMapFile(file.readAll(), stored));
    EXPECT_EQ(stored.Revision, 2);
    EXPECT_EQ(stored.Name.trimmed(), QStringLiteral("Edited Town"));
    EXPECT_EQ(stored.Tile(0, 5).Type, 1); // the sixth tile sent is column 0, row 5
}

TEST_F(Staff, WarpsToMapsAndPlayers) {
    start(2);
    a->send("22\x01"
            "50\x02");
    EXPECT_EQ(a->next(), QByteArray("27\x01Map 50 does not exist.\x01"
                                    "12"));
    a->send("22\x01"
            "3\x02");
    EXPECT_TRUE(a->waitFor(QByteArray("22\x01"
                                      "3\x01"
                                      "1")));
    // The client answers the map notice and waits for packet 26 before it summons anyone, so that
    // Arn's own change of map is through first.
    a->send("27\x02");
    ASSERT_TRUE(a->nextOf(26));
    a->send("21\x01mira\x02"); // summon Mira into the forest
    EXPECT_TRUE(b->waitFor(QByteArray("22\x01"
                                      "3\x01"
                                      "1")));
    EXPECT_TRUE(b->waitFor(QByteArray("27\x01You have been summoned by Arn.\x01"
                                      "14")));
}

// The ban is made by character name but holds for the account: bob is turned away at log-in on a
// new connection, before any character is chosen. Clearing the list must let the same account in
// again.
TEST_F(Staff, BansKeepThePlayerOutUntilTheListIsDestroyed) {
    start(4);
    a->send("35\x01mira\x02");
    EXPECT_EQ(b->nextOf(1), QByteArray("1\x01You have been banned by Arn."));
    EXPECT_TRUE(b->waitClosed());
    a->send("33\x02");
    EXPECT_TRUE(a->waitFor(QByteArray("27\x01"
                                      "1: Mira (bob), banned by Arn\x01"
                                      "14")));
    auto again = connectClient();
    again->send("4\x01"
                "bob\x01secret\x01"
                "4\x01"
                "0\x01"
                "0\x02");
    EXPECT_EQ(again->next(), QByteArray("1\x01This account is banned from the server."));
    a->send("34\x02");
    EXPECT_TRUE(a->waitFor(QByteArray("27\x01The ban list has been cleared.\x01"
                                      "14")));
    login(*again, "bob", "secret");
}

TEST_F(Staff, BanAndSetAccessRefuseWhomTheyCannotReach) {
    start(4);
    // Arn has level 4, so none of these fails for lack of access. ARN and arn must both be
    // recognised as the sender, whatever the case of the letters.
    const std::pair<QByteArray, QByteArray> cases[] = {
        {"35\x01nobody\x02", "27\x01There is no character named nobody.\x01"
                             "12"},
        {"50\x01nobody\x01"
         "1\x02",
         "27\x01There is no character named nobody.\x01"
         "12"},
        {"35\x01"
         "ARN\x02",
         "27\x01You cannot ban yourself.\x01"
         "12"},
        {"50\x01"
         "arn\x01"
         "1\x02",
         "27\x01You cannot change your own access level.\x01"
         "12"},
    };
    for (const auto& [request, answer] : cases) {
        a->send(request);
        EXPECT_EQ(a->next(), answer) << request.toStdString();
    }
}

// The clock is not advanced after the grant, so the ban has to be refused on the level 3 just
// granted, without waiting for the periodic reading to pass it on to the player.
TEST_F(Staff, NobodyBansAHigherStaffMember) {
    start(2);
    grant(QStringLiteral("bob"), 3);
    a->send("35\x01mira\x02");
    EXPECT_EQ(a->next(), QByteArray("27\x01You cannot ban a higher staff member.\x01"
                                    "12"));
}

// --grant is another process on the same database: the running server reads
// the levels of the accounts in play again every few seconds and hands a
// changed one to the player at once, with the player data that carries it.
TEST_F(Staff, AGrantFromAnotherProcessReachesThePlayerInTheGame) {
    start(0);
    a->send("36\x02"); // the map editor: refused at level 0
    EXPECT_EQ(a->next(), QByteArray("27\x01You are not allowed to do that.\x01"
                                    "12"));
    grant(QStringLiteral("alice"), 4);
    EXPECT_TRUE(a->quietFor(100)); // not before the next reading
    // Moves the fixture's clock on by 5000 ms, which makes the next reading due without a real
    // wait.
    clock.advance(5000);
    // The ninth of the ten fields is the access level, here 4. The packet must come before the
    // text message, and Mira must get it too.
    const QByteArray data("14\x01"
                          "1\x01"
                          "Arn\x01"
                          "1\x01"
                          "1\x01"
                          "9\x01"
                          "6\x01"
                          "1\x01"
                          "4\x01"
                          "0");
    EXPECT_TRUE(a->waitFor(data));
    EXPECT_EQ(a->next(), QByteArray("27\x01Your access level is now 4.\x01"
                                    "14"));
    EXPECT_TRUE(b->waitFor(data));
    // The request refused at the start now opens the editor on the same connection, so the new
    // level counts without another log-in.
    a->send("36\x02");
    EXPECT_EQ(a->next(), QByteArray("43"));
    // Unchanged levels are not told again; a level taken away is.
    clock.advance(5000);
    EXPECT_TRUE(a->quietFor(100));
    grant(QStringLiteral("alice"), 0);
    clock.advance(5000);
    EXPECT_TRUE(a->waitFor(QByteArray("27\x01Your access level is now 0.\x01"
                                      "14")));
}

TEST_F(Staff, SetAccessIsForTheHighestLevelAndShowsAtOnce) {
    start(4);
    a->send("50\x01mira\x01"
            "9\x02");
    // A level out of range is refused outright and not cut down to 4.
    EXPECT_EQ(a->next(), QByteArray("27\x01"
                                    "Access levels run from 0 to 4.\x01"
                                    "12"));
    a->send("50\x01mira\x01"
            "2\x02");
    EXPECT_TRUE(b->waitFor(QByteArray("14\x01"
                                      "2\x01Mira\x01"
                                      "1\x01"
                                      "1\x01"
                                      "9\x01"
                                      "6\x01"
                                      "1\x01"
                                      "2\x01"
                                      "0")));
    EXPECT_EQ(b->next(), QByteArray("27\x01Your access level is now 2.\x01"
                                    "14"));
    // Mira uses the new level at once, with no new log-in and no step of the clock.
    b->send("36\x02");
    EXPECT_EQ(b->next(), QByteArray("43"));
}

} // namespace

namespace {

TEST_F(Staff, MapReportRespawnSpriteAndWarpMeTo) {
    start(2);
    a->send("31\x02");
    EXPECT_EQ(a->next(), QByteArray("27\x01Map 1: Tolvar Town (revision 1, 2 players)\x01"
                                    "14"));
    // The report has one line for each map; waitFor passes over those between map 1 and map 6. The
    // line on free numbers must then follow directly.
    EXPECT_TRUE(a->waitFor(QByteArray("27\x01Map 6: Smithy (revision 1, 0 players)\x01"
                                      "14")));
    EXPECT_EQ(a->next(), QByteArray("27\x01"
                                    "Free map numbers: 7-100\x01"
                                    "14"));
    a->send("30\x02");
    // An absent packet becomes an empty one here, so the comparison fails instead of an empty
    // optional being read.
    EXPECT_EQ(packetNumber(b->next().value_or("")), 24);
    EXPECT_EQ(packetNumber(b->next().value_or("")), 25);
    EXPECT_TRUE(a->waitFor(QByteArray("27\x01Map respawned.\x01"
                                      "14")));
    a->send("23\x01"
            "5\x02");
    // The fourth field is the sprite, now 5; the position (9, 6) and level 2 are unchanged.
    EXPECT_EQ(b->next(), QByteArray("14\x01"
                                    "1\x01"
                                    "Arn\x01"
                                    "5\x01"
                                    "1\x01"
                                    "9\x01"
                                    "6\x01"
                                    "1\x01"
                                    "2\x01"
                                    "0"));
    b->send("14\x01"
            "3\x01"
            "1\x02"); // Mira to (10, 6)
    // Arn must have seen the step from (9, 6) to (10, 6) before he warps, since the position
    // expected below is Mira's new one.
    ASSERT_TRUE(a->waitFor(QByteArray("15\x01"
                                      "2\x01"
                                      "10\x01"
                                      "6\x01"
                                      "3\x01"
                                      "1")));
    a->send("20\x01mira\x02");
    EXPECT_TRUE(a->waitFor(QByteArray("14\x01"
                                      "1\x01"
                                      "Arn\x01"
                                      "5\x01"
                                      "1\x01"
                                      "10\x01"
                                      "6\x01"
                                      "1\x01"
                                      "2\x01"
                                      "0")));
    // The map notice is sent even though Arn was already on map 1, and it still names revision 1,
    // as nothing was edited.
    EXPECT_EQ(a->next(), QByteArray("22\x01"
                                    "1\x01"
                                    "1"));
}

} // namespace
