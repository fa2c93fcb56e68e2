/*
 * Turns experience into levels and computes party shares and death losses, in integers.
 */
#include "Experience.h"

#include "PlayRules.h"

namespace tolvar::server {

Progress addExperience(const GameRules& rules, Progress from, int amount) {
    if (amount <= 0 || from.level >= rules.maxLevel)
        return from;
    Progress p = from;
    p.exp += amount;
    while (p.level < rules.maxLevel && p.exp >= experienceToLevel(rules, p.level)) {
        // Paid at the old level's price before the level rises, as the price depends on the level.
        p.exp -= experienceToLevel(rules, p.level);
        ++p.level;
        p.points += rules.pointsPerLevel;
    }
    if (p.level >= rules.maxLevel)
        p.exp = 0;
    return p;
}

int partyShare(const GameRules& rules, int experience, int sharers) {
    const int total = experience * (100 + rules.partyBonusPercent) / 100;
    // 100 experience, a 10 percent bonus and 3 sharers give (110 + 2) / 3 = 37 each.
    return (total + sharers - 1) / sharers;
}

int deathExperienceLoss(const GameRules& rules, int experience) {
    return experience * rules.deathExpLossPercent / 100;
}

} // namespace tolvar::server
