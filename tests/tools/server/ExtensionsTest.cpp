// The feature handshake and the packets it guards, as literal wire text:
// the offer on every connection, nothing beyond the original catalogue to
// a connection that did not answer, each extension packet to those who
// named its word, when it should come.

#include "ServerFixture.h"

#include "world/World.h"

using namespace tolvar;
using namespace tolvar::server;

namespace {

constexpr int SLIME = 5;

const QByteArray kOffer = "56\x01health\x01"
                          "damage\x01target\x01itemdetails";
const QByteArray kAll = "63\x01health\x01"
                        "damage\x01target\x01itemdetails\x02";

// Map 1: walled in but for (5,5), where a slime stands, (5,6) and (6,6),
// where players stand facing up, and (5,7), a warp to (5,6) on map 2, whose
// slime stands in the same slot at (5,5). The slime has 18 HP and a warrior
// hits it for 9, never missing.
class ExtensionsTest : public ServerTest {
protected:
    void SetUp() override {
        ensureCoreApplication();
        ASSERT_TRUE(dir_.isValid());
        useSteadyFights();
        World world(dataDir() + QStringLiteral("/data"));
        QString error;
        ASSERT_TRUE(world.load(&error)) << error.toStdString();
        for (const int n : {1, 2}) {
            MapRecord arena;
            arena.Name.set(QStringLiteral("Arena"));
            arena.Revision = 1;
            for (int x = 0; x <= MAX_MAPX; ++x)
                for (int y = 0; y <= MAX_MAPY; ++y)
                    arena.Tile(x, y).Type = TILE_TYPE_BLOCKED;
            for (const QPoint p : {QPoint(5, 5), QPoint(5, 6), QPoint(6, 6)})
                arena.Tile(p.x(), p.y()).Type = TILE_TYPE_WALKABLE;
            if (n == 1) {
                TileRecord& warp = arena.Tile(5, 7);
                warp.Type = TILE_TYPE_WARP;
                warp.Data1 = 2;
                warp.Data2 = 5;
                warp.Data3 = 6;
            }
            arena.Npc[1] = uint8_t(SLIME);
            std::array<NpcSpawn, MAX_MAP_NPCS> spawns{};
            spawns[0] = {5, 5, DIR_DOWN};
            ASSERT_TRUE(world.store(n, arena, &error, &spawns)) << error.toStdString();
        }
        restartServer();
    }

    // A client that keeps the offer among its packets.
    std::unique_ptr<ScriptedClient> connect() {
        auto c = std::make_unique<ScriptedClient>(port(), QHostAddress(), 5000, true);
        EXPECT_TRUE(c->isConnected());
        return c;
    }

    // A warrior in the arena at (x, 6), facing up, after `answer` (none
    // when empty); the map exchange is done.
    std::unique_ptr<ScriptedClient> warrior(const QByteArray& account, const QByteArray& name,
                                            const QByteArray& answer, int x) {
        auto c = connect();
        EXPECT_EQ(c->next(), kOffer);
        if (!answer.isEmpty())
            c->send(answer);
        index[name] = newPlayerAt(*c, account, name, 1, x, 6, DIR_UP);
        return c;
    }

    static bool has(const QByteArrayList& packets, const QByteArray& packet) {
        return packets.contains(packet);
    }
    static int count(const QByteArrayList& packets, int number) {
        int n = 0;
        for (const QByteArray& p : packets)
            n += packetNumber(p) == number;
        return n;
    }

