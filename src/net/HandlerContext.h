#pragma once

#include "HandlerHost.h"

namespace tolvar {

struct GameState;
class Clock;
class MapCache;
class Senders;

// What every packet handler works with.
struct HandlerContext {
    GameState& state;
    HandlerHost& host;
    Senders& senders;
    MapCache& cache;
    Clock& clock;
};

} // namespace tolvar
