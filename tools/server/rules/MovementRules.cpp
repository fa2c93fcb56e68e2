/*
 * Works out which tile a step leads to and whether the map and its occupants allow it. checkStep
 * moves by stepTarget first and rules out positions off the map before it looks up the tile. For a
 * step over an edge, edgeArrival gives the entry tile on the opposite side.
 */
#include "MovementRules.h"

namespace tolvar::server {

void stepTarget(int dir, int x, int y, int* tx, int* ty) {
    *tx = x;
    *ty = y;
    switch (dir) {
    case DIR_UP:
        --*ty;
        break;
    case DIR_DOWN:
        ++*ty;
        break;
    case DIR_LEFT:
        --*tx;
        break;
    case DIR_RIGHT:
        ++*tx;
        break;
    default:
        break;
    }
}

StepCheck checkStep(const MapRecord& map, int x, int y, int dir,
                    const std::function<bool(int, int)>& doorOpen,
                    const std::function<bool(int, int)>& occupied) {
    StepCheck check;
    stepTarget(dir, x, y, &check.x, &check.y);
    // An unknown direction leaves the position unchanged and is reported as Edge too.
    if (!IsOnMap(check.x, check.y) || (check.x == x && check.y == y)) {
        check.result = StepResult::Edge;
        return check;
    }
    const TileRecord& target = map.Tile(check.x, check.y);
    // The refusals return check with its default result, Blocked.
    if (target.Type == TILE_TYPE_BLOCKED)
        return check;
    if (target.Type == TILE_TYPE_KEY && !doorOpen(check.x, check.y))
        return check;
    if (occupied(check.x, check.y))
        return check;
    check.result = StepResult::Moved;
    return check;
}

void edgeArrival(int dir, int x, int y, int* ax, int* ay) {
    *ax = x;
    *ay = y;
    switch (dir) {
    case DIR_UP:
        *ay = MAX_MAPY;
        break;
    case DIR_DOWN:
        *ay = 0;
        break;
    case DIR_LEFT:
        *ax = MAX_MAPX;
        break;
    case DIR_RIGHT:
        *ax = 0;
        break;
    default:
        break;
    }
}

} // namespace tolvar::server
