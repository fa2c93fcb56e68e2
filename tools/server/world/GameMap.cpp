/*
 * Gives the number of the map joined to one edge; an unknown direction counts as no neighbour.
 */
#include "GameMap.h"

namespace tolvar::server {

int mapNeighbour(const MapRecord& map, int dir) {
    switch (dir) {
    case DIR_UP:
        return map.Up;
    case DIR_DOWN:
        return map.Down;
    case DIR_LEFT:
        return map.Left;
    case DIR_RIGHT:
        return map.Right;
    default:
        return 0;
    }
}

} // namespace tolvar::server
