#pragma once

#include "app/GameServer.h"
#include "support/ScriptedClient.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

void ensureCoreApplication();

// A map upload as the editor sends it, less the last fields given.
QByteArray mapUploadPacket(int fieldsToDrop = 0);

// A server running in-process on a free port with its own data folder.
class ServerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Changes the options each (re)start uses, before the server is made.
    std::function<void(tolvar::server::ServerOptions&)> configure;

    // Restarts the server on the same data folder.
    void restartServer();

    std::unique_ptr<ScriptedClient> connectClient();

    // The steps of a normal log-in; each checks the server's answer.
    void createAccount(ScriptedClient& c, const QByteArray& name, const QByteArray& password);
    void login(ScriptedClient& c, const QByteArray& name, const QByteArray& password);
    void createCharacter(ScriptedClient& c, const QByteArray& name, int classNumber, int slot);
    // Uses a character and runs the map exchange; returns the player index.
    int enterGame(ScriptedClient& c, int slot);
    // All of the above with fresh names; returns the player index.
    int newPlayer(ScriptedClient& c, const QByteArray& account, const QByteArray& character);
    // The same, with the warrior stored at a chosen place before it enters.
    int newPlayerAt(ScriptedClient& c, const QByteArray& account, const QByteArray& character,
                    int map, int x, int y, int dir = 1);

    // Every packet the server sends a player in the game before it has
    // handled what the player sent so far: the online list asked for now
    // comes back after those.
    QByteArrayList untilHandled(ScriptedClient& c);
    // True once the server holds this many connections.
    bool waitForConnections(int count);

    // Moves a stored character (while it is not in the game).
    void placeCharacter(const QString& name, int map, int x, int y, int dir = 1);
    void grant(const QString& account, int level);

    QString dataDir() const { return dir_.path(); }
    quint16 port() const { return server_->port(); }

    // The rules the server starts with: the defaults, except that idle NPCs
    // stand still so that packet sequences stay predictable.
    tolvar::server::GameRules rules = [] {
        tolvar::server::GameRules r;
        r.npcWanderPercent = 0;
        return r;
    }();
    // Fights that always hit for the same damage, one attack per 200 ms,
    // on a 20 ms tick: the arena tests count blows and hit points.
    void useSteadyFights();

    // The server's time and chance: time stands still until a test moves
    // it, and the same seed draws the same numbers every run.
    tolvar::server::ManualClock clock;
    tolvar::server::Random random{1};

    QTemporaryDir dir_;
    std::unique_ptr<tolvar::server::GameServer> server_;
};

// Arn (account alice) at a given access level and Mira (bob), both in the
// town: the pair that the staff and editor tests act and watch with.
class TwoPlayersTest : public ServerTest {
protected:
    void start(int aliceAccess);

    std::unique_ptr<ScriptedClient> a, b;
};
