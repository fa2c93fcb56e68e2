// The routing table: every client packet reaches its own handler, so two
// rows that trade handlers fail here. Each packet is sent in its stage by a
// player allowed it, and the case names an answer only that handler gives.

#include "ServerFixture.h"
#include "app/Routes.h"

#include <set>

namespace {

using tolvar::CLIENT_MSG_COUNT;
using tolvar::ClientMsg;

// Sends each kind of client packet once or more and checks for an answer that identifies its
// handler, noting the number in a set. Cases before the game read the next packet, while cases in
// the game search what arrives until the server has handled the request. The cases share two
// players and build on each other's effects, so their order matters. At the end the set is
// compared with the routing table, so a route added without a case fails the test.
class RouteTest : public ServerTest {
protected:
    // The answer is a prefix, so a case can stop before the parts that vary. It must still be
    // specific enough that no other handler's packet in the same batch would match.
    struct Case {
        ClientMsg number;
        QByteArray packet;
        // The player who sends it, and the one whose answer shows the
        // handler: 'a' (Arn, access 4) or 'b' (Mira).
        char from;
        char to;
        QByteArray answer; // a packet that starts so
    };

    // Both clients are created inside the test, so 'b' may only be used after Mira has joined.
    ScriptedClient& player(char who) { return who == 'a' ? *a : *b; }

    // Before the game: every packet is answered, the first answer is the
    // handler's.
    void runBeforeTheGame(const Case& c) {
        SCOPED_TRACE(int(c.number));
        // Noted before the answer is checked, so a wrong answer is reported once and not again as
        // a route without a case.
        covered.insert(int(c.number));
        a->send(c.packet);
        // If nothing arrives, the placeholder fails the prefix check and shows up in the failure
        // message.
        const QByteArray got = a->next().value_or("(nothing)");
        EXPECT_TRUE(got.startsWith(c.answer)) << got.toStdString();
    }

    // In the game: the answer is among what the player gets before the
    // server has handled the packet.
    void runInTheGame(const Case& c) {
        SCOPED_TRACE(int(c.number));
        covered.insert(int(c.number));
        player(c.from).send(c.packet);
        // The online list is how the server tells it has handled a
        // packet: its own case takes the first answer.
        if (c.number == ClientMsg::RequestOnlineList) {
            // Waiting with untilHandled would request the same list again and could not tell the
            // two answers apart, so this case reads its packet directly.
            const QByteArray got = player(c.from).next().value_or("(nothing)");
            EXPECT_TRUE(got.startsWith(c.answer)) << got.toStdString();
            return;
        }
        // The sender is waited for first. Once its packet has been handled, whatever it caused for
        // the other player has been sent, and the second wait collects it.
        const QByteArrayList got = untilHandled(player(c.from));
        const QByteArrayList seen = c.to == c.from ? got : untilHandled(player(c.to));
        bool found = false;
        // The answer may stand anywhere in the batch, because one request can cause several
        // packets, such as a warp that also reports a new position.
        for (const QByteArray& p : seen)
            found = found || p.startsWith(c.answer);
        EXPECT_TRUE(found) << c.answer.toStdString() << " not in "
                           << seen.join(" | ").toStdString();
        // A second's worth of requests: the pace never drops a case.
        clock.advance(1000);
    }

