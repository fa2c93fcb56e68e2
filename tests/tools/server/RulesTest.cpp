// The game's formulas on their own: experience and levels, party shares,
// death, potions and spells, shop prices, and the rolls of a fight on a
// seeded source.

#include "rules/EffectRules.h"
#include "rules/Experience.h"
#include "rules/PlayRules.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace tolvar;
using namespace tolvar::server;

TEST(ExperienceRules, LevelsAreReachedOneAfterAnotherAndStopAtTheCap) {
    GameRules rules; // level L needs 20 x L x L; 2 points a level; cap 50
    struct Case {
        const char* what;
        Progress from;
        int amount;
        Progress to;
    };
    // Each expected rest follows from the thresholds, 20 for level 1 and 80 for level 2. Starting
    // at 5 and adding 96 makes 101: 20 buys level 2, 80 buys level 3, and 1 stays, with 2 points
    // for each of the two levels. The step into level 50 pays its 2 points but drops the 5 left
    // over, and a zero or negative amount changes nothing.
    const Case cases[] = {
        {"short of a level", {1, 0, 0}, 19, {1, 19, 0}},
        {"exactly a level", {1, 0, 0}, 20, {2, 0, 2}},
        {"two levels, the rest carried", {1, 5, 0}, 20 + 80 + 1 - 5, {3, 1, 4}},
        {"points add to unspent ones", {2, 79, 3}, 1, {3, 0, 5}},
        {"nothing for nothing", {4, 7, 1}, 0, {4, 7, 1}},
        {"nothing taken away", {4, 7, 1}, -50, {4, 7, 1}},
        {"at the cap nothing more", {50, 0, 0}, 1000, {50, 0, 0}},
        {"reaching the cap empties the rest", {49, 0, 0}, 20 * 49 * 49 + 5, {50, 0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(addExperience(rules, c.from, c.amount), c.to);
    }
    // With the cap at 1 a new character is already at it, so 500 experience gives no level, no
    // rest and no points.
    rules.maxLevel = 1;
    EXPECT_EQ(addExperience(rules, {1, 0, 0}, 500), (Progress{1, 0, 0}));
}

TEST(ExperienceRules, APartySharesAGrownKillRoundedUp) {
    GameRules rules; // a 10 % bonus
    struct Case {
        int experience, sharers, share;
    };
    // The bonus is cut to a whole number before the split is rounded up. 26 grows to 28, not 28.6,
    // so two sharers get 14 each; rounding up 28.6 / 2 directly would give 15. 27 grows to 29 and
    // 14.5 becomes 15, 28 among three becomes 10, and 11 among four becomes 3.
    for (const Case& c :
         {Case{26, 2, 14}, Case{27, 2, 15}, Case{26, 3, 10}, Case{10, 4, 3}, Case{0, 2, 0}}) {
        SCOPED_TRACE(testing::Message() << c.experience << " among " << c.sharers);
        EXPECT_EQ(partyShare(rules, c.experience, c.sharers), c.share);
    }
    // Without a bonus only the rounding is left: 9 / 2 = 4.5 becomes 5.
    rules.partyBonusPercent = 0;
    EXPECT_EQ(partyShare(rules, 9, 2), 5);
}

TEST(ExperienceRules, ADeathCostsAShareOfTheExperienceGathered) {
    GameRules rules;
    EXPECT_EQ(deathExperienceLoss(rules, 99), 9);
    EXPECT_EQ(deathExperienceLoss(rules, 0), 0);
    // At 100 percent the whole amount goes, so the loss equals what was gathered and does not
    // exceed it.
    rules.deathExpLossPercent = 100;
    EXPECT_EQ(deathExperienceLoss(rules, 57), 57);
}

TEST(EffectRules, PotionsAndSpellsNameTheirVitalAndDirection) {
    struct Case {
        int type;
        Vital vital;
        bool adds;
    };
    // Each row checks both halves of the result, so a type that names the right vital but the
    // wrong direction still fails.
    const Case potions[] = {
        {ITEM_TYPE_POTIONADDHP, VITAL_HP, true},  {ITEM_TYPE_POTIONADDMP, VITAL_MP, true},
        {ITEM_TYPE_POTIONADDSP, VITAL_SP, true},  {ITEM_TYPE_POTIONSUBHP, VITAL_HP, false},
        {ITEM_TYPE_POTIONSUBMP, VITAL_MP, false}, {ITEM_TYPE_POTIONSUBSP, VITAL_SP, false},
    };
    for (const Case& c : potions) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(potionEffect(c.type).vital, c.vital);
        EXPECT_EQ(potionEffect(c.type).adds, c.adds);
    }
    const Case spells[] = {
        {SPELL_TYPE_ADDHP, VITAL_HP, true},  {SPELL_TYPE_ADDMP, VITAL_MP, true},
        {SPELL_TYPE_ADDSP, VITAL_SP, true},  {SPELL_TYPE_SUBHP, VITAL_HP, false},
        {SPELL_TYPE_SUBMP, VITAL_MP, false}, {SPELL_TYPE_SUBSP, VITAL_SP, false},
    };
    for (const Case& c : spells) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(spellEffect(c.type).vital, c.vital);
        EXPECT_EQ(spellEffect(c.type).adds, c.adds);
    }
}

