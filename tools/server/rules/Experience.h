#pragma once

#include "GameRules.h"

namespace tolvar::server {

// Where a character stands on the way up: its level, the experience
// gathered toward the next one, and its unspent training points.
struct Progress {
    int level = 1;
    int exp = 0;
    int points = 0;

    bool operator==(const Progress&) const = default;
};

// Experience gained: levels reached on the way, each with its training
// points, and what is left over carried toward the next. Nothing changes
// for an amount of 0 or less, or at the level cap; at the cap experience
// is 0.
Progress addExperience(const GameRules& rules, Progress from, int amount);
// Each sharer's part of a kill's experience: grown by the party bonus,
// shared equally, rounded up.
int partyShare(const GameRules& rules, int experience, int sharers);
// Experience a death costs, of what was gathered toward the next level.
int deathExperienceLoss(const GameRules& rules, int experience);

} // namespace tolvar::server
