#pragma once

#include "data/Limits.h"
#include "protocol/FieldReader.h"

namespace tolvar::fields {

// Field reads shared by the handlers: each marks the reader failed when the
// value cannot be used where it is going.

inline int PlayerIndex(FieldReader& f, int n) {
    return f.Index(n, 1, MAX_PLAYERS);
}
inline int MapNpcIndex(FieldReader& f, int n) {
    return f.Index(n, 1, MAX_MAP_NPCS);
}
inline int MapItemIndex(FieldReader& f, int n) {
    return f.Index(n, 1, MAX_MAP_ITEMS);
}

// Positions are tile coordinates: the movement code looks tiles up by them.
inline int TileX(FieldReader& f, int n) {
    return f.Index(n, 0, MAX_MAPX);
}
inline int TileY(FieldReader& f, int n) {
    return f.Index(n, 0, MAX_MAPY);
}

// A facing outside the four directions would leave a mover stepping for ever.
inline int Dir(FieldReader& f, int n) {
    return f.Index(n, 0, 3);
}

// TileX, TileY and Dir for a place already read into a record's X, Y, Dir.
template <typename R> void CheckPlace(FieldReader& f, const R& r) {
    if (r.X > MAX_MAPX || r.Y > MAX_MAPY || r.Dir > 3)
        f.fail();
}

} // namespace tolvar::fields
