/*
 * Holds the world's maps in memory by number and keeps their files in step. Loading builds an
 * entry from a map file and its spawn list, while storing commits the map file first and then
 * updates the entry. Both end by placing the NPCs, which are derived from the map's slots and the
 * spawn points and are not saved themselves. Open doors live only in memory, and their closing
 * ticks are compared with a time the caller passes in.
 */
#include "world.h"

#include "protocol/MapFile.h"

#include "server_log.h"
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>

namespace tolvar::server {

namespace {

// Packs a tile into one hash key, so y must fit in the low eight bits: (3, 5) gives 3 * 256 + 5 =
// 773. The door methods that return points undo exactly this layout.
quint32 doorKey(int x, int y) {
    return quint32(x) << 8 | quint32(y);
}

// Tiles of a map ordered by distance from a point, nearest first.
QList<QPoint> tilesByDistance(QPoint from) {
    QList<QPoint> tiles;
    for (int x = 0; x < MAP_WIDTH; ++x)
        for (int y = 0; y < MAP_HEIGHT; ++y)
            tiles.append(QPoint(x, y));
    // The stable sort keeps equal distances in column order, so placement is repeatable: from (5,
    // 5) come (5, 5), then (4, 5), (5, 4), (5, 6) and (6, 5).
    std::stable_sort(tiles.begin(), tiles.end(), [from](QPoint a, QPoint b) {
        return (a - from).manhattanLength() < (b - from).manhattanLength();
    });
    return tiles;
}

// A key tile counts as closed even while its door is open, because the open doors are not
// consulted here.
bool playerCanStand(const MapRecord& map, int x, int y) {
    const int type = map.Tile(x, y).Type;
    return type != TILE_TYPE_BLOCKED && type != TILE_TYPE_KEY && type != TILE_TYPE_WARP;
}

} // namespace

World::World(QString dataDir) : dataDir_(std::move(dataDir)) {}

QString World::mapPath(int number) const {
    return QDir(dataDir_).filePath(QStringLiteral("maps/") + MapFileName(number));
}

QString World::spawnPath(int number) const {
    return QDir(dataDir_).filePath(QStringLiteral("maps/map%1.npcs").arg(number));
}

bool World::load(QString* error) {
    maps_.clear();
    if (!QDir().mkpath(QDir(dataDir_).filePath(QStringLiteral("maps")))) {
        *error = QStringLiteral("cannot create %1/maps").arg(dataDir_);
        return false;
    }
    for (int n = 1; n <= MAX_MAPS; ++n) {
        QFile file(mapPath(n));
        if (!file.exists())
            continue;
        if (!file.open(QIODevice::ReadOnly)) {
            qCWarning(lcServer) << "cannot read" << file.fileName() << file.errorString();
            continue;
        }
        MapRecord map;
        // One byte more than a map file holds is asked for, so an oversized file is seen as too
        // long instead of being cut to a valid size.
        if (!DecodeMapFile(file.read(MAP_FILE_SIZE + 1), map)) {
            qCWarning(lcServer) << "skipping" << file.fileName() << "- not a map file";
            continue;
        }
        Entry entry;
        entry.map = map;
        QFile spawnFile(spawnPath(n));
        // Without a readable list the slots keep their default point (0, 0), and the NPCs end up
        // on the nearest free tiles to that corner.
        if (spawnFile.open(QIODevice::ReadOnly)) {
            const QJsonArray list = QJsonDocument::fromJson(spawnFile.readAll()).array();
            for (int k = 0; k < MAX_MAP_NPCS && k < list.size(); ++k) {
                const QJsonObject o = list.at(k).toObject();
                // A missing or non-numeric field reads as 0, and the clamp keeps hand-edited
                // points on the map.
                entry.spawns[k] = {std::clamp(o.value(QLatin1String("x")).toInt(), 0, MAX_MAPX),
                                   std::clamp(o.value(QLatin1String("y")).toInt(), 0, MAX_MAPY),
                                   std::clamp(o.value(QLatin1String("dir")).toInt(), 0, 3)};
            }
        }
        // Placement reads both the tiles and the spawn points, so it has to follow them.
        spawn(entry);
        maps_[n] = std::move(entry);
    }
    return true;
}

// The pointer leads into the stored entry: storing that map again changes what it shows, and
// loading the world anew invalidates it.
const MapRecord* World::map(int number) const {
    auto it = maps_.find(number);
    return it == maps_.end() ? nullptr : &it->second.map;
}

QList<int> World::mapNumbers() const {
    QList<int> numbers;
    for (const auto& [n, entry] : maps_)
        numbers.append(n);
    return numbers;
}

// Slots are written by position, unused ones included, so that loading gives each point back to
// the same slot.
bool World::writeSpawns(int number, const Entry& entry, QString* error) const {
    QJsonArray list;
    for (const NpcSpawn& s : entry.spawns)
        list.append(QJsonObject{{"x", s.x}, {"y", s.y}, {"dir", s.dir}});
    QSaveFile file(spawnPath(number));
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    file.write(QJsonDocument(list).toJson(QJsonDocument::Compact));
    // Earlier write errors surface here too, and the old file stays in place when the commit
    // fails.
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

bool World::store(int number, const MapRecord& map, QString* error,
                  const std::array<NpcSpawn, MAX_MAP_NPCS>* spawns) {
    if (number < 1 || number > MAX_MAPS) {
        *error = QStringLiteral("map number %1 out of range").arg(number);
        return false;
    }
    if (!QDir().mkpath(QDir(dataDir_).filePath(QStringLiteral("maps")))) {
        *error = QStringLiteral("cannot create the maps folder");
        return false;
    }
    // Written to a temporary file and renamed, so a failed write never
    // leaves a half map behind.
    QSaveFile file(mapPath(number));
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    file.write(EncodeMapFile(map));
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    // Reached only once the map file is on disk. A new number gets a fresh entry with default
    // spawn points.
    Entry& entry = maps_[number];
    entry.map = map;
    // Without new points the entry keeps its old ones and their file is left alone.
    if (spawns) {
        entry.spawns = *spawns;
        if (!writeSpawns(number, entry, error))
            return false;
    }
    // The new tiles may have no door where one stood open.
    entry.doors.clear();
    spawn(entry);
    return true;
}

bool World::replace(int number, MapRecord edited, QString* error) {
    const MapRecord* old = map(number);
    // The revision the caller put in the copy is ignored: after 7 comes 8, and a new map starts at
    // 1.
    edited.Revision = old ? old->Revision + 1 : 1;
    return store(number, edited, error);
}

const std::array<MapNpc, MAX_MAP_NPCS>& World::npcs(int number) const {
    static const std::array<MapNpc, MAX_MAP_NPCS> none{};
    auto it = maps_.find(number);
    return it == maps_.end() ? none : it->second.npcs;
}

void World::respawnNpcs(int number) {
    auto it = maps_.find(number);
    if (it != maps_.end())
        spawn(it->second);
}

bool World::npcAt(int number, int x, int y) const {
    // Unused slots sit at (0, 0), so without the test on Num that corner would look occupied.
    for (const MapNpc& npc : npcs(number))
        if (npc.Num != 0 && npc.X == x && npc.Y == y)
            return true;
    return false;
}

bool World::standable(const MapRecord& map, int x, int y) {
    return playerCanStand(map, x, y) && map.Tile(x, y).Type != TILE_TYPE_NPCAVOID;
}

void World::spawn(Entry& entry) {
    entry.npcs = {};
    for (int k = 0; k < MAX_MAP_NPCS; ++k) {
        // The map counts its NPC slots from 1, the arrays here from 0.
        const int num = entry.map.Npc[k + 1];
        if (num == 0)
            continue;
        const NpcSpawn& s = entry.spawns[k];
        // Only earlier slots can hold anyone yet. Two NPCs with the same point (5, 5) on open
        // ground land on (5, 5) and (4, 5).
        const auto taken = [&](int x, int y) {
            for (int j = 0; j < k; ++j)
                if (entry.npcs[j].Num != 0 && entry.npcs[j].X == x && entry.npcs[j].Y == y)
                    return true;
            return false;
        };
        for (QPoint p : tilesByDistance(QPoint(s.x, s.y))) {
            if (standable(entry.map, p.x(), p.y()) && !taken(p.x(), p.y())) {
                entry.npcs[k] = {num, p.x(), p.y(), s.dir};
                break;
            }
        }
    }
}

// A door counts as open until closeExpiredDoors removes it, even if its tick has passed.
bool World::isDoorOpen(int number, int x, int y) const {
    auto it = maps_.find(number);
    return it != maps_.end() && it->second.doors.contains(doorKey(x, y));
}

void World::openDoor(int number, int x, int y, qint64 closeAt) {
    auto it = maps_.find(number);
    // Opening an open door again replaces its closing tick.
    if (it != maps_.end())
        it->second.doors.insert(doorKey(x, y), closeAt);
}

QList<QPoint> World::openDoors(int number) const {
    QList<QPoint> doors;
    auto it = maps_.find(number);
    if (it == maps_.end())
        return doors;
    for (auto d = it->second.doors.cbegin(); d != it->second.doors.cend(); ++d)
        doors.append(QPoint(int(d.key() >> 8), int(d.key() & 0xFF)));
    return doors;
}

QList<std::pair<int, QPoint>> World::closeExpiredDoors(qint64 now) {
    QList<std::pair<int, QPoint>> closed;
    for (auto& [n, entry] : maps_) {
        for (auto d = entry.doors.begin(); d != entry.doors.end();) {
            // A door due at tick 1000 closes when now is 1000, one due at 1001 stays.
            if (d.value() <= now) {
                closed.append({n, QPoint(int(d.key() >> 8), int(d.key() & 0xFF))});
                // Erasing yields the next door, so the loop advances only in the other branch.
                d = entry.doors.erase(d);
            } else {
                ++d;
            }
        }
    }
    return closed;
}

// NPCs are not considered, only tiles. An unknown map, or one with no suitable tile, gives the
// preferred point back unchanged.
QPoint World::arrivalPoint(int number, QPoint preferred) const {
    const MapRecord* m = map(number);
    if (!m)
        return preferred;
    for (QPoint p : tilesByDistance(preferred))
        if (playerCanStand(*m, p.x(), p.y()))
            return p;
    return preferred;
}

} // namespace tolvar::server
