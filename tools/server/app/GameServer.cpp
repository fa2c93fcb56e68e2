#include "GameServer.h"

#include "ServerLog.h"
#include "net/PacketWriter.h"
#include "protocol/RecordFields.h"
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
bool isChat(int number) {
    return number >= int(ClientMsg::SayMessage) && number <= int(ClientMsg::PlayerMessage);
}
bool needsDigest(int number) {
    return number == int(ClientMsg::Login) || number == int(ClientMsg::CreateAccount) ||
           number == int(ClientMsg::DeleteAccount);
}
} // namespace

GameServer::GameServer(ServerOptions options, QObject* parent)
    : QObject(parent), options_(std::move(options)),
      connectionName_(QStringLiteral("tolvar-server-") +
                      QUuid::createUuid().toString(QUuid::WithoutBraces)),
      guard_(options_.limits.connectionsPerAddress, options_.limits.loginAttemptsPerMinute),
      digests_(options_.limits.digestThreads, options_.limits.digestQueue),
      output_(options_.limits.outputFlushMs) {
    clock_.start();
    buildRoutes();
    tcp_.accepted = [this](int descriptor) { onNewConnection(descriptor); };
    doorTimer_.setInterval(500);
    connect(&doorTimer_, &QTimer::timeout, this, &GameServer::closeExpiredDoors);
}

GameServer::~GameServer() {
    digests_.stop();
    tcp_.close();
    saveAll();
    // Closed sessions still waiting for their deferred delete go too, while
    // the output flusher they know is alive.
    for (Session* s : findChildren<Session*>(Qt::FindDirectChildrenOnly)) {
        s->disconnect(this);
        delete s;
    }
    sessions_.clear();
    accounts_.reset();
    characters_.reset();
    closeDatabase(connectionName_);
}

int GameServer::saveAll() {
    int saved = 0;
    for (Session* s : std::as_const(sessions_)) {
        if (s->stage == Stage::InGame) {
            saveCharacter(s);
            ++saved;
        }
    }
    return saved;
}

QString GameServer::databasePath(const QString& dataDir) {
    return QDir(dataDir).filePath(QStringLiteral("tolvar.db"));
}

