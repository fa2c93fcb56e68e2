#pragma once

#include "storage/DatabaseUrl.h"
#include "storage/PasswordHasher.h"

#include <QHostAddress>
#include <QString>

#include <optional>

namespace tolvar::server {

inline constexpr quint16 DEFAULT_PORT = 9409;
// The program's TLS port unless told otherwise.
inline constexpr quint16 DEFAULT_TLS_PORT = 9410;
// Current password-storage guidance for PBKDF2-HMAC-SHA256.
inline constexpr int DEFAULT_PASSWORD_ITERATIONS = 600000;

// What one address, one connection and one player may ask of the server.
struct ServerLimits {
    int maxConnections = 150;        // in all
    int connectionsPerAddress = 10;  // a household behind one router
    int loginAttemptsPerMinute = 30; // log-in, account creation and deletion per address
    int loginTimeoutMs = 30000;      // a connection must log in within this
    int digestThreads = 0;           // 0: one per core
    int digestQueue = 256;           // digests waiting or running, beyond which "busy"
    double requestsPerSecond = 30;   // every packet of a connection
    int requestBurst = 60;
    double chatPerSecond = 2; // chat lines of a player
    int chatBurst = 8;
    int floodKickAfter = 60;    // packets dropped, less one per second, before a kick
    int faultsBeforeClose = 10; // malformed or out-of-place packets of a connection
    int outputFlushMs = 20;     // output of a connection is gathered this long at most
    // The game waits on a database lock this long at most (SQLite's busy
    // timeout, PostgreSQL's lock_timeout); PostgreSQL ends a statement that
    // runs longer than the statement limit. A save refused meanwhile waits
    // in the save queue.
    int databaseLockWaitMs = 50;
    int databaseStatementMs = 2000;
    // Failed log-ins in a row for one account name before it is locked, and
    // how long: the first lock, doubled with each later failure up to the
    // longest.
    int accountFailuresBeforeLock = 5;
    int accountLockMs = 30000;
    int accountLockMaxMs = 900000;
};

struct ServerOptions {
    QHostAddress host = QHostAddress::LocalHost;
    quint16 port = DEFAULT_PORT; // 0: any free port (tests)
    bool plain = true;           // off: no plain port, TLS only
    // The TLS port on the same host: none for no TLS, 0 for any free port
    // (tests). The program's settings start at DEFAULT_TLS_PORT.
    std::optional<quint16> tlsPort;
    // PEM files (an ACME client's, say), reread on SIGHUP. Both empty: a
    // self-signed pair in dataDir, made on the first start.
    QString tlsCertificate;
    QString tlsKey;
    QString dataDir;      // maps, and the SQLite database
    DatabaseUrl database; // default: tolvar.db in dataDir
    QString assetsDir;    // the folder holding gfx/manifest.json
    int passwordIterations = DEFAULT_PASSWORD_ITERATIONS;
    int doorOpenMs = 10000; // how long an unlocked key door stays open
    // Revision of the maps of a newly built world; 0 picks one from the
    // clock, so a client's cached maps of an earlier world never pass for
    // current ones.
    int firstMapRevision = 0;
    ServerLimits limits;
    // Map and broadcast chat word for word in the log; off, only that a
    // line was sent and its size. Private messages are never logged.
    bool logChat = false;
    // Computes password keys; empty: PBKDF2-HMAC-SHA256. Tests put a counting
    // or a gated one in its place.
    KeyDeriver deriveKey;
};

} // namespace tolvar::server
