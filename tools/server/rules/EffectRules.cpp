/*
 * Computes effects, ranges and prices from the given records and rules alone, in whole-number
 * arithmetic and without changing them.
 */
#include "EffectRules.h"

#include <algorithm>
#include <cstdlib>

namespace tolvar::server {

namespace {
constexpr Vital VITALS[] = {VITAL_HP, VITAL_MP, VITAL_SP};
} // namespace

VitalEffect potionEffect(int itemType) {
    // Relies on both triples running HP, MP, SP: type 9 gives (9 - 5) % 3 = 1, MP, and exceeds
    // ITEM_TYPE_POTIONADDSP, so it takes away.
    return {VITALS[(itemType - ITEM_TYPE_POTIONADDHP) % 3], itemType <= ITEM_TYPE_POTIONADDSP};
}

VitalEffect spellEffect(int spellType) {
    return {VITALS[(spellType - SPELL_TYPE_ADDHP) % 3], spellType <= SPELL_TYPE_ADDSP};
}

int applyVital(int value, int maximum, int amount, bool adds) {
    return adds ? std::min(maximum, value + amount) : std::max(0, value - amount);
}

int spellPower(const GameRules& rules, const SpellRecord& spell, int magi) {
    return spell.Data1 + magi / rules.magiPerSpellPoint;
}

bool inSpellRange(const GameRules& rules, const CharacterRecord& caster, int x, int y) {
    return std::abs(caster.x - x) <= rules.spellRange && std::abs(caster.y - y) <= rules.spellRange;
}

const TradeItemRecord* listedOffer(const ShopRecord& shop, int row) {
    int seen = 0;
    // Unused offers do not count, so row 2 may sit in a later slot; row 0 finds nothing.
    for (const TradeItemRecord& offer : shop.TradeItem)
        if (offer.inUse() && ++seen == row)
            return &offer;
    return nullptr;
}

int repairCost(const GameRules& rules, int missingDurability) {
    // With 10 points per gold, 11 missing points cost (11 + 9) / 10 = 2.
    return std::max(1, (missingDurability + rules.repairDurPerGold - 1) / rules.repairDurPerGold);
}

} // namespace tolvar::server
