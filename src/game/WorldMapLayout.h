#pragma once

#include "data/Records.h"

#include <QString>

#include <functional>
#include <vector>

namespace tolvar {

class MapCache;

// One map placed on the world map: its grid cell (one cell per map, x to
// the right, y down), its name and what its thumbnail is drawn from.
struct WorldMapCell {
    int Map = 0;
    int GridX = 0;
    int GridY = 0;
    QString Name;
    std::int16_t TileSet = 1;
    TileGrid<std::int16_t> Ground;
    bool operator==(const WorldMapCell&) const = default;
};

// Lays the cached maps out by their up, down, left and right links: the
// map `start` at (0, 0), each neighbour one cell away in its direction.
// A link to a map not in the cache, or to a cell already taken (links that
// do not agree), places nothing there. Maps not reached from `start` are
// laid out the same way from their lowest number, side by side to the
// right of what is placed, one empty column between. Cells come sorted by
// map number; the grid is shifted so its top-left cell is (0, 0).
//
// `load` gives a map from the cache (false: not there).
std::vector<WorldMapCell> LayOutWorldMap(int start,
                                         const std::function<bool(int, MapRecord&)>& load);
// The same from the map cache's files (maps 1..MAX_MAPS).
std::vector<WorldMapCell> LayOutWorldMap(int start, const MapCache& cache);

} // namespace tolvar
