// Chat lines between connections, each kind in its own colour.

#include "ServerFixture.h"

namespace {

class Chat : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        a = connectClient();
        newPlayer(*a, "alice", "Arn");
        b = connectClient();
        newPlayer(*b, "bob", "Mira");
        far = connectClient();
        newPlayerAt(*far, "carl", "Zed", 2, 5, 5);
        // Drop the join notices so each test sees only its own lines.
        a->drain();
        b->drain();
    }

    std::unique_ptr<ScriptedClient> a, b, far;
};

TEST_F(Chat, SayingReachesTheMapOnly) {
    a->send("8\x01hello there\x02");
    EXPECT_EQ(b->next(), QByteArray("27\x01"
                                    "Arn: hello there\x01"
                                    "15"));
    EXPECT_EQ(a->next(), QByteArray("27\x01"
                                    "Arn: hello there\x01"
                                    "15"));
    EXPECT_TRUE(far->quietFor(100));
}

TEST_F(Chat, BroadcastsReachEveryMap) {
    a->send("10\x01hi all\x02");
    EXPECT_EQ(far->next(), QByteArray("27\x01"
                                      "Arn (all): hi all\x01"
                                      "13"));
    EXPECT_EQ(b->next(), QByteArray("27\x01"
                                    "Arn (all): hi all\x01"
                                    "13"));
}

TEST_F(Chat, EmotesShowTheNameAndTheText) {
    a->send("9\x01waves\x02");
    EXPECT_EQ(b->next(), QByteArray("27\x01"
                                    "Arn waves\x01"
                                    "11"));
}

TEST_F(Chat, PrivateMessagesFindThePlayerByNameInAnyCase) {
    a->send("13\x01zed\x01psst\x02");
    EXPECT_EQ(far->next(), QByteArray("27\x01"
                                      "Arn tells you, \"psst\"\x01"
                                      "10"));
    EXPECT_EQ(a->next(), QByteArray("27\x01You tell Zed, \"psst\"\x01"
                                    "10"));
    EXPECT_TRUE(b->quietFor(100));
    a->send("13\x01nobody\x01psst\x02");
    EXPECT_EQ(a->next(), QByteArray("27\x01nobody is not online.\x01"
                                    "12"));
}

TEST_F(Chat, WhoListsTheOthers) {
    a->send("51\x02");
    EXPECT_EQ(a->next(), QByteArray("27\x01There are 2 other players online: Mira, Zed.\x01"
                                    "13"));
}

TEST_F(Chat, OverlongAndEmptyLines) {
    a->send("8\x01" + QByteArray(501, 'x') + "\x02");
    EXPECT_EQ(a->next(), QByteArray("27\x01That message is too long.\x01"
                                    "12"));
    a->send("8\x01   \x02");
    EXPECT_TRUE(b->quietFor(100));
}

TEST_F(Chat, StaffMessagesNeedAccess) {
    a->send("11\x01"
            "attention\x02");
    EXPECT_EQ(a->next(), QByteArray("27\x01You are not allowed to do that.\x01"
                                    "12"));
    EXPECT_TRUE(b->quietFor(100));
}

TEST_F(Chat, StaffMessagesFromStaff) {
    a.reset();
    ASSERT_TRUE(b->waitFor(QByteArray("52\x01"
                                      "1")));
    grant(QStringLiteral("alice"), 2);
    a = connectClient();
    login(*a, "alice", "secret");
    enterGame(*a, 1);
    a->send("11\x01"
            "attention\x02");
    EXPECT_TRUE(far->waitFor(QByteArray("27\x01(staff) Arn: attention\x01"
                                        "14")));
    EXPECT_TRUE(b->waitFor(QByteArray("27\x01(staff) Arn: attention\x01"
                                      "14")));
    a->send("12\x01staff only\x02");
    EXPECT_TRUE(a->waitFor(QByteArray("27\x01(staff only) Arn: staff only\x01"
                                      "6")));
    EXPECT_TRUE(b->quietFor(100)); // not staff
}

TEST_F(Chat, StaffSetTheMessageOfTheDay) {
    a.reset();
    ASSERT_TRUE(b->waitFor(QByteArray("52\x01"
                                      "1")));
    grant(QStringLiteral("alice"), 2);
    a = connectClient();
    login(*a, "alice", "secret");
    enterGame(*a, 1);
    a->send("52\x01 Mind the dungeon\x02");
    EXPECT_TRUE(b->waitFor(QByteArray("27\x01Message of the day changed to: Mind the dungeon\x01"
                                      "10")));
    b.reset();
    ASSERT_TRUE(a->waitFor(QByteArray("52\x01"
                                      "2")));
    b = connectClient();
    login(*b, "bob", "secret");
    b->send("7\x01"
            "1\x02");
    EXPECT_TRUE(b->waitFor(QByteArray("27\x01Message of the day: Mind the dungeon\x01"
                                      "10")));
}

} // namespace

namespace {

TEST_F(Chat, InfoAndStats) {
    a->send("19\x01mira\x02");
    EXPECT_EQ(a->next(), QByteArray("27\x01Mira is a level 1 Warrior.\x01"
                                    "7"));
    a->send("24\x02");
    EXPECT_EQ(a->next(),
              QByteArray("27\x01Level 1 Warrior - experience 0 of 20, training points 0\x01"
                         "7"));
    EXPECT_EQ(a->next(), QByteArray("27\x01Strength 12, Defense 10, Speed 6, Magic 2; HP 120/120, "
                                    "MP 20/20, SP 60/60\x01"
                                    "7"));
}

} // namespace
