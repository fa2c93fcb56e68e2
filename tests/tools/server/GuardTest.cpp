// What a hostile peer can ask of the server: digests nobody waits for,
// connections that never log in, floods of requests, and what reaches the
// log.

#include "app/GameServer.h"
#include "net/RequestPacer.h"
#include "storage/PasswordHasher.h"
#include "support/ScriptedClient.h"

#include "support/EventWait.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

// Has to stay outside the unnamed namespace below: declared inside, it would name another
// function, local to this source and without a body.
void ensureCoreApplication();

namespace {

using tolvar::test::waitUntil;

using namespace tolvar::server;

// A key deriver that counts its runs and, while closed, holds each run
// until the test opens it.
struct Gate {
    // Guards open, which the digest threads read while the test changes it. The two counters are
    // atomic, so a test can poll them without the lock.
    std::mutex mutex;
    std::condition_variable cv;
    bool open = true;
    std::atomic_int runs{0};
    std::atomic_int waiting{0};

    // The returned function keeps a pointer to this Gate, so the Gate has to outlive the server
    // that uses it. It ignores the number of rounds and hashes once, which keeps log-ins fast.
    KeyDeriver deriver() {
        return [this](const QString& password, const QByteArray& salt, int) {
            // Counted before the lock, so a run that is held at the gate is already in the number.
            ++runs;
            std::unique_lock lock(mutex);
            ++waiting;
            // The predicate lets a run through at once while the gate is open and sends it back to
            // sleep after a wake-up without cause.
            cv.wait(lock, [this] { return open; });
            --waiting;
            return QCryptographicHash::hash(password.toUtf8() + salt, QCryptographicHash::Sha256);
        };
    }
    void setOpen(bool value) {
        {
            // Changed under the lock, so that a thread between its check of open and its sleep
            // cannot miss the notification.
            std::lock_guard lock(mutex);
            open = value;
        }
        cv.notify_all();
    }
};

// The last three fields are the client version, 4.0.0; FaultBudgetIsASetting sends 3.9.9 and is
// refused for it.
const QByteArray LOGIN_ALICE = "4\x01"
                               "alice\x01secret\x01"
                               "4\x01"
                               "0\x01"
                               "0\x02";
const QByteArray CREATED = "1\x01Your account has been created. You can log in now.";

class Guard : public ::testing::Test {
protected:
    // Only prepares the options and starts nothing, so that each test can change the limits before
    // its own call of start().
    void SetUp() override {
        ensureCoreApplication();
        ASSERT_TRUE(dir.isValid());
        // Port 0 lets the system pick a free one; client() asks the server which it is.
        options.port = 0;
        options.dataDir = dir.filePath(QStringLiteral("data"));
        options.assetsDir = dir.filePath(QStringLiteral("none"));
        options.passwordIterations = 1000;
        options.firstMapRevision = 1;
        options.deriveKey = gate.deriver();
    }
    // The gate opens first, since a digest thread still held there could keep the server from
    // shutting down. Also called in the middle of ChatIsLoggedBySizeUnlessTheOwnerAsksForTheWords,
    // so it has to work without a server too.
    void TearDown() override {
        gate.setOpen(true);
        server.reset();
        qInstallMessageHandler(nullptr);
        QLoggingCategory::setFilterRules(QStringLiteral("tolvar.server.info=false\n"
                                                        "tolvar.server.warning=false"));
    }

