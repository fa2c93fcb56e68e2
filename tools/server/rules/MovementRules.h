#pragma once

#include "world/GameMap.h"

#include <functional>

namespace tolvar::server {

enum class StepResult {
    Moved,   // the step is allowed; target holds the new tile
    Blocked, // wall, closed key door, player or NPC in the way
    Edge,    // the step would leave the map
};

struct StepCheck {
    StepResult result = StepResult::Blocked;
    int x = 0;
    int y = 0;
};

// The tile one step away in a direction (may lie off the map).
void stepTarget(int dir, int x, int y, int* tx, int* ty);

// The same rules the client predicts with: a step is refused by a blocked
// tile, a key door while it is closed, and a player or NPC standing on the
// target tile.
StepCheck checkStep(const MapRecord& map, int x, int y, int dir,
                    const std::function<bool(int, int)>& doorOpen,
                    const std::function<bool(int, int)>& occupied);

// Where a player walking off an edge arrives on the neighbouring map.
void edgeArrival(int dir, int x, int y, int* ax, int* ay);

} // namespace tolvar::server
