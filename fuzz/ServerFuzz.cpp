// The server's packet reader and handlers, fed from memory: no socket, and a
// one-pass digest in place of PBKDF2. The first byte picks who receives the
// rest: a fresh connection (odd) or a player already in the game (even),
// who stays from one input to the next while the server lets it.

#include "game_server.h"
#include "session.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QLoggingCategory>
#include <QPointer>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

using namespace tolvar::server;

struct Fixture {
    std::unique_ptr<QCoreApplication> app;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<GameServer> server;
    QPointer<Session> player;
};

// Runs posted events and waits for digest workers until all is handled.
void settle(GameServer& server) {
    for (int quiet = 0; quiet < 3;) {
        const bool waiting = server.digestsPending() > 0;
        QCoreApplication::processEvents(waiting ? QEventLoop::WaitForMoreEvents
                                                : QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        quiet = waiting ? 0 : quiet + 1;
    }
}

void feed(GameServer& server, Session* s, const QByteArray& bytes) {
    if (!s)
        return;
    s->receive(bytes);
    settle(server);
}

Session* newPlayer(GameServer& server) {
    static int n = 0;
    const QByteArray name = "fuzz" + QByteArray::number(++n);
    QPointer<Session> s = server.openInMemory();
    feed(server, s, "2\x01" + name + "\x01secret\x02");
    feed(server, s, "4\x01" + name + "\x01secret\x01" + "4\x01" + "0\x01" + "0\x02");
    feed(server, s, "5\x01P" + name + "\x01" + "0\x01" + "1\x01" + "1\x02");
    feed(server, s, "7\x01" + QByteArray("1\x02"));
    feed(server, s, "27\x01y\x02");
    if (!s || s->stage != Stage::InGame)
        std::abort(); // the set-up itself is broken
    return s;
}

Fixture& fixture() {
    static Fixture f = [] {
        Fixture x;
        static int argc = 1;
        static char name[] = "fuzz_server";
        static char* argv[] = {name, nullptr};
        x.app = std::make_unique<QCoreApplication>(argc, argv);
        QLoggingCategory::setFilterRules(QStringLiteral("tolvar.server.*=false"));
        // Saves commit to SQLite; a memory-backed folder keeps them cheap.
        const QString base = QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/fuzz-server-XXXXXX")
                                 : QDir::temp().filePath(QStringLiteral("fuzz-server-XXXXXX"));
        x.dir = std::make_unique<QTemporaryDir>(base);
        ServerOptions options;
        options.port = 0;
        options.dataDir = x.dir->filePath(QStringLiteral("data"));
        options.assetsDir = x.dir->filePath(QStringLiteral("none"));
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
        l.loginTimeoutMs = 0;
        l.digestThreads = 1;
        x.server = std::make_unique<GameServer>(options);
        QString error;
        if (!x.server->start(&error))
            std::abort();
        return x;
    }();
    return f;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fixture& f = fixture();
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    if (data[0] & 1) {
        // The server may close and delete it while handling the bytes.
        QPointer<Session> s = f.server->openInMemory();
        feed(*f.server, s, bytes);
        if (s)
            s->close();
        settle(*f.server);
    } else {
        if (!f.player || f.player->isClosing() || f.player->stage != Stage::InGame)
            f.player = newPlayer(*f.server);
        feed(*f.server, f.player, bytes);
    }
    return 0;
}
