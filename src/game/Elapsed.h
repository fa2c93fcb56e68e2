#pragma once

#include "data/Records.h"

namespace tolvar {

// True when more than ms milliseconds have passed since the tick `since`.
//
// For "last time it happened" stamps (attack, cast, pick-up), which start at
// 0 and are only ever set from the clock. The unsigned difference is right
// across the 32-bit wrap, and a stamp of 0 counts as long ago wherever the
// counter stands; comparing signed due times would refuse the action for
// weeks whenever the counter happens to be more than 2^31 past 0.
inline bool ElapsedMoreThan(Tick since, Tick now, Tick ms) {
    return static_cast<Tick>(now - since) > ms;
}

} // namespace tolvar
