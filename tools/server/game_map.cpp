/*
 * Finds the adjoining map by direction; a value outside the four directions also gives 0.
 */
#include "game_map.h"

namespace tolvar::server {

int GameMap::neighbour(int dir) const {
    switch (dir) {
    case DIR_UP:
        return up;
    case DIR_DOWN:
        return down;
    case DIR_LEFT:
        return left;
    case DIR_RIGHT:
        return right;
    default:
        return 0;
    }
}

} // namespace tolvar::server
