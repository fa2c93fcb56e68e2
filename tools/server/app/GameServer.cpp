/*
 * Runs the server from start-up to shutdown. start() opens the database and content, loads or
 * builds the world, opens the listeners, then builds the tick, the rooms and the timers that drive
 * them. A new descriptor passes the connection guard and becomes a Session, whose signals bring
 * its packets to onPacket() and its end to onSessionClosed(). onPacket() checks pace, pending
 * log-in, stage and access before a room's handler runs. The game timer runs the tick over the
 * players in play, and the tick acts on them through the TickOutput methods at the end.
 */
#include "GameServer.h"

#include "Routes.h"
#include "ServerLog.h"
#include "net/PacketWriter.h"
#include "protocol/RecordFields.h"
#include "protocol/WireText.h"
#include "storage/Database.h"
#include "world/StarterContent.h"
#include "world/WorldBuilder.h"

#include <QDateTime>
#include <QDir>
#include <QUuid>

#include <sys/socket.h>
#include <unistd.h>

namespace tolvar::server {

namespace {
// Unlocked doors are closed this often, when their time is up.
constexpr int DOOR_CHECK_MS = 500;
// How often the access levels of the players in the game are read again: a
// grant made by another process (--grant) on the same database reaches a
// player in play within this time.
constexpr int ACCESS_CHECK_MS = 5000;

// Relies on the chat packets having neighbouring numbers: the route table puts SayMessage at 8 and
// PlayerMessage at 13, so 8 to 13 count as chat. A packet number added inside that range is paced
// as chat too.
bool isChat(int number) {
    return number >= int(ClientMsg::SayMessage) && number <= int(ClientMsg::PlayerMessage);
}
// These are the requests onPacket() refuses while the session still has a digest pending.
bool needsDigest(int number) {
    return number == int(ClientMsg::Login) || number == int(ClientMsg::CreateAccount) ||
           number == int(ClientMsg::DeleteAccount);
}
} // namespace

// The guard, the digest queue and the flusher read options_, not the moved-from parameter, which
// works because options_ is declared before them in the class. The UUID keeps the database
// connection name unique, so several servers in one process do not share a connection.
GameServer::GameServer(ServerOptions options, QObject* parent)
    : QObject(parent), options_(std::move(options)),
      connectionName_(QStringLiteral("tolvar-server-") +
                      QUuid::createUuid().toString(QUuid::WithoutBraces)),
      guard_(options_.limits.connectionsPerAddress, options_.limits.loginAttemptsPerMinute),
      digests_(options_.limits.digestThreads, options_.limits.digestQueue),
      output_(options_.limits.outputFlushMs) {
    // Both listeners feed one method; the flag is what later tells a TLS descriptor from a plain
    // one.
    tcp_.accepted = [this](int descriptor) { onNewConnection(descriptor, false); };
    tlsTcp_.accepted = [this](int descriptor) { onNewConnection(descriptor, true); };
}

GameServer::~GameServer() {
    // The order matters from here on: digest work stops first and the listeners close, then the
    // players are saved while the rooms and stores still exist.
    digests_.stop();
    tcp_.close();
    tlsTcp_.close();
    saveAll();
    // Closed sessions still waiting for their deferred delete go too, while
    // the output flusher they know is alive.
    for (Session* s : findChildren<Session*>(Qt::FindDirectChildrenOnly)) {
        // Cut off first, so that deleting the session cannot call onSessionClosed() on a server
        // that is half taken down.
        s->disconnect(this);
        delete s;
    }
    // The rooms were handed the stores, so they go before them, and the database connection closes
    // after the account and character stores are gone.
    rooms_.reset();
    accounts_.reset();
    characters_.reset();
    closeDatabase(connectionName_);
}

int GameServer::saveAll() {
    int saved = 0;
    // Without rooms start() never finished, so nobody can be in the game.
    if (!rooms_)
        return 0;
    for (Session* s : players_.sessions()) {
        // Sessions that are still logging in or choosing a character have no place in the world to
        // save.
        if (s->stage == Stage::InGame) {
            rooms_->play.saveCharacter(s);
            ++saved;
        }
    }
    // Saves the database refused wait for it a while before the stop.
    if (characters_)
        characters_->flushSaves(10000);
    return saved;
}

void GameServer::closeAll(const QString& alert) {
    tcp_.close();
    // values() makes a list of its own, which matters because a closing session is taken out of
    // players_ by onSessionClosed(). The pointers stay good through the loop, since that method
    // deletes with deleteLater().
    const QList<Session*> open = players_.sessions().values();
    for (Session* s : open)
        if (!s->isClosing())
            disconnectWithAlert(s, alert);
}

QString GameServer::databasePath(const QString& dataDir) {
    return QDir(dataDir).filePath(QStringLiteral("tolvar.db"));
}

// Each step uses what the earlier ones built, and the first failure returns false with the reason
// in *error. The listeners open before the rooms exist, so a port that is taken fails the start
// before any timer runs.
bool GameServer::start(QString* error) {
    if (!QDir().mkpath(options_.dataDir)) {
        *error = QStringLiteral("cannot create the data folder %1").arg(options_.dataDir);
        return false;
    }
    StorageLimits storage;
    storage.lockWaitMs = options_.limits.databaseLockWaitMs;
    storage.statementMs = options_.limits.databaseStatementMs;
    // Checked for writing at once, so that a read-only database stops the start and not the first
    // save.
    if (!openDatabase(options_.database, options_.dataDir, connectionName_, error, storage) ||
        !checkWritable(connectionName_, error))
        return false;
    accounts_ = std::make_unique<AccountStore>(connectionName_);
    characters_ = std::make_unique<CharacterStore>(connectionName_);

    QString warning;
    // A manifest warning is logged and the start goes on; names that could not be found are
    // gathered in assets_ and reported below.
    assets_ = AssetManifest::load(options_.assetsDir, &warning);
    if (!warning.isEmpty())
        qCWarning(lcServer).noquote() << warning;
    content_ = std::make_unique<GameContent>(assets_);
    // The starter shops and spells are in the content before the store opens on that same object.
    addStarterShopsAndSpells(*content_, assets_);
    contentStore_ = std::make_unique<ContentStore>(connectionName_);
    if (!contentStore_->open(*content_, error))
        return false;
    if (!assets_.unknownNames().isEmpty())
        qCWarning(lcServer).noquote() << "names missing from the asset manifest:"
                                      << assets_.unknownNames().join(QStringLiteral(", "));

    world_ = std::make_unique<World>(options_.dataDir);
    world_->setRandom(random_);
    // Looks the record up at each call, so it follows the content and rules as they are then. A
    // number with no record gives 1 hit point. It needs content_, which is why the content is
    // loaded before the world.
    world_->setNpcHp([this](int number) {
        const NpcRecord* npc = content_->npc(number);
        return npc ? npcMaxHp(rules_, *npc) : 1;
    });
    if (!world_->load(error))
        return false;
    if (world_->isEmpty()) {
        qCInfo(lcServer) << "no maps yet; building the starting world";
        // A positive firstMapRevision is used as it is, which gives a repeatable world; zero or
        // less means taking the revision from the clock.
        int revision = options_.firstMapRevision;
        if (revision <= 0) {
            // Seconds since 2020 leave room for decades of edits in 32 bits.
            const QDateTime epoch(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);
            // Midnight UTC on 2 January 2020 gives 86400. A system clock set before 2020 would
            // give a negative count, and the max() turns that into 1. The int is enough until
            // 2088.
            revision = int(std::max<qint64>(1, epoch.secsTo(QDateTime::currentDateTimeUtc())));
        }
        if (!buildWorld(*world_, assets_, *content_, revision, error))
            return false;
        // Asked again because building the world can look up further names.
        if (!assets_.unknownNames().isEmpty())
            qCWarning(lcServer).noquote() << "tiles missing from the asset manifest:"
                                          << assets_.unknownNames().join(QStringLiteral(", "));
    }
    qCInfo(lcServer).noquote() << world_->mapNumbers().size() << "maps loaded from"
                               << options_.dataDir;

    if (!poller_.isValid()) {
        *error = QStringLiteral("cannot watch connections: %1").arg(qt_error_string(errno));
        return false;
    }
    // Tests whether a TLS port was given, not its value, so a given port of 0 passes.
    if (!options_.plain && !options_.tlsPort) {
        *error = QStringLiteral("with the plain port closed, a TLS port is needed");
        return false;
    }
    // TLS first: whoever waits for the plain port finds both open.
    if (options_.tlsPort && !listenTls(error))
        return false;
    if (options_.plain && !tcp_.listen(options_.host, options_.port)) {
        *error = QStringLiteral("cannot listen on %1:%2: %3")
                     .arg(options_.host.toString())
                     .arg(options_.port)
                     .arg(tcp_.errorString());
        return false;
    }
    // The tick runs the loop at least this often; a longer gap is a pause.
    pauses_ = PauseWatch(std::max<qint64>(1000, 3 * qint64(rules_.tickMs)));
    // TickOutput is a private base, so the conversion has to be made here, inside the class.
    tick_ = std::make_unique<GameTick>(*world_, *content_, rules_, static_cast<TickOutput&>(*this));
    extensions_ = std::make_unique<Extensions>(players_, *world_, *content_);
    // Dereferences the stores, world, tick and extensions, so all of them must exist by this line.
    // The clock and random pointers are read here too, which is why they have to be set before
    // start().
    const Services services{options_,     rules_,         *clock_,     *random_, players_,
                            assets_,      *content_,      *world_,     *tick_,   *accounts_,
                            *characters_, *contentStore_, *extensions_};
    rooms_ = std::make_unique<Rooms>(services, guard_, digests_);
    // The extensions are built before the rooms because Services carries them, yet they need a
    // figure from a room. Setting the callback afterwards closes that circle.
    extensions_->maxHpOf = [this](const Session* s) { return rooms_->play.maxVitalsOf(s).hp; };
    // The timer callbacks use rooms_, tick_ and extensions_ without a null check, so they start
    // after all three are built.
    doorTimer_ = clock_->every(DOOR_CHECK_MS, [this] { rooms_->movement.closeExpiredDoors(); });
    gameTimer_ = clock_->every(rules_.tickMs, [this] { gameTick(); });
    accessTimer_ = clock_->every(ACCESS_CHECK_MS, [this] { rooms_->staff.rereadAccessLevels(); });
    if (options_.plain)
        qCInfo(lcServer).noquote()
            << "listening on"
            << tcp_.serverAddress().toString() + u':' + QString::number(tcp_.serverPort());
    if (tls_)
        qCInfo(lcServer).noquote()
            << "listening for TLS on"
            << tlsTcp_.serverAddress().toString() + u':' + QString::number(tlsTcp_.serverPort())
            << "with the certificate" << tls_->certificateFile() << "SHA-256 fingerprint"
            << certificateFingerprint(tls_->certificate());
    return true;
}

// The certificate is loaded before the port opens, so a bad one fails the start and tls_ is ready
// when onNewConnection() asks it for a context.
bool GameServer::listenTls(QString* error) {
    tls_ = std::make_unique<TlsContext>(options_.tlsCertificate, options_.tlsKey, options_.dataDir);
    if (!tls_->load(error))
        return false;
    if (!tlsTcp_.listen(options_.host, *options_.tlsPort)) {
        *error = QStringLiteral("cannot listen for TLS on %1:%2: %3")
                     .arg(options_.host.toString())
                     .arg(*options_.tlsPort)
                     .arg(tlsTcp_.errorString());
        return false;
    }
    return true;
}

QSslCertificate GameServer::tlsCertificate() const {
    return tls_ ? tls_->certificate() : QSslCertificate();
}

bool GameServer::reloadTls(QString* error) {
    // A server without TLS has nothing to reread, and that counts as success.
    if (!tls_)
        return true;
    if (!tls_->load(error))
        return false;
    qCInfo(lcServer).noquote() << "TLS certificate reread from" << tls_->certificateFile()
                               << "SHA-256 fingerprint"
                               << certificateFingerprint(tls_->certificate());
    return true;
}

// Needs no running server: it opens a connection of its own, changes the one account and closes it
// again. *message is set on success as well as on failure.
bool GameServer::grantAccess(const ServerOptions& options, const QString& account, int level,
                             QString* message) {
    // Checked before the database is touched, so a bad level creates no data folder.
    if (level < 0 || level > MAX_ACCESS) {
        *message = QStringLiteral("access levels run from 0 to %1").arg(MAX_ACCESS);
        return false;
    }
    const QString connection = QStringLiteral("tolvar-grant");
    QString error;
    bool ok = false;
    if (!QDir().mkpath(options.dataDir) ||
        !openDatabase(options.database, options.dataDir, connection, &error,
                      StorageLimits::offline())) {
        *message = error;
    } else {
        // Lives in this block alone, so the store is gone before closeDatabase() below.
        AccountStore accounts(connection);
        if (std::optional<Account> a = accounts.find(account)) {
            ok = bool(accounts.setAccess(a->id, level));
            *message = ok ? QStringLiteral("%1 now has access level %2").arg(a->name).arg(level)
                          : QStringLiteral("the database refused the change");
        } else {
            *message = QStringLiteral("there is no account named %1").arg(account);
        }
    }
    // Reached on the failure paths too, which frees the fixed connection name for another grant in
    // the same process.
    closeDatabase(connection);
    return ok;
}

// Takes charge of the descriptor: it is either closed here or handed to a session. A full server
// is tested first, and then admit() is not called, so the refusal takes no place in the guard. The
// place an admitted connection holds is given back by release() in onSessionClosed().
void GameServer::onNewConnection(int descriptor, bool tls) {
    const qint64 now = clock_->now();
    const QHostAddress address = peerAddress(descriptor);
    const bool full = players_.connectionCount() >= options_.limits.maxConnections;
    if (full || !guard_.admit(address, now)) {
        if (guard_.shouldLogRefusal(address, now))
            qCWarning(lcServer).noquote()
                << (full ? "too many connections; refusing" : "too many connections from")
                << address.toString() << "(further refusals this minute not logged)";
        // Refused before it costs a session, and a TLS one before its
        // handshake: the plain alert would be garbage to it.
        if (tls) {
            ::close(descriptor);
            return;
        }
        // The alert says why. A fresh socket has room for it.
        const QByteArray alert =
            PacketWriter(ServerMsg::Alert)
                .add(full ? QStringLiteral("The server is full. Please try again later.")
                          : QStringLiteral("Too many connections from your address."))
                .bytes();
        ::send(descriptor, alert.constData(), size_t(alert.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
        // Unread bytes at the close would reset the connection, and the
        // peer could lose the alert with it.
        char unread[4096];
        // Reads at most 4 times 4096 bytes, 16384 in all, and never waits, so a peer that keeps
        // sending cannot hold up the event loop.
        for (int i = 0; i < 4 && ::recv(descriptor, unread, sizeof unread, MSG_DONTWAIT) > 0; ++i) {
        }
        ::close(descriptor);
        return;
    }
    Session* s = addSession(descriptor);
    qCDebug(lcServer).noquote() << s->peer() << (tls ? "connected (TLS)" : "connected");
    if (tls)
        s->startTls(tls_->context());
}

// Takes the id and not the pointer, because the session may be gone when the timer fires; an
// unknown id is simply ignored.
void GameServer::loginExpired(quint64 id) {
    Session* s = players_.session(id);
    if (!s || s->isClosing() || s->loginDeadlineStopped())
        return;
    qCInfo(lcServer).noquote() << s->peer() << "did not log in in time; closing";
    s->close();
}

Session* GameServer::openInMemory() {
    return addSession(-1);
}

// A descriptor of -1, from openInMemory(), makes a session without a socket. Ids count up and are
// not reused, so a late timer or digest cannot hit a newer session by mistake.
Session* GameServer::addSession(int descriptor) {
    auto* s = new Session(nextSessionId_++, descriptor, options_.limits, &output_, &poller_, this);
    players_.add(s);
    // A limit of zero or less means no log-in deadline. Otherwise the timer is kept by session id
    // and erased when the session closes.
    if (options_.limits.loginTimeoutMs > 0) {
        const quint64 id = s->id();
        loginDeadlines_[id] =
            clock_->after(options_.limits.loginTimeoutMs, [this, id] { loginExpired(id); });
    }
    // Connected before the offer is sent, so that nothing the session reports from then on is
    // missed.
    connect(s, &Session::packetReceived, this, &GameServer::onPacket);
    connect(s, &Session::closed, this, &GameServer::onSessionClosed);
    // The offer goes first; a client that does not know it passes it over.
    if (extensions_)
        extensions_->offer(s);
    return s;
}

// True means the packet may go on. Warn, Drop and Kick all lose the packet; they differ in whether
// the sender is told, ignored or disconnected. The warning goes out as chat, so a sender who is
// not yet in the game gets none.
bool GameServer::paced(Session* s, RequestPacer& pacer, qint64 now) {
    switch (pacer.take(now)) {
    case RequestPacer::Verdict::Pass:
        return true;
    case RequestPacer::Verdict::Warn:
        qCWarning(lcServer).noquote() << s->peer() << s->character.name << "sends too fast";
        if (s->stage == Stage::InGame)
            sendChat(s,
                     QStringLiteral("You are sending too fast. Slow down or you will be "
                                    "disconnected."),
                     chatcolour::Refusal);
        return false;
    case RequestPacer::Verdict::Drop:
        return false;
    case RequestPacer::Verdict::Kick:
        qCWarning(lcServer).noquote()
            << s->peer() << s->character.name << "kept on flooding; disconnected";
        disconnectWithAlert(s, QStringLiteral("You were disconnected for flooding the server."));
        return false;
    }
    return false;
}

// Called at the start of each packet and each tick, so whichever comes first after a standstill
// notices it. The gap allowed is three ticks but at least a second: a 500 ms tick allows 1500 ms,
// a 100 ms tick 1000 ms.
void GameServer::notePause(qint64 now) {
    if (const qint64 paused = pauses_.note(now)) {
        qCWarning(lcServer).noquote()
            << "the server stood still for" << paused << "ms; the players' queued packets "
            << "are not counted as a flood";
        // Every session is excused, not just the one whose packet came first, since packets piled
        // up for all of them.
        for (Session* s : players_.sessions()) {
            s->requestPace.excuse(paused, now);
            s->chatPace.excuse(paused, now);
        }
    }
}

// The checks run from cheap and general to specific, and each one that fails ends the packet. The
// reader has already consumed the packet number when a handler gets it.
void GameServer::onPacket(Session* s, FieldReader& packet) {
    PacketReader r(packet);
    const int number = r.packetNumber();
    const qint64 now = clock_->now();
    // Must come before the pacing, or the packets that queued up during a pause would be charged
    // as a flood.
    notePause(now);
    // Chat is charged to both pacers, the general one first. If that one refuses, the chat pacer
    // is not asked, so one packet cannot draw two warnings.
    if (!paced(s, s->requestPace, now) || (isChat(number) && !paced(s, s->chatPace, now)))
        return;
    // One digest at a time for each session: a second log-in, account creation or deletion is a
    // fault, not another entry in the queue.
    if (needsDigest(number) && digests_.has(s->id())) {
        s->fault(QStringLiteral("packet %1 while a log-in is being checked").arg(number));
        return;
    }
    // The handshake's answer belongs to no stage: it follows the offer.
    if (number == int(ExtensionMsg::ClientFeatures) && extensions_) {
        extensions_->handleClientFeatures(s, r);
        return;
    }
    // Until start() has built the rooms, each number that gets this far is treated as unknown.
    const Route* route = rooms_ ? findRoute(number) : nullptr;
    if (!route) {
        // The text comes from the client, so only its first 16 characters go into the fault
        // message.
        const QString element0 = FromWireText(packet.Element0().toByteArray());
        s->fault(QStringLiteral("unknown packet number \"%1\"").arg(element0.left(16)));
        return;
    }
    // The stages must match exactly. Login, for example, is routed for Connected, so it is a fault
    // once the session is logged in.
    if (s->stage != route->stage) {
        s->fault(QStringLiteral("packet %1 out of place").arg(number));
        return;
    }
    if (s->access < route->minAccess) {
        // The refusal is sent each time, but the log stops after the third, so a client that
        // repeats the packet cannot fill it.
        if (++s->accessRefusals <= 3)
            qCWarning(lcServer).noquote()
                << s->peer() << s->character.name << "lacks access for packet" << number;
        sendChat(s, QStringLiteral("You are not allowed to do that."), chatcolour::Refusal);
        return;
    }
    route->handler(*rooms_, s, r);
    // No null check is needed: a route was found, so rooms_ exists, and start() builds the
    // extensions before the rooms.
    extensions_->sweep();
}

// Undoes what the session holds elsewhere: its pending digest, log-in deadline, editor state and
// place in the guard. leaveGame() and the extensions run while the session is still in players_;
// it is removed after them.
void GameServer::onSessionClosed(Session* s) {
    digests_.cancel(s->id());
    loginDeadlines_.erase(s->id());
    if (rooms_)
        rooms_->editors.forget(s->id());
    guard_.release(s->address(), clock_->now());
    if (s->stage == Stage::InGame && rooms_)
        rooms_->accounts.leaveGame(s);
    if (extensions_) {
        extensions_->forget(s);
        extensions_->sweep();
    }
    // Connections that never logged in are noted at debug level, which keeps port probes and the
    // like out of the normal log.
    if (s->accountId != 0)
        qCInfo(lcServer).noquote() << s->peer() << "disconnected";
    else
        qCDebug(lcServer).noquote() << s->peer() << "disconnected";
    players_.remove(s);
    // This slot runs inside a signal the session itself is sending, so deleting it here would pull
    // it from under its own code.
    s->deleteLater();
}

void GameServer::gameTick() {
    notePause(clock_->now());
    // Filled from the front without gaps while each entry keeps its player index: with players 2
    // and 5 in play, entries 0 and 1 hold indexes 2 and 5 and count is 2. The entries point into
    // the sessions, so they are good for this run only.
    std::array<TickPlayer, MAX_PLAYERS> inPlay;
    int count = 0;
    for (int i = 1; i <= MAX_PLAYERS; ++i) {
        Session* s = players_.player(i);
        // A player between maps joins the tick once the exchange is done.
        if (s && !s->isClosing() && s->pendingMapChecks == 0)
            inPlay[count++] = {i, &s->character};
    }
    tick_->run(clock_->now(), std::span(inPlay.data(), count));
    extensions_->sweep();
}

void GameServer::toMap(int map, const QByteArray& packet) {
    players_.sendToMap(map, packet);
}

// An index whose player has left is passed over, as the tick's list was made before the run began.
void GameServer::toPlayer(int index, const QByteArray& packet) {
    if (Session* s = players_.player(index))
        s->send(packet);
}

void GameServer::playerHit(int index, int damage, const NpcRecord& by) {
    // Killed earlier in the same tick, and on the way to another map.
    if (Session* s = players_.player(index); s && s->pendingMapChecks == 0)
        rooms_->combat.hitPlayer(s, damage, QStringLiteral("the ") + by.Name.trimmed(), false);
}

// A miss is reported as damage of 0, so the extensions hear of it; the character itself is not
// touched.
void GameServer::playerMissed(int index) {
    if (Session* s = players_.player(index); s && s->pendingMapChecks == 0)
        extensions_->damage(s->character.map, DAMAGE_ON_PLAYER, index, 0);
}

void GameServer::save(int index) {
    if (Session* s = players_.player(index))
        rooms_->play.saveCharacter(s);
}

} // namespace tolvar::server
