#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>

namespace tolvar::server {

// Every number of the game's rules, in one place a game master can tune
// (the "rules" group of the server's INI file). docs/game-rules.md explains
// the formulas; each member's comment gives its range.
struct GameRules {
    // Timing.
    int tickMs = 100;              // 20..1000: one game tick (NPCs, regeneration)
    int saveIntervalSecs = 60;     // 5..3600: characters in play are saved this often
    int droppedItemSecs = 300;     // 10..86400: a dropped item lies this long
    int itemTileRespawnSecs = 120; // 5..86400: a picked-up item tile refills after this
    int pickUpIntervalMs = 200;    // 0..5000: pick-up requests closer than this are ignored
    int repairDurPerGold = 10;     // 1..1000: durability points a shop restores for one gold

    // Fights.
    int attackBaseMs = 1000;   // 200..5000: time between swings at Speed 0
    int attackMsPerSpeed = 20; // 0..100: each point of Speed shortens it
    int attackMinMs = 400;     // 100..5000: never faster than this
    int missPercent = 10;      // 0..100: chance of a swing missing
    int damageSpread = 2;      // 0..50: random extra damage 0..spread on a hit
    int strPerDamage = 2;      // 1..20: Strength points per point of base damage
    int defPerArmour = 2;      // 1..20: Defence points per point of damage taken away
    int fightSecs = 10;        // 1..300: a player hit or hitting counts as in a fight

    // Spells.
    int spellIntervalMs = 1000; // 200..10000: time between two casts
    int spellRange = 6;         // 1..30: tiles (along both axes) a spell reaches
    int magiPerSpellPoint = 4;  // 1..50: Magic points per point added to a spell's strength

    // Parties.
    int maxPartySize = 4;       // 2..10
    int partyBonusPercent = 10; // 0..100: a kill's experience grows by this, then is shared

    // NPCs.
    int npcHpBase = 10;         // 1..10000: an NPC's HP is this
    int npcHpPerStr = 4;        //   + this x Strength (0..100)
    int npcHpPerDef = 2;        //   + this x Defence (0..100)
    int npcMoveBaseMs = 1500;   // 200..10000: time between NPC steps at Speed 0
    int npcMoveMsPerSpeed = 60; // 0..500: each point of Speed shortens it
    int npcMoveMinMs = 300;     // 100..10000
    int npcWanderPercent = 30;  // 0..100: chance an idle NPC takes a step when it may
    int npcGiveUpExtra = 4;     // 0..50: a chase ends beyond Range + this tiles
    int npcExpPerStr = 3;       // 0..1000: experience for a kill: this x Strength
    int npcExpPerDef = 2;       //   + this x Defence (0..1000)
    int npcExpBase = 2;         //   + this (0..100000)

    // Levels and training.
    int maxLevel = 50;           // 1..255
    int expPerLevelSquared = 20; // 1..100000: level L needs this x L x L to reach L + 1
    int pointsPerLevel = 2;      // 0..50: training points a level gives
    int statCap = 99;            // 1..255: training stops here
    int hpPerLevel = 10;         // 0..1000: maximum HP gained each level
    int mpPerLevel = 5;          // 0..1000
    int spPerLevel = 5;          // 0..1000
    int hpPerDef = 2;            // 0..100: maximum HP gained each point of Defence trained
    int mpPerMagi = 2;           // 0..100: maximum MP gained each point of Magic trained
    int spPerSpeed = 2;          // 0..100: maximum SP gained each point of Speed trained

    // Regeneration, in percent of the maximum each interval (at least 1).
    int regenIntervalSecs = 5; // 1..300
    int regenPercent = 5;      // 0..100: out of a fight
    int regenFightPercent = 1; // 0..100: in a fight

    // Death.
    int deathExpLossPercent = 10; // 0..100: of the experience gathered toward the next level
};

// Reads the "rules" group: each key is a member's name. A value that is not
// a whole number in the member's range is ignored, and a note says so; an
// unknown key gets a note too.
void loadGameRules(const QSettings& ini, GameRules* rules, QStringList* notes);
// The effective rules as the "rules" group of an INI file.
QString printGameRules(const GameRules& rules);

} // namespace tolvar::server