TEST(EffectRules, AVitalStaysBetweenZeroAndItsMaximum) {
    // The amount is positive in each call and the flag gives the direction. 100 + 30 would be 130
    // and is held at the maximum of 120; 20 - 30 would be -10 and is held at 0.
    EXPECT_EQ(applyVital(50, 120, 30, true), 80);
    EXPECT_EQ(applyVital(100, 120, 30, true), 120);
    EXPECT_EQ(applyVital(50, 120, 30, false), 20);
    EXPECT_EQ(applyVital(20, 120, 30, false), 0);
}

TEST(EffectRules, ASpellGrowsWithMagicAndReachesItsRangeAlongBothAxes) {
    GameRules rules; // 4 Magic a point, 6 tiles
    SpellRecord heal;
    heal.Data1 = 10;
    // Only whole steps of 4 Magic count: 3 / 4 adds nothing to the base of 10, and 9 / 4 adds 2.
    EXPECT_EQ(spellPower(rules, heal, 3), 10);
    EXPECT_EQ(spellPower(rules, heal, 9), 12);
    CharacterRecord caster;
    caster.x = 10;
    caster.y = 10;
    // The target is 6 tiles off on both axes. A straight-line distance would be about 8.5 and out
    // of range, so this case pins down that the axes are judged separately.
    EXPECT_TRUE(inSpellRange(rules, caster, 16, 4));
    // Seven tiles on one axis is too far even when the other axis matches; the next line checks
    // the same for y.
    EXPECT_FALSE(inSpellRange(rules, caster, 17, 10));
    EXPECT_FALSE(inSpellRange(rules, caster, 10, 3));
}

TEST(EffectRules, TheTradeListCountsOnlyCompleteOffers) {
    ShopRecord shop;                     // the first offer left empty
    shop.TradeItem[2] = {19, 10, 11, 1}; // 10 gold for a red potion
    shop.TradeItem[3] = {19, 10, 0, 0};  // nothing in exchange: not listed
    shop.TradeItem[4] = {19, 40, 1, 1};
    // Positions count the listed offers from 1, not the array's slots: slot 3 is skipped, so
    // position 2 is slot 4. The result points into the shop itself and is valid only as long as
    // the shop is.
    EXPECT_EQ(listedOffer(shop, 1), &shop.TradeItem[2]);
    EXPECT_EQ(listedOffer(shop, 2), &shop.TradeItem[4]);
    EXPECT_EQ(listedOffer(shop, 3), nullptr);
    EXPECT_EQ(listedOffer(shop, 0), nullptr);
}

TEST(EffectRules, ARepairCostsAGoldAStepOfDurabilityRoundedUp) {
    GameRules rules; // 10 points a gold
    struct Case {
        int missing, cost;
    };
    // A started step is charged in full: 10 missing points cost 1 gold, 11 cost 2, and 95 cost 10.
    for (const Case& c : {Case{1, 1}, Case{10, 1}, Case{11, 2}, Case{95, 10}}) {
        SCOPED_TRACE(c.missing);
        EXPECT_EQ(repairCost(rules, c.missing), c.cost);
    }
    rules.repairDurPerGold = 1;
    EXPECT_EQ(repairCost(rules, 7), 7);
}

// The rolls of a fight on a seeded source: the bounds hold, each value
// within them comes up, and the same seed draws the same fight.
TEST(FightRules, RollsStayInTheirBoundsAndRepeatWithTheSeed) {
    GameRules rules;
    rules.missPercent = 0;
    // One source serves all the rolls down to the seeded fights, so adding or removing a draw can
    // change the numbers that later checks see.
    Random random(7);
    for (int i = 0; i < 200; ++i)
        ASSERT_FALSE(rollMiss(rules, random));
    rules.missPercent = 100;
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(rollMiss(rules, random));

    // Power 9 less armour 3 leaves 6, and a spread of 2 reaches up to 8. Comparing the whole set
    // checks both that nothing falls outside and that each value turns up within 200 rolls.
    rules.damageSpread = 2;
    std::set<int> seen;
    for (int i = 0; i < 200; ++i)
        seen.insert(rollDamage(rules, 9, 3, random));
    EXPECT_EQ(seen, (std::set<int>{6, 7, 8}));
    // Armour above the power still leaves a hit of 1.
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(rollDamage(rules, 2, 30, random), 1);

    // Odds of one in 0 mean it does not happen, and one in 1 means it does, whatever the source
    // draws.
    EXPECT_FALSE(rollOneIn(0, random));
    EXPECT_TRUE(rollOneIn(1, random));

    // The miss chance lies between the extremes so that a fight mixes misses and hits, while the
    // spread of 2 set above still varies the damage.
    rules.missPercent = 30;
    const auto fight = [&rules](quint32 seed) {
        // Each fight gets its own source, so its rolls depend on the seed alone and not on what
        // was drawn before. A miss is recorded as 0, which cannot be mistaken for a hit, as a hit
        // does at least 1.
        Random r(seed);
        std::vector<int> rolls;
        for (int i = 0; i < 20; ++i)
            rolls.push_back(rollMiss(rules, r) ? 0 : rollDamage(rules, 9, 3, r));
        return rolls;
    };
    EXPECT_EQ(fight(11), fight(11));
    EXPECT_NE(fight(11), fight(12));
}

} // namespace
