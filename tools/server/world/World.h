#pragma once

#include "GameMap.h"
#include "rules/Random.h"

#include <QHash>
#include <QPoint>
#include <QString>

#include <array>
#include <functional>
#include <map>
#include <memory>

namespace tolvar::server {

// An NPC on a map. Num is 0 while the slot is empty or its NPC is dead.
struct MapNpc {
    int Num = 0;
    int X = 0;
    int Y = 0;
    int Dir = DIR_DOWN;

    int hp = 0;
    int maxHp = 0;
    int target = 0;        // the player index it attacks, 0 for none
    bool provoked = false; // attacked by its target (attack-when-attacked, guards)
    bool said = false;     // its AttackSay has been said for this target
    qint64 nextMoveAt = 0; // ticks in milliseconds
    qint64 nextAttackAt = 0;
    qint64 respawnAt = 0; // dead: when it comes back
};

// One of a map's item slots. Items from item tiles never expire; dropped ones
// do. A tile's item refills a while after it was taken.
struct MapItemSlot {
    MapItemRecord item;
    qint64 expiresAt = 0; // 0: never
    int tileX = -1;       // the item tile it came from, -1 for a dropped item
    int tileY = -1;
};

// What is on a map in play: its NPCs, its items, the item tiles waiting to
// refill (x << 8 | y -> tick).
struct MapState {
    std::array<MapNpc, MAX_MAP_NPCS> npcs{};
    std::array<MapItemSlot, MAX_MAP_ITEMS> items{};
    QHash<quint32, qint64> tileRefills;
};

// Where a map's NPC slots stand when the map is (re)spawned.
struct NpcSpawn {
    int x = 0;
    int y = 0;
    int dir = DIR_DOWN;
};

// All maps of the world, stored as map files (maps/mapN.map) in the data
// folder, each with its revision inside; NPC spawn points beside them
// (maps/mapN.npcs).
class World {
public:
    explicit World(QString dataDir);
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Where NPC spawns and the game tick take their chance; the world's
    // own, seeded from the system, until one is set. It must outlive the
    // world.
    void setRandom(Random* random) { random_ = random; }
    Random& random() { return *random_; }

    // Loads every map file; false with a message when the folder is unusable.
    // A file of the wrong size is skipped with a warning.
    bool load(QString* error);
    bool isEmpty() const { return maps_.empty(); }

    bool exists(int number) const { return maps_.count(number) != 0; }
    const MapRecord* map(int number) const;
    QList<int> mapNumbers() const;

    // Stores a map as it is (revision included), with optional spawn points.
    bool store(int number, const MapRecord& map, QString* error,
               const std::array<NpcSpawn, MAX_MAP_NPCS>* spawns = nullptr);
    // Replaces a map by an edited copy: the revision becomes the old one plus
    // one, the file is rewritten and the map's NPCs respawn.
    bool replace(int number, MapRecord edited, QString* error);

    const std::array<MapNpc, MAX_MAP_NPCS>& npcs(int number) const;
    // NPCs and items of every slot come back, each NPC at full health.
    void respawnNpcs(int number);
    bool npcAt(int number, int x, int y) const;
    // The maximum HP of an NPC by number; spawning uses it.
    void setNpcHp(std::function<int(int)> maxHp) { npcHp_ = std::move(maxHp); }

    // The play state of a map; nothing for a map that does not exist.
    MapState* state(int number);
    // Brings slot k (0-based) of a map's NPCs back on a random free tile, or
    // at its placed point when `placed` and the map has one.
    void spawnNpc(int number, int k, const std::function<bool(int, int)>& playerAt,
                  bool placed = false);
    // A tile an NPC may stand on: walkable, not avoided, no NPC or player.
    bool npcCanStand(int number, int x, int y, const std::function<bool(int, int)>& playerAt) const;

    // Puts an item in the first free slot of a map; its slot (1-based), or 0
    // when every slot is taken.
    int addItem(int number, const MapItemSlot& item);
    // The slot (1-based) of the item lying on a tile, 0 for none.
    int itemAt(int number, int x, int y) const;
    // Empties a slot; an item tile's slot refills at refillAt.
    MapItemRecord takeItem(int number, int slot, qint64 refillAt);
    // Removes dropped items whose time is up and refills item tiles whose
    // time has come; the slots (1-based) that changed.
    QList<int> updateItems(int number, qint64 now);
    // Clears a map's items and lays every item tile's item again.
    void respawnItems(int number);

    // Key doors that are open right now, with the tick at which each closes.
    bool isDoorOpen(int number, int x, int y) const;
    void openDoor(int number, int x, int y, qint64 closeAt);
    QList<QPoint> openDoors(int number) const;
    // Closes doors whose time is up; returns them by map.
    QList<std::pair<int, QPoint>> closeExpiredDoors(qint64 now);

    // A walkable tile to put an arriving player on: the preferred one when it
    // is free of walls, else the nearest such tile.
    QPoint arrivalPoint(int number, QPoint preferred) const;

private:
    struct Entry {
        MapRecord map;
        std::array<NpcSpawn, MAX_MAP_NPCS> spawns{};
        bool hasSpawns = false;
        MapState state;
        QHash<quint32, qint64> doors; // (x << 8 | y) -> close tick
    };

    QString mapPath(int number) const;
    QString spawnPath(int number) const;
    bool writeSpawns(int number, const Entry& entry, QString* error) const;
    static bool standable(const MapRecord& map, int x, int y);
    void spawn(Entry& entry);
    void spawnNpc(Entry& entry, int k, const std::function<bool(int, int)>& playerAt, bool placed);
    void layTileItems(Entry& entry);
    std::function<int(int)> npcHp_;

    QString dataDir_;
    std::map<int, Entry> maps_;
    Random ownRandom_ = Random::fromSystem();
    Random* random_ = &ownRandom_;
};

} // namespace tolvar::server
