#pragma once

#include "Players.h"
#include "protocol/Extensions.h"
#include "world/GameContent.h"
#include "world/World.h"

#include <QHash>

#include <array>
#include <functional>

namespace tolvar::server {

// The packets beyond the original catalogue (docs/protocol-extensions.md)
// and the handshake that guards them: every new connection is offered the
// feature words, a connection that answers names the ones it takes up,
// and only those connections get only those packets. A client that never
// answers sees the server exactly as before.
//
// Health and targets are followed by comparison: after each packet and
// each game tick, `sweep` sends what changed since it last looked (an NPC
// hurt, healed or spawned, a player's health, a target gained or lost), and
// everything on a map to a player who has just arrived there. Hits are
// told as they happen (`damage`), item details at entry and on each save.
class Extensions {
public:
    Extensions(Players& players, World& world, const GameContent& content)
        : players_(players), world_(world), content_(content) {}

    // A player's maximum HP (set by the server once the rooms exist).
    std::function<int(const Session*)> maxHpOf;

    // The words offered to every connection.
    static constexpr std::uint32_t OFFERED = ALL_FEATURES;

    // A connection opened: the offer goes out first.
    void offer(Session* s);
    // ClientFeatures: once per connection, after the offer. Unknown words
    // are passed over; a second answer is a fault.
    void handleClientFeatures(Session* s, PacketReader& r);
    // The connection is gone.
    void forget(const Session* s);

    // Sends what changed in health and targets since the last sweep.
    void sweep();
    // A hit (amount > 0) or a miss (0) on an NPC slot (kind 1) or a player
    // index (kind 2) on `map`.
    void damage(int map, int kind, int index, int amount);
    // Every defined item, to one player entering the game.
    void sendItemDetails(Session* s);
    // An item saved (or deleted) in the editor, to everyone in the game.
    void itemSaved(int number, const ItemRecord& item);

    static QByteArray itemDetailsPacket(int number, const ItemRecord& item);

private:
    struct Seen {
        int map = 0; // the map whose state this connection has had
        int targetKind = TARGET_NONE;
        int targetIndex = 0;
    };
    static bool wants(const Session* s, std::uint32_t feature);
    // In the game, on a map, done with its map exchange.
    static bool settled(const Session* s);
    int npcPercent(const MapNpc& npc) const;
    int playerPercent(const Session* s) const;
    void sendToMap(int map, std::uint32_t feature, const QByteArray& packet,
                   const Session* except = nullptr);
    void arrive(Session* s, Seen& seen);
    void followTarget(Session* s, Seen& seen);

    Players& players_;
    World& world_;
    const GameContent& content_;
    QHash<quint64, Seen> seen_;
    // What each map's NPC slots were last said to be (-1: nothing there).
    QHash<int, std::array<int, MAX_MAP_NPCS>> npcSaid_;
    // Each player slot's last health said: whose, on which map.
    struct PlayerSaid {
        quint64 session = 0;
        int map = 0;
        int percent = -1;
        bool operator==(const PlayerSaid&) const = default;
    };
    std::array<PlayerSaid, MAX_PLAYERS + 1> playerSaid_{};
    int answered_ = 0;
};

} // namespace tolvar::server
