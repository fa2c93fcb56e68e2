/*
 * Gives each test a real server on a temporary data folder, and the steps that bring players into
 * its game. The server shares the test's thread, so it makes progress only while a helper runs the
 * event loop. Log-in steps go in a fixed order: account, log-in, character, then entering with the
 * map exchange. Stored characters and access levels are changed in the data folder directly,
 * beside the running server. Rules, clock and random source belong to the fixture and are handed
 * to each server it starts.
 */
#include "ServerFixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

using tolvar::server::GameServer;
using tolvar::server::ServerOptions;

void ensureCoreApplication() {
    // QCoreApplication keeps references to argc and argv, so both must live as long as it does.
    static int argc = 1;
    static char name[] = "tolvar-server-tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        new QCoreApplication(argc, argv);
        QLoggingCategory::setFilterRules(QStringLiteral("tolvar.server.info=false\n"
                                                        "tolvar.server.warning=false"));
    }
}

void ServerTest::SetUp() {
    ensureCoreApplication();
    ASSERT_TRUE(dir_.isValid());
    restartServer();
}

void ServerTest::TearDown() {
    server_.reset();
}

void ServerTest::restartServer() {
    // The old server must be gone before a new one opens the same data folder.
    server_.reset();
    ServerOptions options;
    // Port 0 lets the system pick a free one. A restart may therefore change the port, and clients
    // have to connect again through port().
    options.port = 0;
    options.dataDir = dir_.filePath(QStringLiteral("data"));
    options.assetsDir = dir_.filePath(QStringLiteral("no-assets"));
    options.passwordIterations = 1000;
    options.doorOpenMs = 300;
    options.firstMapRevision = 1;
    // Every test client comes from one address, and some run many players.
    options.limits.connectionsPerAddress = 1000;
    options.limits.loginAttemptsPerMinute = 100000;
    options.limits.outputFlushMs = 0;
    // Runs after the defaults above, so a test can override any of them.
    if (configure)
        configure(options);
    server_ = std::make_unique<GameServer>(options);
    server_->setRules(rules);
    // The clock and the random source are the fixture's own members, so a restart neither resets
    // the time nor reseeds the draws.
    server_->setClock(&clock);
    server_->setRandom(&random);
    QString error;
    ASSERT_TRUE(server_->start(&error)) << error.toStdString();
}

std::unique_ptr<ScriptedClient> ServerTest::connectClient() {
    auto c = std::make_unique<ScriptedClient>(port());
    EXPECT_TRUE(c->isConnected());
    return c;
}

void ServerTest::createAccount(ScriptedClient& c, const QByteArray& name,
                               const QByteArray& password) {
    c.send("2\x01" + name + "\x01" + password + "\x02");
    EXPECT_EQ(c.next(), QByteArray("1\x01Your account has been created. You can log in now."));
}

void ServerTest::login(ScriptedClient& c, const QByteArray& name, const QByteArray& password) {
    // The literal is split because a hex escape takes in every hex digit after it: "\x014" would
    // be read as one character, not as a separator and a 4.
    c.send("4\x01" + name + "\x01" + password +
           "\x01"
           "4\x01"
           "0\x01"
           "0\x02");
    const std::optional<QByteArray> answer = c.next();
    ASSERT_TRUE(answer);
    EXPECT_EQ(packetNumber(*answer), 2) << answer->toStdString();
}

void ServerTest::createCharacter(ScriptedClient& c, const QByteArray& name, int classNumber,
                                 int slot) {
    c.send("5\x01" + name +
           "\x01"
           "0\x01" +
           QByteArray::number(classNumber) + "\x01" + QByteArray::number(slot) + "\x02");
    const std::optional<QByteArray> answer = c.next();
    ASSERT_TRUE(answer);
    EXPECT_EQ(packetNumber(*answer), 2) << answer->toStdString();
}

int ServerTest::enterGame(ScriptedClient& c, int slot) {
    c.send("7\x01" + QByteArray::number(slot) + "\x02");
    const std::optional<QByteArray> accepted = c.next();
    // ASSERT macros return without a value and cannot be used in a function that returns int, so
    // failures are added by hand and 0 is returned.
    if (!accepted || packetNumber(*accepted) != 3) {
        ADD_FAILURE() << "no log-in acceptance: " << accepted.value_or("(nothing)").toStdString();
        return 0;
    }
    const int index = fieldsOf(*accepted).value(1).toInt();
    // Packets that come before the map check are dropped, as no list is passed for them; the same
    // holds for the wait for packet 26 below.
    if (!c.nextOf(22)) {
        ADD_FAILURE() << "no map check";
        return index;
    }
    c.send("27\x01y\x02");
    if (!c.nextOf(26))
        ADD_FAILURE() << "no end of the map exchange";
    return index;
}

int ServerTest::newPlayer(ScriptedClient& c, const QByteArray& account,
                          const QByteArray& character) {
    createAccount(c, account, "secret");
    login(c, account, "secret");
    createCharacter(c, character, 1, 1);
    return enterGame(c, 1);
}