    void start() {
        // The new server is built before the assignment destroys an old one. A test that starts
        // twice therefore resets server first, or both would be on the same data directory for a
        // moment.
        server = std::make_unique<GameServer>(options);
        server->setClock(&clock);
        server->setRandom(&random);
        // Idle NPCs stand still, so their steps never come between the
        // packets a test reads.
        GameRules rules;
        rules.npcWanderPercent = 0;
        server->setRules(rules);
        QString error;
        ASSERT_TRUE(server->start(&error)) << error.toStdString();
    }
    std::unique_ptr<ScriptedClient> client() {
        return std::make_unique<ScriptedClient>(server->port());
    }
    // Creates the account alice that LOGIN_ALICE uses. This runs one digest, which is why tests
    // that count set gate.runs to 0 afterwards.
    void account(ScriptedClient& c) {
        c.send("2\x01"
               "alice\x01secret\x02");
        ASSERT_EQ(c.next(), CREATED);
    }
    // The whole way into the game: account, log-in, a new character in slot 1, then the map
    // exchange of 22, 27 and 26. The steps depend on each other, and a missing answer becomes
    // packet number of an empty text, which fails the check.
    void enter(ScriptedClient& c) {
        account(c);
        c.send(LOGIN_ALICE);
        ASSERT_EQ(packetNumber(c.next().value_or("")), 2);
        c.send("5\x01"
               "Arn\x01"
               "0\x01"
               "1\x01"
               "1\x02");
        ASSERT_EQ(packetNumber(c.next().value_or("")), 2);
        c.send("7\x01"
               "1\x02");
        ASSERT_TRUE(c.nextOf(22));
        c.send("27\x01y\x02");
        ASSERT_TRUE(c.nextOf(26));
        c.drain();
    }
    // Lines the server logs from now on.
    void captureLog() {
        log().clear();
        QLoggingCategory::setFilterRules(QStringLiteral("tolvar.server.info=true\n"
                                                        "tolvar.server.warning=true"));
        // Qt takes a plain function pointer here, so the lambda can capture nothing and reaches
        // its lines through the static log(). They outlive a test and are cleared above.
        qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& line) { log().append(line); });
    }
    static QStringList& log() {
        static QStringList lines;
        return lines;
    }

    ManualClock clock;
    Random random{1};
    QTemporaryDir dir;
    ServerOptions options;
    Gate gate;
    // Declared last and so destroyed first: the server holds pointers to clock and random, and its
    // key deriver points to gate.
    std::unique_ptr<GameServer> server;
};

