#pragma once

#include "protocol.h"

#include <QString>

#include <array>
#include <cstdint>

namespace tolvar::server {

struct MapTile {
    int16_t ground = 0;
    int16_t mask = 0;
    int16_t anim = 0;
    int16_t fringe = 0;
    uint8_t type = TILE_TYPE_WALKABLE;
    int16_t data1 = 0;
    int16_t data2 = 0;
    int16_t data3 = 0;

    bool operator==(const MapTile&) const = default;
};

// One map as the server keeps it; the same fields as the map file and the
// map data packet. Tiles are indexed [column][row].
struct GameMap {
    QString name;
    int32_t revision = 0;
    uint8_t moral = MAP_MORAL_NONE;
    int16_t tileSet = 1;
    int16_t up = 0;
    int16_t down = 0;
    int16_t left = 0;
    int16_t right = 0;
    uint8_t music = 0;
    int16_t bootMap = 0;
    uint8_t bootX = 0;
    uint8_t bootY = 0;
    uint8_t shop = 0;
    std::array<std::array<MapTile, MAP_HEIGHT>, MAP_WIDTH> tiles{};
    std::array<uint8_t, MAX_MAP_NPCS> npc{};

    MapTile& tile(int x, int y) { return tiles[x][y]; }
    const MapTile& tile(int x, int y) const { return tiles[x][y]; }
    static bool onMap(int x, int y) { return x >= 0 && x <= MAX_MAPX && y >= 0 && y <= MAX_MAPY; }

    // The neighbour beyond an edge, by Direction; 0 for none.
    int neighbour(int dir) const;

    bool operator==(const GameMap&) const = default;
};

} // namespace tolvar::server