    // Null until the test connects them. Arn is needed from the start, Mira only for the cases in
    // the game.
    std::unique_ptr<ScriptedClient> a, b;
    // A set, because some packets appear in several cases: the map check reply is repeated after
    // warps and after the map upload.
    std::set<int> covered;
};

// Walks one account from creation to quitting, since a packet is only accepted in its own stage.
// Moving a case can break the ones after it.
TEST_F(RouteTest, EveryPacketReachesItsOwnHandler) {
    a = connectClient();
    // clang-format off
    const Case beforeTheGame[] = {
        {ClientMsg::CreateAccount, "2\x01" "alice\x01" "secret\x02", 'a', 'a',
         "1\x01Your account has been created. You can log in now."},
        {ClientMsg::DeleteAccount, "3\x01" "nobody\x01" "secret\x02", 'a', 'a',
         "1\x01Wrong account name or password."},
    };
    // Kept apart from the other cases because the access level is granted between creating the
    // account and logging in.
    const Case logIn = {ClientMsg::Login, "4\x01" "alice\x01" "secret\x01" "4\x01" "0\x01" "0\x02",
                        'a', 'a', "2\x01"};
    // Run one by one further down, because a character must be created between deleting the first
    // and entering the game.
    const Case choosing[] = {
        {ClientMsg::RequestClassList, "1\x02", 'a', 'a', "4\x01"},
        {ClientMsg::CreateCharacter, "5\x01" "Arn\x01" "0\x01" "1\x01" "1\x02", 'a', 'a',
         "2\x01" "Arn\x01"},
        {ClientMsg::DeleteCharacter, "6\x01" "1\x02", 'a', 'a', "2\x01\x01\x01" "0"},
        {ClientMsg::UseCharacter, "7\x01" "2\x02", 'a', 'a', "3\x01"},
    };
    // clang-format on
    for (const Case& c : beforeTheGame)
        runBeforeTheGame(c);
    // The account must exist by now, and the level is in place before the login. The staff packets
    // in the game depend on it.
    grant(QStringLiteral("alice"), 4);
    runBeforeTheGame(logIn);
    runBeforeTheGame(choosing[0]);
    runBeforeTheGame(choosing[1]);
    // Deletes the character the previous case created in slot 1. The expected list therefore
    // starts with an empty name.
    runBeforeTheGame(choosing[2]);
    // Arn is created again, this time in slot 2, which is the slot the next case picks to enter
    // the game.
    createCharacter(*a, "Arn", 1, 2);
    runBeforeTheGame(choosing[3]);
    // The map check must have arrived before the table starts, because its first case is the reply
    // to it.
    ASSERT_TRUE(a->nextOf(22));
    b = connectClient();
    // The expected packets name Mira as player 2 and Arn as player 1, so the joining order
    // matters. In the table below, a map check reply follows each warp to finish the exchange
    // before the next case, an invitation comes before joining and leaving the party, and the kick
    // stays last because it removes Mira.
    ASSERT_EQ(newPlayer(*b, "bob", "Mira"), 2);

    // Both stand on the town's starting tile (9, 6); Arn is player 1, Mira 2.
    // clang-format off
    const Case inTheGame[] = {
        {ClientMsg::MapCheckReply, "27\x01y\x02", 'a', 'a', "26"},
        {ClientMsg::SayMessage, "8\x01hi\x02", 'a', 'b', "27\x01" "Arn: hi\x01"},
        {ClientMsg::EmoteMessage, "9\x01waves\x02", 'a', 'b', "27\x01" "Arn waves\x01"},
        {ClientMsg::BroadcastMessage, "10\x01hey\x02", 'a', 'b', "27\x01" "Arn (all): hey\x01"},
        {ClientMsg::GlobalAdminMessage, "11\x01x\x02", 'a', 'b', "27\x01(staff) Arn: x\x01"},
        {ClientMsg::PrivateAdminMessage, "12\x01x\x02", 'a', 'a', "27\x01(staff only) Arn: x\x01"},
        {ClientMsg::PlayerMessage, "13\x01Mira\x01psst\x02", 'a', 'b',
         "27\x01" "Arn tells you, \"psst\"\x01"},
        {ClientMsg::SearchTile, "56\x01" "9\x01" "6\x02", 'a', 'a', "27\x01You look at yourself."},
        {ClientMsg::PickUpItem, "28\x02", 'a', 'a', "27\x01There is nothing here to pick up."},
        {ClientMsg::DropItem, "29\x01" "20\x01" "1\x02", 'a', 'a',
         "27\x01There is nothing in that slot."},
        {ClientMsg::UseItem, "16\x01" "1\x02", 'a', 'a', "27\x01You take off the "},
        {ClientMsg::TrainStat, "18\x01" "0\x02", 'a', 'a', "27\x01You have no training points."},
        {ClientMsg::QueryPlayerInfo, "19\x01Mira\x02", 'a', 'a', "27\x01Mira is a level 1 "},
        {ClientMsg::RequestStats, "24\x02", 'a', 'a', "27\x01Level 1 "},
        {ClientMsg::FaceDirection, "15\x01" "2\x02", 'a', 'b', "17\x01" "1\x01" "2"},
        {ClientMsg::MoveStep, "14\x01" "2\x01" "1\x02", 'a', 'b', "15\x01" "1\x01"},
        {ClientMsg::Attack, "17\x02", 'a', 'b', "20\x01" "1"},
        {ClientMsg::SetSprite, "23\x01" "5\x02", 'a', 'b', "14\x01" "1\x01" "Arn\x01" "5\x01"},
        {ClientMsg::WarpToMap, "22\x01" "1\x02", 'a', 'a', "27\x01You have been warped to map 1."},
        {ClientMsg::MapCheckReply, "27\x01y\x02", 'a', 'a', "26"},
        {ClientMsg::WarpMeTo, "20\x01Mira\x02", 'a', 'a', "27\x01You have been warped to Mira."},
        {ClientMsg::MapCheckReply, "27\x01y\x02", 'a', 'a', "26"},
        {ClientMsg::WarpToMe, "21\x01Mira\x02", 'a', 'b', "27\x01You have been summoned by Arn."},
        {ClientMsg::MapCheckReply, "27\x01y\x02", 'b', 'b', "26"},
        {ClientMsg::RequestAdjacentMap, "25\x01" "1\x02", 'a', 'a', "22\x01" "1\x01"},
        {ClientMsg::MapCheckReply, "27\x01y\x02", 'a', 'a', "26"},
        {ClientMsg::UploadMap, mapUploadPacket(), 'a', 'b', "22\x01" "1\x01"},
        {ClientMsg::MapCheckReply, "27\x01y\x02", 'b', 'b', "23\x01" "1\x01" "Edited Town\x01"},
        {ClientMsg::MapCheckReply, "27\x01y\x02", 'a', 'a', "26"},
        {ClientMsg::RespawnMap, "30\x02", 'a', 'a', "27\x01Map respawned."},
        {ClientMsg::RequestMapReport, "31\x02", 'a', 'a', "27\x01Map 1: "},
        {ClientMsg::RequestBanList, "33\x02", 'a', 'a', "27\x01Nobody is banned."},
        {ClientMsg::DestroyBanList, "34\x02", 'a', 'a', "27\x01The ban list has been cleared."},
        {ClientMsg::Ban, "35\x01Nobody\x02", 'a', 'a', "27\x01There is no character named Nobody."},
        {ClientMsg::SetAccess, "50\x01Nobody\x01" "1\x02", 'a', 'a',
         "27\x01There is no character named Nobody."},
        {ClientMsg::RequestMapEditor, "36\x02", 'a', 'a', "43"},
        {ClientMsg::RequestItemEditor, "37\x02", 'a', 'a', "33"},
        {ClientMsg::EditItem, "38\x01" "1\x02", 'a', 'a', "35\x01" "1\x01"},
        {ClientMsg::SaveItem, "39\x01" "1\x02", 'a', 'a', "27\x01Item 1 not saved: "},
        {ClientMsg::RequestNpcEditor, "40\x02", 'a', 'a', "39"},
        {ClientMsg::EditNpc, "41\x01" "1\x02", 'a', 'a', "41\x01" "1\x01"},
        {ClientMsg::SaveNpc, "42\x01" "1\x02", 'a', 'a', "27\x01NPC 1 not saved: "},
        {ClientMsg::RequestShopEditor, "43\x02", 'a', 'a', "44"},
        {ClientMsg::EditShop, "44\x01" "1\x02", 'a', 'a', "46\x01" "1\x01"},
        {ClientMsg::SaveShop, "45\x01" "1\x02", 'a', 'a', "27\x01Shop 1 not saved: "},
        {ClientMsg::RequestSpellEditor, "46\x02", 'a', 'a', "47"},
        {ClientMsg::EditSpell, "47\x01" "1\x02", 'a', 'a', "49\x01" "1\x01"},
        {ClientMsg::SaveSpell, "48\x01" "1\x02", 'a', 'a', "27\x01Spell 1 not saved: "},
        {ClientMsg::DeleteContent, "49\x01" "9\x01" "1\x02", 'a', 'a',
         "27\x01There is no content of kind 9 to delete."},
        {ClientMsg::RequestOnlineList, "51\x02", 'a', 'a',
         "27\x01There is 1 other player online: Mira."},
        {ClientMsg::SetMotd, "52\x01Hello\x02", 'a', 'b',
         "27\x01Message of the day changed to: Hello\x01"},
        {ClientMsg::RequestTrade, "53\x02", 'a', 'a', "50\x01" "1\x01"},
        {ClientMsg::TradeDeal, "54\x01" "99\x02", 'a', 'a', "27\x01That offer does not exist."},
        {ClientMsg::FixItem, "55\x01" "1\x02", 'a', 'a', "27\x01This shop does not repair items."},
        {ClientMsg::PartyInvite, "57\x01Mira\x02", 'a', 'b', "27\x01" "Arn invites you to a party."},
        {ClientMsg::JoinParty, "58\x02", 'b', 'a', "27\x01Mira joins the party."},
        {ClientMsg::LeaveParty, "59\x02", 'b', 'a', "27\x01Mira leaves the party."},
        {ClientMsg::RequestSpellList, "60\x02", 'a', 'a', "51\x01" "1\x01" "0\x01" "2\x01"},
        {ClientMsg::CastSpell, "61\x01" "1\x02", 'a', 'a', "27\x01There is no spell in that slot."},
        {ClientMsg::Kick, "32\x01Mira\x02", 'a', 'a', "27\x01Mira has been kicked by Arn."},
    };
    // clang-format on
    for (const Case& c : inTheGame)
        runInTheGame(c);
    // Quitting is handled by hand because the connection closes, so the list request that normally
    // marks a packet as handled would get no answer.
    covered.insert(int(ClientMsg::QuitGame));
    a->send("62\x02");
    EXPECT_TRUE(a->waitClosed());

    std::set<int> all;
    for (const tolvar::server::Route& route : tolvar::server::routes())
        all.insert(int(route.number));
    // Equality works both ways: it also fails for a case whose packet has no route.
    EXPECT_EQ(covered, all) << "a route without a case";
    // Repeated numbers collapse in the set, so a number routed twice in place of another makes the
    // count fall short.
    EXPECT_EQ(int(all.size()), CLIENT_MSG_COUNT);
}

} // namespace
