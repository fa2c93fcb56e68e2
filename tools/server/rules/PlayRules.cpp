/*
 * Turns the tunable numbers of GameRules into combat, growth and chance results, without keeping
 * any state. attackPower and armourPower read worn gear through wornItem, and their results fit
 * the power and armour that rollDamage takes. Chance comes from the caller's Random, so a seeded
 * generator repeats the same outcomes.
 */
#include "PlayRules.h"

#include <algorithm>

namespace tolvar::server {

int attackIntervalMs(const GameRules& rules, int speed) {
    // With the default rules, Speed 20 gives 1000 - 400 = 600 ms, and from Speed 30 on the 400 ms
    // minimum holds.
    return std::max(rules.attackMinMs, rules.attackBaseMs - speed * rules.attackMsPerSpeed);
}

int npcStepMs(const GameRules& rules, int speed) {
    return std::max(rules.npcMoveMinMs, rules.npcMoveBaseMs - speed * rules.npcMoveMsPerSpeed);
}

int npcMaxHp(const GameRules& rules, const NpcRecord& npc) {
    return rules.npcHpBase + rules.npcHpPerStr * npc.Str + rules.npcHpPerDef * npc.Def;
}

int npcExperience(const GameRules& rules, const NpcRecord& npc) {
    return rules.npcExpBase + rules.npcExpPerStr * npc.Str + rules.npcExpPerDef * npc.Def;
}

int experienceToLevel(const GameRules& rules, int level) {
    return rules.expPerLevelSquared * level * level;
}

Vitals maxVitals(const GameRules& rules, const ClassDef& cls, const CharacterRecord& c) {
    const int levels = std::max(0, c.level - 1);
    // Level 1 adds nothing, and a stat below the class's own does not lower the maximum.
    return {cls.hp + levels * rules.hpPerLevel + std::max(0, c.def - cls.def) * rules.hpPerDef,
            cls.mp + levels * rules.mpPerLevel + std::max(0, c.magi - cls.magi) * rules.mpPerMagi,
            cls.sp + levels * rules.spPerLevel +
                std::max(0, c.speed - cls.speed) * rules.spPerSpeed};
}

const ItemRecord* wornItem(const GameContent& content, const CharacterRecord& c, int equipmentSlot,
                           int* inventorySlot) {
    const int slot = c.equipment[equipmentSlot - 1];
    // Set even when the function goes on to return null.
    if (inventorySlot)
        *inventorySlot = slot;
    if (!c.inventory.inRange(slot))
        return nullptr;
    const ItemRecord* item = content.item(c.inventory[slot].Num);
    // An equipment slot's number doubles as the item type it accepts.
    return item && item->Type == equipmentSlot ? item : nullptr;
}

int attackPower(const GameRules& rules, const GameContent& content, const CharacterRecord& c) {
    const ItemRecord* weapon = wornItem(content, c, EQUIPMENT_WEAPON);
    return c.str / rules.strPerDamage + (weapon ? weapon->Data2 : 0);
}

int armourPower(const GameRules& rules, const GameContent& content, const CharacterRecord& c) {
    int armour = c.def / rules.defPerArmour;
    for (int slot : {EQUIPMENT_ARMOR, EQUIPMENT_HELMET, EQUIPMENT_SHIELD})
        if (const ItemRecord* item = wornItem(content, c, slot))
            armour += item->Data2;
    return armour;
}

bool rollMiss(const GameRules& rules, Random& random) {
    return rules.missPercent > 0 && random.below(100) < rules.missPercent;
}

int rollDamage(const GameRules& rules, int power, int armour, Random& random) {
    // The bound of below is exclusive, so a spread of 2 draws 0, 1 or 2.
    const int spread = rules.damageSpread > 0 ? random.below(rules.damageSpread + 1) : 0;
    return std::max(1, power + spread - armour);
}

bool rollOneIn(int chance, Random& random) {
    // A chance of 1 is certain and draws no number.
    return chance > 0 && (chance == 1 || random.below(chance) == 0);
}

} // namespace tolvar::server
