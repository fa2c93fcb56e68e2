#pragma once

#include "HandlerHost.h"

#include <QString>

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
    // The storage of the last chat line, used again for the next one while
    // nothing else holds it (one line in six of a busy map's traffic).
    QString chatText = {};
};

} // namespace tolvar
