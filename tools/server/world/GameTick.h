#pragma once

#include "GameContent.h"
#include "World.h"
#include "rules/GameRules.h"
#include "storage/CharacterStore.h"

#include <QByteArray>

#include <array>
#include <span>
#include <vector>

namespace tolvar::server {

// A character in play, by its player index.
struct TickPlayer {
    int index = 0;
    CharacterRecord* c = nullptr;
};

// Where a tick's effects go: packets, hits on players, saves.
class TickOutput {
public:
    virtual ~TickOutput() = default;
    virtual void toMap(int map, const QByteArray& packet) = 0;
    virtual void toPlayer(int index, const QByteArray& packet) = 0;
    // An NPC's hit: the receiver applies it (armour wear, death).
    virtual void playerHit(int index, int damage, const NpcRecord& by) = 0;
    // An NPC's blow that missed (told to those who agreed to see hits).
    virtual void playerMissed(int /*index*/) {}
    virtual void save(int index) = 0;
};

// One game tick: the NPCs of every map a player is on act (respawn, chase,
// fight, wander), items there expire or refill, and players regenerate and
// are saved when their time comes. A map nobody is on is not looked at.
class GameTick {
public:
    GameTick(World& world, const GameContent& content, const GameRules& rules, TickOutput& out);

    void run(qint64 now, std::span<const TickPlayer> players);

    // The NPCs of a map, as they stand now, to a player arriving there.
    QByteArray npcListPacket(int map) const;

private:
    void runMap(int map, std::span<const TickPlayer> here, qint64 now);
    void runNpc(int map, int k, MapNpc& npc, std::span<const TickPlayer> here, qint64 now);
    bool stepNpc(int map, int k, MapNpc& npc, int dir, std::span<const TickPlayer> here);
    void regenerate(const TickPlayer& p, qint64 now);

    World& world_;
    const GameContent& content_;
    const GameRules& rules_;
    TickOutput& out_;
    std::array<std::vector<TickPlayer>, MAX_MAPS + 1> byMap_; // reused every tick
};

} // namespace tolvar::server
