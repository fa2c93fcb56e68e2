#pragma once

#include "ServerOptions.h"
#include "net/ConnectionGuard.h"
#include "net/ConnectionPoller.h"
#include "net/OutputFlusher.h"
#include "net/PacketReader.h"
#include "net/Session.h"
#include "net/SocketListener.h"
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

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QTcpServer>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>

namespace tolvar::server {

// The game server: accepts connections, checks every packet against the
// sender's stage and access level, and runs accounts, characters, the map
// exchange, movement, chat and the staff commands.
class GameServer : public QObject, private TickOutput {
    Q_OBJECT
public:
    explicit GameServer(ServerOptions options, QObject* parent = nullptr);
    ~GameServer() override;

    // Opens the database, loads (or on first start builds) the world and
    // starts listening.
    bool start(QString* error);
    quint16 port() const { return tcp_.serverPort(); }
    int connectionCount() const { return int(sessions_.size()); }
    int digestsPending() const { return digests_.pending(); }
    // A connection without a socket, fed through Session::receive.
    Session* openInMemory();
    // Saves every player's place (a clean stop); returns how many.
    int saveAll();

    // Sets an account's access level in the database the options name.
    static bool grantAccess(const ServerOptions& options, const QString& account, int level,
                            QString* message);
    // The default SQLite file of a data folder.
    static QString databasePath(const QString& dataDir);

    // The game's rules; set them before start().
    void setRules(const GameRules& rules) { rules_ = rules; }
    const GameRules& rules() const { return rules_; }
    // The content in play (after start()).
    GameContent& content() { return *content_; }

private:
    using Handler = void (GameServer::*)(Session*, PacketReader&);
    struct Route {
        Stage stage = Stage::InGame;
        int minAccess = 0;
        Handler handler = nullptr;
    };

    void buildRoutes();
    void route(ClientMsg number, Stage stage, int minAccess, Handler handler);
    void onNewConnection(int descriptor);
    Session* addSession(int descriptor);
    void onPacket(Session* session, const QStringList& fields);
    void onSessionClosed(Session* session);
    bool checked(Session* s, PacketReader& r);
    bool paced(Session* s, RequestPacer& pacer, qint64 now);

    // Password digests run on worker threads, one at a time per connection,
    // and within the log-in attempts an address may make; refused with an
    // answer otherwise.
    void runDigest(Session* s, std::function<QByteArray()> work,
                   std::function<void(Session*, const QByteArray&)> done);

    // Accounts and characters (login_handlers.cpp).
    void handleCreateAccount(Session* s, PacketReader& r);
    void handleDeleteAccount(Session* s, PacketReader& r);
    void handleLogin(Session* s, PacketReader& r);
    void handleRequestClassList(Session* s, PacketReader& r);
    void handleCreateCharacter(Session* s, PacketReader& r);
    void handleDeleteCharacter(Session* s, PacketReader& r);
    void handleUseCharacter(Session* s, PacketReader& r);
    void sendCharacterList(Session* s);
    QByteArray classesPacket(ServerMsg number) const;
    // Every item, NPC, shop and spell in use and the classes, as a player
    // entering the game gets them.
    const QByteArray& contentPackets();
    void enterGame(Session* s, const CharacterRecord& record);
    void leaveGame(Session* s);

    // The world: map exchange, movement, warps (world_handlers.cpp).
    void handleMapCheckReply(Session* s, PacketReader& r);
    void handleMoveStep(Session* s, PacketReader& r);
    void handleFaceDirection(Session* s, PacketReader& r);
    void handleRequestAdjacentMap(Session* s, PacketReader& r);
    void handleQuitGame(Session* s, PacketReader& r);
    void joinMap(Session* s, int map, int x, int y);
    void finishMapExchange(Session* s, bool sendMapData);
    void closeExpiredDoors();
    QByteArray mapDataPacket(int number) const;
    QByteArray mapItemListPacket(int number) const;
    QByteArray mapNpcListPacket(int number) const;
    bool playerAt(int map, int x, int y, const Session* except) const;

    // Chat (chat_handlers.cpp).
    void handleSay(Session* s, PacketReader& r);
    void handleEmote(Session* s, PacketReader& r);
    void handleBroadcast(Session* s, PacketReader& r);
    void handleGlobalAdmin(Session* s, PacketReader& r);
    void handlePrivateAdmin(Session* s, PacketReader& r);
    void handlePlayerMessage(Session* s, PacketReader& r);
    void handleOnlineList(Session* s, PacketReader& r);
    void handleQueryPlayerInfo(Session* s, PacketReader& r);
    void handleRequestStats(Session* s, PacketReader& r);
    void handleSetMotd(Session* s, PacketReader& r);
    bool readMessage(Session* s, PacketReader& r, QString* message);
    void logChat(const QString& where, const Session* s, const QString& text) const;
    QString motd() const;

    // Staff commands (staff_handlers.cpp).
    void handleKick(Session* s, PacketReader& r);
    void handleBan(Session* s, PacketReader& r);
    void handleBanList(Session* s, PacketReader& r);
    void handleDestroyBanList(Session* s, PacketReader& r);
    void handleWarpMeTo(Session* s, PacketReader& r);
    void handleWarpToMe(Session* s, PacketReader& r);
    void handleWarpToMap(Session* s, PacketReader& r);
    void handleSetSprite(Session* s, PacketReader& r);
    void handleRespawnMap(Session* s, PacketReader& r);
    void handleMapReport(Session* s, PacketReader& r);
    void handleMapEditor(Session* s, PacketReader& r);
    void handleUploadMap(Session* s, PacketReader& r);
    void handleSetAccess(Session* s, PacketReader& r);
    void disconnectWithAlert(Session* target, const QString& text);