int ServerTest::newPlayerAt(ScriptedClient& c, const QByteArray& account,
                            const QByteArray& character, int map, int x, int y, int dir) {
    createAccount(c, account, "secret");
    login(c, account, "secret");
    createCharacter(c, character, 1, 1);
    // The place is written between the two steps: the character's row must exist by now, and the
    // character must not yet be in the game.
    placeCharacter(QString::fromLatin1(character), map, x, y, dir);
    return enterGame(c, 1);
}

QByteArrayList ServerTest::untilHandled(ScriptedClient& c) {
    c.send("51\x02");
    QByteArrayList before;
    while (std::optional<QByteArray> p = c.next()) {
        // Other packets may carry number 27 too, so the text is checked as well. The answer itself
        // is left out of the returned list.
        if (p->startsWith("27\x01There ") && p->contains(" online"))
            return before;
        before.append(*p);
    }
    ADD_FAILURE() << "no answer to the online list";
    return before;
}

bool ServerTest::waitForConnections(int count) {
    QDeadlineTimer deadline(5000);
    while (server_->connectionCount() != count) {
        if (deadline.hasExpired())
            return false;
        // The server accepts and drops connections in this thread, so without this call the count
        // could not change.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void ServerTest::useSteadyFights() {
    rules.missPercent = 0;
    rules.damageSpread = 0;
    // With base and minimum equal and nothing taken off for speed, the interval is 200 ms for
    // every fighter.
    rules.attackBaseMs = 200;
    rules.attackMinMs = 200;
    rules.attackMsPerSpeed = 0;
    rules.tickMs = 20;
}

void ServerTest::placeCharacter(const QString& name, int map, int x, int y, int dir) {
    // A named connection of its own keeps this apart from any other database connection in the
    // process.
    const QString connection = QStringLiteral("test-place");
    {
        // The inner block ends the query and the database handle before removeDatabase(), which
        // must not be called while either still uses the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(GameServer::databasePath(dataDir() + QStringLiteral("/data")));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        q.prepare(
            QStringLiteral("UPDATE characters SET map = ?, x = ?, y = ?, dir = ? WHERE name = ?"));
        // The values are bound by position, so their order must match the question marks in the
        // statement.
        for (const QVariant& v :
             {QVariant(map), QVariant(x), QVariant(y), QVariant(dir), QVariant(name)})
            q.addBindValue(v);
        ASSERT_TRUE(q.exec());
        // An update that matches no name still succeeds, so the row count is what catches a
        // misspelt or missing character.
        ASSERT_EQ(q.numRowsAffected(), 1);
    }
    QSqlDatabase::removeDatabase(connection);
}

void ServerTest::grant(const QString& account, int level) {
    ServerOptions options;
    // Must be the same folder that restartServer() gives the server, or the level would be granted
    // in another database.
    options.dataDir = dataDir() + QStringLiteral("/data");
    QString message;
    ASSERT_TRUE(GameServer::grantAccess(options, account, level, &message))
        << message.toStdString();
}

void TwoPlayersTest::start(int aliceAccess) {
    auto setup = connectClient();
    createAccount(*setup, "alice", "secret");
    createAccount(*setup, "bob", "secret");
    // The level is stored before alice logs in, so her session starts with it.
    if (aliceAccess > 0)
        grant(QStringLiteral("alice"), aliceAccess);
    a = connectClient();
    login(*a, "alice", "secret");
    createCharacter(*a, "Arn", 1, 1);
    enterGame(*a, 1);
    b = connectClient();
    login(*b, "bob", "secret");
    createCharacter(*b, "Mira", 1, 1);
    enterGame(*b, 1);
    // Both clients are emptied only after both players are in, so that a test does not meet
    // packets left over from the log-ins.
    a->drain();
    b->drain();
}

// A map upload as the editor sends it: every tile cobblestone, one tile blocked.
QByteArray mapUploadPacket(int fieldsToDrop) {
    QByteArray p = "26\x01"
                   "Edited Town\x01"
                   "1\x01"
                   "2\x01"
                   "0\x01"
                   "0\x01"
                   "0\x01"
                   "2\x01"
                   "1\x01"
                   "1\x01"
                   "9\x01"
                   "6\x01"
                   "1";
    // Each tile adds 8 fields, each with its separator in front, and the sixth tile differs only
    // in its fifth field. With 13 fields before the tiles and 5 after them, a full packet has 13 +
    // 192 x 8 + 5 = 1554 fields.
    for (int i = 0; i < 192; ++i)
        p += i == 5 ? "\x01"
                      "1\x01"
                      "0\x01"
                      "0\x01"
                      "0\x01"
                      "1\x01"
                      "0\x01"
                      "0\x01"
                      "0"
                    : "\x01"
                      "1\x01"
                      "0\x01"
                      "0\x01"
                      "0\x01"
                      "0\x01"
                      "0\x01"
                      "0\x01"
                      "0";
    p += "\x01"
         "1\x01"
         "0\x01"
         "0\x01"
         "0\x01"
         "0";
    // Each round cuts the last field together with its separator. The terminator is added
    // afterwards, so a shortened upload still arrives as a whole packet, only with too few fields:
    // dropping 1 leaves 1553.
    for (int i = 0; i < fieldsToDrop; ++i)
        p.truncate(p.lastIndexOf('\x01'));
    return p + "\x02";
}
