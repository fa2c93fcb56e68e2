// Fights, death, experience, levels and training.

#include "Combat.h"

#include "ContentPackets.h"
#include "app/ServerLog.h"
#include "net/PacketWriter.h"
#include "rules/Experience.h"
#include "rules/MovementRules.h"
#include "world/WorldBuilder.h"

namespace tolvar::server {

namespace {

QByteArray combatChat(const QString& text, int colour) {
    return PacketWriter(ServerMsg::ChatText27).add(text).add(colour).bytes();
}

} // namespace

// Players are searched first, then NPCs, then items, and the first match ends the search. An item
// lying under an NPC is therefore neither named nor targeted.
void Combat::handleSearchTile(Session* s, PacketReader& r) {
    const int x = int(r.integer(-32768, 32767));
    const int y = int(r.integer(-32768, 32767));
    if (!checked(s, r))
        return;
    CharacterRecord& c = s->character;
    // Cleared before the tests below, so a look at an empty tile, a tile off the map or one made
    // while map checks are pending leaves no target behind.
    c.target = {};
    if (!IsOnMap(x, y) || s->pendingMapChecks > 0)
        return;
    // A player, else an NPC, becomes the target of spells; an item is named.
    for (Session* other : players_.playersOn(c.map)) {
        const CharacterRecord& o = other->character;
        if (o.x != x || o.y != y)
            continue;
        c.target = {1, other->playerIndex};
        const ClassDef* cls = content_->classDef(o.classNumber);
        sendChat(s,
                 other == s ? QStringLiteral("You look at yourself.")
                            : QStringLiteral("You see %1, a level %2 %3.")
                                  .arg(o.name)
                                  .arg(o.level)
                                  .arg(cls ? cls->name : QStringLiteral("adventurer")),
                 chatcolour::Notice);
        return;
    }
    const std::array<MapNpc, MAX_MAP_NPCS>& npcs = world_->npcs(c.map);
    for (int k = 0; k < MAX_MAP_NPCS; ++k) {
        // Num 0 marks an empty NPC slot, and a number without a definition is passed over as well.
        const NpcRecord* rec = npcs[k].Num ? content_->npc(npcs[k].Num) : nullptr;
        if (rec && npcs[k].X == x && npcs[k].Y == y) {
            // Slots are counted from 1 outside the array, so index 0 is stored as slot 1. The
            // leading 2 sets an NPC apart from a player, stored with 1 above.
            c.target = {2, k + 1};
            sendChat(s, QStringLiteral("You see a %1.").arg(rec->Name.trimmed()),
                     chatcolour::Notice);
            return;
        }
    }
    // itemAt also counts from 1 and gives 0 for no item, which is why the array access below
    // subtracts 1.
    if (const int slot = world_->itemAt(c.map, x, y)) {
        // Named, and marked on the map; spells pass an item over.
        c.target = {TARGET_ITEM, slot};
        const MapItemRecord& lying = world_->state(c.map)->items[slot - 1].item;
        if (const ItemRecord* item = content_->item(lying.Num))
            sendChat(
                s,
                item->Type == ITEM_TYPE_CURRENCY
                    ? QStringLiteral("You see %1 %2.").arg(lying.Value).arg(item->Name.trimmed())
                    : QStringLiteral("You see a %1.").arg(item->Name.trimmed()),
                chatcolour::Notice);
    }
}

void Combat::handleAttack(Session* s, PacketReader& r) {
    if (!checked(s, r))
        return;
    CharacterRecord& c = s->character;
    const qint64 t = now();
    // Faster than the attacker's pace: ignored, the client repeats anyway.
    if (t < c.timers.nextAttack || s->pendingMapChecks > 0 || c.hp <= 0)
        return;
    // Set before the tile ahead is examined, so a swing at nothing costs the same pause as a hit.
    c.timers.nextAttack = t + attackIntervalMs(rules_, c.speed);
    players_.sendToMap(c.map, PacketWriter(ServerMsg::PlayerAttack).add(s->playerIndex).bytes(), s);
    int x = 0;
    int y = 0;
    // The blow lands on the neighbouring tile the character faces. At the map's edge that tile
    // lies outside, and the attack ends after its animation packet.
    stepTarget(c.dir, c.x, c.y, &x, &y);
    if (!IsOnMap(x, y))
        return;
    if (MapState* state = world_->state(c.map)) {
        // NPCs come before players, and the return after the first match means one swing strikes
        // one opponent. The reference lets attackNpc change the NPC in the world's state rather
        // than a copy.
        for (int k = 0; k < MAX_MAP_NPCS; ++k) {
            MapNpc& npc = state->npcs[k];
            if (npc.Num != 0 && npc.X == x && npc.Y == y) {
                attackNpc(s, k + 1, npc);
                return;
            }
        }
    }
    for (Session* other : players_.playersOn(c.map)) {
        // A player whose map checks are still pending cannot be struck, just as such a player
        // cannot strike.
        if (other != s && other->character.x == x && other->character.y == y &&
            other->pendingMapChecks == 0) {
            attackPlayer(s, other);
            return;
        }
    }
}

// Takes one point of durability from the item worn in the given equipment slot, and does nothing
// if none is worn there.
void Combat::wearOut(Session* s, int equipmentSlot) {
    int slot = 0;
    const ItemRecord* item = wornItem(*content_, s->character, equipmentSlot, &slot);
    if (!item)
        return;
    InventorySlot& held = s->character.inventory[slot];
    // Lowered first, then tested: 2 becomes 1 and the slot is sent again, while 1 becomes 0 and
    // the item breaks.
    if (--held.Dur > 0) {
        play_.sendInventorySlot(s, slot);
        return;
    }
    play_.clearInventorySlot(s, slot);
    sendChat(s, QStringLiteral("Your %1 breaks!").arg(item->Name.trimmed()), colour::LightRed);
}

void Combat::attackNpc(Session* s, int slot, MapNpc& npc) {
    const NpcRecord* rec = content_->npc(npc.Num);
    if (!rec)
        return;
    CharacterRecord& c = s->character;
    const QString name = rec->Name.trimmed();
    // These NPCs answer with their words instead. Returning here keeps them unprovoked and starts
    // no fight time for the player.
    if (rec->Behavior == NPC_BEHAVIOR_FRIENDLY || rec->Behavior == NPC_BEHAVIOR_SHOPKEEPER) {
        play_.sayNpc(s, *rec);
        return;
    }
    const qint64 t = now();
    // Seconds become milliseconds, widened to 64 bits before multiplying: a fightSecs of 10 ends
    // the fight 10000 ms from now, unless another blow extends it.
    c.timers.fightUntil = t + qint64(rules_.fightSecs) * 1000;
    // Whoever strikes an NPC becomes its target, whatever its behaviour.
    if (npc.target != s->playerIndex) {
        // said is reset only when the target changes, so repeated blows from the same player leave
        // it alone.
        npc.target = s->playerIndex;
        npc.said = false;
    }
    npc.provoked = true;
    // The NPC has already been provoked at this point, so a miss still draws it. The weapon does
    // not wear, and extensions are told of 0 damage.
    if (rollMiss(rules_, random_)) {
        sendChat(s, QStringLiteral("You miss the %1.").arg(name), colour::Grey);
        extensions_.damage(c.map, DAMAGE_ON_NPC, slot, 0);
        return;
    }
    // Rolled before wearOut, so a weapon that breaks on this blow still counts for it.
    const int damage = rollDamage(rules_, attackPower(rules_, *content_, c),
                                  rec->Def / rules_.defPerArmour, random_);
    wearOut(s, EQUIPMENT_WEAPON);
    extensions_.damage(c.map, DAMAGE_ON_NPC, slot, damage);
    npc.hp -= damage;
    // hp may fall below zero; that does no harm, because killNpc resets the whole slot.
    if (npc.hp > 0) {
        sendChat(s, QStringLiteral("You hit the %1 for %2.").arg(name).arg(damage), colour::White);
        return;
    }
    sendChat(s, QStringLiteral("You hit the %1 for %2 and slay it!").arg(name).arg(damage),
             colour::Yellow);
    killNpc(s, slot, npc, *rec);
}

// Empties the slot, starts the respawn time, rolls the drop and hands out the experience. slot is
// the number counted from 1 that clients get, and npc must be that same slot in the world's state.
void Combat::killNpc(Session* s, int slot, MapNpc& npc, const NpcRecord& npcRecord) {
    const NpcRecord* rec = &npcRecord;
    const CharacterRecord& c = s->character;
    const qint64 t = now();
    // Copied now because the reset below wipes the position, which the drop still needs.
    const int x = npc.X;
    const int y = npc.Y;
    npc = {};
    // Must follow the reset, which would erase it. At least one second passes: a SpawnSecs of 0
    // gives 1000 ms.
    npc.respawnAt = t + std::max(1, rec->SpawnSecs) * qint64(1000);
    players_.sendToMap(c.map, PacketWriter(ServerMsg::MapNpcDead).add(slot).bytes());
    // The chance is rolled last, so an NPC without a defined drop uses up no random number.
    if (rec->DropItem != 0 && content_->item(rec->DropItem) &&
        rollOneIn(rec->DropChance, random_)) {
        const ItemRecord* drop = content_->item(rec->DropItem);
        // Currency drops as an amount of at least 1, even if the record says 0; other items carry
        // the value 0.
        const int value =
            drop->Type == ITEM_TYPE_CURRENCY ? std::max<int>(1, rec->DropItemValue) : 0;
        const MapItemRecord lying{rec->DropItem, value, 0, uint8_t(x), uint8_t(y)};
        const int mapSlot =
            world_->addItem(c.map, {lying, t + qint64(rules_.droppedItemSecs) * 1000, -1, -1});
        // A slot of 0 means the item was not placed, so clients are told nothing.
        if (mapSlot != 0)
            players_.sendToMap(c.map, spawnMapItemPacket(mapSlot, lying));
    }
    // A party shares the experience of a kill among its members on the map.
    const int exp = npcExperience(rules_, *rec);
    QList<Session*> sharers;
    if (c.party != 0)
        for (Session* m : party_.partyMembers(c.party))
            if (m->character.map == c.map)
                sharers.append(m);
    // A party member whose companions are all on other maps keeps the full amount. With three
    // members and one elsewhere, two share, and partyShare sets what each of them gets.
    if (sharers.size() < 2) {
        gainExperience(s, exp);
        return;
    }
    const int share = partyShare(rules_, exp, int(sharers.size()));
    for (Session* m : sharers)
        gainExperience(m, share);
}

void Combat::attackPlayer(Session* s, Session* target) {
    CharacterRecord& c = s->character;
    CharacterRecord& v = target->character;
    const MapRecord* map = world_->map(c.map);
    // A map without a record is treated like a safe one: no fight time starts and nobody is
    // marked.
    if (!map || map->Moral == MAP_MORAL_SAFE) {
        sendChat(s, QStringLiteral("This is a safe place: no fighting here."), chatcolour::Refusal);
        return;
    }
    const qint64 t = now();
    c.timers.fightUntil = t + qint64(rules_.fightSecs) * 1000;
    v.timers.fightUntil = c.timers.fightUntil;
    // Done before the miss roll, so the attempt alone is enough to make a player killer.
    markAggressor(s, target);
    if (rollMiss(rules_, random_)) {
        sendChat(s, QStringLiteral("You miss %1.").arg(v.name), colour::Grey);
        sendChat(target, QStringLiteral("%1 misses you.").arg(c.name), colour::Grey);
        extensions_.damage(c.map, DAMAGE_ON_PLAYER, target->playerIndex, 0);
        return;
    }
    const int damage = rollDamage(rules_, attackPower(rules_, *content_, c),
                                  armourPower(rules_, *content_, v), random_);
    wearOut(s, EQUIPMENT_WEAPON);
    sendChat(s, QStringLiteral("You hit %1 for %2.").arg(v.name).arg(damage), colour::White);
    // Comes last because it may kill the target and move them to another map; the attacker's line
    // about the hit is sent before any news of the death.
    hitPlayer(target, damage, c.name, true);
}

void Combat::markAggressor(Session* s, Session* target) {
    CharacterRecord& c = s->character;
    // Player killers are fair game; striking anyone else makes one.
    if (target->character.pk || c.pk)
        return;
    // Set before the packet is built, so the player data sent to the map already shows the new
    // state.
    c.pk = true;
    players_.sendToMap(c.map, players_.playerDataPacket(s));
    players_.sendToMap(c.map, combatChat(QStringLiteral("%1 is now a player killer!").arg(c.name),
                                         colour::LightRed));
}

// Applies damage already reduced by armour, from a player or anything else, and passes on to
// killPlayer at 0 hp. by names the source as it stands in mid-sentence.
void Combat::hitPlayer(Session* s, int damage, const QString& by, bool byPlayer) {
    CharacterRecord& c = s->character;
    // Somebody already at 0 is not hit again, which keeps one death from running killPlayer twice.
    if (c.hp <= 0)
        return;
    c.timers.fightUntil = now() + qint64(rules_.fightSecs) * 1000;
    // Held at zero: 5 hp and 8 damage leave 0, though the extensions and the chat line still
    // report 8.
    c.hp = std::max(0, c.hp - damage);
    extensions_.damage(c.map, DAMAGE_ON_PLAYER, s->playerIndex, damage);
    // All three pieces wear on each hit, whatever the damage was.
    for (int e : {EQUIPMENT_ARMOR, EQUIPMENT_HELMET, EQUIPMENT_SHIELD})
        wearOut(s, e);
    s->send(PacketWriter(ServerMsg::PlayerHp).add(play_.maxVitalsOf(s).hp).add(c.hp).bytes());
    QString who = by;
    // The name opens the sentence here, so "a wolf" becomes "A wolf"; a player's name is left as
    // written. The empty test guards the access to the first character.
    if (!byPlayer && !who.isEmpty())
        who[0] = who[0].toUpper();
    sendChat(s, QStringLiteral("%1 hits you for %2.").arg(who).arg(damage), colour::LightRed);
    if (c.hp <= 0)
        killPlayer(s, by);
}

// Announces the death on the old map, takes the experience, restores the character and moves it
// away. The order matters: the announcement uses c.map, which must still be the place of death.
void Combat::killPlayer(Session* s, const QString& by) {
    CharacterRecord& c = s->character;
    qCInfo(lcServer).noquote() << c.name << "was killed by" << by;
    players_.sendToMap(
        c.map,
        combatChat(QStringLiteral("%1 has been killed by %2.").arg(c.name, by), colour::LightRed));
    const int lost = deathExperienceLoss(rules_, c.exp);
    c.exp -= lost;
    c.pk = false;
    const Vitals max = play_.maxVitalsOf(s);
    // Death refills everything at once, so the character arrives alive and the hp tests in
    // handleAttack and hitPlayer let it fight again.
    c.hp = max.hp;
    c.mp = max.mp;
    c.sp = max.sp;
    c.timers.fightUntil = 0;
    play_.sendVitals(s);
    if (lost > 0)
        sendChat(s, QStringLiteral("You lose %1 experience.").arg(lost), colour::LightRed);
    const MapRecord* map = world_->map(c.map);
    int bootMap = map ? map->BootMap : 0;
    int x = map ? map->BootX : START_X;
    int y = map ? map->BootY : START_Y;
    // Map and coordinates are replaced together, so a boot position meant for another map is not
    // used on the start map.
    if (!world_->exists(bootMap)) {
        bootMap = START_MAP;
        x = START_X;
        y = START_Y;
    }
    const QPoint p = world_->arrivalPoint(bootMap, QPoint(x, y));
    movement_.joinMap(s, bootMap, p.x(), p.y());
    // Saved after the move, so the loss, the refilled vitals and the arrival are stored together.
    play_.saveCharacter(s);
}

// Adds experience and handles any level gained. At the top level it returns without a message, so
// nothing piles up there.
void Combat::gainExperience(Session* s, int amount) {
    CharacterRecord& c = s->character;
    if (amount <= 0 || c.level >= rules_.maxLevel)
        return;
    const Progress after = addExperience(rules_, {c.level, c.exp, c.points}, amount);
    // Compares only before and after: a gain from level 3 to 5 refills and announces once, naming
    // level 5.
    const bool levelled = after.level != c.level;
    c.level = after.level;
    c.exp = after.exp;
    c.points = after.points;
    sendChat(s, QStringLiteral("You gain %1 experience.").arg(amount), colour::LightGreen);
    if (!levelled)
        return;
    // Read after the new level is stored, so the refill goes by the maxima of that level.
    const Vitals max = play_.maxVitalsOf(s);
    c.hp = max.hp;
    c.mp = max.mp;
    c.sp = max.sp;
    play_.sendVitals(s);
    sendChat(s,
             QStringLiteral("You have reached level %1! You have %2 training point%3.")
                 .arg(c.level)
                 .arg(c.points)
                 .arg(c.points == 1 ? QString() : QStringLiteral("s")),
             colour::Yellow);
    players_.sendToMap(
        c.map,
        combatChat(QStringLiteral("%1 has reached level %2.").arg(c.name).arg(c.level),
                   colour::Yellow),
        s);
    play_.saveCharacter(s);
}

void Combat::handleTrainStat(Session* s, PacketReader& r) {
    const int stat = int(r.integer(0, STAT_COUNT - 1));
    if (!checked(s, r))
        return;
    CharacterRecord& c = s->character;
    if (c.points <= 0) {
        sendChat(s, QStringLiteral("You have no training points."), chatcolour::Refusal);
        return;
    }
    // Both tables are indexed by stat and must keep the same order, with an entry for each value
    // below STAT_COUNT. A new stat needs a line in each.
    int* values[] = {&c.str, &c.def, &c.speed, &c.magi};
    const char* names[] = {"Strength", "Defense", "Speed", "Magic"};
    // A reference, so the increment below changes the character itself.
    int& value = *values[stat];
    // With a cap of 50, a value of 49 can still be raised to 50; at 50 the request is refused and
    // no point is spent.
    if (value >= rules_.statCap) {
        sendChat(s,
                 QStringLiteral("Your %1 cannot be trained beyond %2.")
                     .arg(QLatin1String(names[stat]))
                     .arg(rules_.statCap),
                 chatcolour::Refusal);
        return;
    }
    ++value;
    --c.points;
    play_.sendStats(s);
    play_.sendVitals(s);
    sendChat(s,
             QStringLiteral("Your %1 is now %2. Training points left: %3.")
                 .arg(QLatin1String(names[stat]))
                 .arg(value)
                 .arg(c.points),
             chatcolour::Notice);
}

void Combat::handleRequestStats(Session* s, PacketReader& r) {
    if (!checked(s, r))
        return;
    const CharacterRecord& c = s->character;
    const ClassDef* cls = content_->classDef(c.classNumber);
    const Vitals max = play_.maxVitalsOf(s);
    const int next = experienceToLevel(rules_, c.level);
    // At the top level there is no next goal, so the "of" figure is shown as 0.
    sendChat(s,
             QStringLiteral("Level %1 %2 - experience %3 of %4, training points %5")
                 .arg(c.level)
                 .arg(cls ? cls->name : QStringLiteral("adventurer"))
                 .arg(c.exp)
                 .arg(c.level >= rules_.maxLevel ? 0 : next)
                 .arg(c.points),
             chatcolour::Notice);
    // Qt reads %10 as marker ten, not as %1 followed by a 0. The chained values fill the markers
    // in rising order, so their sequence must match the text.
    sendChat(s,
             QStringLiteral("Strength %1, Defense %2, Speed %3, Magic %4; HP %5/%6, MP %7/%8, "
                            "SP %9/%10")
                 .arg(c.str)
                 .arg(c.def)
                 .arg(c.speed)
                 .arg(c.magi)
                 .arg(c.hp)
                 .arg(max.hp)
                 .arg(c.mp)
                 .arg(max.mp)
                 .arg(c.sp)
                 .arg(max.sp),
             chatcolour::Notice);
}

} // namespace tolvar::server
