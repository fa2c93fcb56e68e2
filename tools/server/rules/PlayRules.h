#pragma once

#include "GameRules.h"
#include "Random.h"
#include "storage/CharacterStore.h"
#include "world/GameContent.h"

namespace tolvar::server {

// The formulas of docs/game-rules.md, on the numbers of GameRules.

struct Vitals {
    int hp = 0;
    int mp = 0;
    int sp = 0;
};

// Milliseconds between two swings of an attacker with this Speed.
int attackIntervalMs(const GameRules& rules, int speed);
// Milliseconds between two steps of an NPC with this Speed.
int npcStepMs(const GameRules& rules, int speed);
int npcMaxHp(const GameRules& rules, const NpcRecord& npc);
int npcExperience(const GameRules& rules, const NpcRecord& npc);
// Experience a character of this level needs to reach the next one.
int experienceToLevel(const GameRules& rules, int level);
// A character's maximum vitals: its class's, grown by level and training.
Vitals maxVitals(const GameRules& rules, const ClassDef& cls, const CharacterRecord& c);

// What a character wears in an equipment slot (EquipmentSlot): the item
// record and its inventory slot, or nothing.
const ItemRecord* wornItem(const GameContent& content, const CharacterRecord& c, int equipmentSlot,
                           int* inventorySlot = nullptr);
// Damage a character's swing carries before the target's armour: Strength
// and the worn weapon.
int attackPower(const GameRules& rules, const GameContent& content, const CharacterRecord& c);
// Damage a character's Defence and worn armour, helmet and shield take away.
int armourPower(const GameRules& rules, const GameContent& content, const CharacterRecord& c);
// A swing: true when it misses.
bool rollMiss(const GameRules& rules, Random& random);
// The damage of a hit: power plus the random spread, less the armour, at
// least 1.
int rollDamage(const GameRules& rules, int power, int armour, Random& random);
// True with a chance of one in `chance` (never for 0 or less).
bool rollOneIn(int chance, Random& random);

} // namespace tolvar::server
