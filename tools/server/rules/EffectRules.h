#pragma once

#include "GameRules.h"
#include "protocol/Records.h"
#include "storage/CharacterStore.h"

namespace tolvar::server {

// What a potion or a spell does to a vital.
struct VitalEffect {
    Vital vital = VITAL_HP;
    bool adds = true; // else it takes away
};

// For the potion item types (ITEM_TYPE_POTIONADDHP to ITEM_TYPE_POTIONSUBSP).
VitalEffect potionEffect(int itemType);
// For the add and sub spell types (SPELL_TYPE_ADDHP to SPELL_TYPE_SUBSP).
VitalEffect spellEffect(int spellType);
// A vital after an effect of this amount: never above its maximum, never
// below 0.
int applyVital(int value, int maximum, int amount, bool adds);

// A spell's strength as cast by a character of this Magic.
int spellPower(const GameRules& rules, const SpellRecord& spell, int magi);
// True when a spell of this caster reaches the tile.
bool inSpellRange(const GameRules& rules, const CharacterRecord& caster, int x, int y);

// The offer on a row of a shop's trade list, which lists only complete
// offers; none for a row beyond them.
const TradeItemRecord* listedOffer(const ShopRecord& shop, int row);
// Gold a repair of this much missing durability costs: one a
// repairDurPerGold points, rounded up, at least one.
int repairCost(const GameRules& rules, int missingDurability);

} // namespace tolvar::server
