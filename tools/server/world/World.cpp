/*
 * Keeps the loaded maps together with what changes on them in play: NPCs, items on the ground,
 * pending refills and open doors. load reads the map and spawn files and store writes them; both
 * then spawn the map, which places its NPCs and lays its tile items afresh. Time comes from the
 * caller, so items and doors stay as they are until updateItems or closeExpiredDoors is called
 * with a later time. Item slots count from 1 in calls, with 0 for none, but from 0 in the arrays.
 */
#include "World.h"

#include "protocol/MapFile.h"

#include "app/ServerLog.h"
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace tolvar::server {

namespace {

// Column above, row in the low 8 bits: (3,5) gives 3 * 256 + 5 = 773. Tile refills use the same
// key, and the code that unpacks it relies on a row of at most 255.
quint32 doorKey(int x, int y) {
    return quint32(x) << 8 | quint32(y);
}

// The nearest tile to a point (in steps) that passes the test, ties going
// to the lower column, then the lower row; nullopt when none does. Walks the
// rings of equal distance outwards: most searches end at the first ring,
// where sorting every tile cost a staff respawn most of its time. The point
// may lie off the map.
template <typename Test> std::optional<QPoint> nearestTile(QPoint from, Test passes) {
    // In 64 bits, so that the sums below cannot overflow for a point far off the map.
    const qint64 fx = from.x();
    const qint64 fy = from.y();
    // Steps from a coordinate to the nearest one on the map, 0 when it is inside: for size 16, -3
    // gives 3 and 18 gives 18 - 15 = 3.
    const auto offBy = [](qint64 v, qint64 size) {
        return std::max<qint64>({0, -v, v - (size - 1)});
    };
    // Steps to the farther end: for size 16, 4 gives 11. The two ends bound the rings, so no tile
    // is left out.
    const auto farBy = [](qint64 v, qint64 size) {
        return std::max(std::abs(v), std::abs(v - (size - 1)));
    };
    const qint64 nearest = offBy(fx, MAP_WIDTH) + offBy(fy, MAP_HEIGHT);
    const qint64 farthest = farBy(fx, MAP_WIDTH) + farBy(fy, MAP_HEIGHT);
    for (qint64 d = nearest; d <= farthest; ++d) {
        for (int x = 0; x < MAP_WIDTH; ++x) {
            // The steps left for the row once the column has used its share: from (5,5) at d = 2,
            // column 4 leaves 1, so rows 4 and 6 are tried, the lower first.
            const qint64 rest = d - std::abs(x - fx);
            if (rest < 0)
                continue;
            for (const qint64 y : {fy - rest, fy + rest}) {
                if (y >= 0 && y < MAP_HEIGHT && passes(QPoint(x, int(y))))
                    return QPoint(x, int(y));
                // Both rows are the same one here, so it is tested once.
                if (rest == 0)
                    break;
            }
        }
    }
    return std::nullopt;
}

// Goes by the tile type alone, so a key tile is refused even while its door is open. There is no
// bounds check: the point must be on the map.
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
    // The old maps are gone even if the load then fails. A map file that cannot be read or decoded
    // is skipped with a warning, and the load still succeeds.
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
        // One byte more than a map file holds is asked for, so a file that is too long does not
        // pass for one of the right size.
        if (!DecodeMapFile(file.read(MAP_FILE_SIZE + 1), map)) {
            qCWarning(lcServer) << "skipping" << file.fileName() << "- not a map file";
            continue;
        }
        Entry entry;
        entry.map = map;
        QFile spawnFile(spawnPath(n));
        if (spawnFile.open(QIODevice::ReadOnly)) {
            // The file being there is enough to turn on placed spawns; slots beyond the end of a
            // short list keep the default point.
            entry.hasSpawns = true;
            const QJsonArray list = QJsonDocument::fromJson(spawnFile.readAll()).array();
            for (int k = 0; k < MAX_MAP_NPCS && k < list.size(); ++k) {
                const QJsonObject o = list.at(k).toObject();
                // A missing or non-numeric value reads as 0, and one out of range is pulled to the
                // edge, so the points are on the map: x -4 becomes 0.
                entry.spawns[k] = {std::clamp(o.value(QLatin1String("x")).toInt(), 0, MAX_MAPX),
                                   std::clamp(o.value(QLatin1String("y")).toInt(), 0, MAX_MAPY),
                                   std::clamp(o.value(QLatin1String("dir")).toInt(), 0, 3)};
            }
        }
        spawn(entry);
        maps_[n] = std::move(entry);
    }
    return true;
}

// The pointer leads into the stored entry: a later store changes the map behind it, and load
// leaves it dangling.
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

