/*
 * Reads the tunable rules from the settings and prints them back as a [rules] section. One table,
 * RANGES, ties each key to a GameRules member and its permitted range, and both functions walk it,
 * so a rule added there is loaded, checked and printed alike. Loading changes just the members
 * given a valid value; problems become notes and do not stop it.
 */
#include "GameRules.h"

#include <QSet>

namespace tolvar::server {

namespace {

// Member pointers let one loop read and write any int rule. The limits also protect arithmetic
// elsewhere: repairDurPerGold and magiPerSpellPoint must be at least 1 because EffectRules divides
// by them.
struct RuleRange {
    const char* key;
    int GameRules::*member;
    int min;
    int max;
};

// The key is the member's own name as text, so renaming a member also renames its setting, and
// files with the old key then get the unknown-rule note.
#define TOLVAR_RULE(name, min, max)                                                                \
    { #name, &GameRules::name, min, max }

// One rule a line reads best.
// clang-format off
constexpr RuleRange RANGES[] = {
    TOLVAR_RULE(tickMs, 20, 1000),
    TOLVAR_RULE(saveIntervalSecs, 5, 3600),
    TOLVAR_RULE(droppedItemSecs, 10, 86400),
    TOLVAR_RULE(itemTileRespawnSecs, 5, 86400),
    TOLVAR_RULE(pickUpIntervalMs, 0, 5000),
    TOLVAR_RULE(repairDurPerGold, 1, 1000),
    TOLVAR_RULE(attackBaseMs, 200, 5000),
    TOLVAR_RULE(attackMsPerSpeed, 0, 100),
    TOLVAR_RULE(attackMinMs, 100, 5000),
    TOLVAR_RULE(missPercent, 0, 100),
    TOLVAR_RULE(damageSpread, 0, 50),
    TOLVAR_RULE(strPerDamage, 1, 20),
    TOLVAR_RULE(defPerArmour, 1, 20),
    TOLVAR_RULE(fightSecs, 1, 300),
    TOLVAR_RULE(spellIntervalMs, 200, 10000),
    TOLVAR_RULE(spellRange, 1, 30),
    TOLVAR_RULE(magiPerSpellPoint, 1, 50),
    TOLVAR_RULE(maxPartySize, 2, 10),
    TOLVAR_RULE(partyBonusPercent, 0, 100),
    TOLVAR_RULE(npcHpBase, 1, 10000),
    TOLVAR_RULE(npcHpPerStr, 0, 100),
    TOLVAR_RULE(npcHpPerDef, 0, 100),
    TOLVAR_RULE(npcMoveBaseMs, 200, 10000),
    TOLVAR_RULE(npcMoveMsPerSpeed, 0, 500),
    TOLVAR_RULE(npcMoveMinMs, 100, 10000),
    TOLVAR_RULE(npcWanderPercent, 0, 100),
    TOLVAR_RULE(npcGiveUpExtra, 0, 50),
    TOLVAR_RULE(npcExpPerStr, 0, 1000),
    TOLVAR_RULE(npcExpPerDef, 0, 1000),
    TOLVAR_RULE(npcExpBase, 0, 100000),
    TOLVAR_RULE(maxLevel, 1, 255),
    TOLVAR_RULE(expPerLevelSquared, 1, 100000),
    TOLVAR_RULE(pointsPerLevel, 0, 50),
    TOLVAR_RULE(statCap, 1, 255),
    TOLVAR_RULE(hpPerLevel, 0, 1000),
    TOLVAR_RULE(mpPerLevel, 0, 1000),
    TOLVAR_RULE(spPerLevel, 0, 1000),
    TOLVAR_RULE(hpPerDef, 0, 100),
    TOLVAR_RULE(mpPerMagi, 0, 100),
    TOLVAR_RULE(spPerSpeed, 0, 100),
    TOLVAR_RULE(regenIntervalSecs, 1, 300),
    TOLVAR_RULE(regenPercent, 0, 100),
    TOLVAR_RULE(regenFightPercent, 0, 100),
    TOLVAR_RULE(deathExpLossPercent, 0, 100),
};
// clang-format on

#undef TOLVAR_RULE

} // namespace

void loadGameRules(const QSettings& ini, GameRules* rules, QStringList* notes) {
    const QString prefix = QStringLiteral("rules/");
    QSet<QString> known;
    for (const RuleRange& r : RANGES) {
        const QString key = QString::fromLatin1(r.key);
        known.insert(key);
        const QVariant value = ini.value(prefix + key);
        // A missing key is no fault: the value the caller put in rules stays.
        if (!value.isValid())
            continue;
        bool ok = false;
        const QString text = value.toString().trimmed();
        const int n = text.toInt(&ok);
        // "abc", "2.5" and an empty value fail the conversion; a tickMs of 10 converts but lies
        // below 20. Either way the present value is kept, not clamped to the nearest limit.
        if (!ok || n < r.min || n > r.max) {
            notes->append(QStringLiteral("rules/%1: \"%2\" is not a whole number from %3 to %4; "
                                         "keeping %5")
                              .arg(key, text)
                              .arg(r.min)
                              .arg(r.max)
                              .arg(rules->*r.member));
            continue;
        }
        rules->*r.member = n;
    }
    // Catches misspelt keys, which the loop above never asks for. Keys outside the rules section
    // are left alone.
    for (const QString& key : ini.allKeys()) {
        if (key.startsWith(prefix) && !known.contains(key.mid(prefix.size())))
            notes->append(QStringLiteral("%1: no such rule; ignored").arg(key));
    }
}

QString printGameRules(const GameRules& rules) {
    QString out = QStringLiteral("[rules]\n");
    for (const RuleRange& r : RANGES)
        out += QString::fromLatin1(r.key) + QStringLiteral(" = ") +
               QString::number(rules.*r.member) + u'\n';
    return out;
}

} // namespace tolvar::server
