#pragma once

#include "storage/DatabaseUrl.h"
#include "support/ScriptedClient.h"
#include "support/ServerProcess.h"

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// The pieces of the fault tests: the real server as a child process, a
// PostgreSQL cluster of the test's own to restart and stop, players on raw
// connections, and what the database holds of the world.

// Seconds a fault lasts: short by default so the suite stays fast, longer
// when the variable is set (the manual runs of bench/tools/server).
int faultSeconds(const char* variable, int fallback);

// A throw-away cluster (scripts/pg-cluster) that only this test uses, so it
// can be restarted and halted under a running server.
class OwnCluster {
public:
    OwnCluster();
    ~OwnCluster();
    // False when the PostgreSQL server binaries are missing (a skip) or the
    // cluster would not start (a failure, in problem()).
    bool ok() const { return !url_.isEmpty(); }
    bool available() const { return available_; }
    const QString& problem() const { return problem_; }
    const QString& url() const { return url_; }

    bool restart();
    bool halt();
    bool resume();

private:
    bool run(const QString& command);

    QTemporaryDir dir_;
    QString url_;
    QString problem_;
    bool available_ = false;
};

// tolvar-server on a data folder and a database, with fast digests and
// generous log-in limits; `extraIni` is appended to its configuration.
// TOLVAR_FAULT_SERVER names another build of it (an earlier one, for the
// figures before a change).
class ServerChild {
public:
    ServerChild(QString dataDir, QString databaseUrl, const QByteArray& extraIni = {});

    // Starts and waits until it listens; false with the server's words.
    bool start(QString* why);
    void signal(int number);
    // Waits for its end after a signal; true when it ended cleanly (code 0).
    bool finish() {
        process_.Stop();
        return process_.StoppedCleanly();
    }
    quint16 port() const { return process_.port(); }
    // Everything it logged so far.
    QString log() { return process_.Log(); }
    // Runs the event loop until the log holds the text `times` times.
    bool waitForLog(const QString& text, int ms, int times = 1);

private:
    QString dataDir_;
    QString databaseUrl_;
    tolvar::testing::ServerProcess process_;
};

// A player on its own connection. Every step checks the answer and records
// the alert or chat line it got.
struct Player {
    Player() = default;
    Player(QByteArray accountName, QByteArray characterName)
        : account(std::move(accountName)), character(std::move(characterName)) {}

    QByteArray account;
    QByteArray character;
    std::unique_ptr<ScriptedClient> link;
    QByteArray lastAlert;     // text of the last alert
    int index = 0;            // in the game
    QByteArrayList inventory; // the fields of the inventory sent at entry

    bool connect(quint16 port);
    bool createAccount();
    // The character list, or an alert (false).
    bool logIn();
    bool createCharacter();
    // Uses slot 1 and runs the map exchange.
    bool enter();
    // All of the above.
    bool join(quint16 port);
    // The value in an inventory slot as sent at entry.
    int valueIn(int slot) const { return inventory.value(1 + (slot - 1) * 3 + 1).toInt(); }
    // Closes the connection; the server saves a player in the game.
    void leave();
    // Sends a packet and reads until a chat line containing `text` (true)
    // or an alert; the packets on the way are dropped.
    bool sendAndSee(const QByteArray& packet, const QByteArray& text, int ms = 5000);
    // Reads until an alert; its text, empty when none came.
    QByteArray awaitAlert(int ms = 5000);
};

// What the characters hold in the database: item number to amount (the
// value of currency, else the count), over all characters and by character.
struct Holdings {
    QMap<int, qint64> total;
    QMap<QString, QMap<int, qint64>> byCharacter;
    bool read = false;
    QString error;
};
// A small tmpfs of the test's own, which it can fill and make read-only:
// only root may mount, so elsewhere it is not available.
class SmallDisk {
public:
    explicit SmallDisk(int megabytes);
    ~SmallDisk();
    bool ok() const { return mounted_; }
    QString path() const { return dir_.path(); }
    // Writes a file until the disk is full; freeDisk removes it.
    bool fill();
    void freeDisk();
    bool remountReadOnly();

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
};

Holdings readHoldings(const tolvar::server::DatabaseUrl& url, const QString& dataDir);
