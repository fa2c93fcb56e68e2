// The real client against the real server: it logs in, enters the game,
// another connection sees it arrive, and the map it cached from the server's
// map data is byte for byte the server's own map file.

#include "scripted_client.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

void ensureCoreApplication();

namespace {

QString programDir() {
    return QStringLiteral(TOLVAR_TEST_PROGRAM_DIR);
}

quint16 freePort() {
    // Listening on port 0 lets the system pick a free port. The probe closes when the function
    // returns, which leaves the number for the server to bind.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

std::unique_ptr<ScriptedClient> connectTo(quint16 port) {
    std::unique_ptr<ScriptedClient> c;
    // A started process is not yet a listening one, so the connection is tried up to 50 times with
    // 100 ms between. The last client is returned even if it never connected, which is why the
    // first caller checks isConnected().
    for (int attempt = 0; attempt < 50; ++attempt) {
        c = std::make_unique<ScriptedClient>(port);
        if (c->isConnected())
            break;
        QThread::msleep(100);
    }
    return c;
}

TEST(ClientAgainstServer, LogsInEntersAndCachesTheServersMap) {
    ensureCoreApplication();
    const QString client = QDir(programDir()).filePath(QStringLiteral("tolvar"));
    const QString server = QDir(programDir()).filePath(QStringLiteral("tolvar-server"));
    // A build without the client skips the test, but a missing server next to an existing client
    // is a failure.
    if (!QFile::exists(client))
        GTEST_SKIP() << "the client is not built";
    ASSERT_TRUE(QFile::exists(server));
    QTemporaryDir dir;
    // Server and client get separate folders, so the map compared at the end can reach the cache
    // only over the connection.
    const QString data = dir.filePath(QStringLiteral("data"));
    const QString cache = dir.filePath(QStringLiteral("cache"));
    const quint16 port = freePort();

    QProcess serverProcess;
    serverProcess.start(server, {"--listen", QStringLiteral("127.0.0.1:%1").arg(port), "--data",
                                 data, "--assets", programDir()});
    ASSERT_TRUE(serverProcess.waitForStarted());

    auto setup = connectTo(port);
    ASSERT_TRUE(setup->isConnected());
    // Creates the account the real client will use. Expected replies are written without the
    // closing code 2, as next() returns a packet without its terminator.
    setup->send("2\x01"
                "alice\x01secret\x02");
    ASSERT_EQ(setup->next(10000),
              QByteArray("1\x01Your account has been created. You can log in now."));
    setup->send("4\x01"
                "alice\x01secret\x01"
                "4\x01"
                "0\x01"
                "0\x02");
    // If no packet arrives in time, value_or() supplies an empty one, whose number is not 2, so
    // the test fails here and does not read a missing value.
    ASSERT_EQ(packetNumber(setup->next(10000).value_or("")), 2);
    setup->send("5\x01"
                "Arn\x01"
                "0\x01"
                "1\x01"
                "1\x02");
    ASSERT_EQ(packetNumber(setup->next().value_or("")), 2);
    // Drops this connection, so that alice is free for the real client to log in with.
    setup.reset();

    auto watcher = connectTo(port);
    watcher->send("2\x01"
                  "bob\x01secret\x02");
    ASSERT_TRUE(watcher->next(10000));
    watcher->send("4\x01"
                  "bob\x01secret\x01"
                  "4\x01"
                  "0\x01"
                  "0\x02");
    ASSERT_EQ(packetNumber(watcher->next(10000).value_or("")), 2);
    watcher->send("5\x01Mira\x01"
                  "0\x01"
                  "2\x01"
                  "1\x02");
    ASSERT_EQ(packetNumber(watcher->next().value_or("")), 2);
    watcher->send("7\x01"
                  "1\x02");
    // The watcher has to be in the game before the client starts, or it would miss the arrival: it
    // waits for packet 22, answers with 27 and is in once 26 comes.
    ASSERT_TRUE(watcher->nextOf(22));
    watcher->send("27\x02");
    ASSERT_TRUE(watcher->nextOf(26));

    QProcess clientProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The password goes in through the environment, and the offscreen platform lets the client run
    // on a machine without a display.
    env.insert(QStringLiteral("TOLVAR_PASSWORD"), QStringLiteral("secret"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    clientProcess.setProcessEnvironment(env);
    clientProcess.start(client, {"--server", QStringLiteral("127.0.0.1:%1").arg(port), "--user",
                                 "alice", "--character", "1", "--cache-dir", cache});
    ASSERT_TRUE(clientProcess.waitForStarted());

    // Arn arrives in the town, in the second player slot.
    EXPECT_TRUE(watcher->waitFor(QByteArray("14\x01"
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
    const QDeadlineTimer deadline(10000);
    // The client may write its cache after the watcher has seen the arrival, so the file is polled
    // until it has its full 2926 bytes. A missing file has size 0, and each round asks anew. On a
    // timeout the loop just ends and the checks below report the failure.
    while (QFileInfo(cached).size() != 2926 && !deadline.hasExpired())
        watcher->quietFor(100);
    QFile ours(data + QStringLiteral("/maps/map1.map"));
    QFile theirs(cached);
    ASSERT_TRUE(ours.open(QIODevice::ReadOnly));
    ASSERT_TRUE(theirs.open(QIODevice::ReadOnly)) << cached.toStdString();
    EXPECT_EQ(theirs.readAll(), ours.readAll());

    clientProcess.terminate();
    // terminate() is only a request, so a client still running after five seconds is killed.
    if (!clientProcess.waitForFinished(5000))
        clientProcess.kill();
    // Slot 2 is the one Arn was given above. The server is stopped only after this, as it has to
    // be running to report the departure.
    EXPECT_TRUE(watcher->waitFor(QByteArray("52\x01"
                                            "2"),
                                 10000)); // the server saw it go
    serverProcess.terminate();
    serverProcess.waitForFinished(5000);
}

} // namespace
