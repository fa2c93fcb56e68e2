#pragma once

#include "Rooms.h"
#include "ServerOptions.h"
#include "net/ConnectionGuard.h"
#include "net/ConnectionPoller.h"
#include "net/OutputFlusher.h"
#include "net/PacketReader.h"
#include "net/Session.h"
#include "net/SocketListener.h"
#include "net/TlsContext.h"
#include "rules/GameRules.h"
#include "rules/PlayRules.h"
#include "storage/AccountStore.h"
#include "storage/CharacterStore.h"
#include "storage/ContentStore.h"
#include "storage/DigestQueue.h"
#include "world/AssetManifest.h"
#include "world/GameContent.h"
#include "world/GameTick.h"
#include "world/World.h"

#include <QHash>
#include <QObject>
#include <QTcpServer>

#include <memory>
#include <unordered_map>

namespace tolvar::server {

// The game server's composition root: it opens the stores, loads the
// world, builds the rooms (app/Rooms.h) that own the handlers, accepts
// connections, and routes every packet (app/Routes.cpp) after checking it
// against the sender's pace, stage and access level.
class GameServer : public QObject, private TickOutput {
    Q_OBJECT
public:
    explicit GameServer(ServerOptions options, QObject* parent = nullptr);
    ~GameServer() override;

    // Opens the database, loads (or on first start builds) the world and
    // starts listening.
    bool start(QString* error);
    quint16 port() const { return tcp_.serverPort(); }
    quint16 tlsPort() const { return tlsTcp_.serverPort(); }
    // The TLS certificate in use (after start()); null without TLS.
    QSslCertificate tlsCertificate() const;
    // Reads the TLS certificate and key again (SIGHUP); on failure the ones
    // in use stay. New connections get the new ones.
    bool reloadTls(QString* error);
    int connectionCount() const { return players_.connectionCount(); }
    int digestsPending() const { return digests_.pending(); }
    // A connection without a socket, fed through Session::receive.
    Session* openInMemory();
    // Saves every player's place (a clean stop); returns how many.
    int saveAll();
    // Sends every connection the alert and closes it (the players in the
    // game are saved as they leave).
    void closeAll(const QString& alert);

    // Sets an account's access level in the database the options name.
    static bool grantAccess(const ServerOptions& options, const QString& account, int level,
                            QString* message);
    // The default SQLite file of a data folder.
    static QString databasePath(const QString& dataDir);

    // The clock and the source of chance the server runs on; set them
    // before start(). Each must outlive the server.
    void setClock(Clock* clock) { clock_ = clock; }
    void setRandom(Random* random) { random_ = random; }

    // The game's rules; set them before start().
    void setRules(const GameRules& rules) { rules_ = rules; }
    const GameRules& rules() const { return rules_; }
    // The content in play (after start()).
    GameContent& content() { return *content_; }

private:
    void onNewConnection(int descriptor, bool tls);
    bool listenTls(QString* error);
    Session* addSession(int descriptor);
    void onPacket(Session* session, FieldReader& packet);
    void onSessionClosed(Session* session);
    bool paced(Session* s, RequestPacer& pacer, qint64 now);
    void gameTick();
    // After the server stood still, the players' queued packets are not a
    // flood.
    void notePause(qint64 now);

    // What the game tick asks of the server.
    void toMap(int map, const QByteArray& packet) override;
    void toPlayer(int index, const QByteArray& packet) override;
    void playerHit(int index, int damage, const NpcRecord& by) override;
    void playerMissed(int index) override;
    void save(int index) override;

    void loginExpired(quint64 id);

    SteadyClock steadyClock_;
    Clock* clock_ = &steadyClock_;
    Random ownRandom_ = Random::fromSystem();
    Random* random_ = &ownRandom_;
    GameRules rules_;
    ServerOptions options_;
    QString connectionName_;
    SocketListener tcp_;
    SocketListener tlsTcp_;
    std::unique_ptr<TlsContext> tls_;
    ConnectionPoller poller_;
    AssetManifest assets_;
    std::unique_ptr<GameContent> content_;
    std::unique_ptr<World> world_;
    std::unique_ptr<AccountStore> accounts_;
    std::unique_ptr<CharacterStore> characters_;
    std::unique_ptr<ContentStore> contentStore_;
    std::unique_ptr<GameTick> tick_;
    std::unique_ptr<Extensions> extensions_;
    Players players_;
    ConnectionGuard guard_;
    PauseWatch pauses_;
    DigestQueue digests_;
    // Built by start(), once the world and the stores are open.
    std::unique_ptr<Rooms> rooms_;
    OutputFlusher output_;
    std::unique_ptr<ClockTimer> gameTimer_;
    std::unique_ptr<ClockTimer> doorTimer_;
    std::unique_ptr<ClockTimer> accessTimer_;
    std::unordered_map<quint64, std::unique_ptr<ClockTimer>> loginDeadlines_; // by session id
    quint64 nextSessionId_ = 1;
};

} // namespace tolvar::server
