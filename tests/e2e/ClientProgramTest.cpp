// The client program as a player starts it, against the real server: it logs
// in by itself, enters the game, another connection sees it arrive, and the
// map it cached from the server's map data is byte for byte the server's own
// map file.

#include "support/EventWait.h"
#include "support/ScriptedClient.h"
#include "support/ServerProcess.h"

#include "support/ScriptedPeer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tolvar::testing {
namespace {

// The build passes the folder in as a string macro. The client is looked up in it, and the server
// start is given the same folder.
QString ProgramDir() {
    return QStringLiteral(TOLVAR_TEST_PROGRAM_DIR);
}

// The lambda holds its own copy of the packet, so it stays valid after the temporary argument is
// gone. The whole packet must match, without the \x02 that ends the packets sent below.
ScriptedClient::Match Exactly(const QByteArray& packet) {
    return [packet](const QByteArray& p) { return p == packet; };
}

// The order matters: alice's character is made first on a connection that closes with its block,
// then the watcher enters the game, and only then does the client start. That way Arn takes the
// second slot and the watcher is there to see the arrival.
TEST(ClientAgainstServer, LogsInEntersAndCachesTheServersMap) {
    const QString client = QDir(ProgramDir()).filePath(QStringLiteral("tolvar"));
    ASSERT_TRUE(QFileInfo(client).isExecutable()) << client.toStdString();
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    const QString cache = dir.filePath(QStringLiteral("cache"));
    ServerProcess server;
    server.SetConfig(STILL_NPCS_CONFIG);
    QString error;
    ASSERT_TRUE(server.Start(data, ProgramDir(), &error)) << error.toStdString();

    {
        ScriptedClient setup(server.port());
        ASSERT_TRUE(setup.isConnected());
        // Fields are separated by \x01. The literals are split because a hex escape takes in every
        // hex digit that follows: "\x01alice" would read the "a" as part of the number.
        setup.send("2\x01"
                   "alice\x01secret\x02");
        ASSERT_EQ(setup.next(SERVER_ANSWER_MS),
                  QByteArray("1\x01Your account has been created. You can log in now."));
        setup.send("4\x01"
                   "alice\x01secret\x01"
                   "4\x01"
                   "0\x01"
                   "0\x02");
        // If no answer comes in time, an empty packet is examined instead of reading an empty
        // optional.
        ASSERT_EQ(packetNumber(setup.next(SERVER_ANSWER_MS).value_or("")), 2);
        setup.send("5\x01"
                   "Arn\x01"
                   "0\x01"
                   "1\x01"
                   "1\x02");
        ASSERT_EQ(packetNumber(setup.next(SERVER_ANSWER_MS).value_or("")), 2);
    }

    ScriptedClient watcher(server.port());
    ASSERT_TRUE(watcher.isConnected());
    watcher.send("2\x01"
                 "bob\x01secret\x02");
    ASSERT_TRUE(watcher.next(SERVER_ANSWER_MS));
    watcher.send("4\x01"
                 "bob\x01secret\x01"
                 "4\x01"
                 "0\x01"
                 "0\x02");
    ASSERT_EQ(packetNumber(watcher.next(SERVER_ANSWER_MS).value_or("")), 2);
    watcher.send("5\x01Mira\x01"
                 "0\x01"
                 "2\x01"
                 "1\x02");
    ASSERT_EQ(packetNumber(watcher.next(SERVER_ANSWER_MS).value_or("")), 2);
    watcher.send("7\x01"
                 "1\x02");
    ASSERT_TRUE(watcher.nextOf(22, nullptr, SERVER_ANSWER_MS));
    // Sent only once packet 22 has arrived. Waiting for 26 afterwards makes sure the watcher has
    // finished entering before the client is started.
    watcher.send("27\x02");
    ASSERT_TRUE(watcher.nextOf(26, nullptr, SERVER_ANSWER_MS));

    QProcess clientProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The environment has to be set before start, as a running process does not pick up changes.
    // The password goes this way and not with the arguments, and the offscreen platform lets Qt
    // run without a display.
    env.insert(QStringLiteral("TOLVAR_PASSWORD"), QStringLiteral("secret"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    clientProcess.setProcessEnvironment(env);
    clientProcess.start(client, {"--server", QStringLiteral("127.0.0.1:%1").arg(server.port()),
                                 "--user", "alice", "--character", "1", "--cache-dir", cache});
    ASSERT_TRUE(clientProcess.waitForStarted());

    // Arn arrives in the town, in the second player slot.
    EXPECT_TRUE(watcher.nextMatching(Exactly("14\x01"
                                             "2\x01"
                                             "Arn\x01"
                                             "1\x01"
                                             "1\x01"
                                             "9\x01"
                                             "6\x01"
                                             "1\x01"
                                             "0\x01"
                                             "0"),
                                     20000));
    const QString cached = cache + QStringLiteral("/maps/map1.map");
    // 2926 is the size of a complete map file, so the comparison does not begin on a partly
    // written one. The result is not checked here; if the file never appears, opening it below
    // fails.
    tolvar::test::waitUntil([&] { return QFileInfo(cached).size() == 2926; }, 10000);
    QFile ours(data + QStringLiteral("/maps/map1.map"));
    QFile theirs(cached);
    ASSERT_TRUE(ours.open(QIODevice::ReadOnly));
    ASSERT_TRUE(theirs.open(QIODevice::ReadOnly)) << cached.toStdString();
    EXPECT_EQ(theirs.readAll(), ours.readAll());

    // Asks the client to end and kills it if it is still running after 5 seconds. Either way its
    // connection closes, and the watcher must then be told that slot 2 is empty.
    clientProcess.terminate();
    if (!clientProcess.waitForFinished(5000))
        clientProcess.kill();
    // The server saw it go.
    EXPECT_TRUE(watcher.nextMatching(Exactly("52\x01"
                                             "2"),
                                     10000));
}

} // namespace
} // namespace tolvar::testing
