// Accounts and characters over the wire, with the server's literal answers.

#include "ServerFixture.h"

#include <QFile>

namespace {

using LoginTest = ServerTest;

// The second request differs from the first only in case and password, so the refusal must come
// from comparing the names without case.
TEST_F(LoginTest, AccountNamesAreUniqueWithoutRegardToCase) {
    auto c = connectClient();
    createAccount(*c, "Alice", "secret");
    // Fields are separated by \x01 and a packet ends with \x02. The literal is split because a hex
    // escape takes in every hex digit after it: \x01ALICE in one piece would be read as \x1A
    // followed by LICE. The other packets here are split for the same reason.
    c->send("2\x01"
            "ALICE\x01other\x02");
    EXPECT_EQ(c->next(), QByteArray("1\x01That account name is taken."));
}

// One row of the table below. The name becomes part of the test's name, so GoogleTest allows only
// letters, digits and underscores in it.
struct RefusedAccount {
    const char* name;
    QByteArray packet;
    QByteArray answer;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// row type. Without it a failing row would be printed as raw bytes.
void PrintTo(const RefusedAccount& r, std::ostream* os) {
    *os << r.name;
}

// ServerTest supplies the running server and WithParamInterface adds GetParam, which lets an
// ordinary fixture be used with TEST_P.
class AccountRefusals : public ServerTest, public ::testing::WithParamInterface<RefusedAccount> {};

TEST_P(AccountRefusals, AnswerWithAnAlert) {
    auto c = connectClient();
    c->send(GetParam().packet);
    EXPECT_EQ(c->next(), GetParam().answer);
}

// The names sit just outside the limits: "a" has 1 character and "abcdefghijklmnopqrstu" has 21.
// "J\xf6rg" has an allowed length of 4, so only its byte above ASCII can get it refused. The
// password "x" is one character short of the minimum.
INSTANTIATE_TEST_SUITE_P(
    Rows, AccountRefusals,
    ::testing::Values(
        RefusedAccount{.name = "short_name",
                       .packet = "2\x01"
                                 "a\x01secret\x02",
                       .answer = "1\x01"
                                 "Account names must be 2 to 20 printable characters."},
        RefusedAccount{.name = "long_name",
                       .packet = "2\x01"
                                 "abcdefghijklmnopqrstu\x01secret\x02",
                       .answer = "1\x01"
                                 "Account names must be 2 to 20 printable characters."},
        RefusedAccount{.name = "high_ascii_name",
                       .packet = "2\x01"
                                 "J\xf6rg\x01secret\x02",
                       .answer = "1\x01"
                                 "Account names must be 2 to 20 printable characters."},
        RefusedAccount{.name = "short_password",
                       .packet = "2\x01"
                                 "bob\x01x\x02",
                       .answer = "1\x01Passwords must be 2 to 64 characters long."}),
    [](const auto& info) { return std::string(info.param.name); });

class LoginRefusals : public ServerTest {
protected:
    // The base SetUp has to run first, as there is no server to connect to before it. The link
    // that makes alice closes when this returns, and she is never logged in on it.
    void SetUp() override {
        ServerTest::SetUp();
        auto setup = connectClient();
        createAccount(*setup, "alice", "secret");
    }
};

// One request on a fresh link, refused with an alert; some rows have alice
// in the game on another link first.
struct Refusal {
    // The rows use designated initializers, which must follow the order of these fields. A row
    // that leaves out aliceLoggedIn gets false.
    const char* name;
    bool aliceLoggedIn = false;
    QByteArray packet;
    QByteArray answer;
};

void PrintTo(const Refusal& r, std::ostream* os) {
    *os << r.name;
}

// Deriving from LoginRefusals means alice exists, with the password "secret", before each row
// runs.
class LoginRefused : public LoginRefusals, public ::testing::WithParamInterface<Refusal> {};

TEST_P(LoginRefused, WithTheAlert) {
    // Declared outside the if so that alice's link stays open until the test ends. If it closed
    // with the block, her account would no longer be in use when the request is sent.
    std::unique_ptr<ScriptedClient> alice;
    if (GetParam().aliceLoggedIn) {
        alice = connectClient();
        login(*alice, "alice", "secret");
    }
    auto c = connectClient();
    c->send(GetParam().packet);
    EXPECT_EQ(c->next(), GetParam().answer);
}

// Each row is wrong in one respect only. The last three fields of a log-in are the client version,
// so 3, 9, 9 is refused although the password is right. The second session writes ALICE to show
// that the check for an open session ignores case, and the deletion gives the right password so
// that only the open session stands in its way.
INSTANTIATE_TEST_SUITE_P(
    Rows, LoginRefused,
    ::testing::Values(Refusal{.name = "wrong_password",
                              .packet = "4\x01"
                                        "alice\x01wrong\x01"
                                        "4\x01"
                                        "0\x01"
                                        "0\x02",
                              .answer = "1\x01Wrong account name or password."},
                      // An unknown name gets the same answer as a wrong password.
                      Refusal{.name = "unknown_account",
                              .packet = "4\x01nobody\x01secret\x01"
                                        "4\x01"
                                        "0\x01"
                                        "0\x02",
                              .answer = "1\x01Wrong account name or password."},
                      Refusal{.name = "wrong_version",
                              .packet = "4\x01"
                                        "alice\x01secret\x01"
                                        "3\x01"
                                        "9\x01"
                                        "9\x02",
                              .answer = "1\x01This server needs client version 4.0.0."},
                      Refusal{.name = "second_session_of_one_account",
                              .aliceLoggedIn = true,
                              .packet = "4\x01"
                                        "ALICE\x01secret\x01"
                                        "4\x01"
                                        "0\x01"
                                        "0\x02",
                              .answer = "1\x01That account is already logged in."},
                      Refusal{.name = "deleting_an_account_in_use",
                              .aliceLoggedIn = true,
                              .packet = "3\x01"
                                        "alice\x01secret\x02",
                              .answer = "1\x01That account is logged in right now."}),
    [](const auto& info) { return std::string(info.param.name); });

// One wrong password costs only an alert: the link stays open and the session is still able to log
// in.
TEST_F(LoginRefusals, AfterARefusalTheSameLinkCanLogIn) {
    auto c = connectClient();
    c->send("4\x01"
            "alice\x01wrong\x01"
            "4\x01"
            "0\x01"
            "0\x02");
    EXPECT_EQ(c->next(), QByteArray("1\x01Wrong account name or password."));
    login(*c, "alice", "secret");
}

// The limit is five failures on one link: the first four get the usual alert, while the fifth gets
// a different one and the link is then closed.
TEST_F(LoginRefusals, RepeatedWrongPasswordsCloseTheLink) {
    auto c = connectClient();
    for (int i = 0; i < 4; ++i) {
        c->send("4\x01"
                "alice\x01wrong\x01"
                "4\x01"
                "0\x01"
                "0\x02");
        EXPECT_EQ(c->next(), QByteArray("1\x01Wrong account name or password."));
    }
    c->send("4\x01"
            "alice\x01wrong\x01"
            "4\x01"
            "0\x01"
            "0\x02");
    EXPECT_EQ(c->next(), QByteArray("1\x01Too many failed log-ins."));
    EXPECT_TRUE(c->waitClosed());
}

TEST_F(LoginRefusals, PasswordsAreStoredOnlyAsSaltedDigests) {
    auto c = connectClient();
    // The file is searched as raw bytes, so the password must not turn up in any table or leftover
    // page, for either account.
    createAccount(*c, "bob", "secret"); // same password as alice
    server_.reset();                    // flush and close the database
    // The server keeps its files in "/data" below the fixture's directory, so the path has to be
    // built from there.
    QFile db(tolvar::server::GameServer::databasePath(dataDir() + QStringLiteral("/data")));
    ASSERT_TRUE(db.open(QIODevice::ReadOnly));
    const QByteArray bytes = db.readAll();
    EXPECT_FALSE(bytes.contains("secret"));
    // The links made before the reset belonged to the old server, so both log-ins below need new
    // ones.
    restartServer();
    // Both still log in, so the digests were kept and checked.
    auto again = connectClient();
    login(*again, "alice", "secret");
    auto other = connectClient();
    login(*other, "bob", "secret");
}

// The wrong password must leave the account in place, which the successful deletion on the same
// link then proves.
TEST_F(LoginRefusals, DeletingAnAccountNeedsItsPassword) {
    auto c = connectClient();
    c->send("3\x01"
            "alice\x01wrong\x02");
    EXPECT_EQ(c->next(), QByteArray("1\x01Wrong account name or password."));
    c->send("3\x01"
            "alice\x01secret\x02");
    EXPECT_EQ(c->next(), QByteArray("1\x01Your account and its characters have been deleted."));
    // The right password now gets the answer given for an unknown name, which shows that the
    // account is really gone.
    c->send("4\x01"
            "alice\x01secret\x01"
            "4\x01"
            "0\x01"
            "0\x02");
    EXPECT_EQ(c->next(), QByteArray("1\x01Wrong account name or password."));
}

using CharacterTest = ServerTest;

// Follows one account through the character screen, comparing whole packets so that a change in
// field order or count shows up.
TEST_F(CharacterTest, EmptyListThenClassesThenANewCharacter) {
    auto c = connectClient();
    createAccount(*c, "alice", "secret");
    c->send("4\x01"
            "alice\x01secret\x01"
            "4\x01"
            "0\x01"
            "0\x02");
    // After the packet number come three fields for each of three slots: name, class and level. An
    // empty slot is two empty fields and a 0, so the list keeps its length whatever is in it.
    EXPECT_EQ(c->next(), QByteArray("2\x01\x01\x01"
                                    "0\x01\x01\x01"
                                    "0\x01\x01\x01"
                                    "0"));
    c->send("1\x02");
    // The 3 is the number of classes, and each class follows as its name and seven numbers.
    EXPECT_EQ(c->next(), QByteArray("4\x01"
                                    "3\x01"
                                    "Warrior\x01"
                                    "120\x01"
                                    "20\x01"
                                    "60\x01"
                                    "12\x01"
                                    "10\x01"
                                    "6\x01"
                                    "2\x01"
                                    "Mage\x01"
                                    "70\x01"
                                    "120\x01"
                                    "40\x01"
                                    "4\x01"
                                    "5\x01"
                                    "7\x01"
                                    "14\x01"
                                    "Rogue\x01"
                                    "90\x01"
                                    "40\x01"
                                    "90\x01"
                                    "8\x01"
                                    "6\x01"
                                    "13\x01"
                                    "4"));
    // The last two fields are the class and the slot, both counted from 1: class 1 in slot 2 makes
    // a Warrior in the second place and leaves the first empty.
    c->send("5\x01"
            "Arn\x01"
            "0\x01"
            "1\x01"
            "2\x02");
    EXPECT_EQ(c->next(), QByteArray("2\x01\x01\x01"
                                    "0\x01"
                                    "Arn\x01Warrior\x01"
                                    "1\x01\x01\x01"
                                    "0"));
    // Made second but put in slot 1, so Mira comes before Arn: the list follows the slots, not the
    // order of creation.
    c->send("5\x01Mira\x01"
            "0\x01"
            "2\x01"
            "1\x02");
    EXPECT_EQ(c->next(), QByteArray("2\x01Mira\x01Mage\x01"
                                    "1\x01"
                                    "Arn\x01Warrior\x01"
                                    "1\x01\x01\x01"
                                    "0"));
    // Deleting slot 2 empties that place only; Mira stays in slot 1.
    c->send("6\x01"
            "2\x02");
    EXPECT_EQ(c->next(), QByteArray("2\x01Mira\x01Mage\x01"
                                    "1\x01\x01\x01"
                                    "0\x01\x01\x01"
                                    "0"));
}

// The rows fill these fields by position. packet and answer have the same type, so swapping them
// would still compile.
struct RefusedCharacter {
    const char* name;
    QByteArray packet;
    QByteArray answer;
};

class CharacterRefusals : public ServerTest,
                          public ::testing::WithParamInterface<RefusedCharacter> {
protected:
    // Arn belongs to another account, so the row that asks for ARN shows that character names are
    // unique across the whole server and not just within one account.
    void SetUp() override {
        ServerTest::SetUp();
        auto other = connectClient();
        createAccount(*other, "bob", "secret");
        login(*other, "bob", "secret");
        createCharacter(*other, "Arn", 1, 1);
    }
};

TEST_P(CharacterRefusals, AnswerWithAnAlert) {
    auto c = connectClient();
    createAccount(*c, "alice", "secret");
    login(*c, "alice", "secret");
    // Class 2 in slot 3. The rows depend on this: slot 3 is the one in use, while slots 1 and 2
    // are empty.
    createCharacter(*c, "Mira", 2, 3);
    c->send(GetParam().packet);
    EXPECT_EQ(c->next(), GetParam().answer);
}

// A row that tests the name asks for the free slot 1, and the row that tests the slot uses the
// unused name Zed, so no row can be refused for a second reason.
INSTANTIATE_TEST_SUITE_P(
    Rows, CharacterRefusals,
    ::testing::Values(RefusedCharacter{"name_taken_any_case",
                                       "5\x01"
                                       "ARN\x01"
                                       "0\x01"
                                       "1\x01"
                                       "1\x02",
                                       "1\x01That character name is taken."},
                      RefusedCharacter{"slot_in_use",
                                       "5\x01Zed\x01"
                                       "0\x01"
                                       "1\x01"
                                       "3\x02",
                                       "1\x01That character slot is already in use."},
                      RefusedCharacter{
                          "name_with_space",
                          "5\x01Sir Zed\x01"
                          "0\x01"
                          "1\x01"
                          "1\x02",
                          "1\x01"
                          "Character names must be 2 to 20 letters, digits, '-' or '_'."},
                      RefusedCharacter{"use_empty_slot",
                                       "7\x01"
                                       "1\x02",
                                       "1\x01There is no character in that slot."},
                      RefusedCharacter{"delete_empty_slot",
                                       "6\x01"
                                       "2\x02",
                                       "1\x01There is no character in that slot."}),
    [](const auto& info) { return std::string(info.param.name); });

// Values outside the range get no alert at all, unlike a valid slot that happens to be empty.
TEST_F(CharacterTest, OutOfRangeClassOrSlotIsDroppedNotActedOn) {
    auto c = connectClient();
    createAccount(*c, "alice", "secret");
    login(*c, "alice", "secret");
    c->send("5\x01Zed\x01"
            "0\x01"
            "4\x01"
            "1\x02"); // class 4 of 3
    c->send("5\x01Zed\x01"
            "0\x01"
            "1\x01"
            "0\x02"); // slot 0
    c->send("7\x01"
            "9\x02");
    // Silence alone could also mean that the requests were still waiting or the link was dead, so
    // a request that must be answered follows.
    EXPECT_TRUE(c->quietFor(300));
    // The answer shows two things: the link survived the three bad requests, and no Zed was made
    // in slot 1 by the one with class 4.
    c->send("6\x01"
            "1\x02");
    EXPECT_EQ(c->next(), QByteArray("1\x01There is no character in that slot."));
}

} // namespace

namespace {

TEST_F(CharacterTest, DeletingAnAccountFreesItsCharacterNames) {
    auto c = connectClient();
    createAccount(*c, "alice", "secret");
    login(*c, "alice", "secret");
    createCharacter(*c, "Arn", 1, 1);
    // An account in use cannot be deleted, so alice's link is closed first.
    c.reset();
    // The server has seen the log-out before the deletion is asked for.
    ASSERT_TRUE(waitForConnections(0));
    auto d = connectClient();
    d->send("3\x01"
            "alice\x01secret\x02");
    EXPECT_EQ(d->next(), QByteArray("1\x01Your account and its characters have been deleted."));
    createAccount(*d, "bob", "secret");
    login(*d, "bob", "secret");
    // The name was alice's until the deletion. If her character had outlived the account, bob
    // would be told that it is taken.
    createCharacter(*d, "Arn", 1, 1);
}

} // namespace
