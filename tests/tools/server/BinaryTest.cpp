// The tolvar-server program itself: options, --grant, and a clean stop.

#include "protocol/MapFile.h"
#include "support/ScriptedClient.h"
#include "support/ServerProcess.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

void ensureCoreApplication();

namespace {

struct RunResult {
    int code;
    QString out;
    QString err;
};

// Runs the program to its end, waiting at most 10 s, and collects the exit code and both output
// streams. Meant for calls that finish by themselves; a serving process is started separately.
RunResult run(const QStringList& args) {
    QProcess p;
    p.start(tolvar::testing::ServerProcess::ProgramPath(), args);
    p.waitForFinished(10000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

class Binary : public ::testing::Test {
protected:
    void SetUp() override {
        ensureCoreApplication();
        // A fatal failure in SetUp keeps the test body from running, so a missing program gives
        // one clear message with its path.
        ASSERT_TRUE(QFile::exists(tolvar::testing::ServerProcess::ProgramPath()))
            << tolvar::testing::ServerProcess::ProgramPath().toStdString();
    }
    QTemporaryDir dir;
};

// Exit code 2 stands for a malformed command line, unlike the 1 that a well-formed but refused
// grant gives below.
TEST_F(Binary, VersionAndBadOptions) {
    EXPECT_EQ(run({"--version"}).out.trimmed(), QStringLiteral("tolvar-server 4.0.0"));
    const RunResult bad = run({"--listen", "nonsense"});
    EXPECT_EQ(bad.code, 2);
    EXPECT_TRUE(bad.err.contains(QStringLiteral("HOST:PORT")));
    EXPECT_EQ(run({"--grant", "alice"}).code, 2); // no level
}

// One story over a single data folder: create an account and a character, take a step, stop the
// server, grant access offline, then start again and see both changes. Each part relies on what
// the earlier ones stored, so the order matters.
TEST_F(Binary, ServesGrantsAndSavesPlacesOnStop) {
    const quint16 port = tolvar::testing::FreeLoopbackPort();
    const QString data = dir.filePath(QStringLiteral("data"));
    QProcess server;
    server.start(tolvar::testing::ServerProcess::ProgramPath(),
                 {"--listen", QStringLiteral("127.0.0.1:%1").arg(port), "--tls-port", "0", "--data",
                  data, "--assets", dir.filePath(QStringLiteral("none"))});
    ASSERT_TRUE(server.waitForStarted());
    // The callback turns true once the process is no longer running, so a server that dies at
    // start can be told from a slow one.
    std::unique_ptr<ScriptedClient> c =
        connectWhenListening(port, 20000, [&] { return server.state() != QProcess::Running; });
    ASSERT_TRUE(c) << server.readAllStandardError().toStdString();
    // Fields end with byte 1 and the packet with byte 2. The literals are split because a hex
    // escape takes in every hex digit after it: "\x01alice" in one piece would read the "a" as
    // part of the number.
    c->send("2\x01"
            "alice\x01secret\x02");
    EXPECT_EQ(c->next(10000),
              QByteArray("1\x01Your account has been created. You can log in now."));
    c->send("4\x01"
            "alice\x01secret\x01"
            "4\x01"
            "0\x01"
            "0\x02");
    EXPECT_EQ(packetNumber(c->next(10000).value_or("")), 2);
    c->send("5\x01"
            "Arn\x01"
            "0\x01"
            "1\x01"
            "1\x02");
    EXPECT_EQ(packetNumber(c->next().value_or("")), 2);
    c->send("7\x01"
            "1\x02");
    ASSERT_TRUE(c->nextOf(22));
    c->send("27\x02");
    ASSERT_TRUE(c->nextOf(26));
    c->send("14\x01"
            "3\x01"
            "1\x02"); // to (10, 6)
    // Packets are handled in order: the answer shows the step was taken.
    c->send("51\x02");
    ASSERT_TRUE(c->waitFor("27\x01There are no other players online.\x01"
                           "13"));

    ::kill(pid_t(server.processId()), SIGTERM);
    // The exit status and the complete log can be relied on only after the process has ended.
    ASSERT_TRUE(server.waitForFinished(10000));
    EXPECT_EQ(server.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(server.exitCode(), 0);
    const QString log = QString::fromUtf8(server.readAllStandardError());
    EXPECT_TRUE(log.contains(QStringLiteral("listening on 127.0.0.1:%1").arg(port)))
        << log.toStdString();
    // The password went over the connection in plain form and must not turn up in the log.
    EXPECT_FALSE(log.contains(QStringLiteral("secret")));

    // A newly built world takes its revision from the clock, so maps a
    // client cached from an earlier world are asked for again.
    QFile mapFile(data + QStringLiteral("/maps/map1.map"));
    ASSERT_TRUE(mapFile.open(QIODevice::ReadOnly));
    tolvar::MapRecord town;
    ASSERT_TRUE(tolvar::DecodeMapFile(mapFile.readAll(), town));
    EXPECT_GT(town.Revision, 100000000);

    // The account was created as "alice", so this also shows that the name is matched without
    // regard to case.
    const RunResult granted = run({"--data", data, "--grant", "ALICE", "3"});
    EXPECT_EQ(granted.code, 0) << granted.err.toStdString();
    // An unknown account and a level of 5 are both refused with 1.
    EXPECT_EQ(run({"--data", data, "--grant", "nobody", "3"}).code, 1);
    EXPECT_EQ(run({"--data", data, "--grant", "alice", "5"}).code, 1);

    // Back again: the step was saved, and the new access shows.
    server.start(tolvar::testing::ServerProcess::ProgramPath(),
                 {"--listen", QStringLiteral("127.0.0.1:%1").arg(port), "--tls-port", "0", "--data",
                  data, "--assets", dir.filePath(QStringLiteral("none"))});
    ASSERT_TRUE(server.waitForStarted());
    c = connectWhenListening(port, 20000, [&] { return server.state() != QProcess::Running; });
    ASSERT_TRUE(c) << server.readAllStandardError().toStdString();
    c->send("4\x01"
            "alice\x01secret\x01"
            "4\x01"
            "0\x01"
            "0\x02");
    EXPECT_EQ(packetNumber(c->next(10000).value_or("")), 2);
    c->send("7\x01"
            "1\x02");
    // The 10 and 6 are the place reached before the first stop, read back by a new process from
    // the same data folder.
    EXPECT_EQ(c->nextOf(14), QByteArray("14\x01"
                                        "1\x01"
                                        "Arn\x01"
                                        "1\x01"
                                        "1\x01"
                                        "10\x01"
                                        "6\x01"
                                        "3\x01"
                                        "3\x01"
                                        "0"));
    ::kill(pid_t(server.processId()), SIGTERM);
    // Waiting lets the server finish its own shutdown; destroying a QProcess that is still running
    // would kill it.
    server.waitForFinished(10000);
}

} // namespace
