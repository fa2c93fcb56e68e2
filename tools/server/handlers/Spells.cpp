// Spells: learning them from scrolls, the spell list, casting.

#include "Spells.h"

#include "app/ServerLog.h"
#include "net/PacketWriter.h"
#include "rules/EffectRules.h"

namespace tolvar::server {

// Keeps each character's spell slots and runs what a spell does. A scroll goes through learnSpell,
// which fills a slot and answers with the whole list; the client can also ask for that list.
// Casting takes a slot number, finds the spell record, settles on a target and passes every
// refusal before MP or the cast timer is touched. It then branches by spell type into a gift, a
// hit on an NPC, or a change to a player's vitals. Slots are numbered from 1 on the wire and from
// 0 in the array, and a stored 0 marks an empty slot.
void Spells::sendSpellList(Session* s) {
    PacketWriter w(ServerMsg::SpellList);
    for (int slot = 1; slot <= MAX_PLAYER_SPELLS; ++slot)
        w.add(slot).add(s->character.spells[slot - 1]);
    s->send(w.bytes());
}

// The inventory slot holding the scroll is cleared only after every refusal has returned, so a
// scroll that teaches nothing is kept.
void Spells::learnSpell(Session* s, int slot, const ItemRecord& scroll) {
    CharacterRecord& c = s->character;
    const SpellRecord* spell = content_->spell(scroll.Data1);
    if (!spell) {
        sendChat(s, QStringLiteral("The scroll is blank."), chatcolour::Refusal);
        return;
    }
    const QString name = spell->Name.trimmed();
    // A ClassReq of 0 leaves the spell open to every class.
    if (spell->ClassReq != 0 && spell->ClassReq != c.classNumber) {
        const ClassDef* cls = content_->classDef(spell->ClassReq);
        sendChat(s,
                 QStringLiteral("Only a %1 can learn %2.")
                     .arg(cls ? cls->name : QStringLiteral("different class"), name),
                 chatcolour::Refusal);
        return;
    }
    if (c.level < spell->LevelReq) {
        sendChat(s,
                 QStringLiteral("You must be level %1 to learn %2.").arg(spell->LevelReq).arg(name),
                 chatcolour::Refusal);
        return;
    }
    int free = 0;
    // Runs from the last slot down without stopping at an empty one, so a copy of the spell is
    // found wherever it sits and free ends as the lowest empty slot. With slots 5, 0, 7, 0 at the
    // low end, free becomes 4, then 2, and the spell lands in slot 2.
    for (int k = MAX_PLAYER_SPELLS; k >= 1; --k) {
        if (c.spells[k - 1] == scroll.Data1) {
            sendChat(s, QStringLiteral("You already know %1.").arg(name), chatcolour::Refusal);
            return;
        }
        if (c.spells[k - 1] == 0)
            free = k;
    }
    if (free == 0) {
        sendChat(s, QStringLiteral("You cannot learn more spells."), chatcolour::Refusal);
        return;
    }
    // Both changes belong together: the spell takes the slot and the scroll is used up, before the
    // new list is sent.
    c.spells[free - 1] = scroll.Data1;
    play_.clearInventorySlot(s, slot);
    // The whole list: a client that never asked for it knows no other slot,
    // and its spell panel shows what it is told.
    sendSpellList(s);
    sendChat(s, QStringLiteral("You have learned %1.").arg(name), chatcolour::Notice);
}

void Spells::handleRequestSpellList(Session* s, PacketReader& r) {
    if (!checked(s, r))
        return;
    sendSpellList(s);
}

// The order matters throughout: everything that can refuse a cast for its spell, MP or target
// comes first, then the cost is paid, then the effect happens.
void Spells::handleCastSpell(Session* s, PacketReader& r) {
    // The slot is used as an array index below, so its range is given to the reader and the packet
    // is checked before that.
    const int slot = int(r.integer(1, MAX_PLAYER_SPELLS));
    if (!checked(s, r))
        return;
    CharacterRecord& c = s->character;
    const qint64 t = now();
    // A cast that comes too early, during a pending map check or from a dead character is dropped
    // without an answer.
    if (t < c.timers.nextCast || s->pendingMapChecks > 0 || c.hp <= 0)
        return;
    const int number = c.spells[slot - 1];
    const SpellRecord* spell = content_->spell(number);
    if (!spell) {
        sendChat(s, QStringLiteral("There is no spell in that slot."), chatcolour::Refusal);
        return;
    }
    const QString name = spell->Name.trimmed();
    if (c.mp < spell->MPReq) {
        sendChat(s, QStringLiteral("You do not have enough MP to cast %1.").arg(name),
                 chatcolour::Refusal);
        return;
    }
    const int type = spell->Type;
    // A type no rule knows (a hand-edited database row) casts nothing.
    if (type < SPELL_TYPE_ADDHP || type > SPELL_TYPE_GIVEITEM) {
        sendChat(s, QStringLiteral("%1 does nothing.").arg(name), chatcolour::Notice);
        return;
    }
    // These two flags rest on the numeric order of the spell types: the helping ones end at ADDSP,
    // the harming ones run from SUBHP to SUBSP. GIVEITEM is neither, so it needs no target and
    // goes to the caster even when another player is selected. A new type must be placed with
    // these ranges in mind.
    const bool helps = type <= SPELL_TYPE_ADDSP;
    const bool harms = type >= SPELL_TYPE_SUBHP && type <= SPELL_TYPE_SUBSP;

    // The target: the player or NPC last searched, when on this map and in
    // reach; a helping spell falls back on the caster.
    Session* player = nullptr;
    MapNpc* npc = nullptr;
    // The target is here but beyond the spell's reach: named in the refusal.
    QString tooFar;
    if (c.target.kind == 1) {
        Session* p = players_.player(c.target.index);
        // A player still waiting on a map check does not count as being here yet, even though the
        // map number already matches.
        if (p && p->character.map == c.map && p->pendingMapChecks == 0) {
            if (inSpellRange(rules_, c, p->character.x, p->character.y))
                player = p;
            else if (p != s)
                tooFar = p->character.name;
        }
    } else if (c.target.kind == 2 && harms) {
        MapState* state = world_->state(c.map);
        MapNpc* n = state ? &state->npcs[c.target.index - 1] : nullptr;
        // An NPC slot whose Num is 0 is empty, so a target that has since gone counts as no
        // target.
        if (n && n->Num != 0) {
            if (inSpellRange(rules_, c, n->X, n->Y))
                npc = n;
            else if (const NpcRecord* rec = content_->npc(n->Num))
                tooFar = QStringLiteral("The ") + rec->Name.trimmed();
        }
    }
    // This also covers a chosen player who is out of reach: the spell lands on the caster and
    // tooFar goes unused.
    if (helps && !player)
        player = s;
    // A harming spell aimed at the caster is refused here as having no target.
    if (harms && !npc && (!player || player == s)) {
        if (!tooFar.isEmpty())
            sendChat(s,
                     QStringLiteral("%1 is too far away for %2 (it reaches %3 tiles).")
                         .arg(tooFar, name)
                         .arg(rules_.spellRange),
                     chatcolour::Refusal);
        else
            sendChat(s, QStringLiteral("You have no target for %1.").arg(name),
                     chatcolour::Refusal);
        return;
    }
    const NpcRecord* npcRec = npc ? content_->npc(npc->Num) : nullptr;
    // An NPC whose record cannot be found is refused too, which lets the code below use npcRec
    // without testing it again.
    if (npc && (!npcRec || npcRec->Behavior == NPC_BEHAVIOR_FRIENDLY ||
                npcRec->Behavior == NPC_BEHAVIOR_SHOPKEEPER)) {
        sendChat(s, QStringLiteral("You cannot cast %1 on that.").arg(name), chatcolour::Refusal);
        return;
    }
    // The map's moral protects players only; NPCs can be fought on a safe map. A missing map
    // record counts as safe.
    if (harms && player) {
        const MapRecord* map = world_->map(c.map);
        if (!map || map->Moral == MAP_MORAL_SAFE) {
            sendChat(s, QStringLiteral("This is a safe place: no fighting here."),
                     chatcolour::Refusal);
            return;
        }
    }
    // Looked up before the cost is taken, so a spell naming an item that does not exist costs
    // nothing.
    const ItemRecord* gift = type == SPELL_TYPE_GIVEITEM ? content_->item(spell->Data1) : nullptr;
    if (type == SPELL_TYPE_GIVEITEM && !gift) {
        sendChat(s, QStringLiteral("%1 does nothing.").arg(name), chatcolour::Notice);
        return;
    }

    // The cast is committed from here on. The delay counts from the time read at the top, and MP
    // cannot fall below zero because it was compared with MPReq above.
    c.timers.nextCast = t + rules_.spellIntervalMs;
    c.mp -= spell->MPReq;
    s->send(PacketWriter(ServerMsg::PlayerMp).add(play_.maxVitalsOf(s).mp).add(c.mp).bytes());
    // Worked out once and used as the damage or as the amount of a vital; a gift ignores it.
    const int power = spellPower(rules_, *spell, c.magi);

    if (gift) {
        const bool currency = gift->Type == ITEM_TYPE_CURRENCY;
        const bool equipment = IsEquipment(gift->Type);
        // Only currency carries an amount, at least 1 even when Data2 is 0, and only equipment
        // carries its Data1 as the third value. Other items get 0 for both.
        const InventorySlot item{uint8_t(spell->Data1),
                                 currency ? std::max<int>(1, spell->Data2) : 0,
                                 int16_t(equipment ? gift->Data1 : 0)};
        const int into = play_.giveItem(s, item);
        if (into == 0) {
            sendChat(s, QStringLiteral("Your inventory is full."), chatcolour::Refusal);
            return;
        }
        play_.sendInventorySlot(s, into);
        players_.sendToMap(
            c.map,
            PacketWriter(ServerMsg::SpellAnimation).add(1).add(s->playerIndex).add(number).bytes());
        sendChat(s, QStringLiteral("You cast %1.").arg(name), chatcolour::Notice);
        return;
    }

    if (npc) {
        const int k = c.target.index;
        players_.sendToMap(
            c.map, PacketWriter(ServerMsg::SpellAnimation).add(2).add(k).add(number).bytes());
        const QString npcName = npcRec->Name.trimmed();
        // Draining MP or SP does nothing to an NPC. The return comes before the fight timer and
        // the provoking, so such a cast starts no fight.
        if (type != SPELL_TYPE_SUBHP) {
            sendChat(s, QStringLiteral("The %1 is not affected.").arg(npcName), colour::Grey);
            return;
        }
        c.timers.fightUntil = t + qint64(rules_.fightSecs) * 1000;
        // The NPC turns on the caster before the damage is taken off, so one that survives is
        // already after them.
        npc->target = s->playerIndex;
        npc->provoked = true;
        extensions_.damage(c.map, DAMAGE_ON_NPC, k, power);
        // Health may drop below zero: 10 less a power of 12 leaves -2, which counts as slain like
        // an exact 0.
        npc->hp -= power;
        if (npc->hp > 0) {
            sendChat(s, QStringLiteral("Your %1 hits the %2 for %3.").arg(name, npcName).arg(power),
                     colour::White);
            return;
        }
        sendChat(s,
                 QStringLiteral("Your %1 hits the %2 for %3 and slays it!")
                     .arg(name, npcName)
                     .arg(power),
                 colour::Yellow);
        combat_.killNpc(s, k, *npc, *npcRec);
        return;
    }

    CharacterRecord& v = player->character;
    players_.sendToMap(c.map, PacketWriter(ServerMsg::SpellAnimation)
                                  .add(1)
                                  .add(player->playerIndex)
                                  .add(number)
                                  .bytes());
    // Draining MP or SP marks the caster as aggressor just as a damaging spell does.
    if (harms)
        combat_.markAggressor(s, player);
    // Loss of HP goes through the combat code, while the other vital changes are written directly
    // below.
    if (type == SPELL_TYPE_SUBHP) {
        sendChat(s, QStringLiteral("Your %1 hits %2 for %3.").arg(name, v.name).arg(power),
                 colour::White);
        combat_.hitPlayer(player, power, c.name, true);
        return;
    }
    const Vitals max = play_.maxVitalsOf(player);
    const VitalEffect effect = spellEffect(type);
    // Turns the vital into an index from 0, so the three arrays below must keep the order HP, MP,
    // SP that the VITAL_ constants follow.
    const int which = effect.vital - VITAL_HP;
    int* value[] = {&v.hp, &v.mp, &v.sp};
    const int maximum[] = {max.hp, max.mp, max.sp};
    const ServerMsg message[] = {ServerMsg::PlayerHp, ServerMsg::PlayerMp, ServerMsg::PlayerSp};
    // A reference into the target's character, so the assignment below changes the record itself
    // and not a copy.
    int& vital = *value[which];
    vital = applyVital(vital, maximum[which], power, effect.adds);
    player->send(PacketWriter(message[which]).add(maximum[which]).add(vital).bytes());
    if (player == s) {
        sendChat(s, QStringLiteral("You cast %1.").arg(name), chatcolour::Notice);
    } else {
        sendChat(s, QStringLiteral("You cast %1 on %2.").arg(name, v.name), chatcolour::Notice);
        sendChat(player, QStringLiteral("%1 casts %2 on you.").arg(c.name, name),
                 chatcolour::Notice);
    }
}

} // namespace tolvar::server