bool World::writeSpawns(int number, const Entry& entry, QString* error) const {
    // Every slot is written, used or not, since load matches the points to slots by their place in
    // the list.
    QJsonArray list;
    for (const NpcSpawn& s : entry.spawns)
        list.append(QJsonObject{{"x", s.x}, {"y", s.y}, {"dir", s.dir}});
    QSaveFile file(spawnPath(number));
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    file.write(QJsonDocument(list).toJson(QJsonDocument::Compact));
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
    // The map in memory is touched only after the commit, so a failure up to there leaves the
    // running map as it was. Write errors show up in commit.
    file.write(EncodeMapFile(map));
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    Entry& entry = maps_[number];
    entry.map = map;
    // Without new spawns the ones already held for this map stay in force.
    if (spawns) {
        entry.spawns = *spawns;
        entry.hasSpawns = true;
        if (!writeSpawns(number, entry, error))
            return false;
    }
    // Open doors are kept by tile, and the new map may have other tiles there.
    entry.doors.clear();
    spawn(entry);
    return true;
}

bool World::replace(int number, MapRecord edited, QString* error) {
    const MapRecord* old = map(number);
    // The revision the caller sent is ignored: revision 4 is followed by 5, and a new map starts
    // at 1.
    edited.Revision = old ? old->Revision + 1 : 1;
    return store(number, edited, error);
}

const std::array<MapNpc, MAX_MAP_NPCS>& World::npcs(int number) const {
    static const std::array<MapNpc, MAX_MAP_NPCS> none{};
    auto it = maps_.find(number);
    return it == maps_.end() ? none : it->second.state.npcs;
}

void World::respawnNpcs(int number) {
    auto it = maps_.find(number);
    if (it != maps_.end())
        spawn(it->second);
}

bool World::npcAt(int number, int x, int y) const {
    for (const MapNpc& npc : npcs(number))
        if (npc.Num != 0 && npc.X == x && npc.Y == y)
            return true;
    return false;
}

bool World::standable(const MapRecord& map, int x, int y) {
    return playerCanStand(map, x, y) && map.Tile(x, y).Type != TILE_TYPE_NPCAVOID;
}

MapState* World::state(int number) {
    auto it = maps_.find(number);
    return it == maps_.end() ? nullptr : &it->second.state;
}

void World::spawn(Entry& entry) {
    // All slots are emptied before the first is filled, so an NPC still waiting in a later slot
    // does not hold its old tile.
    entry.state.npcs = {};
    for (int k = 0; k < MAX_MAP_NPCS; ++k)
        spawnNpc(entry, k, nullptr, true);
    layTileItems(entry);
}

bool World::npcCanStand(int number, int x, int y,
                        const std::function<bool(int, int)>& playerAt) const {
    const MapRecord* m = map(number);
    // The bounds test has to come before standable, which reads the tile. An empty playerAt means
    // players are not considered.
    return m && IsOnMap(x, y) && standable(*m, x, y) && !npcAt(number, x, y) &&
           !(playerAt && playerAt(x, y));
}

void World::spawnNpc(int number, int k, const std::function<bool(int, int)>& playerAt,
                     bool placed) {
    auto it = maps_.find(number);
    if (it != maps_.end() && k >= 0 && k < MAX_MAP_NPCS)
        spawnNpc(it->second, k, playerAt, placed);
}

void World::spawnNpc(Entry& entry, int k, const std::function<bool(int, int)>& playerAt,
                     bool placed) {
    MapNpc& npc = entry.state.npcs[k];
    // Also drops the old target and timers. The map's own NPC list counts from 1, hence k + 1
    // below.
    npc = {};
    const int num = entry.map.Npc[k + 1];
    if (num == 0)
        return;
    const auto free = [&](int x, int y) {
        if (!standable(entry.map, x, y) || (playerAt && playerAt(x, y)))
            return false;
        for (int j = 0; j < MAX_MAP_NPCS; ++j)
            if (j != k && entry.state.npcs[j].Num != 0 && entry.state.npcs[j].X == x &&
                entry.state.npcs[j].Y == y)
                return false;
        return true;
    };
    // A placed NPC gets at most one candidate; otherwise every free tile is one, and the choice
    // among them is random.
    QList<QPoint> candidates;
    if (placed && entry.hasSpawns) {
        // The hand-placed point, or the nearest free tile to it.
        const NpcSpawn& s = entry.spawns[k];
        if (const std::optional<QPoint> p =
                nearestTile(QPoint(s.x, s.y), [&](QPoint t) { return free(t.x(), t.y()); }))
            candidates.append(*p);
        npc.Dir = s.dir;
    } else {
        for (int x = 0; x < MAP_WIDTH; ++x)
            for (int y = 0; y < MAP_HEIGHT; ++y)
                if (free(x, y))
                    candidates.append(QPoint(x, y));
        npc.Dir = random_->below(4);
    }
    if (candidates.isEmpty())
        return; // no room: the slot stays empty until the next respawn
    const QPoint p =
        candidates.at(candidates.size() == 1 ? 0 : random_->below(int(candidates.size())));
    // Set only once a tile is found, because Num is what marks the slot as taken.
    npc.Num = num;
    npc.X = p.x();
    npc.Y = p.y();
    // Without an HP lookup an NPC gets 1. load already spawns, so a lookup set after it counts
    // only from the next spawn.
    npc.maxHp = npcHp_ ? npcHp_(num) : 1;
    npc.hp = npc.maxHp;
}