    std::map<QByteArray, int> index;
};

TEST_F(ExtensionsTest, EveryConnectionIsOfferedTheWordsFirst) {
    auto c = connect();
    EXPECT_EQ(c->next(), kOffer);
    // The answer is not answered: the account's answer comes next.
    c->send("63\x01health\x02");
    createAccount(*c, "alice", "secret");
    // The offer is made to every connection, the last one too.
    auto d = connect();
    EXPECT_EQ(d->next(), kOffer);
}

TEST_F(ExtensionsTest, NothingBeyondTheCatalogueWithoutAnAnswer) {
    auto a = warrior("alice", "Arn", {}, 5);
    QByteArrayList seen;
    // A fight to the slime's death, with its blow back, and a look at it.
    a->send("56\x01"
            "5\x01"
            "5\x02");
    a->send("17\x02");
    seen += untilHandled(*a);
    clock.advance(250); // the slime strikes back, and the attacker's pace has passed
    seen += untilHandled(*a);
    a->send("17\x02");
    seen += untilHandled(*a);
    ASSERT_TRUE(has(seen, "38\x01"
                          "1"))
        << "the slime died";
    for (const QByteArray& p : seen)
        EXPECT_LE(packetNumber(p), 55) << p.toStdString();
}

TEST_F(ExtensionsTest, EachPacketGoesOnlyToThoseWhoNamedItsWord) {
    auto a = warrior("alice", "Arn", kAll, 5);
    // Bob takes health only; a word the server does not know is passed over.
    auto b = warrior("bob", "Mira", "63\x01health\x01weather\x02", 6);
    const QByteArray ia = QByteArray::number(index["Arn"]);
    const QByteArray ib = QByteArray::number(index["Mira"]);

    // Arriving, Bob had the slime's and both players' health.
    QByteArrayList bSaw = untilHandled(*b);
    EXPECT_TRUE(has(bSaw, "57\x01"
                          "1\x01"
                          "100"));
    EXPECT_TRUE(has(bSaw, "58\x01" + ia +
                              "\x01"
                              "100"));
    EXPECT_TRUE(has(bSaw, "58\x01" + ib +
                              "\x01"
                              "100"));
    QByteArrayList aSaw = untilHandled(*a);
    EXPECT_TRUE(has(aSaw, "58\x01" + ib +
                              "\x01"
                              "100"))
        << "Arn sees Bob arrive";

    // Arn looks at the slime: his target.
    a->send("56\x01"
            "5\x01"
            "5\x02");
    EXPECT_TRUE(a->waitFor("60\x01"
                           "2\x01"
                           "1"));
    // A hit: the number to Arn, the health to both.
    a->send("17\x02");
    aSaw = untilHandled(*a);
    bSaw = untilHandled(*b);
    EXPECT_TRUE(has(aSaw, "59\x01"
                          "1\x01"
                          "1\x01"
                          "9"));
    EXPECT_TRUE(has(aSaw, "57\x01"
                          "1\x01"
                          "50"));
    EXPECT_TRUE(has(bSaw, "57\x01"
                          "1\x01"
                          "50"));
    EXPECT_EQ(count(bSaw, 59), 0) << "Bob did not take up damage";
    // The slime strikes back: Arn's health to both, the hit to Arn.
    clock.advance(250);
    aSaw += untilHandled(*a);
    bSaw += untilHandled(*b);
    EXPECT_TRUE(has(aSaw, "59\x01"
                          "2\x01" +
                              ia +
                              "\x01"
                              "1"));
    EXPECT_GE(count(bSaw, 58), 1);

    // The kill: the target is gone.
    a->send("17\x02");
    EXPECT_TRUE(a->waitFor("60\x01"
                           "0\x01"
                           "0"));
    for (const QByteArray& p : bSaw + untilHandled(*b)) {
        EXPECT_NE(packetNumber(p), 60) << p.toStdString();
        EXPECT_NE(packetNumber(p), 61) << p.toStdString();
    }
}

TEST_F(ExtensionsTest, LeavingTheMapEndsTheTargetOnBothSides) {
    auto a = warrior("alice", "Arn", kAll, 5);
    auto b = warrior("bob", "Mira", kAll, 6);
    const QByteArray ia = QByteArray::number(index["Arn"]);
    // Arn looks at the slime, Mira at Arn.
    a->send("56\x01"
            "5\x01"
            "5\x02");
    EXPECT_TRUE(a->waitFor("60\x01"
                           "2\x01"
                           "1"));
    b->send("56\x01"
            "5\x01"
            "6\x02");
    EXPECT_TRUE(b->waitFor("60\x01"
                           "1\x01" +
                           ia));
    // Arn steps onto the warp; the slime in the same slot over there is
    // not his target.
    a->send("14\x01"
            "1\x01"
            "1\x02");
    ASSERT_TRUE(a->nextOf(22));
    a->send("27\x01y\x02");
    QByteArrayList aSaw;
    ASSERT_TRUE(a->nextOf(26, &aSaw));
    aSaw += untilHandled(*a);
    EXPECT_TRUE(has(aSaw, "60\x01"
                          "0\x01"
                          "0"));
    EXPECT_FALSE(has(aSaw, "60\x01"
                           "2\x01"
                           "1"));
    EXPECT_TRUE(b->waitFor("60\x01"
                           "0\x01"
                           "0"))
        << "Arn left Mira's map";
}

// A player who leaves the game is nobody's target any more: a newcomer who
// takes the same player slot is not aimed at by those who aimed at him.
TEST_F(ExtensionsTest, LeavingTheGameEndsTheTargetsOnTheLeaver) {
    auto a = warrior("alice", "Arn", kAll, 5);
    auto b = warrior("bob", "Mira", kAll, 6);
    const QByteArray ia = QByteArray::number(index["Arn"]);
    b->send("56\x01"
            "5\x01"
            "6\x02");
    EXPECT_TRUE(b->waitFor("60\x01"
                           "1\x01" +
                           ia));
    a.reset();
    EXPECT_TRUE(b->waitFor("60\x01"
                           "0\x01"
                           "0"));
    // Cid takes Arn's slot and his tile.
    auto c = warrior("carol", "Cid", kAll, 5);
    ASSERT_EQ(QByteArray::number(index["Cid"]), ia);
    const QByteArrayList bSaw = untilHandled(*b);
    EXPECT_FALSE(has(bSaw, "60\x01"
                           "1\x01" +
                               ia))
        << "Mira's old target came back with the newcomer";
}

TEST_F(ExtensionsTest, AHealIsToldToThoseOnTheMap) {
    rules.regenIntervalSecs = 1;
    rules.regenPercent = 100;
    rules.regenFightPercent = 100;
    restartServer();
    auto a = warrior("alice", "Arn", kAll, 5);
    auto b = warrior("bob", "Mira", "63\x01health\x02", 6);
    const QByteArray ia = QByteArray::number(index["Arn"]);
    const QByteArray full = "58\x01" + ia + "\x01" + "100";
    untilHandled(*b); // the health of all on arrival
    // The slime hurts Arn as he kills it.
    a->send("17\x02");
    untilHandled(*a);
    clock.advance(250);
    QByteArrayList aSaw = untilHandled(*a);
    ASSERT_TRUE(has(aSaw, "59\x01"
                          "2\x01" +
                              ia +
                              "\x01"
                              "1"))
        << "the slime hit Arn";
    a->send("17\x02");
    ASSERT_TRUE(a->waitFor("38\x01"
                           "1"));
    QByteArrayList bSaw = untilHandled(*b);
    ASSERT_GE(count(bSaw, 58), 1);
    EXPECT_FALSE(has(bSaw, full)) << "Arn is hurt";
    // Regeneration brings him back to full health, told to both.
    clock.advance(1000);
    bSaw = untilHandled(*b);
    EXPECT_TRUE(has(bSaw, full));
    EXPECT_TRUE(a->waitFor(full));
}

TEST_F(ExtensionsTest, ItemDetailsAtEntryAndAfterASave) {
    auto setup = connect();
    EXPECT_EQ(setup->next(), kOffer);
    createAccount(*setup, "alice", "secret");
    grant(QStringLiteral("alice"), 3);
    auto a = connect();
    EXPECT_EQ(a->next(), kOffer);
    a->send(kAll);
    login(*a, "alice", "secret");
    createCharacter(*a, "Arn", 1, 1);
    a->send("7\x01"
            "1\x02");
    QByteArrayList before;
    ASSERT_TRUE(a->nextOf(6, &before)) << "joined";
    // One row per defined item, after the definitions.
    int details = 0;
    int defined = 0;
    for (int n = 1; n <= MAX_ITEMS; ++n)
        if (const ItemRecord* item = server_->content().item(n)) {
            ++defined;
            const QByteArray row =
                "61\x01" + QByteArray::number(n) + '\x01' + QByteArray::number(item->Data1) +
                '\x01' + QByteArray::number(item->Data2) + '\x01' + QByteArray::number(item->Data3);
            EXPECT_TRUE(has(before, row)) << row.toStdString();
        }
    for (const QByteArray& p : before)
        details += packetNumber(p) == 61;
    EXPECT_GT(defined, 0);
    EXPECT_EQ(details, defined);
    a->send("27\x01y\x02");
    ASSERT_TRUE(a->nextOf(26));

    // A player who did not take it up gets none of it.
    auto b = connect();
    EXPECT_EQ(b->next(), kOffer);
    createAccount(*b, "bob", "secret");
    login(*b, "bob", "secret");
    createCharacter(*b, "Mira", 1, 1);
    index["Mira"] = enterGame(*b, 1);
    a->drain();
    b->drain();

    a->send("39\x01"
            "200\x01"
            "Test Blade\x01"
            "2\x01"
            "1\x01"
            "500\x01"
            "4\x01"
            "0\x02");
    EXPECT_TRUE(a->waitFor("61\x01"
                           "200\x01"
                           "500\x01"
                           "4\x01"
                           "0"));
    for (const QByteArray& p : untilHandled(*b))
        EXPECT_LE(packetNumber(p), 55) << p.toStdString();
}

TEST_F(ExtensionsTest, MissesAreHitsOfNothing) {
    rules.missPercent = 100;
    restartServer();
    auto a = warrior("alice", "Arn", kAll, 5);
    const QByteArray ia = QByteArray::number(index["Arn"]);
    a->send("17\x02");
    QByteArrayList seen = untilHandled(*a);
    EXPECT_TRUE(has(seen, "59\x01"
                          "1\x01"
                          "1\x01"
                          "0"))
        << "the player's miss";
    clock.advance(250); // the provoked slime strikes back, and misses too
    seen = untilHandled(*a);
    EXPECT_TRUE(has(seen, "27\x01The Slime misses you.\x01"
                          "8"));
    EXPECT_TRUE(has(seen, "59\x01"
                          "2\x01" +
                              ia +
                              "\x01"
                              "0"));
    EXPECT_EQ(count(seen, 57), 0) << "nobody's health changed";
}

} // namespace