TEST_F(Guard, DigestsOfClosedConnectionsAreDroppedBeforeTheyRun) {
    // With a single thread, the one run held at the gate keeps all later digests in the queue.
    options.limits.digestThreads = 1;
    start();
    auto player = client();
    account(*player);
    gate.runs = 0;
    gate.setOpen(false);
    player->send(LOGIN_ALICE);
    ASSERT_TRUE(waitUntil([&] { return gate.waiting == 1; }));
    // Five more log-ins queue behind it, then their connections close.
    {
        std::vector<std::unique_ptr<ScriptedClient>> gone;
        for (int i = 0; i < 5; ++i) {
            gone.push_back(client());
            gone.back()->send(LOGIN_ALICE);
        }
        // The player and the five others. They leave at the end of this block, when gone is
        // destroyed.
        ASSERT_TRUE(waitUntil([&] { return server->connectionCount() == 6; }));
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(waitUntil([&] { return server->connectionCount() == 1; }));
    gate.setOpen(true);
    EXPECT_EQ(packetNumber(player->next().value_or("")), 2);
    // This digest is queued after the five abandoned ones. Once it is answered, any of them that
    // was going to run would have been counted.
    auto late = client();
    late->send("2\x01"
               "bob\x01secret\x02");
    EXPECT_EQ(late->next(), CREATED);
    EXPECT_EQ(gate.runs, 2); // the player's and the late account's
}

TEST_F(Guard, ASecondLogInBeforeTheAnswerIsRefused) {
    start();
    auto c = client();
    account(*c);
    gate.runs = 0;
    gate.setOpen(false);
    c->send(LOGIN_ALICE);
    ASSERT_TRUE(waitUntil([&] { return gate.waiting == 1; }));
    // A second log-in and an account creation while the first digest is held. Neither gets an
    // answer, then or later, and neither costs a digest: runs stays at 1.
    c->send(LOGIN_ALICE + "2\x01"
                          "bob\x01secret\x02");
    EXPECT_TRUE(c->quietFor(100));
    gate.setOpen(true);
    EXPECT_EQ(packetNumber(c->next().value_or("")), 2);
    EXPECT_TRUE(c->quietFor(100));
    EXPECT_EQ(gate.runs, 1);
}

TEST_F(Guard, AFullQueueAnswersBusy) {
    options.limits.digestThreads = 1;
    // The running digest counts towards the 2 as well: a1 is held at the gate, a2 waits behind it,
    // and a3 is refused.
    options.limits.digestQueue = 2;
    start();
    gate.setOpen(false);
    std::vector<std::unique_ptr<ScriptedClient>> waiting;
    for (const QByteArray name : {"a1", "a2"}) {
        waiting.push_back(client());
        waiting.back()->send("2\x01" + name + "\x01secret\x02");
    }
    ASSERT_TRUE(waitUntil([&] { return gate.waiting == 1; }));
    auto third = client();
    third->send("2\x01"
                "a3\x01secret\x02");
    EXPECT_EQ(third->next(), QByteArray("1\x01The server is busy, try again in a moment."));
    gate.setOpen(true);
    for (auto& c : waiting)
        EXPECT_EQ(c->next(), CREATED);
    // The refusal left the connection open, and the same request succeeds once the queue has
    // emptied.
    third->send("2\x01"
                "a3\x01secret\x02");
    EXPECT_EQ(third->next(), CREATED);
}

TEST_F(Guard, OneAddressHasItsShareOfConnectionsAndLogInAttempts) {
    options.limits.connectionsPerAddress = 2;
    options.limits.loginAttemptsPerMinute = 3;
    options.limits.loginTimeoutMs = 0; // the connections outlast a minute below
    start();
    auto a = client();
    auto b = client();
    auto c = client();
    EXPECT_EQ(c->next(), QByteArray("1\x01Too many connections from your address."));
    EXPECT_TRUE(c->waitClosed());
    // Creating the account counts as an attempt. It is the first, the wrong password the second
    // and the log-in from b the third, which uses up the limit.
    account(*a);
    a->send("4\x01"
            "alice\x01wrong\x01"
            "4\x01"
            "0\x01"
            "0\x02");
    EXPECT_EQ(a->next(), QByteArray("1\x01Wrong account name or password."));
    b->send(LOGIN_ALICE);
    EXPECT_EQ(packetNumber(b->next().value_or("")), 2);
    // The fourth attempt within the minute, from either connection.
    a->send(LOGIN_ALICE);
    EXPECT_EQ(a->next(),
              QByteArray("1\x01Too many log-in attempts. Please wait a minute and try again."));
    // Three digests for four attempts: the refused one was turned away before any work was done
    // for it.
    EXPECT_EQ(gate.runs, 3);
    // A closed connection gives its place back.
    b.reset();
    ASSERT_TRUE(waitUntil([&] { return server->connectionCount() == 1; }));
    auto d = client();
    EXPECT_TRUE(d->quietFor(100));
    EXPECT_TRUE(d->isConnected());
    // A minute after the first attempts, the address may try again.
    clock.advance(60 * 1000 - 1);
    a->send(LOGIN_ALICE);
    EXPECT_EQ(a->next(),
              QByteArray("1\x01Too many log-in attempts. Please wait a minute and try again."));
    clock.advance(1);
    a->send(LOGIN_ALICE);
    EXPECT_EQ(packetNumber(a->next().value_or("")), 2);
    EXPECT_EQ(gate.runs, 4);
}

TEST_F(Guard, ConnectionsThatDoNotLogInInTimeAreClosed) {
    options.limits.loginTimeoutMs = 1000;
    start();
    auto idle = client();
    auto half = client();
    // Bytes alone do not count as logging in: this connection is closed at the same moment as the
    // idle one.
    half->send("4\x01"
               "alice"); // half a packet, then nothing
    auto player = client();
    account(*player);
    player->send(LOGIN_ALICE);
    ASSERT_EQ(packetNumber(player->next().value_or("")), 2);
    // All three connected before the clock moved, so their 1000 ms end together. One millisecond
    // short nobody is closed; after the last one, the logged-in player alone stays.
    clock.advance(999);
    EXPECT_TRUE(idle->quietFor(100));
    EXPECT_TRUE(idle->isConnected());
    clock.advance(1);
    EXPECT_TRUE(idle->waitClosed());
    EXPECT_TRUE(half->waitClosed());
    EXPECT_TRUE(player->quietFor(300));
    EXPECT_TRUE(player->isConnected());
}

TEST_F(Guard, AChatFloodIsDroppedThenWarnedThenKicked) {
    // So slow a rate refills nothing during the test, and the burst of 3 is all that passes.
    options.limits.chatPerSecond = 0.001;
    options.limits.chatBurst = 3;
    options.limits.floodKickAfter = 6;
    start();
    auto c = client();
    enter(*c);
    QByteArray flood;
    // Twelve lines are enough for the burst of 3 and for more than 6 drops after it. They go out
    // in one write, with the manual clock standing still.
    for (int i = 1; i <= 12; ++i)
        flood += "8\x01line " + QByteArray::number(i) + "\x02";
    c->send(flood);
    EXPECT_EQ(c->next(), QByteArray("27\x01"
                                    "Arn: line 1\x01"
                                    "15"));
    EXPECT_EQ(c->next(), QByteArray("27\x01"
                                    "Arn: line 2\x01"
                                    "15"));
    EXPECT_EQ(c->next(), QByteArray("27\x01"
                                    "Arn: line 3\x01"
                                    "15"));
    EXPECT_EQ(c->next(), QByteArray("27\x01You are sending too fast. Slow down or you will be "
                                    "disconnected.\x01"
                                    "12"));
    EXPECT_EQ(c->next(), QByteArray("1\x01You were disconnected for flooding the server."));
    EXPECT_TRUE(c->waitClosed());
}

// The pacer on its own clock: a burst, then drops; one warning until every
// drop is forgiven (one a second), and a kick past the threshold.
TEST(RequestPacing, WarnsOncePerFloodAndKicksPastTheThreshold) {
    using V = RequestPacer::Verdict;
    struct Take {
        qint64 ms;
        V verdict;
    };
    // The three drops at 5, 10 and 15 ms are forgiven by 4000, so that drop warns anew. Counting
    // from it, 4005 is the sixth, still within the threshold of 6, and 4006 the seventh, which
    // kicks.
    const std::vector<Take> takes = {
        {0, V::Pass},    {0, V::Pass},    {0, V::Pass},    // the burst of 3
        {5, V::Warn},    {10, V::Drop},   {15, V::Drop},   // a flood a few ms apart
        {4000, V::Warn}, {4001, V::Drop}, {4002, V::Drop}, // calm again: all forgiven
        {4003, V::Drop}, {4004, V::Drop}, {4005, V::Drop}, {4006, V::Kick},
    };
    RequestPacer pacer(0.001, 3, 6);
    for (const Take& t : takes) {
        SCOPED_TRACE(t.ms);
        EXPECT_EQ(pacer.take(t.ms), t.verdict);
    }
}

// Packets that queued while the server stood still arrive at once: what the
// pace allowed over the pause passes, and only more than that is a flood.
TEST(RequestPacing, APauseOfTheServerIsNotTheClientsFlood) {
    using V = RequestPacer::Verdict;
    struct Case {
        const char* name;
        qint64 pausedMs; // excused
        int queued;      // packets read at once after it
        int passed;
        V last;
    };
    // 2 per second, a burst of 3, a kick past 4 drops; one packet before
    // the pause, the burst refilled by its end, and 80 for its 40 s.
    const Case cases[] = {
        {"no pause: the burst, then drops and a kick", 0, 10, 4, V::Kick},
        {"a 40 s pause at the pace", 40000, 84, 84, V::Pass},
        {"more than the pace allowed", 40000, 87, 84, V::Drop},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A fresh pacer for each case, since tokens, drops and excuse are all kept inside it.
        RequestPacer pacer(2, 3, 4);
        EXPECT_EQ(pacer.take(0), V::Pass);
        pacer.excuse(k.pausedMs, 40000);
        int passed = 1;
        V verdict = V::Pass;
        // Starts at 1 because the packet at time 0 is already counted. Without a pause, 3 of the
        // other 9 pass and 6 are dropped, past the 4 allowed. With 40 s excused, 1 + 3 + 80 = 84
        // pass, and of 87 the last 3 are dropped, too few for a kick.
        for (int i = 1; i < k.queued; ++i)
            if ((verdict = pacer.take(40000)) == V::Pass)
                ++passed;
        EXPECT_EQ(passed, k.passed);
        EXPECT_EQ(verdict, k.last);
    }
    // The excuse is for the backlog only: later packets meet the pace again.
    RequestPacer pacer(2, 3, 100);
    pacer.take(0);
    pacer.excuse(40000, 40000);
    EXPECT_EQ(pacer.take(43000), V::Pass);
    for (int i = 0; i < 3; ++i)
        pacer.take(43000);
    // Three seconds later the pacer holds no more than its burst of 3, so a fifth packet at the
    // same moment cannot pass. It would if the 80 from the pause were still there.
    EXPECT_NE(pacer.take(43000), V::Pass);
}

TEST(PauseWatch, AGapLongerThanTheThresholdIsAPause) {
    PauseWatch watch(1000);
    EXPECT_EQ(watch.note(0), 0);
    EXPECT_EQ(watch.note(900), 0);
    EXPECT_EQ(watch.note(1800), 0);
    // 41800 - 1800: the whole gap is returned, not just the part above the threshold of 1000.
    EXPECT_EQ(watch.note(41800), 40000);
    EXPECT_EQ(watch.note(41900), 0);
    // A time before the last one gives 0 and not a negative pause.
    EXPECT_EQ(watch.note(41000), 0); // a clock read earlier, elsewhere
}

TEST_F(Guard, EveryRequestIsPaced) {
    options.limits.requestsPerSecond = 0.001;
    options.limits.requestBurst = 2;
    options.limits.floodKickAfter = 1000;
    start();
    auto c = client();
    // The third account creation in a burst goes unanswered.
    c->send("2\x01"
            "a1\x01secret\x02"
            "2\x01"
            "a2\x01secret\x02");
    // One answer for two requests: a2 arrives while the digest of a1 is under way and is dropped,
    // as in ASecondLogInBeforeTheAnswerIsRefused. It still uses up the second place of the burst,
    // which leaves none for a3.
    EXPECT_EQ(c->next(), CREATED);
    c->send("2\x01"
            "a3\x01secret\x02");
    EXPECT_TRUE(c->quietFor(150));
}

TEST_F(Guard, ChatIsLoggedBySizeUnlessTheOwnerAsksForTheWords) {
    for (const bool words : {false, true}) {
        SCOPED_TRACE(words);
        // Stops the server of the round before and takes the log handler out again. The new data
        // directory below lets enter() create alice and Arn a second time.
        TearDown();
        options.dataDir = dir.filePath(words ? QStringLiteral("words") : QStringLiteral("sizes"));
        options.logChat = words;
        start();
        auto a = client();
        enter(*a);
        captureLog();
        a->send("8\x01hello there\x02"
                "10\x01to everyone\x02"
                "13\x01"
                "Arn\x01my secret plan\x02");
        // Reads the replies before looking at the log, so that the server has handled the chat by
        // then.
        a->nextOf(27);
        a->drain();
        const QString all = log().join(u'\n');
        EXPECT_EQ(all.contains(QStringLiteral("hello there")), words) << all.toStdString();
        EXPECT_EQ(all.contains(QStringLiteral("to everyone")), words) << all.toStdString();
        // Checked in both rounds: the words of a private message stay out of the log even when
        // logChat is on.
        EXPECT_FALSE(all.contains(QStringLiteral("secret plan"))) << all.toStdString();
        if (!words) {
            // "hello there" is 5 + 1 + 5 = 11 characters and "to everyone" 2 + 1 + 8 = 11.
            EXPECT_TRUE(all.contains(QStringLiteral("map 1 Arn sent 11 characters")))
                << all.toStdString();
            EXPECT_TRUE(all.contains(QStringLiteral("broadcast Arn sent 11 characters")))
                << all.toStdString();
        }
    }
}

TEST_F(Guard, RepeatedFaultsAreSummarised) {
    start();
    captureLog();
    auto c = client();
    for (int i = 0; i < 10; ++i)
        c->send("99\x01garbage\x02");
    EXPECT_TRUE(c->waitClosed());
    // The summary is looked for once the server has let go of the connection. 3 lines logged
    // singly and 7 summed up make the 10 packets sent.
    ASSERT_TRUE(waitUntil([&] { return server->connectionCount() == 0; }));
    EXPECT_EQ(log().filter(QStringLiteral("dropped a packet")).size(), 3)
        << log().join(u'\n').toStdString();
    EXPECT_EQ(log().filter(QStringLiteral("had 7 more packets dropped, not logged")).size(), 1)
        << log().join(u'\n').toStdString();
}

// The budget is the owner's: the connection lasts exactly that many faults.
TEST_F(Guard, FaultBudgetIsASetting) {
    for (const int budget : {1, 4}) {
        SCOPED_TRACE(budget);
        options.limits.faultsBeforeClose = budget;
        start();
        auto c = client();
        // One fault fewer than the budget: none for 1, three for 4. The garbage after the check
        // below is then the fault that closes the connection.
        for (int i = 1; i < budget; ++i)
            c->send("99\x01garbage\x02");
        // Still served after one fault fewer than the budget.
        c->send("4\x01"
                "alice\x01secret\x01"
                "3\x01"
                "9\x01"
                "9\x02");
        // The packet is well formed and only its version is too old, so it is answered and does
        // not count as a fault.
        EXPECT_TRUE(c->waitFor("1\x01This server needs client version 4.0.0."));
        EXPECT_TRUE(c->isConnected());
        c->send("99\x01garbage\x02");
        EXPECT_TRUE(c->waitClosed());
        server.reset();
    }
}

TEST_F(Guard, GatheredOutputKeepsItsOrder) {
    options.limits.outputFlushMs = 50;
    start();
    auto c = client();
    enter(*c);
    // Map chat, an emote and map chat again: three replies gathered for up to 50 ms, which have to
    // come out in the order of the requests although they are of two kinds.
    c->send("8\x01one\x02"
            "9\x01two\x02"
            "8\x01three\x02");
    EXPECT_EQ(c->next(), QByteArray("27\x01"
                                    "Arn: one\x01"
                                    "15"));
    EXPECT_EQ(c->next(), QByteArray("27\x01"
                                    "Arn two\x01"
                                    "11"));
    EXPECT_EQ(c->next(), QByteArray("27\x01"
                                    "Arn: three\x01"
                                    "15"));
}

// Stored accounts keep working when the digest moves to a new library, and
// an account of fewer rounds is re-hashed at its next log-in.
TEST(PasswordDigest, KnownKeysAndReHashing) {
    // Fixed results for fixed input. If one changes, the digests already stored in databases no
    // longer match their passwords.
    EXPECT_EQ(derivePasswordKey(QStringLiteral("secret"), "0123456789abcdef", 1000).toHex(),
              QByteArray("b622961f2e0500609613c827e86b4a85ac43d8e79e0145165c54ffa7569a365f"));
    // The letter outside ASCII pins down how the password's text is turned into bytes.
    EXPECT_EQ(derivePasswordKey(QStringLiteral("pässword"), "salt", 2).toHex(),
              QByteArray("d17aca247fbb1bebd27709bb4d77268d502ba27435af92a5bbf17f523626abce"));
    const PasswordDigest d = hashPassword(QStringLiteral("secret"), 1000);
    EXPECT_EQ(d.iterations, 1000);
    EXPECT_EQ(d.salt.size(), 16);
    EXPECT_TRUE(verifyPassword(QStringLiteral("secret"), d));
    EXPECT_FALSE(verifyPassword(QStringLiteral("Secret"), d));
    // A stored digest with 0 rounds has to fail the check even for the right password.
    EXPECT_FALSE(verifyPassword(QStringLiteral("secret"), {d.salt, 0, d.digest}));
}

TEST_F(Guard, AnAccountOfFewerRoundsIsReHashedAtItsNextLogIn) {
    // Takes the gate out, because its deriver ignores the number of rounds this test is about.
    options.deriveKey = {};
    start();
    {
        auto c = client();
        account(*c);
    }
    server.reset();
    options.passwordIterations = 2000;
    start();
    const auto storedRounds = [&] {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "rounds");
        db.setDatabaseName(GameServer::databasePath(options.dataDir));
        int rounds = -1;
        if (db.open()) {
            QSqlQuery q(QStringLiteral("SELECT iterations FROM accounts"), db);
            if (q.next())
                rounds = q.value(0).toInt();
        }
        // The handle is let go before the connection is removed, as Qt asks; the query has already
        // ended with its block. If nothing could be read, the result is -1.
        db = {};
        QSqlDatabase::removeDatabase("rounds");
        return rounds;
    };
    // Raising the setting and restarting changes nothing yet: a new digest needs the password,
    // which the server sees at a log-in.
    EXPECT_EQ(storedRounds(), 1000);
    // The first log-in is checked against 1000 rounds and stored anew with 2000. The second shows
    // that the new digest accepts the same password and that the count stays.
    for (int i = 0; i < 2; ++i) {
        auto c = client();
        c->send(LOGIN_ALICE);
        EXPECT_EQ(packetNumber(c->next().value_or("")), 2);
        EXPECT_EQ(storedRounds(), 2000);
    }
}

} // namespace
