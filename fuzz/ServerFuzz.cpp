// The server's packet reader and handlers, fed from memory: no socket, and a
// one-pass digest in place of PBKDF2.
//
// Input layout: byte 0 picks who receives the rest.
//   bit 0 set: a fresh connection, closed at the end of the input;
//   otherwise a player in the game: the staff player (access level 4) with
//   bit 1 set, the plain one without.
//   bits 4-7: how the bytes arrive, the packets of each piece handled
//   before the next: 0 all at once, 15 one packet at a time (so a log-in
//   is answered before the next request), n otherwise in pieces of
//   2^(n-1) bytes.
//
// Only the first MAX_PACKETS packets of an input reach the server.
//
// State: the server and its two players outlive an input, since setting
// them up costs far more than most inputs. A player the server closes is
// logged in again before its next input, at the place it was saved; its
// name changes only when its account can no longer be used. The whole
// server (world, database, players) is built anew every REBUILD_EVERY
// inputs, so what piles up stays bounded. A fault that needs only the
// input reproduces from the crash file alone; one that needs what earlier
// inputs left behind (a player's place or belongings, the world, the
// accounts) is replayed by naming those inputs before it, in order
// (fuzz_server runs the files it is given one after another in one
// process). The server's chance is seeded the same for every server built,
// so misses, drops and spawns replay too; only password salts differ.
//
// Timers never run: only posted events are handled, so the game tick, the
// door timer and the log-in deadline stay out and an input acts the same
// at any speed. Logging is off, and so is the limit on faults per
// connection: most inputs hold a bad packet or two.

#include "SqliteHeap.h"
#include "app/GameServer.h"
#include "app/ServerLog.h"
#include "net/Session.h"
#include "protocol/Limits.h"
#include "rules/Random.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QPointer>
#include <QTemporaryDir>
#include <QThread>

#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>

namespace {

using namespace tolvar::server;

constexpr int REBUILD_EVERY = 5000;
constexpr int STAFF_ACCESS = 4;
// A request can cost a database transaction: inputs of a hundred of them
// made the run many times slower and reached little the first few do not.
constexpr int MAX_PACKETS = 16;

struct Player {
    const char* prefix;
    bool staff;
    int generation = 0; // bumped when the account cannot be used any more
    QPointer<Session> session;

    QByteArray account() const { return prefix + QByteArray::number(generation); }
    QByteArray character() const { return "P" + account(); }
};

struct Fixture {
    std::unique_ptr<QCoreApplication> app;
    std::unique_ptr<QTemporaryDir> dir;
    ServerOptions options;
    // The server's chance, seeded anew with every server built: a replay
    // draws the same misses, drops and spawns as the run that found it.
    std::unique_ptr<Random> random;
    std::unique_ptr<GameServer> server;
    Player players[2] = {{"fuzz", false, 0, {}}, {"staff", true, 0, {}}};
    int inputs = 0;
};

// Handles posted events (output, closes, deletes, digest answers) until
// none are left and no password digest is out on its worker thread.
void settle(GameServer& server) {
    for (;;) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (server.digestsPending() == 0)
            return;
        QThread::yieldCurrentThread();
    }
}

// The length of the first n packets, or of all the bytes when fewer.
qsizetype firstPackets(const QByteArray& bytes, int n) {
    qsizetype at = 0;
    for (int k = 0; k < n; ++k) {
        const qsizetype end = bytes.indexOf(tolvar::PACKET_END, at);
        if (end < 0)
            return bytes.size();
        at = end + 1;
    }
    return at;
}

void feed(GameServer& server, Session* s, const QByteArray& bytes) {
    if (!s)
        return;
    s->receive(bytes);
    settle(server);
}

// Logs in, makes the account and the character when they are missing, and
// enters the game; a null session when the server turned it away.
Session* enter(Fixture& f, const Player& p) {
    GameServer& server = *f.server;
    const QByteArray login = "4\x01" + p.account() + "\x01secret\x01" + "4\x01" + "0\x01" + "0\x02";
    QPointer<Session> s = server.openInMemory();
    feed(server, s, login);
    if (s && s->stage == Stage::Connected) {
        feed(server, s, "2\x01" + p.account() + "\x01secret\x02");
        if (p.staff) {
            QString message;
            GameServer::grantAccess(f.options, QString::fromLatin1(p.account()), STAFF_ACCESS,
                                    &message);
        }
        feed(server, s, login);
    }
    const QByteArray use = "7\x01" + QByteArray("1\x02");
    if (s && s->stage == Stage::Account) {
        feed(server, s, use);
        // No character yet: the refusal logs the account out.
        if (s && s->stage == Stage::Connected) {
            feed(server, s, login);
            feed(server, s, "5\x01" + p.character() + "\x01" + "0\x01" + "1\x01" + "1\x02");
            feed(server, s, use);
        }
    }
    if (s && s->stage == Stage::InGame)
        feed(server, s, "27\x02");
    if (s && s->stage == Stage::InGame && !s->isClosing())
        return s;
    if (s)
        s->close();
    settle(server);
    return nullptr;
}