bool GameServer::start(QString* error) {
    if (!QDir().mkpath(options_.dataDir)) {
        *error = QStringLiteral("cannot create the data folder %1").arg(options_.dataDir);
        return false;
    }
    if (!openDatabase(options_.database, options_.dataDir, connectionName_, error))
        return false;
    accounts_ = std::make_unique<AccountStore>(connectionName_);
    characters_ = std::make_unique<CharacterStore>(connectionName_);

    QString warning;
    assets_ = AssetManifest::load(options_.assetsDir, &warning);
    if (!warning.isEmpty())
        qCWarning(lcServer).noquote() << warning;
    content_ = std::make_unique<GameContent>(assets_);
    addStarterShopsAndSpells(*content_, assets_);
    contentStore_ = std::make_unique<ContentStore>(connectionName_);
    if (!contentStore_->open(*content_, error))
        return false;
    if (!assets_.unknownNames().isEmpty())
        qCWarning(lcServer).noquote() << "names missing from the asset manifest:"
                                      << assets_.unknownNames().join(QStringLiteral(", "));

    world_ = std::make_unique<World>(options_.dataDir);
    world_->setNpcHp([this](int number) {
        const NpcRecord* npc = content_->npc(number);
        return npc ? npcMaxHp(rules_, *npc) : 1;
    });
    if (!world_->load(error))
        return false;
    if (world_->isEmpty()) {
        qCInfo(lcServer) << "no maps yet; building the starting world";
        int revision = options_.firstMapRevision;
        if (revision <= 0) {
            // Seconds since 2020 leave room for decades of edits in 32 bits.
            const QDateTime epoch(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);
            revision = int(std::max<qint64>(1, epoch.secsTo(QDateTime::currentDateTimeUtc())));
        }
        if (!buildWorld(*world_, assets_, *content_, revision, error))
            return false;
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
    if (!tcp_.listen(options_.host, options_.port)) {
        *error = QStringLiteral("cannot listen on %1:%2: %3")
                     .arg(options_.host.toString())
                     .arg(options_.port)
                     .arg(tcp_.errorString());
        return false;
    }
    doorTimer_.start();
    tick_ = std::make_unique<GameTick>(*world_, *content_, rules_, static_cast<TickOutput&>(*this));
    connect(&gameTimer_, &QTimer::timeout, this, &GameServer::gameTick);
    gameTimer_.start(rules_.tickMs);
    qCInfo(lcServer).noquote() << "listening on"
                               << tcp_.serverAddress().toString() + u':' +
                                      QString::number(tcp_.serverPort());
    return true;
}

bool GameServer::grantAccess(const ServerOptions& options, const QString& account, int level,
                             QString* message) {
    if (level < 0 || level > MAX_ACCESS) {
        *message = QStringLiteral("access levels run from 0 to %1").arg(MAX_ACCESS);
        return false;
    }
    const QString connection = QStringLiteral("tolvar-grant");
    QString error;
    bool ok = false;
    if (!QDir().mkpath(options.dataDir) ||
        !openDatabase(options.database, options.dataDir, connection, &error)) {
        *message = error;
    } else {
        AccountStore accounts(connection);
        if (std::optional<Account> a = accounts.find(account)) {
            ok = accounts.setAccess(a->id, level);
            *message = ok ? QStringLiteral("%1 now has access level %2").arg(a->name).arg(level)
                          : QStringLiteral("the database refused the change");
        } else {
            *message = QStringLiteral("there is no account named %1").arg(account);
        }
    }
    closeDatabase(connection);
    return ok;
}

void GameServer::route(ClientMsg number, Stage stage, int minAccess, Handler handler) {
    routes_[int(number)] = {stage, minAccess, handler};
}

void GameServer::buildRoutes() {
    const Stage pre = Stage::Connected;
    const Stage acc = Stage::Account;
    const Stage game = Stage::InGame;
    route(ClientMsg::CreateAccount, pre, 0, &GameServer::handleCreateAccount);
    route(ClientMsg::DeleteAccount, pre, 0, &GameServer::handleDeleteAccount);
    route(ClientMsg::Login, pre, 0, &GameServer::handleLogin);
    route(ClientMsg::RequestClassList, acc, 0, &GameServer::handleRequestClassList);
    route(ClientMsg::CreateCharacter, acc, 0, &GameServer::handleCreateCharacter);
    route(ClientMsg::DeleteCharacter, acc, 0, &GameServer::handleDeleteCharacter);
    route(ClientMsg::UseCharacter, acc, 0, &GameServer::handleUseCharacter);

    route(ClientMsg::SayMessage, game, 0, &GameServer::handleSay);
    route(ClientMsg::EmoteMessage, game, 0, &GameServer::handleEmote);
    route(ClientMsg::BroadcastMessage, game, 0, &GameServer::handleBroadcast);
    route(ClientMsg::GlobalAdminMessage, game, 2, &GameServer::handleGlobalAdmin);
    route(ClientMsg::PrivateAdminMessage, game, 2, &GameServer::handlePrivateAdmin);
    route(ClientMsg::PlayerMessage, game, 0, &GameServer::handlePlayerMessage);
    route(ClientMsg::MoveStep, game, 0, &GameServer::handleMoveStep);
    route(ClientMsg::FaceDirection, game, 0, &GameServer::handleFaceDirection);
    route(ClientMsg::UseItem, game, 0, &GameServer::handleUseItem);
    route(ClientMsg::QueryPlayerInfo, game, 0, &GameServer::handleQueryPlayerInfo);
    route(ClientMsg::RequestStats, game, 0, &GameServer::handleRequestStats);
    route(ClientMsg::RequestAdjacentMap, game, 0, &GameServer::handleRequestAdjacentMap);
    route(ClientMsg::MapCheckReply, game, 0, &GameServer::handleMapCheckReply);
    route(ClientMsg::RequestOnlineList, game, 0, &GameServer::handleOnlineList);
    route(ClientMsg::QuitGame, game, 0, &GameServer::handleQuitGame);

    route(ClientMsg::Kick, game, 1, &GameServer::handleKick);
    route(ClientMsg::WarpMeTo, game, 2, &GameServer::handleWarpMeTo);
    route(ClientMsg::WarpToMe, game, 2, &GameServer::handleWarpToMe);
    route(ClientMsg::WarpToMap, game, 2, &GameServer::handleWarpToMap);
    route(ClientMsg::SetSprite, game, 2, &GameServer::handleSetSprite);
    route(ClientMsg::UploadMap, game, 2, &GameServer::handleUploadMap);
    route(ClientMsg::RespawnMap, game, 2, &GameServer::handleRespawnMap);
    route(ClientMsg::RequestMapReport, game, 2, &GameServer::handleMapReport);
    route(ClientMsg::RequestBanList, game, 2, &GameServer::handleBanList);
    route(ClientMsg::Ban, game, 2, &GameServer::handleBan);
    route(ClientMsg::RequestMapEditor, game, 2, &GameServer::handleMapEditor);
    route(ClientMsg::SetMotd, game, 2, &GameServer::handleSetMotd);
    route(ClientMsg::DestroyBanList, game, 4, &GameServer::handleDestroyBanList);
    route(ClientMsg::SetAccess, game, 4, &GameServer::handleSetAccess);

    // Features of a later release: checked like every packet, then answered
    // with a notice.
    route(ClientMsg::PickUpItem, game, 0, &GameServer::handlePickUpItem);
    route(ClientMsg::DropItem, game, 0, &GameServer::handleDropItem);
    route(ClientMsg::Attack, game, 0, &GameServer::handleAttack);
    route(ClientMsg::TrainStat, game, 0, &GameServer::handleTrainStat);
    route(ClientMsg::RequestTrade, game, 0, &GameServer::handleRequestTrade);
    route(ClientMsg::TradeDeal, game, 0, &GameServer::handleTradeDeal);
    route(ClientMsg::FixItem, game, 0, &GameServer::handleFixItem);
    route(ClientMsg::SearchTile, game, 0, &GameServer::handleSearchTile);
    route(ClientMsg::RequestSpellList, game, 0, &GameServer::handleRequestSpellList);
    route(ClientMsg::CastSpell, game, 0, &GameServer::handleCastSpell);
    route(ClientMsg::PartyInvite, game, 0, &GameServer::handlePartyInvite);
    route(ClientMsg::JoinParty, game, 0, &GameServer::handleJoinParty);
    route(ClientMsg::LeaveParty, game, 0, &GameServer::handleLeaveParty);

    buildEditorRoutes();
}

void GameServer::onNewConnection(int descriptor) {
    const qint64 now = clock_.elapsed();
    const QHostAddress address = peerAddress(descriptor);
    const bool full = sessions_.size() >= options_.limits.maxConnections;
    if (full || !guard_.admit(address, now)) {
        if (guard_.shouldLogRefusal(address, now))
            qCWarning(lcServer).noquote()
                << (full ? "too many connections; refusing" : "too many connections from")
                << address.toString() << "(further refusals this minute not logged)";
        // Refused before it costs a session; the alert says why. A fresh
        // socket has room for it.
        const QByteArray alert =
            PacketWriter(ServerMsg::Alert)
                .add(full ? QStringLiteral("The server is full. Please try again later.")
                          : QStringLiteral("Too many connections from your address."))
                .bytes();
        ::send(descriptor, alert.constData(), size_t(alert.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
        // Unread bytes at the close would reset the connection, and the
        // peer could lose the alert with it.
        char unread[4096];
        for (int i = 0; i < 4 && ::recv(descriptor, unread, sizeof unread, MSG_DONTWAIT) > 0; ++i) {
        }
        ::close(descriptor);
        return;
    }
    const Session* s = addSession(descriptor);
    qCDebug(lcServer).noquote() << s->peer() << "connected";
}

Session* GameServer::openInMemory() {
    return addSession(-1);
}

Session* GameServer::addSession(int descriptor) {
    auto* s = new Session(nextSessionId_++, descriptor, options_.limits, &output_, &poller_, this);
    sessions_.insert(s->id(), s);
    connect(s, &Session::packetReceived, this, &GameServer::onPacket);
    connect(s, &Session::closed, this, &GameServer::onSessionClosed);
    return s;
}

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

void GameServer::onPacket(Session* s, const QStringList& fields) {
    PacketReader r(fields);
    const int number = r.packetNumber();
    const qint64 now = clock_.elapsed();
    if (!paced(s, s->requestPace, now) || (isChat(number) && !paced(s, s->chatPace, now)))
        return;
    if (needsDigest(number) && digests_.has(s->id())) {
        s->fault(QStringLiteral("packet %1 while a log-in is being checked").arg(number));
        return;
    }
    if (number < 1 || number > CLIENT_MSG_COUNT || !routes_[number].handler) {
        s->fault(QStringLiteral("unknown packet number \"%1\"").arg(fields.value(0).left(16)));
        return;
    }
    const Route& rt = routes_[number];
    if (s->stage != rt.stage) {
        s->fault(QStringLiteral("packet %1 out of place").arg(number));
        return;
    }
    if (s->access < rt.minAccess) {
        if (++s->accessRefusals <= 3)
            qCWarning(lcServer).noquote()
                << s->peer() << s->character.name << "lacks access for packet" << number;
        sendChat(s, QStringLiteral("You are not allowed to do that."), chatcolour::Refusal);
        return;
    }
    (this->*rt.handler)(s, r);
}

bool GameServer::checked(Session* s, PacketReader& r) {
    if (r.finish())
        return true;
    s->fault(QStringLiteral("packet %1: %2").arg(r.packetNumber()).arg(r.error()));
    return false;
}

void GameServer::onSessionClosed(Session* s) {
    digests_.cancel(s->id());
    editorIndexOpen_.remove(s->id());
    guard_.release(s->address(), clock_.elapsed());
    if (s->stage == Stage::InGame)
        leaveGame(s);
    if (s->accountId != 0)
        qCInfo(lcServer).noquote() << s->peer() << "disconnected";
    else
        qCDebug(lcServer).noquote() << s->peer() << "disconnected";
    sessions_.remove(s->id());
    s->deleteLater();
}

void GameServer::runDigest(Session* s, std::function<QByteArray()> work,
                           std::function<void(Session*, const QByteArray&)> done) {
    if (!guard_.allowAttempt(s->address(), clock_.elapsed())) {
        if (guard_.shouldLogRefusal(s->address(), clock_.elapsed()))
            qCWarning(lcServer).noquote()
                << "too many log-in attempts from" << s->address().toString();
        sendAlert(s, QStringLiteral("Too many log-in attempts. Please wait a minute and try "
                                    "again."));
        return;
    }
    const quint64 id = s->id();
    const bool queued =
        digests_.submit(id, std::move(work), [this, id, done](const QByteArray& result) {
            Session* session = sessions_.value(id);
            if (session && !session->isClosing())
                done(session, result);
        });
    if (!queued)
        sendAlert(s, QStringLiteral("The server is busy, try again in a moment."));
}

// Players' words stay out of the log unless the owner asks for them.
void GameServer::logChat(const QString& where, const Session* s, const QString& text) const {
    if (options_.logChat)
        qCInfo(lcServer).noquote() << where << s->character.name + u':' << text;
    else
        qCInfo(lcServer).noquote()
            << where << s->character.name << "sent" << text.size() << "characters";
}

void GameServer::sendAlert(Session* s, const QString& text) {
    s->send(PacketWriter(ServerMsg::Alert).add(text).bytes());
    // The client goes back to its main menu on an alert, logged out.
    if (s->stage == Stage::Account) {
        qCInfo(lcServer).noquote() << s->peer() << "account" << s->accountName << "logged out";
        s->stage = Stage::Connected;
        s->accountId = 0;
        s->accountName.clear();
        s->access = 0;
    }
}

void GameServer::sendChat(Session* s, const QString& text, int colour) {
    s->send(PacketWriter(ServerMsg::ChatText27).add(text).add(colour).bytes());
}

QList<Session*> GameServer::playersInGame() const {
    QList<Session*> list;
    for (int i = 1; i <= MAX_PLAYERS; ++i)
        if (players_[i] && !players_[i]->isClosing())
            list.append(players_[i]);
    return list;
}

QList<Session*> GameServer::playersOn(int map) const {
    QList<Session*> list;
    for (int i = 1; i <= MAX_PLAYERS; ++i)
        if (players_[i] && !players_[i]->isClosing() && players_[i]->character.map == map)
            list.append(players_[i]);
    return list;
}

// Called for every relayed step: walks the player table rather than
// building a list.
void GameServer::sendToMap(int map, const QByteArray& packet, const Session* except) {
    for (int i = 1; i <= MAX_PLAYERS; ++i) {
        Session* s = players_[i];
        if (s && s != except && !s->isClosing() && s->character.map == map)
            s->send(packet);
    }
}

void GameServer::sendToAll(const QByteArray& packet, const Session* except) {
    for (Session* s : playersInGame())
        if (s != except)
            s->send(packet);
}

void GameServer::sendToStaff(const QByteArray& packet) {
    for (Session* s : playersInGame())
        if (s->access >= 1)
            s->send(packet);
}

Session* GameServer::playerByName(const QString& name) const {
    const QString wanted = name.trimmed();
    for (Session* s : playersInGame())
        if (s->character.name.compare(wanted, Qt::CaseInsensitive) == 0)
            return s;
    return nullptr;
}

QByteArray GameServer::playerDataPacket(const Session* s) const {
    const CharacterRecord& c = s->character;
    // What the map sees of the player, in the server's own ints.
    struct Shown {
        const QString& Name;
        int Sprite, Map, X, Y, Dir, Access, PK;
    };
    const Shown shown{c.name, c.sprite, c.map, c.x, c.y, c.dir, s->access, c.pk ? 1 : 0};
    PacketWriter w(ServerMsg::PlayerData);
    w.add(s->playerIndex);
    wire::PlayerDataFields(shown, [&w](const auto& field) { w.add(field); });
    return w.bytes();
}

QByteArray GameServer::highIndexPacket() const {
    int high = 0;
    for (int i = 1; i <= MAX_PLAYERS; ++i)
        if (players_[i])
            high = i;
    return PacketWriter(ServerMsg::HighIndex).add(high).bytes();
}

} // namespace tolvar::server
