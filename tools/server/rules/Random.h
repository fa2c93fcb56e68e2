#pragma once

#include <QRandomGenerator>

namespace tolvar::server {

// Where the game's chance comes from: misses, damage spread, drops, NPC
// spawns and wandering. Seeded, it draws the same numbers every run, which
// tests rely on; salts for passwords do not come from here (they take the
// system's generator).
class Random {
public:
    explicit Random(quint32 seed) : generator_(seed) {}
    // Seeded from the system's generator: a different game every start.
    static Random fromSystem() { return Random(QRandomGenerator::system()->generate()); }

    // A whole number from 0 to bound - 1; bound is at least 1.
    int below(int bound) { return int(generator_.bounded(bound)); }

private:
    QRandomGenerator generator_;
};

} // namespace tolvar::server
