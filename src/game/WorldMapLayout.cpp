/*
 * Loads the maps, then walks their links to neighbours to give each a grid cell. The group reached
 * from the start map comes first; maps left over form further groups to the right. At the end the
 * coordinates are shifted so that the smallest column and row are 0. The result is ordered by map
 * number and is empty when no map loads.
 */
#include "WorldMapLayout.h"

#include "data/Limits.h"
#include "data/MapCache.h"

#include <QHash>
#include <QPoint>

#include <algorithm>
#include <deque>
#include <map>

namespace tolvar {

namespace {

struct Links {
    int up, down, left, right;
};

} // namespace

std::vector<WorldMapCell> LayOutWorldMap(int start,
                                         const std::function<bool(int, MapRecord&)>& load) {
    std::map<int, WorldMapCell> maps;
    std::map<int, Links> links;
    {
        // One record serves all loads, so what is needed is copied out before the next load reuses
        // it.
        MapRecord record;
        for (int n = 1; n <= MAX_MAPS; ++n) {
            if (!load(n, record))
                continue;
            WorldMapCell cell;
            cell.Map = n;
            cell.Name = record.Name.trimmed();
            cell.TileSet = record.TileSet;
            for (int x = 0; x <= MAX_MAPX; ++x)
                for (int y = 0; y <= MAX_MAPY; ++y)
                    cell.Ground(x, y) = record.Tile(x, y).Ground;
            maps.emplace(n, std::move(cell));
            links.emplace(n, Links{record.Up, record.Down, record.Left, record.Right});
        }
    }

    QHash<QPoint, int> taken;
    std::map<int, QPoint> placed;
    int right = -1; // the right-most column used so far
    // Goes breadth-first from one map, so nearer maps claim their cells first. It works on the
    // shared placed, taken and right, which the loop below resets for a separate group.
    auto layFrom = [&](int first, QPoint origin) {
        std::deque<int> queue{first};
        placed[first] = origin;
        taken.insert(origin, first);
        while (!queue.empty()) {
            const int n = queue.front();
            queue.pop_front();
            const QPoint at = placed[n];
            right = std::max(right, at.x());
            const Links& l = links[n];
            const std::pair<int, QPoint> next[] = {{l.up, at + QPoint(0, -1)},
                                                   {l.down, at + QPoint(0, 1)},
                                                   {l.left, at + QPoint(-1, 0)},
                                                   {l.right, at + QPoint(1, 0)}};
            for (const auto& [m, cell] : next) {
                // Skips links to maps that did not load, maps already placed and cells in use. A
                // map refused because its cell is taken may still be reached by another link or
                // start a group below.
                if (!maps.count(m) || placed.count(m) || taken.contains(cell))
                    continue;
                // Marked when queued, not when taken out, so that no later link queues the map
                // again or claims its cell.
                placed[m] = cell;
                taken.insert(cell, m);
                queue.push_back(m);
            }
        }
    };
    if (maps.count(start))
        layFrom(start, QPoint(0, 0));
    for (const auto& [n, cell] : maps) {
        if (placed.count(n))
            continue;
        // Its own group: first laid out apart, then moved right of the rest.
        const int before = right;
        QHash<QPoint, int> saved = taken;
        std::map<int, QPoint> savedPlaced = placed;
        taken.clear();
        placed.clear();
        right = -1;
        layFrom(n, QPoint(0, 0));
        int minX = 0;
        for (const auto& [m, p] : placed)
            minX = std::min(minX, p.x());
        // Puts the group's left-most column two right of the last used one, leaving one free
        // between. With before 3 and minX -1 the shift is 6, and the group starts in column 5.
        const int shift = before + 2 - minX;
        right = before;
        for (const auto& [m, p] : placed) {
            const QPoint moved = p + QPoint(shift, 0);
            savedPlaced[m] = moved;
            saved.insert(moved, m);
            right = std::max(right, moved.x());
        }
        taken = std::move(saved);
        placed = std::move(savedPlaced);
    }

    int minX = 0;
    int minY = 0;
    // The minimum starts from a real position rather than 0: when the start map did not load, the
    // first group begins in column 1.
    bool first = true;
    for (const auto& [n, p] : placed) {
        minX = first ? p.x() : std::min(minX, p.x());
        minY = first ? p.y() : std::min(minY, p.y());
        first = false;
    }
    std::vector<WorldMapCell> cells;
    for (auto& [n, cell] : maps) {
        // Every map has a position by now, from the start map's group or a later one.
        const QPoint p = placed[n];
        cell.GridX = p.x() - minX;
        cell.GridY = p.y() - minY;
        cells.push_back(std::move(cell));
    }
    return cells;
}

std::vector<WorldMapCell> LayOutWorldMap(int start, const MapCache& cache) {
    return LayOutWorldMap(start, [&cache](int n, MapRecord& map) {
        // HasMap is asked first, so a load is tried only for maps the cache reports.
        return cache.HasMap(n) && cache.LoadMapCache(n, map);
    });
}

} // namespace tolvar
