/*
 * Moves the occupied maps and then the players on by one tick. Players are sorted by map; an
 * occupied map first updates its ground items, then gives its NPC slots a turn in order. A turn
 * either fills an empty slot or settles on a target, then strikes, steps or wanders. NPC state
 * changes in place in the World, while packets, hits and saves leave through the TickOutput.
 */
#include "GameTick.h"

#include "handlers/ContentPackets.h"
#include "net/PacketWriter.h"
#include "protocol/RecordFields.h"
#include "rules/MovementRules.h"
#include "rules/PlayRules.h"

#include <cstdlib>

namespace tolvar::server {

namespace {

// Steps without diagonals: (3,4) to (5,5) is 2 + 1 = 3. A diagonal neighbour is 2 away, so 1 means
// side by side.
int distance(int x1, int y1, int x2, int y2) {
    return std::abs(x1 - x2) + std::abs(y1 - y2);
}

// The players were on the map when its tick began; one an NPC killed
// earlier in the same tick is back at its boot point since, and is no
// longer anyone's to chase, fight or speak to here.
bool StillOn(const TickPlayer& p, int map) {
    return p.c->map == map;
}

const TickPlayer* findPlayer(std::span<const TickPlayer> here, int index, int map) {
    for (const TickPlayer& p : here)
        if (p.index == index && StillOn(p, map))
            return &p;
    return nullptr;
}

// A tie goes to the horizontal: from (5,5) to (7,3) both differences are 2 and the answer is
// right.
int facing(int fromX, int fromY, int toX, int toY) {
    if (std::abs(toX - fromX) >= std::abs(toY - fromY))
        return toX < fromX ? DIR_LEFT : DIR_RIGHT;
    return toY < fromY ? DIR_UP : DIR_DOWN;
}

QByteArray chat(const QString& text, int colour) {
    return PacketWriter(ServerMsg::ChatText27).add(text).add(colour).bytes();
}

} // namespace

GameTick::GameTick(World& world, const GameContent& content, const GameRules& rules,
                   TickOutput& out)
    : world_(world), content_(content), rules_(rules), out_(out) {}

void GameTick::run(qint64 now, std::span<const TickPlayer> players) {
    // A player whose map number is out of range joins no map here but still regenerates and is
    // saved below.
    for (const TickPlayer& p : players)
        if (p.c->map >= 1 && p.c->map <= MAX_MAPS)
            byMap_[p.c->map].push_back(p);
    for (int map = 1; map <= MAX_MAPS; ++map) {
        if (byMap_[map].empty())
            continue;
        runMap(map, byMap_[map], now);
        // The loop above only appends, so players left here would act again in the next tick.
        byMap_[map].clear();
    }
    for (const TickPlayer& p : players) {
        regenerate(p, now);
        if (now >= p.c->timers.nextSave) {
            p.c->timers.nextSave = now + qint64(rules_.saveIntervalSecs) * 1000;
            out_.save(p.index);
        }
    }
}

QByteArray GameTick::npcListPacket(int map) const {
    PacketWriter w(ServerMsg::MapNpcList);
    // Empty slots are sent too: the list carries no slot numbers, so an NPC is known only by its
    // place in it.
    for (const MapNpc& npc : world_.npcs(map)) {
        // An empty slot goes as zeros.
        const MapNpc shown = npc.Num ? npc : MapNpc{0, 0, 0, 0};
        wire::MapNpcFields(shown, [&w](const auto& field) { w.add(field); });
    }
    return w.bytes();
}

void GameTick::runMap(int map, std::span<const TickPlayer> here, qint64 now) {
    MapState* state = world_.state(map);
    if (!state)
        return;
    // Slots count from 1. One whose item expired is already empty, and its packet carries that
    // empty item.
    for (int slot : world_.updateItems(map, now)) {
        const MapItemSlot& item = state->items[slot - 1];
        PacketWriter w(ServerMsg::SpawnMapItem);
        w.add(slot);
        wire::MapItemFields(item.item, [&w](const auto& field) { w.add(field); });
        out_.toMap(map, w.bytes());
    }
    for (int k = 0; k < MAX_MAP_NPCS; ++k)
        runNpc(map, k, state->npcs[k], here, now);
}

void GameTick::runNpc(int map, int k, MapNpc& npc, std::span<const TickPlayer> here, qint64 now) {
    const int slot = k + 1;
    if (npc.Num == 0) {
        if (npc.respawnAt == 0 || now < npc.respawnAt)
            return;
        // Fills the very slot npc refers to, so npc.Num tells afterwards whether a place was
        // found. The slot is reset first, respawnAt included, which is why a failed try has to set
        // the time again.
        world_.spawnNpc(map, k, [here](int x, int y) {
            for (const TickPlayer& p : here)
                if (p.c->x == x && p.c->y == y)
                    return true;
            return false;
        });
        if (npc.Num == 0) {
            npc.respawnAt = now + 1000; // no room now: try again shortly
            return;
        }
        npc.nextMoveAt = now + npcStepMs(rules_, 0);
        PacketWriter w(ServerMsg::SpawnMapNpc);
        w.add(slot);
        wire::MapNpcFields(npc, [&w](const auto& field) { w.add(field); });
        out_.toMap(map, w.bytes());
        return;
    }
    const NpcRecord* rec = content_.npc(npc.Num);
    if (!rec)
        return;
    const int behaviour = rec->Behavior;
    // These two never chase or strike: a target set on them is dropped at their next turn.
    if (behaviour == NPC_BEHAVIOR_FRIENDLY || behaviour == NPC_BEHAVIOR_SHOPKEEPER)
        npc.target = 0;

    // Keep the target while it is on the map, alive and not far away.
    const TickPlayer* target = npc.target ? findPlayer(here, npc.target, map) : nullptr;
    // A target is lost farther out than it is found: with Range 5 and npcGiveUpExtra 3 it is
    // picked up at 5 steps or less, kept at 8 and dropped at 9.
    if (target && (target->c->hp <= 0 || distance(npc.X, npc.Y, target->c->x, target->c->y) >
                                             rec->Range + rules_.npcGiveUpExtra))
        target = nullptr;
    if (!target) {
        npc.target = 0;
        npc.provoked = false;
        npc.said = false;
        const bool hunts =
            behaviour == NPC_BEHAVIOR_ATTACKONSIGHT || behaviour == NPC_BEHAVIOR_GUARD;
        // One more than Range, so that d < best still admits a player exactly at Range. On a tie
        // the player earlier in the list wins.
        int best = rec->Range + 1;
        for (const TickPlayer& p : here) {
            if (!hunts || !StillOn(p, map) || p.c->hp <= 0 ||
                (behaviour == NPC_BEHAVIOR_GUARD && !p.c->pk))
                continue;
            const int d = distance(npc.X, npc.Y, p.c->x, p.c->y);
            if (d < best) {
                best = d;
                target = &p;
            }
        }
        if (target)
            npc.target = target->index;
    }

    if (target) {
        if (!npc.said && !rec->AttackSay.isBlank()) {
            npc.said = true;
            out_.toPlayer(target->index,
                          chat(QStringLiteral("A %1 says: %2")
                                   .arg(rec->Name.trimmed(), rec->AttackSay.trimmed()),
                               chatcolour::Say));
        }
        const CharacterRecord& t = *target->c;
        if (distance(npc.X, npc.Y, t.x, t.y) == 1) {
            // Turning does not wait for the attack timer, so the NPC keeps facing a player who
            // circles it between blows.
            const int dir = facing(npc.X, npc.Y, t.x, t.y);
            if (dir != npc.Dir) {
                npc.Dir = dir;
                out_.toMap(map, PacketWriter(ServerMsg::NpcDir).add(slot).add(dir).bytes());
            }
            if (now < npc.nextAttackAt)
                return;
            // Set before the roll, so a miss costs the full interval too.
            npc.nextAttackAt = now + attackIntervalMs(rules_, rec->Speed);
            out_.toMap(map, PacketWriter(ServerMsg::NpcAttack).add(slot).bytes());
            if (rollMiss(rules_, world_.random())) {
                out_.toPlayer(target->index,
                              chat(QStringLiteral("The %1 misses you.").arg(rec->Name.trimmed()),
                                   colour::Grey));
                out_.playerMissed(target->index);
                return;
            }
            const int damage = rollDamage(rules_, rec->Str / rules_.strPerDamage,
                                          armourPower(rules_, content_, t), world_.random());
            // The hit may kill the player and move them through the same record, so the turn ends
            // here and t is not read again.
            out_.playerHit(target->index, damage, *rec);
            return;
        }
        if (now < npc.nextMoveAt)
            return;
        // The time is used up even when both ways turn out blocked.
        npc.nextMoveAt = now + npcStepMs(rules_, rec->Speed);
        // Along the longer way first, then the other.
        const int dx = t.x - npc.X;
        const int dy = t.y - npc.Y;
        const int horizontal = dx < 0 ? DIR_LEFT : DIR_RIGHT;
        const int vertical = dy < 0 ? DIR_UP : DIR_DOWN;
        const bool wide = std::abs(dx) >= std::abs(dy);
        // With dx -3 and dy 2 the NPC tries left, then down. If the other difference is 0 there is
        // no second try, as that step would lead away.
        if (!stepNpc(map, k, npc, wide ? horizontal : vertical, here) && (wide ? dy : dx) != 0)
            stepNpc(map, k, npc, wide ? vertical : horizontal, here);
        return;
    }

    // Idle: shop keepers keep their counter, guards their post, and an NPC of
    // speed 0 (a signpost, the town guide) its place.
    if (behaviour == NPC_BEHAVIOR_SHOPKEEPER || behaviour == NPC_BEHAVIOR_GUARD ||
        rec->Speed == 0 || now < npc.nextMoveAt)
        return;
    // Set before the roll, so an NPC that stays put also waits. With npcWanderPercent 25, rolls 0
    // to 24 move.
    npc.nextMoveAt = now + npcStepMs(rules_, rec->Speed);
    if (rules_.npcWanderPercent <= 0 || world_.random().below(100) >= rules_.npcWanderPercent)
        return;
    stepNpc(map, k, npc, world_.random().below(4), here);
}

bool GameTick::stepNpc(int map, int k, MapNpc& npc, int dir, std::span<const TickPlayer> here) {
    int x = 0;
    int y = 0;
    stepTarget(dir, npc.X, npc.Y, &x, &y);
    const auto playerAt = [here](int px, int py) {
        for (const TickPlayer& p : here)
            if (p.c->x == px && p.c->y == py)
                return true;
        return false;
    };
    // A target off the map is refused here as well. A refused step changes nothing, not even the
    // direction, so the caller can try another.
    if (!world_.npcCanStand(map, x, y, playerAt))
        return false;
    npc.X = x;
    npc.Y = y;
    npc.Dir = dir;
    out_.toMap(map, stepPacket(ServerMsg::NpcMove, k + 1, x, y, dir, int(MOVE_WALK)));
    return true;
}

void GameTick::regenerate(const TickPlayer& p, qint64 now) {
    CharacterRecord& c = *p.c;
    if (now < c.timers.nextRegen)
        return;
    // Restarted before the checks below, so the clock runs on for a dead player too.
    c.timers.nextRegen = now + qint64(rules_.regenIntervalSecs) * 1000;
    const ClassDef* cls = content_.classDef(c.classNumber);
    if (!cls || c.hp <= 0)
        return;
    const Vitals max = maxVitals(rules_, *cls, c);
    const int percent = now < c.timers.fightUntil ? rules_.regenFightPercent : rules_.regenPercent;
    if (percent <= 0)
        return;
    const auto grow = [&](int& value, int maximum, ServerMsg message) {
        if (value >= maximum)
            return;
        // At least 1 point, since the whole-number division can give 0: at 5 percent a maximum of
        // 10 grows by 1. A maximum of 250 grows by 12, so 245 is capped at 250.
        value = std::min(maximum, value + std::max(1, maximum * percent / 100));
        out_.toPlayer(p.index, PacketWriter(message).add(maximum).add(value).bytes());
    };
    grow(c.hp, max.hp, ServerMsg::PlayerHp);
    grow(c.mp, max.mp, ServerMsg::PlayerMp);
    grow(c.sp, max.sp, ServerMsg::PlayerSp);
}

} // namespace tolvar::server
