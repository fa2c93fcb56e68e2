#pragma once

#include "game_map.h"

#include <QHash>
#include <QPoint>
#include <QString>

#include <array>
#include <map>
#include <memory>

namespace tolvar::server {

// An NPC standing on a map (they stand still until NPC behaviour arrives).
struct MapNpc {
    int Num = 0;
    int X = 0;
    int Y = 0;
    int Dir = DIR_DOWN;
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
    void respawnNpcs(int number);
    bool npcAt(int number, int x, int y) const;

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
        std::array<MapNpc, MAX_MAP_NPCS> npcs{};
        QHash<quint32, qint64> doors; // (x << 8 | y) -> close tick
    };

    QString mapPath(int number) const;
    QString spawnPath(int number) const;
    bool writeSpawns(int number, const Entry& entry, QString* error) const;
    static bool standable(const MapRecord& map, int x, int y);
    void spawn(Entry& entry);

    QString dataDir_;
    std::map<int, Entry> maps_;
};

} // namespace tolvar::server