    // Content editors (editor_handlers.cpp).
    void buildEditorRoutes();
    template <typename R> void handleEditorIndex(Session* s, PacketReader& r);
    template <typename R> void handleEditRecord(Session* s, PacketReader& r);
    template <typename R> void handleSaveRecord(Session* s, PacketReader& r);
    void handleDeleteContent(Session* s, PacketReader& r);
    template <typename R> void storeRecord(Session* s, int number, const R& record);

    // Sending.
    void sendAlert(Session* s, const QString& text);
    void sendChat(Session* s, const QString& text, int colour);
    void sendToMap(int map, const QByteArray& packet, const Session* except = nullptr);
    void sendToAll(const QByteArray& packet, const Session* except = nullptr);
    void sendToStaff(const QByteArray& packet);
    QByteArray playerDataPacket(const Session* s) const;
    QByteArray highIndexPacket() const;
    Session* playerByName(const QString& name) const;
    QList<Session*> playersOn(int map) const;
    QList<Session*> playersInGame() const;
    void saveCharacter(Session* s);

    // Play: items, equipment, fights, experience, the game tick
    // (item_handlers.cpp, combat.cpp, shop_handlers.cpp, play_state.cpp).
    // What the game tick asks of the server.
    void toMap(int map, const QByteArray& packet) override;
    void toPlayer(int index, const QByteArray& packet) override;
    void playerHit(int index, int damage, const NpcRecord& by) override;
    void save(int index) override;
    void handlePickUpItem(Session* s, PacketReader& r);
    void handleDropItem(Session* s, PacketReader& r);
    void handleUseItem(Session* s, PacketReader& r);
    void handleAttack(Session* s, PacketReader& r);
    void handleTrainStat(Session* s, PacketReader& r);
    void handleRequestTrade(Session* s, PacketReader& r);
    void handleTradeDeal(Session* s, PacketReader& r);
    void handleFixItem(Session* s, PacketReader& r);
    void handleSearchTile(Session* s, PacketReader& r);
    const ShopRecord* shopHere(Session* s, int* number = nullptr); // with a refusal when none
    void useKey(Session* s, int slot);
    void usePotion(Session* s, int slot, const ItemRecord& item);
    void toggleWorn(Session* s, int slot, const ItemRecord& item);
    int giveItem(Session* s, const InventorySlot& item); // the slot, 0 when full
    void clearInventorySlot(Session* s, int slot);
    void wearOut(Session* s, int equipmentSlot);
    void attackNpc(Session* s, int slot, MapNpc& npc);
    void attackPlayer(Session* s, Session* target);
    void killNpc(Session* s, int slot, MapNpc& npc, const NpcRecord& rec);
    // Striking an innocent player makes the striker a player killer.
    void markAggressor(Session* s, Session* target);
    void handleRequestSpellList(Session* s, PacketReader& r);
    void handleCastSpell(Session* s, PacketReader& r);
    void learnSpell(Session* s, int slot, const ItemRecord& scroll);
    void sendSpellList(Session* s);
    void handlePartyInvite(Session* s, PacketReader& r);
    void handleJoinParty(Session* s, PacketReader& r);
    void handleLeaveParty(Session* s, PacketReader& r);
    void leaveParty(Session* s);
    QList<Session*> partyMembers(int party) const;
    int nextParty_ = 1;
    void hitPlayer(Session* s, int damage, const QString& by, bool byPlayer);
    void killPlayer(Session* s, const QString& by);
    void gainExperience(Session* s, int amount);
    void startPlay(Session* s);
    void sendVitals(Session* s);
    void sendStats(Session* s);
    void sendWorn(Session* s);
    void sendInventorySlot(Session* s, int slot);
    void sayNpc(Session* s, const NpcRecord& npc);
    Vitals maxVitalsOf(const Session* s) const;
    Session* player(int index) const;
    qint64 now() const { return clock_.elapsed(); }
    void gameTick();

    GameRules rules_;
    std::unique_ptr<GameTick> tick_;
    QTimer gameTimer_;
    QElapsedTimer clock_;

    ServerOptions options_;
    QString connectionName_;
    SocketListener tcp_;
    ConnectionPoller poller_;
    AssetManifest assets_;
    std::unique_ptr<GameContent> content_;
    std::unique_ptr<World> world_;
    std::unique_ptr<AccountStore> accounts_;
    std::unique_ptr<CharacterStore> characters_;
    std::unique_ptr<ContentStore> contentStore_;
    QByteArray contentPackets_; // built on first use after each change
    quint64 contentPacketsRevision_ = 0;
    QHash<quint64, int> editorIndexOpen_; // session id: the EditorMode its index window lists
    QHash<quint64, Session*> sessions_;
    std::array<Session*, MAX_PLAYERS + 1> players_{};
    std::array<Route, CLIENT_MSG_COUNT + 1> routes_{};
    ConnectionGuard guard_;
    DigestQueue digests_;
    OutputFlusher output_;
    QTimer doorTimer_;
    quint64 nextSessionId_ = 1;
};

} // namespace tolvar::server