Session* player(Fixture& f, Player& p) {
    if (p.session && !p.session->isClosing() && p.session->stage == Stage::InGame)
        return p.session;
    // A ban, a lost access level or a deleted account or character: the
    // next generation of the name starts over.
    for (int attempt = 0; attempt < 3; ++attempt) {
        QPointer<Session> s = enter(f, p);
        if (s && (!p.staff || s->access >= STAFF_ACCESS))
            return p.session = s;
        if (s)
            s->close();
        settle(*f.server);
        ++p.generation;
    }
    std::abort(); // the set-up itself is broken
}

void startServer(Fixture& f) {
    // Maps are saved as files; a memory-backed folder keeps that cheap.
    const QString base = QDir(QStringLiteral("/dev/shm")).exists()
                             ? QStringLiteral("/dev/shm/fuzz-server-XXXXXX")
                             : QDir::temp().filePath(QStringLiteral("fuzz-server-XXXXXX"));
    f.dir = std::make_unique<QTemporaryDir>(base);
    ServerOptions& options = f.options;
    options = {};
    options.port = 0;
    options.dataDir = f.dir->filePath(QStringLiteral("data"));
    options.assetsDir = f.dir->filePath(QStringLiteral("none"));
    options.firstMapRevision = 1;
    options.passwordIterations = 1;
    options.deriveKey = [](const QString& password, const QByteArray& salt, int) {
        return QCryptographicHash::hash(password.toUtf8() + salt, QCryptographicHash::Sha256);
    };
    // Pacing runs on the clock; an input must act the same at any speed.
    ServerLimits& l = options.limits;
    l.loginAttemptsPerMinute = 1 << 30;
    l.requestBurst = 1 << 30;
    l.chatBurst = 1 << 30;
    l.floodKickAfter = 1 << 30;
    // Most inputs hold a bad packet or two; the players would not last.
    l.faultsBeforeClose = 1 << 30;
    l.loginTimeoutMs = 0;
    l.digestThreads = 1;
    l.outputFlushMs = 0; // output leaves on a posted event, not a timer
    // The database in memory: a file's locks, journal and checks cost each
    // statement a few system calls. Shared, because granting the staff
    // player its level opens a second connection; it goes when the server's
    // connection closes.
    static int databases = 0;
    options.database.path =
        QStringLiteral("file:fuzz-server-%1?mode=memory&cache=shared").arg(++databases);
    f.server = std::make_unique<GameServer>(options);
    f.random = std::make_unique<Random>(1);
    f.server->setRandom(f.random.get());
    QString error;
    if (!f.server->start(&error))
        std::abort();
    for (Player& p : f.players) {
        p.generation = 0;
        p.session = nullptr;
    }
}

Fixture* shared = nullptr;

// At exit, before Qt's own globals go: the database connections and the
// folder in memory go with the server.
void shutDown() {
    delete std::exchange(shared, nullptr);
}

Fixture& fixture() {
    if (!shared) {
        shared = new Fixture;
        static int argc = 1;
        static char name[] = "fuzz_server";
        static char* argv[] = {name, nullptr};
        tolvar::fuzz::KeepSqliteOutOfAsanHeap();
        // Database names as URIs, for the one in memory.
        if (sqlite3_config(SQLITE_CONFIG_URI, 1) != SQLITE_OK)
            std::abort();
        shared->app = std::make_unique<QCoreApplication>(argc, argv);
        // The server logs every dropped packet; writing those lines took a
        // good part of the run.
        setLogLevel(QStringLiteral("error"));
    }
    return *shared;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fixture& f = fixture();
    if (f.inputs++ % REBUILD_EVERY == 0) {
        const bool first = !f.server;
        f.server.reset();
        startServer(f);
        if (first)
            std::atexit(shutDown);
    }
    if (size == 0)
        return 0;
    QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    bytes.truncate(firstPackets(bytes, MAX_PACKETS));
    const int pieces = data[0] >> 4;
    const qsizetype piece = pieces == 0 ? bytes.size() : qsizetype(1) << (pieces - 1);
    GameServer& server = *f.server;
    const bool fresh = data[0] & 1;
    // The server may close and delete the session while handling the bytes.
    QPointer<Session> s = fresh ? server.openInMemory() : player(f, f.players[(data[0] >> 1) & 1]);
    for (qsizetype at = 0; at < bytes.size() && s;) {
        qsizetype end = at + piece;
        if (pieces == 15) {
            const qsizetype packetEnd = bytes.indexOf(tolvar::PACKET_END, at);
            end = packetEnd < 0 ? bytes.size() : packetEnd + 1;
        }
        feed(server, s, bytes.mid(at, end - at));
        at = end;
    }
    if (fresh && s)
        s->close();
    settle(server);
    return 0;
}