int World::addItem(int number, const MapItemSlot& item) {
    MapState* s = state(number);
    if (!s)
        return 0;
    for (int k = 0; k < MAX_MAP_ITEMS; ++k) {
        if (s->items[k].item.Num == 0) {
            s->items[k] = item;
            return k + 1;
        }
    }
    return 0;
}

int World::itemAt(int number, int x, int y) const {
    auto it = maps_.find(number);
    if (it == maps_.end())
        return 0;
    const auto& items = it->second.state.items;
    for (int k = 0; k < MAX_MAP_ITEMS; ++k)
        if (items[k].item.Num != 0 && items[k].item.X == x && items[k].item.Y == y)
            return k + 1;
    return 0;
}

MapItemRecord World::takeItem(int number, int slot, qint64 refillAt) {
    MapState* s = state(number);
    if (!s || slot < 1 || slot > MAX_MAP_ITEMS)
        return {};
    MapItemSlot& taken = s->items[slot - 1];
    // Copied out first, because the slot is cleared before the return.
    const MapItemRecord item = taken.item;
    // An item laid by a map tile carries that tile's position, and taking it starts the refill; a
    // negative tileX means there is nothing to refill.
    if (taken.tileX >= 0)
        s->tileRefills.insert(doorKey(taken.tileX, taken.tileY), refillAt);
    taken = {};
    return item;
}

QList<int> World::updateItems(int number, qint64 now) {
    QList<int> changed;
    auto it = maps_.find(number);
    if (it == maps_.end())
        return changed;
    Entry& entry = it->second;
    // Expiry goes first, so a slot freed here can take a refill in the same call. That slot is
    // then listed twice, and the caller finds the new item in it both times. An expiresAt of 0
    // means the item does not expire.
    for (int k = 0; k < MAX_MAP_ITEMS; ++k) {
        MapItemSlot& slot = entry.state.items[k];
        if (slot.item.Num != 0 && slot.expiresAt != 0 && slot.expiresAt <= now) {
            slot = {};
            changed.append(k + 1);
        }
    }
    // addItem does not touch tileRefills, so the iterator stays good across the call; erase hands
    // back the next one.
    for (auto r = entry.state.tileRefills.begin(); r != entry.state.tileRefills.end();) {
        if (r.value() > now) {
            ++r;
            continue;
        }
        const int x = int(r.key() >> 8);
        const int y = int(r.key() & 0xFF);
        const TileRecord& t = entry.map.Tile(x, y);
        if (itemAt(number, x, y) == 0) {
            const int slot =
                addItem(number, {{uint8_t(t.Data1), t.Data2, 0, uint8_t(x), uint8_t(y)}, 0, x, y});
            if (slot == 0) {
                ++r; // every slot taken: try again later
                continue;
            }
            changed.append(slot);
        }
        r = entry.state.tileRefills.erase(r);
    }
    return changed;
}

void World::respawnItems(int number) {
    auto it = maps_.find(number);
    if (it != maps_.end())
        layTileItems(it->second);
}

void World::layTileItems(Entry& entry) {
    // Dropped items go too, and pending refills are void because the tiles are laid again right
    // away. Tiles are taken row by row until the slots run out, so later ones may get nothing.
    entry.state.items = {};
    entry.state.tileRefills.clear();
    int k = 0;
    for (int y = 0; y < MAP_HEIGHT; ++y) {
        for (int x = 0; x < MAP_WIDTH && k < MAX_MAP_ITEMS; ++x) {
            const TileRecord& t = entry.map.Tile(x, y);
            if (t.Type != TILE_TYPE_ITEM || t.Data1 < 1 || t.Data1 > MAX_ITEMS)
                continue;
            // No expiry, and the tile's position is stored so that takeItem can plan the refill. A
            // negative amount is laid as 0.
            entry.state.items[k++] = {
                {uint8_t(t.Data1), std::max<int>(t.Data2, 0), 0, uint8_t(x), uint8_t(y)}, 0, x, y};
        }
    }
}

bool World::isDoorOpen(int number, int x, int y) const {
    auto it = maps_.find(number);
    // The closing time is not looked at: a door counts as open until closeExpiredDoors removes it.
    return it != maps_.end() && it->second.doors.contains(doorKey(x, y));
}

void World::openDoor(int number, int x, int y, qint64 closeAt) {
    auto it = maps_.find(number);
    // Opening a door that is already open replaces its closing time.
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
            // A door closes at its very closing time, not after it. The map number goes along with
            // the tile, as one call covers all the maps.
            if (d.value() <= now) {
                closed.append({n, QPoint(int(d.key() >> 8), int(d.key() & 0xFF))});
                d = entry.doors.erase(d);
            } else {
                ++d;
            }
        }
    }
    return closed;
}

QPoint World::arrivalPoint(int number, QPoint preferred) const {
    const MapRecord* m = map(number);
    if (!m)
        return preferred;
    // A preferred tile that passes is at distance 0 and so is returned itself. NPCs and players
    // standing there do not count. If no tile passes, the point comes back unchanged, even one off
    // the map.
    return nearestTile(preferred, [m](QPoint t) { return playerCanStand(*m, t.x(), t.y()); })
        .value_or(preferred);
}

} // namespace tolvar::server
